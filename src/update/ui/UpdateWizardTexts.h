#pragma once

// The texts of the update wizard: one text set per language. A set made without values has the
// English texts; SetChineseTexts gives a set the program's Chinese ones.

#include <QObject>
#include <QString>

namespace vz {

class TUpdateWizardLanguage : public QObject {
  Q_OBJECT

 public:
  explicit TUpdateWizardLanguage(QObject* parent = nullptr) : QObject(parent) {}

  QString Welcome =
      QStringLiteral("Press start to start checking for available application updates ...");
  QString StartButton = QStringLiteral("Start");
  QString NextButton = QStringLiteral("Next");
  QString ExitButton = QStringLiteral("Exit");
  QString RestartButton = QStringLiteral("Restart");
  QString CancelButton = QStringLiteral("Cancel");
  QString FailedDownload = QStringLiteral("Failed to download updates");
  QString GetUpdateButton = QStringLiteral("Get update");
  QString NewVersionFound = QStringLiteral("New version found");
  QString NewVersion = QStringLiteral("New version");
  QString NoNewVersionAvail = QStringLiteral("No new version available.");
  QString NewVersionAvail = QStringLiteral("New version available.");
  QString CurrentVersion = QStringLiteral("Current version");
  QString NoFilesFound = QStringLiteral("No files found for update");
  QString NoUpdateOnServer = QStringLiteral("no update found on server ...");
  QString CannotConnect = QStringLiteral("Could not connect to update server or");
  QString WhatsNew = QStringLiteral("What's new");
  QString License = QStringLiteral("License agreement");
  QString AcceptLicense = QStringLiteral("I accept");
  QString NotAcceptLicense = QStringLiteral("I do not accept");
  QString ComponentsAvail = QStringLiteral("Available application components");
  QString DownloadingFiles = QStringLiteral("Downloading files");
  QString CurrentProgress = QStringLiteral("Current file progress");
  QString TotalProgress = QStringLiteral("Total file progress");
  QString UpdateComplete = QStringLiteral("Update completed ...");
  QString RestartInfo = QStringLiteral("Press restart to start the updated application.");
  QString WhatsNewPopup = QStringLiteral("View in Notepad");
  QString LicensePopup = QStringLiteral("View in Notepad");
};

// The class of the program's Chinese set; it adds nothing to the texts.
class TUpdateWizardEnglish : public TUpdateWizardLanguage {
  Q_OBJECT

 public:
  using TUpdateWizardLanguage::TUpdateWizardLanguage;
};

// Gives a set the Chinese texts the program shows (the set UpdateWizardCHS1 of the main window).
void SetChineseTexts(TUpdateWizardLanguage& texts);

}  // namespace vz

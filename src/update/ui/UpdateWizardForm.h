#pragma once

// The update wizard's window: seven pages (welcome, version information, what's new, licence,
// components, download, finished) that call the update engine's operations in their fixed order.
// With AutoRun each step follows the one before by itself after a short pause; otherwise each
// page waits for its button. Runs modally on the main thread; the pauses and the downloads let
// the window repaint and its Cancel button act.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vz {

class TUpdateEngine;
class TUpdateWizardLanguage;

class TUpdateWizardForm : public QDialog {
  Q_OBJECT

 public:
  enum Page { pgWelcome, pgVersion, pgWhatsNew, pgLicense, pgComponents, pgDownload, pgFinished };

  explicit TUpdateWizardForm(QWidget* parent = nullptr);
  ~TUpdateWizardForm() override;

  // Set before the window is shown.
  TUpdateEngine* Engine = nullptr;
  bool AutoRun = false;
  bool AutoStart = false;
  // Puts the texts on the controls and keeps those needed later.
  void ApplyTexts(const TUpdateWizardLanguage& texts);

  // The engine's progress handlers while the window runs.
  void EngineFileProgress(const std::string& fileName, int64_t pos, int64_t size);
  void EngineCancel(bool& cancel);
  // Clears the cancel flag.
  void ResetCancel() { cancel_ = false; }

  // Opens a saved text with the desktop's handler ("View in Notepad"); tests put their own.
  std::function<bool(const QString& path)> OpenTextFile;

  int PageIndex() const;

  // Controls, by page.
  QLabel* Billboard;
  QFrame* Shape;  // the outline around the client area
  QStackedWidget* PageControl;
  // 0 welcome
  QLabel* WelcomeLabel;
  QPushButton* StartButton;
  // 1 version information
  QLabel* VersionInfoLabel;
  QPushButton* ControlButton;
  // 2 what's new
  QLabel* Label1;
  QPlainTextEdit* WhatsNewMemo;
  QAction* ViewinNotepad1;
  QPushButton* NewButton;
  // 3 licence
  QLabel* Label2;
  QPlainTextEdit* EULAMemo;
  QAction* ViewinNotepad2;
  QRadioButton* RAccept;
  QRadioButton* RNoAccept;
  QPushButton* EULAButton;
  // 4 components
  QLabel* Label3;
  QListWidget* CheckListBox1;
  QPushButton* FilesButton;
  // 5 download
  QLabel* Label4;
  QLabel* Label5;
  QLabel* FileLabel;
  QProgressBar* FileProgress;
  QLabel* Label6;
  QProgressBar* TotalProgress;
  QPushButton* CancelButton;
  // 6 finished
  QLabel* Label7;
  QLabel* Label8;
  QPushButton* RestartButton;

  // Handlers of the buttons and menu items.
  void StartButtonClick();
  void ControlButtonClick();
  void NewButtonClick();
  void RAcceptClick();
  void EULAButtonClick();
  void FilesButtonClick();
  void CancelButtonClick();
  void RestartButtonClick();
  void ViewinNotepad1Click();
  void ViewinNotepad2Click();

  // Widens a button to its caption (never narrower), keeping its right edge.
  static void FitButton(QPushButton* button);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void FormActivate();
  // Every closing of the window, the close box included: closes the connection; a close during
  // an engine operation cancels it and takes effect as soon as it has returned.
  void FormCloseQuery(bool& canClose);
  void Pause();
  void CloseWizard();
  bool HasFiles();
  void FillComponents();
  void StartDownload();
  void ShowLicense(const std::vector<std::string>& text);
  // Asks the engine for the licence and shows it when there is one. True when the run ended or
  // the licence page now waits for the user's choice.
  bool LicenseShownOrEnded();
  void ComponentsOrDownload();
  void ShowPage(Page page);
  void SetButton(QPushButton* button, const QString& caption);
  void EnableAndFocus(QPushButton* button);
  // After a step that let events through: true when the window was closed meanwhile (the step's
  // caller must stop); a close asked for during the step closes the window now.
  bool Ended();
  void SaveAndOpen(const std::vector<std::string>& lines, const char* fileName);
  QPlainTextEdit* MakeMemo(QWidget* page, QAction*& viewAction);

  // What the window keeps of the texts.
  QString NewVersionFound_, NewVersion_, CurrentVersion_, NoNewVersionAvail_, NewVersionAvail_,
      GetUpdateButton_, ExitButton_, NextButton_, NoFilesFound_, CannotConnect_, NoUpdateOnServer_,
      FailedDownload_, WhatsNewPopup_, LicensePopup_;

  // The texts as they came, for "View in Notepad".
  std::vector<std::string> whatsNewLines_;
  std::vector<std::string> eulaLines_;

  bool cancel_ = false;
  bool activated_ = false;
  bool closed_ = false;
  // An engine operation is under way: a close waits for it to return (the cancel flag stops it).
  int busy_ = 0;
  bool closeAsked_ = false;

  friend class EngineStep;
};

}  // namespace vz

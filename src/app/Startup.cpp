#include "app/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <string>

#include "app/FormAbout.h"
#include "app/FormMain.h"
#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/ui/Artwork.h"
#include "common/ui/FormProgress.h"
#include "common/ui/Guard.h"
#include "common/ui/ProgramFont.h"
#include "common/ui/QtText.h"
#include "refdata/BaseContext.h"

namespace vz {

namespace {

std::unique_ptr<TfrmMain> mainWindow;
std::unique_ptr<TfrmProgress> progressWindow;
std::unique_ptr<TAboutBox> aboutBox;
std::unique_ptr<TContext> context;

// The file each load step reads, by the position its caption announces.
const char* FileOfStep(int position) {
  switch (position) {
    case 20:
      return ProvinceFileName;
    case 40:
      return CityFileName;
    case 60:
      return BankTypeFileName;
    case 70:
      return BankCodeFileName;
    case 80:
      return RemarkFileName;
    case 90:
      return PayeeAccountFileName;
    default:
      return nullptr;
  }
}

}  // namespace

void InitApplication(QApplication& app) {
  // Not the display name: that one would be appended to every window caption.
  QApplication::setApplicationName(GbkToQString(AppTitle()));
  QApplication::setFont(ProgramFont());
  LoadQtTranslation(app);
  app.setWindowIcon(ArtworkIcon(QStringLiteral("logo.svg")));
  // Ties the windows to the installed desktop entry (its icon and name in the task bar).
  QGuiApplication::setDesktopFileName(QStringLiteral("cn.com.tervanebank.vavodozidirarer"));
}

bool LoadQtTranslation(QApplication& app) {
  // Qt's own texts (standard buttons, file dialogs) in Chinese, as the program's are. Without
  // the translation installed they stay English; the program's texts are never translated.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QApplication::installTranslator(translator);
  return true;
}

void ReplaceContext(std::unique_ptr<TContext> fresh) {
  Context = fresh.get();
  context = std::move(fresh);
}

TStartup::~TStartup() {
  // The windows go first (the main window takes its screens along), so no screen can outlive
  // the reference lists its drop-downs and grids point into; then the context.
  frmMain = nullptr;
  mainWindow.reset();
  AboutBox = nullptr;
  aboutBox.reset();
  frmProgress = nullptr;
  progressWindow.reset();
  Context = nullptr;
  context.reset();
}

int TStartup::Start(const std::filesystem::path& appDir) {
  mainWindow = std::make_unique<TfrmMain>(appDir);
  frmMain = mainWindow.get();
  progressWindow = std::make_unique<TfrmProgress>();
  frmProgress = progressWindow.get();
  aboutBox = std::make_unique<TAboutBox>();
  AboutBox = aboutBox.get();

  int step = 0;
  try {
    context = std::make_unique<TContext>(
        appDir,
        [&step](const std::string& caption, int position) {
          step = position;
          SetProgressGbk(caption, position);
        },
        [] { ShowProgress(); }, [] { HideProgress(); });
    Context = context.get();
  } catch (const std::exception& error) {
    // The error names the file when it could not be opened; a fault in a file's contents is
    // reported with the file it was found in.
    std::string text = error.what();
    const char* file = FileOfStep(step);
    if (file && GbkFind(text, file) == std::string::npos) {
      text += "\r\n" + PathToGbk(appDir / file);
    }
    // The progress window stays on top of every window: it would hide the error box's OK.
    HideProgress();
    ShowErrorText(Error(text));
    return 1;
  }
  return 0;
}

int TStartup::Run() {
  frmMain->show();
  return QApplication::exec();
}

}  // namespace vz

#include "app/FormMain.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "app/FormAbout.h"
#include "app/Screens.h"
#include "app/Startup.h"
#include "common/ConstValues.h"
#include "common/TextFile.h"
#include "common/UpdateSettings.h"
#include "common/ui/Artwork.h"
#include "common/ui/Guard.h"
#include "common/ui/GuardedAction.h"
#include "common/ui/ProgramFont.h"
#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"
#include "common/ui/WindowPlacement.h"
#include "common/ui/WorkFrame.h"
#include "platform/Platform.h"
#include "refdata/BaseContext.h"
#include "update/UpdateEngine.h"
#include "update/UpdateEngineSetup.h"
#include "update/UpdaterRestart.h"
#include "update/ui/UpdateInteractionQt.h"
#include "update/ui/UpdateWizard.h"
#include "update/ui/UpdateWizardTexts.h"

namespace vz {

TfrmMain* frmMain = nullptr;

namespace {

// Flat buttons: dark blue frame, light face, highlighted under the mouse.
constexpr const char* StartButtonStyle =
    "QToolButton { border: 1px solid rgb(0,60,116); background-color: rgb(244,244,240);"
    " color: rgb(0,0,0); padding-left: 4px; text-align: left; }"
    "QToolButton:hover { background-color: rgb(214,228,243); }"
    "QToolButton:pressed { background-color: rgb(188,208,232); }"
    "QToolButton:disabled { color: rgb(140,140,140); border-color: rgb(140,160,180); }";

// The locale's long time format without a time zone (the clock shows local time only).
QString LongTimeFormat(const QLocale& locale) {
  static const QRegularExpression zone(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])"));
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(zone);
  return format.trimmed();
}

// The start panel's three groups, as designed (panel coordinates).
constexpr int kGroupLeft = 40;
constexpr int kGroupStep = 240;
constexpr int kGroupTop = 280;
constexpr int kGroupWidth = 217;
constexpr int kGroupHeight = 121;
constexpr int kGroupsRight = kGroupLeft + 2 * kGroupStep + kGroupWidth;
// The background picture's natural size and the bottom of its artwork (the bank building); the
// rest of it is a plain ground the groups may lie on.
constexpr int kArtworkWidth = 800;
constexpr int kArtworkHeight = 600;
constexpr int kArtworkBottom = 268;

}  // namespace

TfrmMain::TfrmMain(const std::filesystem::path& appDir, QWidget* parent)
    : QMainWindow(parent), appDir_(appDir) {
  setObjectName(QStringLiteral("frmMain"));
  setFont(ProgramFont());
  setWindowIcon(ArtworkIcon(QStringLiteral("logo.svg")));
  setWindowTitle(MainCaption());
  CreateUpdate();
  CreateActions();
  CreateMenu();
  CreateStartPage();
  CreateStatusBar();
  ResizeOuter(this, QSize(791, 635));
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) {
    frmMain = nullptr;
  }
}

QString TfrmMain::MainCaption() {
  return GbkToQString(AppTitle()) + QStringLiteral(" v") +
         QString::fromStdString(GetFileVersion(platform::ExecutablePath()));
}

QString TfrmMain::ClockText() {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(now.time(), LongTimeFormat(locale));
}

void TfrmMain::CreateActions() {
  auto make = [this](const char* name, const QString& caption, const char* icon) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setIconText(caption);  // buttons show the whole caption, "..." included
    if (icon) {
      action->setIcon(ArtworkIcon(QString::fromLatin1(icon)));
    }
    return action;
  };
  actSetPayeeAccount = make("actSetPayeeAccount", Text("设置收款人账号"), "payee.svg");
  actExit = make("actExit", Text("退出"), "exit.svg");
  actShowBatchPay = make("actShowBatchPay", Text("代发工资文件"), "salary.svg");
  actShowBatchTransfer = make("actShowBatchTransfer", Text("批量转账文件"), "transfer.svg");
  actAbout = make("actAbout", Text("关于..."), "info.svg");
  actAutoUpdateApp = make("actAutoUpdateApp", Text("更新主程序"), "update.svg");
  actHelp = make("actHelp", QStringLiteral("actHelp"), nullptr);
  actAutoUpdateConfig = make("actAutoUpdateConfig", Text("更新配置文件"), "update.svg");

  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actHelp->setShortcutContext(Qt::WindowShortcut);
  addAction(actHelp);  // on no menu and no button: reached through F1

  // Each command runs under the guard: an error ends it and shows in the error box.
  auto wire = [this](QAction* action, void (TfrmMain::*handler)()) {
    ConnectGuarded(action, this, handler);
  };
  wire(actSetPayeeAccount, &TfrmMain::actSetPayeeAccountExecute);
  wire(actExit, &TfrmMain::actExitExecute);
  wire(actShowBatchPay, &TfrmMain::actShowBatchPayExecute);
  wire(actShowBatchTransfer, &TfrmMain::actShowBatchTransferExecute);
  wire(actAbout, &TfrmMain::actAboutExecute);
  wire(actHelp, &TfrmMain::actHelpExecute);
  wire(actAutoUpdateApp, &TfrmMain::actAutoUpdateAppExecute);
  wire(actAutoUpdateConfig, &TfrmMain::actAutoUpdateConfigExecute);
}

void TfrmMain::CreateUpdate() {
  UpdateEngine1 = std::make_unique<TUpdateEngine>();
  SetupMainUpdateEngine(*UpdateEngine1, appDir_);
  updatePrompts_ = std::make_unique<TQtUpdatePrompts>();
  htmlDialog_ = std::make_unique<TQtHtmlDialog>();
  urlOpener_ = std::make_unique<TQtUrlOpener>();
  UpdateEngine1->Prompts = updatePrompts_.get();
  UpdateEngine1->HtmlDialog = htmlDialog_.get();
  UpdateEngine1->UrlOpener = urlOpener_.get();
  UpdateEngine1->ShortDate = [](const DateTime& value) {
    return QStringToGbk(QLocale::system().toString(QDate(value.year, value.month, value.day),
                                                   QLocale::ShortFormat));
  };
  UpdateEngine1->OnSuccess = [this] { filesUpdated_ = !UpdateEngine1->Files.Items.empty(); };
  // The program's own files go through the updater, which installs them once this process has
  // ended and starts the program again. The window closes after the wizard has.
  UseUpdaterHandOver(*UpdateEngine1,
                     {.programDir = GetProgramDir(), .restartProgram = true, .endProgram = [this] {
                        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
                      }});

  UpdateWizardCHS1 = new TUpdateWizardEnglish(this);
  UpdateWizardCHS1->setObjectName(QStringLiteral("UpdateWizardCHS1"));
  SetChineseTexts(*UpdateWizardCHS1);
  wizUpdate = new TUpdateWizard(this);
  wizUpdate->setObjectName(QStringLiteral("wizUpdate"));
  wizUpdate->Engine = UpdateEngine1.get();
  wizUpdate->Language = UpdateWizardCHS1;
  wizUpdate->AutoStart = true;
  wizUpdate->AutoRun = false;
  wizUpdate->BillBoard = TUpdateWizard::DefaultBillBoard();
}

void TfrmMain::CreateMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = bar->addMenu(Text("文件(&F)"));
  file->setObjectName(QStringLiteral("mnuFile"));
  file->addAction(actExit);

  QMenu* pay = bar->addMenu(Text("代发工资(&B)"));
  pay->setObjectName(QStringLiteral("mnuBatchPay"));
  pay->addAction(actShowBatchPay);

  QMenu* transfer = bar->addMenu(Text("批量转账"));
  transfer->setObjectName(QStringLiteral("mnuBatchTransfer"));
  // The transfer command under a caption of its own in this menu.
  QAction* makeFile = transfer->addAction(actShowBatchTransfer->icon(), Text("生成转账文件"));
  makeFile->setObjectName(QStringLiteral("mnuMakeTransferFile"));
  connect(makeFile, &QAction::triggered, actShowBatchTransfer, &QAction::trigger);
  connect(actShowBatchTransfer, &QAction::enabledChanged, makeFile, &QAction::setEnabled);
  transfer->addAction(actSetPayeeAccount);

  QMenu* help = bar->addMenu(Text("帮助(&H)"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  help->addAction(actAbout);
  help->addAction(actAutoUpdateApp);
  help->addAction(actAutoUpdateConfig);
}

QToolButton* TfrmMain::StartButton(QGroupBox* box, const char* name, QAction* action, int x,
                                   int y) {
  auto* button = new QToolButton(box);
  button->setObjectName(QString::fromLatin1(name));
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(20, 20));
  button->setStyleSheet(QString::fromLatin1(StartButtonStyle));
  button->setCursor(Qt::PointingHandCursor);
  button->setGeometry(x, y, 121, 33);
  return button;
}

void TfrmMain::CreateStartPage() {
  pnlMain = new QFrame(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlMain->setLineWidth(1);
  pnlMain->setAutoFillBackground(true);
  QPalette palette = pnlMain->palette();
  palette.setColor(QPalette::Window, Qt::white);
  pnlMain->setPalette(palette);
  pnlMain->installEventFilter(this);
  setCentralWidget(pnlMain);
  // Never so small that the start panel's groups are cut.
  pnlMain->setMinimumSize(kGroupsRight + kGroupLeft + 2 * pnlMain->frameWidth(),
                          kGroupTop + kGroupHeight + kGroupLeft / 2 + 2 * pnlMain->frameWidth());

  startPage_ = new QWidget(pnlMain);
  startPage_->setObjectName(QStringLiteral("StartPage"));
  Image1 = new ScaledPicture(QStringLiteral("background.svg"), startPage_);
  Image1->setObjectName(QStringLiteral("Image1"));

  auto group = [this](const char* name, const char* caption, int x) {
    auto* box = new QGroupBox(Text(caption), startPage_);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, kGroupTop, kGroupWidth, kGroupHeight);
    return box;
  };
  grpSettings = group("grpSettings", "设置", kGroupLeft);
  StartButton(grpSettings, "btnSetPayeeAccount", actSetPayeeAccount, 48, 24);
  StartButton(grpSettings, "btnExit", actExit, 48, 64);
  grpBusiness = group("grpBusiness", "批量业务", kGroupLeft + kGroupStep);
  StartButton(grpBusiness, "btnBatchPay", actShowBatchPay, 32, 24);
  StartButton(grpBusiness, "btnBatchTransfer", actShowBatchTransfer, 32, 64);
  grpHelp = group("grpHelp", "帮助", kGroupLeft + 2 * kGroupStep);
  StartButton(grpHelp, "btnAbout", actAbout, 32, 24);
  StartButton(grpHelp, "btnAutoUpdateConfig", actAutoUpdateConfig, 32, 64);
  PlaceFrames();
}

void TfrmMain::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setFixedHeight(19);
  bar->setSizeGripEnabled(false);
  StatusText = new QLabel(bar);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  bar->addWidget(StatusText, 1);
  StatusClock = new QLabel(bar);
  StatusClock->setObjectName(QStringLiteral("StatusClock"));
  StatusClock->setFixedWidth(150);
  bar->addPermanentWidget(StatusClock);

  clock_ = new QTimer(this);
  clock_->setInterval(250);  // often enough to turn with the second
  connect(clock_, &QTimer::timeout, this, &TfrmMain::TickClock);
  clock_->start();
  TickClock();
}

void TfrmMain::TickClock() {
  const QString text = ClockText();
  if (StatusClock->text() != text) {
    StatusClock->setText(text);
  }
}

void TfrmMain::showEvent(QShowEvent* event) {
  setWindowTitle(MainCaption());
  if (!shownBefore_) {
    shownBefore_ = true;
    ResizeOuter(this, QSize(791, 635));
    CentreOnScreen(this);
  }
  QMainWindow::showEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlMain && event->type() == QEvent::Resize) {
    PlaceFrames();
  } else if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
             (watched == BatchPayFrame || watched == BatchTransferFrame ||
              watched == DictConfigFrame)) {
    UpdateStartPage();
    if (event->type() == QEvent::Hide) {
      FocusFrontScreen();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::PlaceFrames() {
  startPage_->setGeometry(pnlMain->rect());
  const QRect area = pnlMain->contentsRect();
  Image1->setGeometry(area);
  // At the designed size the groups sit where the layout puts them. A larger panel scales the
  // picture up: the groups then move down below its artwork and, across, to the middle of the
  // room the picture leaves beside it, so they never cover it.
  const QRect picture = Image1->PictureRect().translated(area.topLeft());
  const int below = picture.isEmpty()
                        ? 0
                        : picture.top() + (kArtworkBottom * picture.height() + kArtworkHeight - 1) /
                                              kArtworkHeight;
  const int top = std::max(kGroupTop, below);
  const int shift = std::max(0, (area.width() - kArtworkWidth) / 2);
  QGroupBox* groups[] = {grpSettings, grpBusiness, grpHelp};
  for (size_t i = 0; i < std::size(groups); ++i) {
    groups[i]->move(kGroupLeft + shift + static_cast<int>(i) * kGroupStep, top);
  }
  for (WorkFrame* frame : {BatchPayFrame, BatchTransferFrame, DictConfigFrame}) {
    if (frame) {
      frame->setGeometry(pnlMain->contentsRect());
    }
  }
}

void TfrmMain::UpdateStartPage() {
  bool screenVisible = false;
  for (WorkFrame* frame : {BatchPayFrame, BatchTransferFrame, DictConfigFrame}) {
    screenVisible = screenVisible || (frame && !frame->isHidden());
  }
  startPage_->setVisible(!screenVisible);
}

WorkFrame* TfrmMain::FrontScreen() const {
  // The panel's children are in stacking order, the front one last.
  const QObjectList& children = pnlMain->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* frame = qobject_cast<WorkFrame*>(*it);
    if (frame && !frame->isHidden()) {
      return frame;
    }
  }
  return nullptr;
}

void TfrmMain::FocusFrontScreen() {
  // The screen a hidden one uncovers takes the keys at once, as when it was opened.
  if (WorkFrame* front = FrontScreen(); front && isVisible()) {
    front->setFocus();
  }
}

bool TfrmMain::StartPageVisible() const {
  return !startPage_->isHidden();
}

WorkFrame* TfrmMain::OpenFrame(WorkFrame*& field, std::string_view name, bool& created) {
  created = false;
  if (field) {
    return field;
  }
  const FrameFactory factory = FrameFactoryFor(name);
  if (!factory) {
    return nullptr;
  }
  std::unique_ptr<WorkFrame> frame(factory(this));
  if (!frame) {
    return nullptr;
  }
  frame->hide();
  // A screen whose set-up failed is dropped, so a later opening starts afresh instead of
  // showing a half-built screen.
  frame->InitFrame();
  frame->installEventFilter(this);
  field = frame.release();
  created = true;
  return field;
}

void TfrmMain::ShowFrame(std::string_view name) {
  WorkFrame* frame = nullptr;
  bool created = false;
  if (name == FrameBatchPayName) {
    frame = OpenFrame(BatchPayFrame, name, created);
  } else if (name == FrameBatchTransferName) {
    frame = OpenFrame(BatchTransferFrame, name, created);
    if (frame && created) {
      setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (frame) {
      frame->RefreshFrame();
    }
  } else if (name == FrameDictConfigName) {
    frame = OpenFrame(DictConfigFrame, name, created);
    if (frame) {
      frame->RefreshFrame();
    }
  }
  if (!frame) {
    return;
  }
  if (frame->parentWidget() != pnlMain) {
    frame->setParent(pnlMain);
  }
  // The window never gets smaller than any of its screens can be used at.
  const int frameWidth = 2 * pnlMain->frameWidth();
  pnlMain->setMinimumSize(
      pnlMain->minimumSize().expandedTo(frame->minimumSizeHint() + QSize(frameWidth, frameWidth)));
  frame->setGeometry(pnlMain->contentsRect());
  frame->show();
  frame->raise();
  frame->setFocus();
  UpdateStartPage();
}

void TfrmMain::actSetPayeeAccountExecute() {
  ShowFrame(FrameDictConfigName);
}

void TfrmMain::actExitExecute() {
  close();
}

void TfrmMain::actShowBatchPayExecute() {
  ShowFrame(FrameBatchPayName);
}

void TfrmMain::actShowBatchTransferExecute() {
  ShowFrame(FrameBatchTransferName);
}

void TfrmMain::actAboutExecute() {
  if (AboutBox) {
    CentreOnScreen(AboutBox);
    AboutBox->exec();
  }
}

void TfrmMain::actHelpExecute() {
  const std::vector<std::string> lines = ReadLines(appDir_ / HelpFileName);
  CurrentPrompts().Information(GbkToQString(JoinLines(lines)));
}

void TfrmMain::actAutoUpdateAppExecute() {
  RunUpdate(KeyUpdateUrlApp, false, true);
}

void TfrmMain::actAutoUpdateConfigExecute() {
  RunUpdate(KeyUpdateUrlConfig, true, false);
  if (filesUpdated_) {
    TakeNewDataFiles();
  }
}

void TfrmMain::RunUpdate(const char* key, bool autoRun, bool autoStart) {
  // Read first: a settings file that cannot be read changes nothing and starts nothing.
  const std::string url = ReadUpdateUrl(appDir_ / UpdateFileName, key);
  UpdateEngine1->URL = url;
  wizUpdate->AutoRun = autoRun;
  wizUpdate->AutoStart = autoStart;
  filesUpdated_ = false;
  wizUpdate->Execute();
}

void TfrmMain::TakeNewDataFiles() {
  // The transfer and payee screens (and the branch search they open) hold records of the lists
  // in memory; a screen opened once stays alive to the end of the run. While none has been
  // opened the lists are read again at once; otherwise the new files count from the next start.
  if (BatchPayFrame || BatchTransferFrame || DictConfigFrame || !Context) {
    CurrentPrompts().Information(Text("数据文件已更新, 新的数据在程序下次启动时生效."));
    return;
  }
  std::unique_ptr<TContext> fresh;
  try {
    fresh = std::make_unique<TContext>(appDir_);
  } catch (const std::exception& error) {
    // The lists read at start-up stay in use for this run.
    CurrentPrompts().Error(Text("新的数据文件无法读取, 本次运行继续使用原有数据:\n") +
                           GbkToQString(error.what()));
    return;
  }
  ReplaceContext(std::move(fresh));
}

QWidget* TfrmMain::FramePanel() const {
  return pnlMain;
}

void TfrmMain::ShowHelp() {
  actHelpExecute();
}

QWidget* TfrmMain::ShowPayeeScreen() {
  actSetPayeeAccountExecute();
  return DictConfigFrame;
}

}  // namespace vz

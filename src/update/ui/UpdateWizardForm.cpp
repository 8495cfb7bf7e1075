/*
 * Builds the wizard's dialog by hand as seven stacked pages of fixed geometry, then drives the
 * update engine through them. StartButtonClick connects and checks for an update.
 * ControlButtonClick fetches what's new and then the licence. The components list feeds
 * FilesButtonClick, and StartDownload fetches the files under a snapshot that it restores when the
 * download fails or throws. Each engine call runs inside an EngineStep so that busy_ counts it; a
 * close asked for meanwhile only sets cancel_ and closeAsked_, and the caller's Ended() check
 * afterwards closes the window and stops the chain. With AutoRun each handler pauses and then
 * calls the next handler itself, so the steps run as nested calls.
 */
#include "update/ui/UpdateWizardForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>

#include "common/Gbk.h"
#include "common/TextFile.h"
#include "common/ui/Guard.h"
#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"
#include "platform/Platform.h"
#include "update/UpdateEngine.h"
#include "update/UpdateSnapshot.h"
#include "update/ui/UpdateWizardTexts.h"

namespace vz {

// Marks an engine operation under way: a close of the window meanwhile waits for its end.
class EngineStep {
 public:
  // busy_ is a counter rather than a flag, so steps may nest; FormCloseQuery refuses a close while
  // it is above zero, and only the caller's later Ended() check carries the close out.
  explicit EngineStep(TUpdateWizardForm& form) : form_(form) { ++form_.busy_; }
  ~EngineStep() { --form_.busy_; }
  EngineStep(const EngineStep&) = delete;
  EngineStep& operator=(const EngineStep&) = delete;

 private:
  TUpdateWizardForm& form_;
};

namespace {

// The wait in milliseconds between two steps when AutoRun chains them.
constexpr int kPauseMs = 350;
// Every page's single button sits here; FitButton widens it leftwards from its right edge at 315,
// and the version text's height is measured down to its top at 224.
constexpr QRect kButtonPlace(224, 224, 91, 25);

// The busy cursor for the life of the object.
class BusyCursor {
 public:
  // The override cursor is a stack, so each object must pop exactly once; on_ lets an early
  // Restore before a message box and the destructor share that single pop.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { Restore(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  void Restore() {
    if (on_) {
      on_ = false;
      QApplication::restoreOverrideCursor();
    }
  }

 private:
  bool on_ = true;
};

// Plain-text format keeps a caption from being read as rich text.
QLabel* MakeLabel(QWidget* page, const char* name, int x, int y) {
  auto* label = new QLabel(page);
  label->setObjectName(QString::fromLatin1(name));
  label->move(x, y);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPushButton* MakeButton(QWidget* page, const char* name) {
  auto* button = new QPushButton(page);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(kButtonPlace);
  // Each page enables its button when its step is ready for it.
  button->setEnabled(false);
  return button;
}

// A 0..0 range shows Qt's busy animation until StartDownload sets real ranges.
QProgressBar* MakeBar(QWidget* page, const char* name, int y) {
  auto* bar = new QProgressBar(page);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setGeometry(0, y, 313, 17);
  bar->setTextVisible(false);
  bar->setRange(0, 0);
  return bar;
}

// A progress bar holds int: larger byte counts are scaled down together.
void SetBar(QProgressBar* bar, int64_t pos, int64_t max) {
  max = std::max<int64_t>(max, 0);
  pos = std::clamp<int64_t>(pos, 0, max);
  int64_t scale = 1;
  while (max / scale > INT_MAX) {
    scale *= 2;
  }
  // An empty range would show Qt's busy bar: an unknown size shows an empty bar instead.
  bar->setRange(0, std::max<int>(1, static_cast<int>(max / scale)));
  bar->setValue(static_cast<int>(pos / scale));
}

// The date alone, in the system locale's short format; the hour and minutes are added separately
// by the caller.
QString ShortDate(const DateTime& value) {
  return QLocale::system().toString(QDate(value.year, value.month, value.day),
                                    QLocale::ShortFormat);
}

// The user's long time format without a time zone: the control file's times are local.
QString LongTime(const DateTime& value) {
  // Removes the time-zone token "t" (any run of t) with its leading spaces, but not a t inside a
  // word or next to a quoted literal. For example, "h:mm:ss t" becomes "h:mm:ss".
  static const QRegularExpression zone(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])"));
  const QLocale locale = QLocale::system();
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(zone);
  return locale.toString(QTime(value.hour, value.minute, value.second), format.trimmed());
}

// Each line is converted from GBK on its own; an empty vector gives an empty text.
QString MemoText(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const std::string& line : lines) {
    shown << GbkToQString(line);
  }
  return shown.join(QLatin1Char('\n'));
}

}  // namespace

// Controls are placed at fixed pixel positions inside a fixed 474 by 284 window. Tests replace
// OpenTextFile after construction.
TUpdateWizardForm::TUpdateWizardForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UpdateWizardForm"));
  setFixedSize(474, 284);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  OpenTextFile = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };

  Shape = new QFrame(this);
  Shape->setObjectName(QStringLiteral("Shape1"));
  Shape->setGeometry(0, 0, 474, 284);
  Shape->setFrameStyle(QFrame::Box | QFrame::Plain);
  // Drawn in the button-face colour: invisible unless the window has no border of its own.
  QPalette shapePalette = Shape->palette();
  shapePalette.setColor(QPalette::WindowText, shapePalette.color(QPalette::Button));
  Shape->setPalette(shapePalette);

  Billboard = new QLabel(this);
  Billboard->setObjectName(QStringLiteral("Billboard"));
  Billboard->setGeometry(9, 27, 116, 201);
  Billboard->setScaledContents(true);

  // Pages are added in the order of the Page enum, so page n is at index n; ShowPage and PageIndex
  // rely on that order.
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  PageControl->setGeometry(136, 8, 329, 265);
  auto page = [this](const char* name) {
    auto* widget = new QWidget(PageControl);
    widget->setObjectName(QString::fromLatin1(name));
    PageControl->addWidget(widget);
    return widget;
  };

  QWidget* welcome = page("TabSheet1");
  WelcomeLabel = MakeLabel(welcome, "WelcomeLabel", 0, 24);
  WelcomeLabel->setWordWrap(true);
  WelcomeLabel->setFixedWidth(263);
  StartButton = MakeButton(welcome, "StartButton");
  StartButton->setDefault(true);
  // MakeButton leaves buttons disabled; the welcome page is the only one ready as soon as the
  // window opens.
  StartButton->setEnabled(true);
  connect(StartButton, &QPushButton::clicked, this, [this] { Guard([&] { StartButtonClick(); }); });

  QWidget* version = page("TabSheet2");
  VersionInfoLabel = MakeLabel(version, "VersionInfoLabel", 0, 16);
  VersionInfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ControlButton = MakeButton(version, "ControlButton");
  connect(ControlButton, &QPushButton::clicked, this,
          [this] { Guard([&] { ControlButtonClick(); }); });

  QWidget* whatsNew = page("TabSheet3");
  Label1 = MakeLabel(whatsNew, "Label1", 0, 0);
  // MakeMemo creates the action and stores it in ViewinNotepad1 through the reference, so the
  // action can only be named after this call.
  WhatsNewMemo = MakeMemo(whatsNew, ViewinNotepad1);
  WhatsNewMemo->setObjectName(QStringLiteral("WhatsNewMemo"));
  ViewinNotepad1->setObjectName(QStringLiteral("ViewinNotepad1"));
  connect(ViewinNotepad1, &QAction::triggered, this,
          [this] { Guard([&] { ViewinNotepad1Click(); }); });
  NewButton = MakeButton(whatsNew, "NewButton");
  connect(NewButton, &QPushButton::clicked, this, [this] { Guard([&] { NewButtonClick(); }); });

  QWidget* license = page("TabSheet4");
  Label2 = MakeLabel(license, "Label2", 0, 0);
  EULAMemo = MakeMemo(license, ViewinNotepad2);
  EULAMemo->setObjectName(QStringLiteral("EULAMemo"));
  ViewinNotepad2->setObjectName(QStringLiteral("ViewinNotepad2"));
  connect(ViewinNotepad2, &QAction::triggered, this,
          [this] { Guard([&] { ViewinNotepad2Click(); }); });
  RAccept = new QRadioButton(license);
  RAccept->setObjectName(QStringLiteral("RAccept"));
  RAccept->move(1, 220);
  RNoAccept = new QRadioButton(license);
  RNoAccept->setObjectName(QStringLiteral("RNoAccept"));
  RNoAccept->move(1, 238);
  // Both radio buttons share one handler, which reads which of the two is checked.
  connect(RAccept, &QRadioButton::clicked, this, [this] { Guard([&] { RAcceptClick(); }); });
  connect(RNoAccept, &QRadioButton::clicked, this, [this] { Guard([&] { RAcceptClick(); }); });
  EULAButton = MakeButton(license, "EULAButton");
  EULAButton->setEnabled(false);
  connect(EULAButton, &QPushButton::clicked, this, [this] { Guard([&] { EULAButtonClick(); }); });

  QWidget* components = page("TabSheet5");
  Label3 = MakeLabel(components, "Label3", 0, 0);
  CheckListBox1 = new QListWidget(components);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  CheckListBox1->setGeometry(0, 24, 313, 193);
  FilesButton = MakeButton(components, "FilesButton");
  connect(FilesButton, &QPushButton::clicked, this, [this] { Guard([&] { FilesButtonClick(); }); });

  QWidget* download = page("TabSheet6");
  Label4 = MakeLabel(download, "Label4", 0, 0);
  Label5 = MakeLabel(download, "Label5", 0, 56);
  FileLabel = MakeLabel(download, "FileLabel", 152, 56);
  // The file name runs from x 152 to the bar's right edge at 313.
  FileLabel->setFixedWidth(313 - 152);
  FileProgress = MakeBar(download, "FileProgress", 80);
  Label6 = MakeLabel(download, "Label6", 0, 136);
  TotalProgress = MakeBar(download, "TotalProgress", 160);
  CancelButton = MakeButton(download, "CancelButton");
  // Not wrapped in Guard: it only sets the flag that EngineCancel hands to the engine at its next
  // poll.
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

  QWidget* finished = page("TabSheet7");
  Label7 = MakeLabel(finished, "Label7", 0, 0);
  Label8 = MakeLabel(finished, "Label8", 0, 96);
  Label8->setWordWrap(true);
  Label8->setFixedWidth(313);
  RestartButton = MakeButton(finished, "RestartButton");
  connect(RestartButton, &QPushButton::clicked, this,
          [this] { Guard([&] { RestartButtonClick(); }); });

  ShowPage(pgWelcome);
}

TUpdateWizardForm::~TUpdateWizardForm() = default;

// The memo is 313 by 193 with no wrapping and permanent scroll bars; its context menu shows only
// viewAction.
QPlainTextEdit* TUpdateWizardForm::MakeMemo(QWidget* page, QAction*& viewAction) {
  auto* memo = new QPlainTextEdit(page);
  memo->setGeometry(0, 24, 313, 193);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The text's menu holds the one command.
  viewAction = new QAction(memo);
  memo->setContextMenuPolicy(Qt::ActionsContextMenu);
  memo->addAction(viewAction);
  return memo;
}

// Captions go straight onto the controls. Texts needed later, such as the version lines, Exit and
// Next, are copied into members that the later steps read.
void TUpdateWizardForm::ApplyTexts(const TUpdateWizardLanguage& t) {
  WelcomeLabel->setText(t.Welcome);
  WelcomeLabel->adjustSize();
  StartButton->setText(t.StartButton);
  NewButton->setText(t.NextButton);
  EULAButton->setText(t.NextButton);
  FilesButton->setText(t.NextButton);
  CancelButton->setText(t.CancelButton);
  RestartButton->setText(t.RestartButton);
  Label1->setText(t.WhatsNew);
  Label2->setText(t.License);
  RAccept->setText(t.AcceptLicense);
  RNoAccept->setText(t.NotAcceptLicense);
  Label3->setText(t.ComponentsAvail);
  Label4->setText(t.DownloadingFiles);
  Label5->setText(t.CurrentProgress);
  Label6->setText(t.TotalProgress);
  Label7->setText(t.UpdateComplete);
  Label8->setText(t.RestartInfo);
  // Label8 is left out: it wraps at the fixed width set in the constructor.
  for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7}) {
    label->adjustSize();
  }
  for (QRadioButton* radio : {RAccept, RNoAccept}) {
    radio->adjustSize();
  }
  for (QPushButton* button :
       {StartButton, NewButton, EULAButton, FilesButton, CancelButton, RestartButton}) {
    FitButton(button);
  }

  NewVersionFound_ = t.NewVersionFound;
  NewVersion_ = t.NewVersion;
  CurrentVersion_ = t.CurrentVersion;
  NoNewVersionAvail_ = t.NoNewVersionAvail;
  NewVersionAvail_ = t.NewVersionAvail;
  GetUpdateButton_ = t.GetUpdateButton;
  ExitButton_ = t.ExitButton;
  NextButton_ = t.NextButton;
  NoFilesFound_ = t.NoFilesFound;
  CannotConnect_ = t.CannotConnect;
  NoUpdateOnServer_ = t.NoUpdateOnServer;
  FailedDownload_ = t.FailedDownload;
  WhatsNewPopup_ = t.WhatsNewPopup;
  LicensePopup_ = t.LicensePopup;
}

// ---------------------------------------------------------------- helpers

int TUpdateWizardForm::PageIndex() const {
  return PageControl->currentIndex();
}

void TUpdateWizardForm::ShowPage(Page page) {
  PageControl->setCurrentIndex(page);
}

// Example: a 91-wide button at x 224 (right edge 315) whose caption measures 100 gets wanted = 116
// and moves to x 199. A caption that fits leaves the button as it is.
void TUpdateWizardForm::FitButton(QPushButton* button) {
  const int wanted = button->fontMetrics().horizontalAdvance(button->text()) + 16;
  if (wanted <= button->width()) {
    return;
  }
  const int right = button->x() + button->width();
  button->setGeometry(right - wanted, button->y(), wanted, button->height());
}

void TUpdateWizardForm::SetButton(QPushButton* button, const QString& caption) {
  button->setText(caption);
  FitButton(button);
}

void TUpdateWizardForm::EnableAndFocus(QPushButton* button) {
  button->setEnabled(true);
  button->setFocus();
}

// Runs a local event loop for kPauseMs, so paints, clicks and closes are handled meanwhile;
// callers must check Ended() afterwards.
void TUpdateWizardForm::Pause() {
  QEventLoop loop;
  QTimer::singleShot(kPauseMs, &loop, &QEventLoop::quit);
  loop.exec();
}

// If a close was asked for while busy_ was above zero, it is carried out here once busy_ is back
// to 0.
bool TUpdateWizardForm::Ended() {
  if (closed_) {
    return true;
  }
  if (closeAsked_ && busy_ == 0) {
    CloseWizard();
    return true;
  }
  return false;
}

// closed_ makes repeated calls do nothing. done() ends the modal run of the dialog with Rejected.
void TUpdateWizardForm::CloseWizard() {
  if (closed_) {
    return;
  }
  closed_ = true;
  if (Engine) {
    Engine->StopConnection();
  }
  done(QDialog::Rejected);
}

// When the list is empty, the message is shown and the window is closed before false is returned,
// so callers only need to stop.
bool TUpdateWizardForm::HasFiles() {
  if (!Engine->Files.Items.empty()) {
    return true;
  }
  CurrentPrompts().Information(NoFilesFound_);
  CloseWizard();
  return false;
}

// Each row stores its index in Files.Items, because hidden entries get no row. For example, with
// item 0 hidden, rows 0 and 1 hold indices 1 and 2.
void TUpdateWizardForm::FillComponents() {
  {
    EngineStep step(*this);
    Engine->GetFileList();
    Engine->CheckFileList();
  }
  CheckListBox1->clear();
  const auto& items = Engine->Files.Items;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Hidden) {
      continue;
    }
    auto* line = new QListWidgetItem(GbkToQString(items[i].Description), CheckListBox1);
    line->setData(Qt::UserRole, static_cast<qulonglong>(i));
    line->setCheckState(Qt::Checked);
    if (items[i].Mandatory) {
      // Shown checked and greyed: it cannot be deselected.
      line->setFlags(line->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
    }
  }
}

// The 0..1 ranges with value 0 show empty bars, not busy ones, until the first progress call.
void TUpdateWizardForm::StartDownload() {
  FileLabel->clear();
  FileProgress->setRange(0, 1);
  FileProgress->setValue(0);
  TotalProgress->setRange(0, 1);
  TotalProgress->setValue(0);
  ShowPage(pgDownload);
  EnableAndFocus(CancelButton);
  // With AutoRun the button stays disabled; closing the window still cancels the download through
  // cancel_.
  if (AutoRun) {
    CancelButton->setEnabled(false);
  }

  BusyCursor cursor;
  // A run that does not complete leaves every target file as it was. When a target cannot even
  // be read, nothing is fetched.
  std::optional<TUpdateSnapshot> snapshot;
  // The snapshot is taken before anything is fetched; if it throws, the error is shown and the run
  // is cancelled and closed.
  try {
    snapshot.emplace(*Engine);
  } catch (const std::exception& error) {
    cursor.Restore();
    ShowErrorText(error);
    Engine->CancelUpdate();
    CloseWizard();
    return;
  }
  bool failed = false;
  try {
    EngineStep step(*this);
    // Only -1 counts as a failed download here; the snapshot then puts the target files back.
    if (Engine->DownloadFiles() == -1) {
      failed = true;
      snapshot->Restore();
    }
  } catch (const std::exception& error) {
    // An error of the platform ends the run too, and leaves the files as they were.
    snapshot->Restore();
    cursor.Restore();
    ShowErrorText(error);
    Engine->CancelUpdate();
    CloseWizard();
    return;
  }
  // The cursor is restored before the message box so the box does not show the wait cursor.
  if (failed) {
    cursor.Restore();
    Engine->CancelUpdate();
    // A close asked for during the download needs no message about it.
    if (!closeAsked_ && !closed_) {
      CurrentPrompts().Information(FailedDownload_);
    }
  }
  {
    EngineStep step(*this);
    Engine->FinishUpdate();
  }
  cursor.Restore();
  // A cancelled run closes without showing the finished page.
  if (Engine->Cancelled()) {
    CloseWizard();
    return;
  }
  if (Ended()) {
    return;
  }
  // The connection is stopped before OnSuccess is called and before the finished page is shown.
  Engine->StopConnection();
  if (Engine->OnSuccess) {
    Engine->OnSuccess();
  }

  ShowPage(pgFinished);
  // When no restart is needed, the button reads Exit and the restart hint is cleared;
  // RestartButtonClick then just closes.
  if (!Engine->RestartNeeded()) {
    SetButton(RestartButton, ExitButton_);
    Label8->clear();
  }
  EnableAndFocus(RestartButton);
  if (AutoRun) {
    Pause();
    if (Ended()) {
      return;
    }
    RestartButtonClick();
  }
}

// ---------------------------------------------------------------- events

void TUpdateWizardForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // activated_ keeps FormActivate to a single run per window.
  if (!activated_) {
    activated_ = true;
    // Once the window is up and painted; later activations (after a message box) do nothing.
    QTimer::singleShot(0, this, [this] { Guard([&] { FormActivate(); }); });
  }
}

// With AutoStart the version page is shown during the pause, and then the check runs as if Start
// were pressed.
void TUpdateWizardForm::FormActivate() {
  if (closed_) {
    return;
  }
  StartButton->setFocus();
  if (AutoStart) {
    ShowPage(pgVersion);
    Pause();
    if (Ended()) {
      return;
    }
    StartButtonClick();
  }
}

void TUpdateWizardForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  event->setAccepted(canClose);
}

// When nothing is running, CloseWizard already ends the dialog through done(), and the close event
// is still accepted.
void TUpdateWizardForm::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (closed_) {
    return;
  }
  if (busy_ > 0) {
    // An operation is under way: stop it; the window closes as soon as it has returned, so
    // nothing is left half done.
    cancel_ = true;
    closeAsked_ = true;
    canClose = false;
    return;
  }
  CloseWizard();
}

// Routing Escape through close() sends it through FormCloseQuery, so Escape during an engine call
// cancels the call instead of closing at once.
void TUpdateWizardForm::reject() {
  // Escape closes as the close box does.
  close();
}

// The total is this file's position plus the engine's DoneSize. processEvents lets Cancel and the
// close box act while the download runs.
void TUpdateWizardForm::EngineFileProgress(const std::string& fileName, int64_t pos, int64_t size) {
  FileLabel->setText(PathToQString(std::filesystem::path(GbkToPath(fileName)).filename()));
  SetBar(FileProgress, pos, size);
  SetBar(TotalProgress, pos + Engine->Files.DoneSize(), Engine->Files.TotalSize());
  QCoreApplication::processEvents();
}

// The engine polls this to learn of a cancel from the Cancel button or from a close during an
// operation.
void TUpdateWizardForm::EngineCancel(bool& cancel) {
  cancel = cancel_;
}

void TUpdateWizardForm::StartButtonClick() {
  BusyCursor cursor;
  StartButton->setEnabled(false);
  ControlButton->setEnabled(false);
  // The menu captions are set here, from the texts copied by ApplyTexts.
  ViewinNotepad1->setText(WhatsNewPopup_);
  ViewinNotepad2->setText(LicensePopup_);

  int connection = 0;
  {
    EngineStep step(*this);
    connection = Engine->StartConnection();
  }
  // A non-zero result from StartConnection closes the window.
  if (connection != 0) {
    cursor.Restore();
    CloseWizard();
    StartButton->setEnabled(true);
    return;
  }
  if (Ended()) {
    return;
  }
  Engine->UpdateUpdate = TUpdateUpdate::dpSilent;

  int controlFile = 0;
  {
    EngineStep step(*this);
    controlFile = Engine->GetUpdateControlFile();
  }
  if (Ended()) {
    return;
  }
  // A failed control-file download shows both messages, and the button becomes Exit so that the
  // next click closes.
  if (controlFile != 0) {
    ShowPage(pgVersion);
    VersionInfoLabel->setText(CannotConnect_ + QLatin1Char('\n') + NoUpdateOnServer_);
    ControlButton->setText(ExitButton_);
  } else {
    StartButton->setEnabled(true);
    ShowPage(pgVersion);
    const UpdateCheckResult r = Engine->CheckForUpdate();
    const QString nl(QLatin1Char('\n'));
    QString text;
    switch (r) {
      case UpdateCheckResult::ucDateNewer: {
        const DateTime& server = Engine->ServerDate();
        text = NewVersionFound_ + " :" + nl + CurrentVersion_ + " : " +
               ShortDate(Engine->LocalDate()) + nl + NewVersion_ + " : " + ShortDate(server);
        // The time is shown only when it is not midnight. For example, 14:30:00 adds the time,
        // while 00:00:00 shows the date alone.
        if (server.hour != 0 || server.minute != 0 || server.second != 0) {
          text += " " + LongTime(server);
        }
        text += nl + nl + GbkToQString(Engine->UpdateDescription());
        break;
      }
      case UpdateCheckResult::ucVersionNewer:
        text = NewVersionFound_ + " :" + nl + CurrentVersion_ + " : " +
               GbkToQString(Engine->CurrentVersionText()) + nl + NewVersion_ + " : " +
               GbkToQString(Engine->NewVersionText()) + nl + nl +
               GbkToQString(Engine->UpdateDescription());
        break;
      case UpdateCheckResult::ucNoUpdate:
        text = NoNewVersionAvail_;
        break;
      // Any other result shows only the generic "new version available" text.
      default:
        text = NewVersionAvail_;
        break;
    }
    VersionInfoLabel->setText(text);
    // ControlButtonClick decides between closing and continuing by comparing this caption with
    // ExitButton_.
    ControlButton->setText(r == UpdateCheckResult::ucNoUpdate ? ExitButton_ : GetUpdateButton_);
  }
  VersionInfoLabel->setWordWrap(true);
  VersionInfoLabel->setFixedWidth(300);
  // The label starts at y 16, so its height is 224 - 16 = 208 and the text stops above the button.
  VersionInfoLabel->setFixedHeight(kButtonPlace.top() - VersionInfoLabel->y());
  FitButton(ControlButton);
  EnableAndFocus(ControlButton);
  cursor.Restore();

  if (AutoRun) {
    Pause();
    if (Ended()) {
      return;
    }
    ControlButtonClick();
  }
}

void TUpdateWizardForm::ShowLicense(const std::vector<std::string>& text) {
  eulaLines_ = text;
  EULAMemo->setPlainText(MemoText(text));
  // Even with AutoRun the page waits here: its button stays disabled until the user has made a
  // choice (pressed before, it could do nothing), and the choice enables it.
  ShowPage(pgLicense);
}

// Step after the texts: the list of components, or the download at once when every entry is
// hidden.
void TUpdateWizardForm::ComponentsOrDownload() {
  if (CheckListBox1->count() == 0) {
    StartDownload();
    return;
  }
  ShowPage(pgComponents);
  EnableAndFocus(FilesButton);
  if (AutoRun) {
    Pause();
    if (Ended()) {
      return;
    }
    FilesButtonClick();
  }
}

void TUpdateWizardForm::ControlButtonClick() {
  ControlButton->setEnabled(false);
  // An Exit caption means there was no update or no connection: the click just closes.
  if (ControlButton->text() == ExitButton_) {
    CloseWizard();
    return;
  }
  int actions = 0;
  {
    EngineStep step(*this);
    actions = Engine->ProcessActions();
  }
  if (Ended()) {
    return;
  }
  // A non-zero result from ProcessActions ends the run.
  if (actions != 0) {
    CloseWizard();
    return;
  }

  std::optional<std::vector<std::string>> whatsNew;
  {
    EngineStep step(*this);
    whatsNew = Engine->GetWhatsNew();
  }
  if (Ended()) {
    return;
  }
  // With a what's-new text, the chain waits on its page and NewButtonClick continues it; without
  // one, it goes straight on to the licence.
  if (whatsNew) {
    whatsNewLines_ = *whatsNew;
    WhatsNewMemo->setPlainText(MemoText(*whatsNew));
    ShowPage(pgWhatsNew);
    EnableAndFocus(NewButton);
    if (AutoRun) {
      Pause();
      if (Ended()) {
        return;
      }
      NewButtonClick();
    }
    return;
  }

  if (LicenseShownOrEnded()) {
    return;
  }

  // No licence: the components are fetched at once. An empty list leaves the finished page with an
  // Exit button.
  FillComponents();
  if (!HasFiles()) {
    ShowPage(pgFinished);
    SetButton(RestartButton, ExitButton_);
    Label8->clear();
    RestartButton->setFocus();
    return;
  }
  ComponentsOrDownload();
}

// Ended() is checked first, so a close during GetLicenseText wins over showing the licence.
bool TUpdateWizardForm::LicenseShownOrEnded() {
  std::optional<std::vector<std::string>> license;
  {
    EngineStep step(*this);
    license = Engine->GetLicenseText();
  }
  if (Ended()) {
    return true;
  }
  if (license) {
    ShowLicense(*license);
    return true;
  }
  return false;
}

void TUpdateWizardForm::NewButtonClick() {
  NewButton->setEnabled(false);
  if (LicenseShownOrEnded()) {
    return;
  }
  FillComponents();
  if (!HasFiles()) {
    return;
  }
  ComponentsOrDownload();
}

// Both choices enable the button; the caption tells whether it continues (Next) or ends (Exit).
void TUpdateWizardForm::RAcceptClick() {
  if (RAccept->isChecked()) {
    EULAButton->setEnabled(true);
    SetButton(EULAButton, NextButton_);
  } else if (RNoAccept->isChecked()) {
    EULAButton->setEnabled(true);
    SetButton(EULAButton, ExitButton_);
  }
}

// Accepting goes on to the components; declining closes the wizard.
void TUpdateWizardForm::EULAButtonClick() {
  if (RAccept->isChecked()) {
    EULAButton->setEnabled(false);
    FillComponents();
    ComponentsOrDownload();
  } else if (RNoAccept->isChecked()) {
    CloseWizard();
  }
}

// Every item is first marked selected, then only rows left unchecked are cleared, so hidden and
// mandatory items always stay. For example, with A hidden, B checked and C unchecked, Items
// becomes A, B. Removing items changes the indices, but the list is not read again afterwards.
void TUpdateWizardForm::FilesButtonClick() {
  FilesButton->setEnabled(false);
  auto& items = Engine->Files.Items;
  for (TFileDescription& item : items) {
    item.Selected = true;
  }
  for (int row = 0; row < CheckListBox1->count(); ++row) {
    const QListWidgetItem* line = CheckListBox1->item(row);
    const size_t index = line->data(Qt::UserRole).toULongLong();
    // The index check keeps a row whose stored index is out of range from touching Items.
    if (line->checkState() != Qt::Checked && index < items.size()) {
      items[index].Selected = false;
    }
  }
  std::erase_if(items, [](const TFileDescription& item) { return !item.Selected; });
  if (HasFiles()) {
    StartDownload();
  }
}

void TUpdateWizardForm::CancelButtonClick() {
  cancel_ = true;
}

// With no restart needed, the button is Exit and simply closes.
void TUpdateWizardForm::RestartButtonClick() {
  if (!Engine->RestartNeeded()) {
    CloseWizard();
    return;
  }
  bool handedOver = false;
  {
    EngineStep step(*this);
    handedOver = Engine->RestartApplication();
  }
  // The updater has taken over and the program is on its way out: the wizard goes first.
  if (handedOver || Ended()) {
    CloseWizard();
  }
}

// Each text is saved under its own fixed name in the platform's temp directory, then handed to
// OpenTextFile; the result of opening it is not checked.
void TUpdateWizardForm::SaveAndOpen(const std::vector<std::string>& lines, const char* fileName) {
  const std::filesystem::path path = platform::TempDirectory() / fileName;
  WriteLines(path, lines);
  OpenTextFile(PathToQString(path));
}

void TUpdateWizardForm::ViewinNotepad1Click() {
  SaveAndOpen(whatsNewLines_, "whatsnew.txt");
}

void TUpdateWizardForm::ViewinNotepad2Click() {
  SaveAndOpen(eulaLines_, "eula.txt");
}

}  // namespace vz

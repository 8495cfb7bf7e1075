// The update wizard from end to end: a local HTTP server serves the control file and the files,
// a scratch program directory receives them, the scripted prompts answer the boxes, and a driver
// presses the wizard's buttons while its modal window runs.

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <set>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "common/ui/QtText.h"
#include "support/TestSupport.h"
#include "support/ui/ProgramDir.h"
#include "support/ui/QtText.h"
#include "support/ui/ScriptedPrompts.h"
#include "update/UpdateEngine.h"
#include "update/UpdateEngineSetup.h"
#include "update/support/LocalHttpServer.h"
#include "update/ui/UpdateInteractionQt.h"
#include "update/ui/UpdateWizard.h"
#include "update/ui/UpdateWizardForm.h"
#include "update/ui/UpdateWizardTexts.h"

using vz::TUpdateWizardForm;
using vz::test::G;
using vz::test::ScriptedPrompts;
using vz::test::U;
using Kind = vz::test::ScriptedPrompts::Kind;

namespace {

// Presses the buttons of the wizard's window while Execute runs. On every tick (and at every
// change of page) act sees the window; it may be called again from inside a button it pressed,
// since the wizard lets events through while it works. Records the pages in the order shown.
class Driver {
 public:
  // Records the first page when the wizard creates its form, then each later change of the stacked
  // page control, so pages begins with the page shown at creation; the form is made inside
  // Execute, which is why the hook is FormCreated and not a lookup before Run.
  explicit Driver(vz::TUpdateWizard& wizard) : wizard_(wizard) {
    QObject::connect(&wizard, &vz::TUpdateWizard::FormCreated, [this](TUpdateWizardForm* form) {
      pages << form->PageIndex();
      QObject::connect(form->PageControl, &QStackedWidget::currentChanged,
                       [this](int page) { pages << page; });
    });
  }

  // Called with the live form on each 10 ms tick while one exists; an empty act makes the driver
  // only watch and time out.
  std::function<void(TUpdateWizardForm&)> act;
  // Page indices in order of display, e.g. {0, 1, 4, 5, 6} for a run that skips page 3.
  QList<int> pages;
  // Set once 20 s have passed since Run began and a form is present; every test checks that it
  // stayed false.
  bool timedOut = false;

  // Execute blocks in the wizard's modal loop until the window closes, and the tick timer fires
  // inside that loop; tick and clock live on this stack frame, so the lambda's references stay
  // valid exactly as long as Execute runs.
  void Run() {
    QTimer tick;
    tick.setInterval(10);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, [&] {
      TUpdateWizardForm* form = wizard_.Form();
      // Ticks before the form exists, or after it is gone, do nothing; the 20 s count still starts
      // at Run, not at form creation.
      if (!form) {
        return;
      }
      if (clock.elapsed() > 20000) {
        // A wizard that hangs fails the test instead of blocking it.
        timedOut = true;
        // Queued, so the close runs from the event loop after this tick returns; Execute then
        // returns and Run ends.
        QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
        return;
      }
      if (act) {
        act(*form);
      }
    });
    tick.start();
    // The timer must be started before this call, since Execute does not return until the window
    // has closed.
    wizard_.Execute();
  }

 private:
  vz::TUpdateWizard& wizard_;
};

// Presses a button (or closes the window) from the event loop, as a user would: never inside the
// driver's tick, whose timer would not fire again while the wizard works inside it.
void Press(QAbstractButton* button) {
  // The queued call posts the click as an event; Press returns at once, before any of the click's
  // work has happened.
  QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}
// The same queued path for closing, used to stop a download the way the window's close box would.
void CloseBox(QWidget* window) {
  QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

// Presses a button once, when it is enabled on its page.
bool PressOnce(std::set<QPushButton*>& pressed, QPushButton* button) {
  // A button counts as pressed as soon as its click is queued, so ticks that come before the click
  // lands do not queue it twice; a button that is disabled or hidden now is simply tried again on
  // a later tick.
  if (!button->isEnabled() || !button->isVisible() || pressed.count(button)) {
    return false;
  }
  pressed.insert(button);
  Press(button);
  return true;
}

// One line per item: the text, then " [x]" when checked and " (fixed)" when the user cannot toggle
// it; e.g. a checked mandatory line gives "主程序 [x] (fixed)".
QStringList Lines(const QListWidget* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem* item = list->item(row);
    QString line = item->text();
    if (item->checkState() == Qt::Checked) {
      line += " [x]";
    }
    if (!(item->flags() & Qt::ItemIsUserCheckable) || !(item->flags() & Qt::ItemIsEnabled)) {
      line += " (fixed)";
    }
    lines << line;
  }
  return lines;
}

}  // namespace

// Each test function, and each data row, runs between init and cleanup, so every run gets a fresh
// server, program directory, temp directory, engine and wizard.
class TestUpdateWizard : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void dataFileUpdateRunsByItselfAndReplacesTheFile();
  void programUpdateListsChoicesAndHandsOverAfterYes();
  void nothingToUpdateEndsOnTheVersionPage_data();
  void nothingToUpdateEndsOnTheVersionPage();
  void licenceWaitsForAChoice_data();
  void licenceWaitsForAChoice();
  void failedOrStoppedDownloadKeepsEveryOldFile_data();
  void failedOrStoppedDownloadKeepsEveryOldFile();
  void everyLineUncheckedEndsWithNoFilesFound();
  void withoutAnEngineNothingShows();
  void htmlPageShowsOnlyWhatItCarries();

 private:
  std::string Entry(int number, const std::string& name, const std::string& more) const {
    return "[file" + std::to_string(number) + "]\r\nurl=" + server->Url("/upd/" + name) + "\r\n" +
           more;
  }
  // Serves the control file at the URL init gives the engine, with the default reply: status 200
  // and the whole body with Content-Length.
  void Control(const std::string& text) { server->Serve("/upd/update.inf", {.body = text}); }
  void File(const std::string& name, const std::string& body) {
    server->Serve("/upd/" + name, {.body = body});
  }
  // The source data copy of a file; a test compares it with Now to show that the program
  // directory's file is unchanged.
  std::string Old(const char* name) const {
    return vz::ReadFileBytes(vz::test::SourceDataDir() / name);
  }
  std::string Now(const char* name) const { return vz::ReadFileBytes(app->path() / name); }
  bool Requested(const std::string& path) const {
    for (const auto& request : server->Requests()) {
      if (request.target == path) {
        return true;
      }
    }
    return false;
  }

  std::unique_ptr<vz::test::LocalHttpServer> server;
  std::unique_ptr<vz::test::ProgramDir> app;
  std::unique_ptr<vz::test::ScratchDir> temp;
  std::unique_ptr<vz::TUpdateEngine> engine;
  std::unique_ptr<ScriptedPrompts> prompts;
  // Given to the engine as its Prompts; the tests read the boxes shown during a run from the log
  // of prompts.
  vz::TQtUpdatePrompts updatePrompts;
  vz::TUpdateWizardEnglish texts;
  std::unique_ptr<vz::TUpdateWizard> wizard;
  // Counts calls of the engine's HandOver; init sets it back to zero for each run.
  int handOvers = 0;
};

void TestUpdateWizard::init() {
  // Comes first, so that nothing in the environment routes the engine's requests through a proxy
  // instead of to the local server.
  vz::test::ClearProxyEnvironment();
  server = std::make_unique<vz::test::LocalHttpServer>();
  app = std::make_unique<vz::test::ProgramDir>();
  temp = std::make_unique<vz::test::ScratchDir>();
  engine = std::make_unique<vz::TUpdateEngine>();
  vz::SetupMainUpdateEngine(*engine, app->path());
  // Downloads go to the scratch directory, where tests look for a waiting program file or a
  // leftover partial download.
  engine->UseWinTempDir = false;
  engine->TempDirectory = vz::PathToGbk(temp->path());
  // The control file lives at /upd/update.inf; Control serves it there, and Entry puts each file
  // under /upd/ beside it.
  engine->URL = server->Url("/upd/update.inf");
  engine->Prompts = &updatePrompts;
  handOvers = 0;
  // Replaces the hand-over with a counter, so a test sees whether the program would be handed over
  // without anything restarting.
  engine->HandOver = [this](vz::TUpdateEngine&) { ++handOvers; };
  prompts = std::make_unique<ScriptedPrompts>();
  // The captions and prompt texts the tests expect are these Chinese texts.
  vz::SetChineseTexts(texts);
  // The wizard only holds pointers to the engine and the texts, so both must outlive it; cleanup
  // resets the wizard first for that reason.
  wizard = std::make_unique<vz::TUpdateWizard>();
  wizard->Engine = engine.get();
  wizard->Language = &texts;
}

void TestUpdateWizard::cleanup() {
  wizard.reset();
  prompts.reset();  // fails the test for a prompt the script did not foresee
  engine.reset();
  server.reset();
  temp.reset();
  app.reset();
}

// "更新配置文件": "开始", then every step by itself, the window closing itself at the end.
void TestUpdateWizard::dataFileUpdateRunsByItselfAndReplacesTheFile() {
  // One unconditional data file with a GBK description and no application section, so nothing is
  // handed over.
  Control("[update]\r\nunconditional=1\r\n[files]\r\ncount=1\r\n" +
          Entry(1, "BankCode.ini", "descr=" + G("银行行号") + "\r\ntargetdir={APP}\r\n"));
  const std::string served = G("#新的行号\r\n1|2|3|\r\n");
  File("BankCode.ini", served);
  bool sentinelCalled = false;
  // A sentinel: after the run the test calls whatever handler the engine then holds and expects
  // this flag, showing that the wizard put the caller's handler back.
  engine->OnFileProgress = [&](const std::string&, int64_t, int64_t) { sentinelCalled = true; };
  // AutoRun with AutoStart off: the wizard waits on the welcome page for Start, then goes through
  // the rest without a press.
  wizard->AutoRun = true;
  wizard->AutoStart = false;

  Driver driver(*wizard);
  std::set<QPushButton*> pressed;
  QString versionText;
  QStringList components;
  int totalAtEnd = -1;
  // A failed QCOMPARE or QVERIFY here only leaves the lambda; Qt Test still records the failure,
  // and the checks after Run see the window's final state.
  driver.act = [&](TUpdateWizardForm& form) {
    if (form.PageIndex() == TUpdateWizardForm::pgWelcome) {
      QCOMPARE(form.WelcomeLabel->text(),
               U("按\"开始\"按钮获取最新文件,升级成功后将自动重启程序,请注意保存数据..."));
      // Called on every tick of the welcome page; PressOnce queues Start a single time.
      PressOnce(pressed, form.StartButton);
    }
    if (form.PageIndex() == TUpdateWizardForm::pgVersion) {
      versionText = form.VersionInfoLabel->text();
    }
    if (form.PageIndex() == TUpdateWizardForm::pgComponents) {
      components = Lines(form.CheckListBox1);
    }
    if (form.PageIndex() == TUpdateWizardForm::pgFinished) {
      QVERIFY(!form.CancelButton->isEnabled());  // never pressable with AutoRun
      // Read while the window is still open; totalAtEnd stays -1 if the finished page never
      // showed, which the check after Run catches.
      totalAtEnd = form.TotalProgress->value();
    }
  };
  driver.Run();

  QVERIFY(!driver.timedOut);
  QCOMPARE(driver.pages, QList<int>({0, 1, 4, 5, 6}));
  QCOMPARE(versionText, U("可用的新版本."));
  QCOMPARE(components, QStringList({U("银行行号 [x]")}));
  QCOMPARE(Now("BankCode.ini"), served);
  QVERIFY(totalAtEnd >= 0);
  QVERIFY(prompts->Log().isEmpty());
  // The engine has its own handlers back.
  QVERIFY(engine->OnFileProgress);
  engine->OnFileProgress("x", 0, 0);
  QVERIFY(sentinelCalled);
  QVERIFY(!engine->ProcessMessages);
}

// "更新主程序": the check starts at once; each page waits for its button.
void TestUpdateWizard::programUpdateListsChoicesAndHandsOverAfterYes() {
  // The program file is mandatory, Help.txt is hidden and is also the local version file,
  // Remark.ini is optional; appupdate names the program as the file to hand over.
  Control("[update]\r\ndescr=" + G("新版本说明") +
          "\r\ndate=01/02/2030\r\nlocalversion={APP}\\Help.txt\r\n"
          "[application]\r\nappupdate=1\r\nappname={APP}\\vavodozidirarer\r\n"
          "appcomps=vavodozidirarer\r\n[files]\r\ncount=3\r\n" +
          Entry(1, "vavodozidirarer", "descr=" + G("主程序") + "\r\nmandatory=1\r\n") +
          Entry(2, "Help.txt", "descr=" + G("帮助") + "\r\ntargetdir={APP}\r\nhidden=1\r\n") +
          Entry(3, "Remark.ini", "descr=" + G("备注") + "\r\ntargetdir={APP}\r\n"));
  File("vavodozidirarer", "new program");
  File("Help.txt", G("新的帮助\r\n"));
  File("Remark.ini", G("新的备注\r\n"));
  wizard->AutoRun = false;
  // AutoStart begins the check at once, so Start is never pressed (checked on the welcome page);
  // with AutoRun off, each later page waits for its button.
  wizard->AutoStart = true;

  Driver driver(*wizard);
  std::set<QPushButton*> pressed;
  QString versionText, controlCaption, restartCaption, restartInfo;
  QStringList components;
  int restartPresses = 0;
  driver.act = [&](TUpdateWizardForm& form) {
    switch (form.PageIndex()) {
      case TUpdateWizardForm::pgWelcome:
        QVERIFY(!pressed.count(form.StartButton));
        break;
      case TUpdateWizardForm::pgVersion:
        // The control button is enabled only when the check is done; the label and caption are
        // read at that moment, before the press.
        if (form.ControlButton->isEnabled() && !pressed.count(form.ControlButton)) {
          versionText = form.VersionInfoLabel->text();
          controlCaption = form.ControlButton->text();
          PressOnce(pressed, form.ControlButton);
        }
        break;
      case TUpdateWizardForm::pgComponents:
        // The hidden Help.txt gets no line, so row 1 is Remark.ini's line, below the program's.
        if (form.FilesButton->isEnabled() && !pressed.count(form.FilesButton)) {
          components = Lines(form.CheckListBox1);
          // The user unchecks the data file; the program's line stays checked.
          form.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
          PressOnce(pressed, form.FilesButton);
        }
        break;
      case TUpdateWizardForm::pgFinished:
        // A new press comes only once the previous press's question has been asked, i.e. presses
        // and recorded questions match; the first queued answer is No and the second Yes, giving
        // two questions and one hand-over.
        if (form.RestartButton->isEnabled() && restartPresses < 2 &&
            prompts->Texts(Kind::Question).size() == restartPresses) {
          restartCaption = form.RestartButton->text();
          restartInfo = form.Label8->text();
          // No first: the window stays; pressing again asks again.
          prompts->QueueAnswer(restartPresses == 1);
          ++restartPresses;
          // Press, not a direct click: the question box is modal and would otherwise run inside
          // this tick.
          Press(form.RestartButton);
        }
        break;
    }
  };
  driver.Run();

  QVERIFY(!driver.timedOut);
  QCOMPARE(driver.pages, QList<int>({0, 1, 4, 5, 6}));
  QVERIFY2(versionText.startsWith(U("找到新版本. :\n当前版本 : ")), qPrintable(versionText));
  QVERIFY(versionText.contains(U("\n最新版本 : ")));
  QVERIFY(versionText.endsWith(U("\n\n新版本说明")));
  QCOMPARE(controlCaption, U("获取更新"));
  QCOMPARE(components, QStringList({U("主程序 [x] (fixed)"), U("备注 [x]")}));
  QCOMPARE(restartCaption, U("关闭"));
  QCOMPARE(restartInfo, U("请按\"关闭\"按钮重启软件使更新生效."));
  QCOMPARE(prompts->Texts(Kind::Question),
           QStringList({"Shutdown application to update executable files ?",
                        "Shutdown application to update executable files ?"}));
  QCOMPARE(handOvers, 1);
  // The program file waits for the updater; the hidden file was fetched, the unchecked one not.
  QCOMPARE(vz::ReadFileBytes(temp->path() / "vavodozidirarer"), std::string("new program"));
  QCOMPARE(Now("Help.txt"), G("新的帮助\r\n"));
  QCOMPARE(Now("Remark.ini"), Old("Remark.ini"));
  QVERIFY(!Requested("/upd/Remark.ini"));
}

// shown is the version label's expected text; the missing control file gives both the connection
// failure and the nothing-to-update line.
void TestUpdateWizard::nothingToUpdateEndsOnTheVersionPage_data() {
  QTest::addColumn<bool>("controlFileServed");
  QTest::addColumn<bool>("autoRun");
  QTest::addColumn<QString>("shown");
  QTest::newRow("no new version, Exit pressed") << true << false << U("没有新版本可用.");
  QTest::newRow("no new version, AutoRun closes") << true << true << U("没有新版本可用.");
  QTest::newRow("control file missing")
      << false << false << U("无法连接到升级服务器...\n未发现需要更新的文件...");
}

void TestUpdateWizard::nothingToUpdateEndsOnTheVersionPage() {
  QFETCH(bool, controlFileServed);
  QFETCH(bool, autoRun);
  QFETCH(QString, shown);
  if (controlFileServed) {
    Control(
        "[update]\r\ndate=01/01/2001\r\nlocalversion={APP}\\Help.txt\r\n[files]\r\ncount=1\r\n" +
        Entry(1, "Help.txt", "targetdir={APP}\r\n"));
  } else {
    // A 404 reply for the control file, so the check fails to reach it.
    server->Serve("/upd/update.inf", {.status = 404});
  }
  wizard->AutoRun = autoRun;
  wizard->AutoStart = true;

  Driver driver(*wizard);
  QString text, caption;
  std::set<QPushButton*> pressed;
  driver.act = [&](TUpdateWizardForm& form) {
    // Read only when the check has ended and the button is enabled, by which time its caption has
    // become the exit caption.
    if (form.PageIndex() == TUpdateWizardForm::pgVersion && form.ControlButton->isEnabled()) {
      text = form.VersionInfoLabel->text();
      caption = form.ControlButton->text();
      // Under AutoRun nothing is pressed: that row shows the wizard closing by itself.
      if (!autoRun) {
        PressOnce(pressed, form.ControlButton);
      }
    }
  };
  driver.Run();

  QVERIFY(!driver.timedOut);
  // Only the welcome and version pages show; no file is fetched.
  QCOMPARE(driver.pages, QList<int>({0, 1}));
  QCOMPARE(text, shown);
  QCOMPARE(caption, U("退出"));
  QVERIFY(!Requested("/upd/Help.txt"));
  QCOMPARE(Now("Help.txt"), Old("Help.txt"));
}

void TestUpdateWizard::licenceWaitsForAChoice_data() {
  QTest::addColumn<bool>("accept");
  QTest::newRow("I do not accept") << false;
  QTest::newRow("I accept") << true;
}

// A data file update stops on the licence page until the user has chosen and pressed.
void TestUpdateWizard::licenceWaitsForAChoice() {
  QFETCH(bool, accept);
  // The [eula] section names a licence file on the same server; AutoRun is on, yet the licence
  // page must still wait.
  Control("[update]\r\nunconditional=1\r\n[eula]\r\nfile=" + server->Url("/upd/eula.txt") +
          "\r\n[files]\r\ncount=1\r\n" + Entry(1, "Remark.ini", "targetdir={APP}\r\n"));
  File("eula.txt", G("第一条\r\n第二条\r\n"));
  File("Remark.ini", G("新的备注\r\n"));
  wizard->AutoRun = true;
  wizard->AutoStart = true;

  Driver driver(*wizard);
  QElapsedTimer onLicence;
  QString nextCaption, memo;
  std::string savedText;
  bool nextEnabledBeforeChoice = true;
  driver.act = [&](TUpdateWizardForm& form) {
    if (form.PageIndex() != TUpdateWizardForm::pgLicense) {
      return;
    }
    // First tick on the licence page: record the button state and text before any choice, and swap
    // in an opener that captures the file instead of starting an editor.
    if (!onLicence.isValid()) {
      onLicence.start();
      nextEnabledBeforeChoice = form.EULAButton->isEnabled();
      memo = form.EULAMemo->toPlainText();
      form.OpenTextFile = [&](const QString& path) {
        savedText = vz::ReadFileBytes(vz::QStringToPath(path));
        return true;
      };
      // The menu action is expected to hand OpenTextFile the path of a file holding the licence;
      // savedText is checked against the GBK bytes that were served.
      form.ViewinNotepad2->trigger();
      return;
    }
    // Well beyond the wizard's own pause: it still waits for the user.
    if (onLicence.elapsed() < 800) {
      QVERIFY(!form.EULAButton->isEnabled());
      return;
    }
    // nextCaption being empty makes the choice and the press happen only once.
    if (nextCaption.isEmpty()) {
      (accept ? form.RAccept : form.RNoAccept)->click();  // no work behind it: at once
      nextCaption = form.EULAButton->text();
      // A queued press: after accepting, the download follows, which must not run inside the tick.
      Press(form.EULAButton);
    }
  };
  driver.Run();

  QVERIFY(!driver.timedOut);
  QVERIFY(!nextEnabledBeforeChoice);
  // The memo shows the text in Unicode, its "\r\n" line breaks turned into "\n" and no trailing
  // line break.
  QCOMPARE(memo, U("第一条\n第二条"));
  QCOMPARE(savedText, G("第一条\r\n第二条\r\n"));
  if (accept) {
    QCOMPARE(nextCaption, U("下一步"));
    QCOMPARE(driver.pages, QList<int>({0, 1, 3, 4, 5, 6}));
    QCOMPARE(Now("Remark.ini"), G("新的备注\r\n"));
  } else {
    QCOMPARE(nextCaption, U("退出"));
    // Declining ends on the licence page with the exit caption and fetches no file.
    QCOMPARE(driver.pages, QList<int>({0, 1, 3}));
    QVERIFY(!Requested("/upd/Remark.ini"));
    QCOMPARE(Now("Remark.ini"), Old("Remark.ini"));
  }
}

// how selects the way the third file fails; information and errors are the boxes expected for each
// row: one download failure for a missing file or Cancel, none for closing the window, one error
// box for the thrown error.
void TestUpdateWizard::failedOrStoppedDownloadKeepsEveryOldFile_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QStringList>("information");
  QTest::addColumn<QStringList>("errors");
  const QStringList failed{U("下载更新失败")};
  QTest::newRow("third file missing on the server") << "missing" << failed << QStringList();
  QTest::newRow("Cancel pressed during a slow download") << "cancel" << failed << QStringList();
  QTest::newRow("window closed during a slow download")
      << "close" << QStringList() << QStringList();
  QTest::newRow("error of the platform during the third file")
      << "error" << QStringList() << QStringList({U("磁盘已满")});
}

// The first two files arrive and are put in place, the third fails: every target is as it was
// before (a file that was not there is gone again), the window closes and nothing restarts.
void TestUpdateWizard::failedOrStoppedDownloadKeepsEveryOldFile() {
  QFETCH(QString, how);
  QFETCH(QStringList, information);
  QFETCH(QStringList, errors);
  // Remark.ini is the third of four files; the application section makes prog the file to hand
  // over, which must not happen here.
  Control(
      "[update]\r\nunconditional=1\r\n[application]\r\nappupdate=1\r\nappname={APP}\\prog\r\n"
      "appcomps=prog\r\n[files]\r\ncount=4\r\n" +
      Entry(1, "BankCode.ini", "targetdir={APP}\r\n") + Entry(2, "New.ini", "targetdir={APP}\r\n") +
      Entry(3, "Remark.ini", "targetdir={APP}\r\n") + Entry(4, "prog", ""));
  File("BankCode.ini", G("新的行号\r\n"));
  File("New.ini", "new");
  File("prog", "program");
  if (how == "missing") {
    server->Serve("/upd/Remark.ini", {.status = 404});
  } else if (how == "error") {
    File("Remark.ini", G("新的备注\r\n"));
    // Fails the third file after it has downloaded, by throwing a vz::Error from the engine's
    // per-file callback.
    engine->OnFileDownloaded = [](const std::string& name) {
      if (name.ends_with("Remark.ini")) {
        throw vz::Error(G("磁盘已满"));
      }
    };
  } else {
    // 256 KiB in 4096-byte pieces with 20 ms before each: 64 pieces, about 1.3 s, long enough for
    // a tick to see the file under way and stop it.
    server->Serve("/upd/Remark.ini", {.body = std::string(256 * 1024, 'x'),
                                      .mode = vz::test::HttpReply::Mode::Chunked,
                                      .pieceSize = 4096,
                                      .pieceDelayMs = 20});
  }
  wizard->AutoRun = false;
  wizard->AutoStart = true;

  Driver driver(*wizard);
  std::set<QPushButton*> pressed;
  bool stopped = false;
  driver.act = [&](TUpdateWizardForm& form) {
    switch (form.PageIndex()) {
      case TUpdateWizardForm::pgVersion:
        PressOnce(pressed, form.ControlButton);
        break;
      case TUpdateWizardForm::pgComponents:
        PressOnce(pressed, form.FilesButton);
        break;
      case TUpdateWizardForm::pgDownload:
        // Once the slow file is under way.
        if (!stopped && (how == "cancel" || how == "close") &&
            form.FileLabel->text() == "Remark.ini") {
          stopped = true;
          if (how == "cancel") {
            Press(form.CancelButton);
          } else {
            CloseBox(&form);
          }
        }
        break;
    }
  };
  driver.Run();

  QVERIFY(!driver.timedOut);
  QVERIFY(stopped == (how == "cancel" || how == "close"));
  // There is no finished page: the window closes after the download page.
  QCOMPARE(driver.pages, QList<int>({0, 1, 4, 5}));
  QCOMPARE(prompts->Texts(Kind::Information), information);
  QCOMPARE(prompts->Texts(Kind::Error), errors);
  QCOMPARE(Now("BankCode.ini"), Old("BankCode.ini"));
  QCOMPARE(Now("Remark.ini"), Old("Remark.ini"));
  QVERIFY(!std::filesystem::exists(app->path() / "New.ini"));
  QCOMPARE(handOvers, 0);
  if (stopped) {
    // The partial download is gone too.
    QVERIFY(!std::filesystem::exists(temp->path() / "Remark.ini"));
  }
}

void TestUpdateWizard::everyLineUncheckedEndsWithNoFilesFound() {
  // No file bodies are served: the run must end before any file is requested.
  Control("[update]\r\nunconditional=1\r\n[files]\r\ncount=2\r\n" +
          Entry(1, "BankCode.ini", "descr=a\r\ntargetdir={APP}\r\n") +
          Entry(2, "Remark.ini", "descr=b\r\ntargetdir={APP}\r\n"));
  wizard->AutoRun = false;
  wizard->AutoStart = true;

  Driver driver(*wizard);
  std::set<QPushButton*> pressed;
  driver.act = [&](TUpdateWizardForm& form) {
    if (form.PageIndex() == TUpdateWizardForm::pgVersion) {
      PressOnce(pressed, form.ControlButton);
    } else if (form.PageIndex() == TUpdateWizardForm::pgComponents &&
               form.FilesButton->isEnabled()) {
      // Done on every tick that finds the button enabled, until the queued press lands; the press
      // then sees no checked line.
      for (int row = 0; row < form.CheckListBox1->count(); ++row) {
        form.CheckListBox1->item(row)->setCheckState(Qt::Unchecked);
      }
      PressOnce(pressed, form.FilesButton);
    }
  };
  driver.Run();

  QVERIFY(!driver.timedOut);
  // Ends on the components page after the information box.
  QCOMPARE(driver.pages, QList<int>({0, 1, 4}));
  QCOMPARE(prompts->Texts(Kind::Information), QStringList({U("未发现需要更新的文件")}));
  QVERIFY(!Requested("/upd/BankCode.ini"));
  QVERIFY(!Requested("/upd/Remark.ini"));
}

void TestUpdateWizard::withoutAnEngineNothingShows() {
  // No Engine is assigned.
  vz::TUpdateWizard bare;
  try {
    bare.Execute();
    QFAIL("no error");
  } catch (const vz::Error& error) {
    QCOMPARE(std::string(error.what()), std::string("No update engine assigned"));
  }
  // The error comes before any form is made.
  QVERIFY(!bare.Form());
}

// The page of "htmldlg" comes from a server: it shows its own text and nothing it refers to is
// fetched (a local file least of all); the browser opener takes web addresses only.
void TestUpdateWizard::htmlPageShowsOnlyWhatItCarries() {
  // A local file that the HTML refers to as an image; had the dialog loaded it, the document would
  // hold it as a resource.
  const std::filesystem::path picture = temp->Write("secret.txt", "local secret");
  const std::string html = "<p>" + G("通知") + "</p><img src=\"file://" + picture.string() +
                           "\"><link rel=stylesheet href=\"" + server->Url("/style.css") + "\">";
  QString shown;
  QVariant resource = QStringLiteral("not asked");
  // Runs once ShowHtml's modal loop is running; it reads the dialog's text browser, then closes
  // the dialog so that ShowHtml returns.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    auto* view = dialog->findChild<QTextBrowser*>();
    QVERIFY(view);
    shown = view->toPlainText();
    // Asks the document for the image under the picture's file URL; a null value means it was
    // never loaded.
    resource = view->document()->resource(QTextDocument::ImageResource,
                                          QUrl::fromLocalFile(vz::PathToQString(picture)));
    dialog->close();
  });
  vz::TQtHtmlDialog().ShowHtml(html, server->Url("/note.html"));

  // The image keeps its place as U+FFFC, the object replacement character, with nothing loaded
  // behind it.
  QCOMPARE(shown.trimmed(), U("通知").append(QChar(0xFFFC)));
  QVERIFY(resource.isNull());
  // Neither the stylesheet nor the page's own URL was requested from the server.
  QVERIFY(server->Requests().empty());

  vz::TQtUrlOpener opener;
  // The opener turns down both a file URL and a javascript URL.
  QVERIFY(!opener.OpenUrl("file://" + picture.string()));
  QVERIFY(!opener.OpenUrl("javascript:alert(1)"));
}

QTEST_MAIN(TestUpdateWizard)
#include "tst_update_wizard.moc"

// The main routine: the load sequence under the progress window, a failed start-up, the payee
// file made at the first start, the progress window itself.

#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include "app/FormMain.h"
#include "app/Startup.h"
#include "common/ConstValues.h"
#include "common/ui/FormProgress.h"
#include "refdata/BaseContext.h"
#include "support/TestSupport.h"
#include "support/ui/ProgramDir.h"
#include "support/ui/ScriptedPrompts.h"

using vz::test::ProgramDir;
using vz::test::ScriptedPrompts;

namespace {

// Records, in order, what the user sees of the start-up: the progress window appearing and
// going, each step it shows, and the main window appearing.
class StartupRecorder : public QObject {
 public:
  // Drives TStartup as the program's main routine does. Start loads each reference list under the
  // progress window and returns 0 or 1; Run then shows the main window and runs the event loop.
  // StartupRecorder, an application-wide event filter, turns Show and Hide events of the global
  // frmProgress and frmMain, plus each StepShown signal, into strings compared with AllSteps.
  // ProgressWatchingPrompts also notes whether the progress window was visible when an error came.
  // ProgramDir provides a scratch program directory whose files a test can break before Start.
  StartupRecorder() { qApp->installEventFilter(this); }
  ~StartupRecorder() override { qApp->removeEventFilter(this); }
  QStringList events;

 protected:
  // Always returns false, so the windows receive their events as if no filter were installed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool show = event->type() == QEvent::Show;
    const bool hide = event->type() == QEvent::Hide;
    if (!show && !hide) {
      return false;
    }
    if (watched == vz::frmProgress) {
      events << (show ? "show progress" : "hide progress");
      // Connects only on the first show, since frmProgress may not exist when the recorder is
      // built. Connecting on every show would record each step more than once.
      if (show && !followed_) {
        followed_ = true;
        connect(vz::frmProgress, &vz::TfrmProgress::StepShown, this,
                [this](const QString& text, int position) {
                  // Each step becomes its text and position, e.g. "正在初始化(Citys)... 40".
                  events << QStringLiteral("%1 %2").arg(text).arg(position);
                });
      }
    } else if (watched == vz::frmMain && show) {
      events << "show main";
    }
    return false;
  }

 private:
  bool followed_ = false;
};

// Notes whether the progress window was on screen when the error box came.
class ProgressWatchingPrompts : public ScriptedPrompts {
 public:
  void Error(const QString& text) override {
    // Read before the text is passed on, the moment the error box would appear.
    progressShownAtError = vz::frmProgress && vz::frmProgress->isVisible();
    ScriptedPrompts::Error(text);
  }
  // Starts true, so a run that never shows an error cannot pass the hidden-window check.
  bool progressShownAtError = true;
};

// A full load: show, six list steps at positions rising from 20 to 90, OK at 100, then hide. A
// failing run expects the first 1 + steps entries.
const QStringList AllSteps = {
    "show progress",
    QString::fromUtf8("正在初始化(Provinces)... 20"),
    QString::fromUtf8("正在初始化(Citys)... 40"),
    QString::fromUtf8("正在初始化(BankTypes)... 60"),
    QString::fromUtf8("正在初始化(BankCodes)... 70"),
    QString::fromUtf8("正在初始化(Remarks)... 80"),
    QString::fromUtf8("正在初始化(PayeeAccounts)... 90"),
    "OK... 100",
    "hide progress",
};

}  // namespace

class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  void loadsEveryListThenShowsTheMainWindow();
  void failedLoadEndsTheStartUp_data();
  void failedLoadEndsTheStartUp();
  void firstStartCreatesAnEmptyPayeeFile();
  void progressWindowCannotBeClosed();
};

void TestStartup::loadsEveryListThenShowsTheMainWindow() {
  ProgramDir dir;
  ScriptedPrompts prompts;
  StartupRecorder recorder;
  int status = -1;
  {
    // The inner scope destroys startup before teardown is checked, so its destructor must be what
    // clears the three globals.
    vz::TStartup startup;
    QCOMPARE(startup.Start(dir.path()), 0);
    QVERIFY(vz::Context);
    QVERIFY(vz::Context->BankCodes->Count() > 0);
    // Start loads but does not show the main window; Run shows it.
    QVERIFY(!vz::frmMain->isVisible());
    // Queued so it runs inside Run's event loop, where closing the main window lets Run return.
    QTimer::singleShot(0, vz::frmMain, [] { vz::frmMain->close(); });
    status = startup.Run();
  }
  QCOMPARE(status, 0);
  QCOMPARE(recorder.events, AllSteps + QStringList{"show main"});
  QVERIFY(prompts.Log().isEmpty());
  // Teardown leaves nothing behind.
  QVERIFY(!vz::Context);
  QVERIFY(!vz::frmMain);
  QVERIFY(!vz::frmProgress);
}

void TestStartup::failedLoadEndsTheStartUp_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");  // "missing", "directory", or the file's bytes
  QTest::addColumn<int>("steps");           // steps shown before the error
  QTest::addColumn<QString>("message");

  // A missing city file fails at the second step, so the expected events are show, Provinces,
  // Citys, then hide.
  QTest::newRow("missing city file")
      << vz::CityFileName << QByteArray("missing") << 2 << "Cannot open file";
  // A directory in place of the payee file exists but cannot be opened, so the load fails at the
  // sixth step.
  QTest::newRow("payee file that cannot be read")
      << vz::PayeeAccountFileName << QByteArray("directory") << 6 << "Cannot open file";
  // A branch line with too few fields fails at the fourth step, BankCodes.
  QTest::newRow("branch line with too few fields")
      << vz::BankCodeFileName << QByteArray("123|\r\n") << 4 << "List index out of bounds";
}

void TestStartup::failedLoadEndsTheStartUp() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(int, steps);
  QFETCH(QString, message);

  ProgramDir dir;
  const std::filesystem::path broken = dir.path() / file.toStdString();
  // Removed first, so every row starts from an absent file before it is replaced or left missing.
  std::filesystem::remove(broken);
  if (content == "directory") {
    std::filesystem::create_directory(broken);
  } else if (content != "missing") {
    dir.Write(file.toStdString(), content.toStdString());
  }

  ProgressWatchingPrompts prompts;
  StartupRecorder recorder;
  vz::TStartup startup;
  QCOMPARE(startup.Start(dir.path()), 1);

  // The steps up to the failing one; the progress window, always on top, goes before the error
  // box comes, or it would cover the box's OK.
  QCOMPARE(recorder.events, AllSteps.mid(0, 1 + steps) + QStringList{"hide progress"});
  QVERIFY(!prompts.progressShownAtError);
  const QStringList errors = prompts.Texts(ScriptedPrompts::Kind::Error);
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors[0].contains(message), qPrintable(errors[0]));
  // The error must name the full path of the broken file.
  QVERIFY2(errors[0].contains(QString::fromStdString((dir.path() / file.toStdString()).string())),
           qPrintable(errors[0]));
  // A failed start leaves no context and no main window shown.
  QVERIFY(!vz::Context);
  QVERIFY(!vz::frmMain->isVisible());
}

void TestStartup::firstStartCreatesAnEmptyPayeeFile() {
  ProgramDir dir;
  const std::filesystem::path payees = dir.path() / vz::PayeeAccountFileName;
  // The scratch directory has no payee file. Start creates it empty instead of failing, loads zero
  // payees and shows no prompt.
  QVERIFY(!std::filesystem::exists(payees));
  ScriptedPrompts prompts;
  vz::TStartup startup;
  QCOMPARE(startup.Start(dir.path()), 0);
  QVERIFY(std::filesystem::is_regular_file(payees));
  QCOMPARE(std::filesystem::file_size(payees), 0u);
  QCOMPARE(vz::Context->PayeeAccounts->Count(), 0u);
  QVERIFY(prompts.Log().isEmpty());
}

void TestStartup::progressWindowCannotBeClosed() {
  vz::TfrmProgress window;
  vz::frmProgress = &window;
  // The window's frame is 484 by 44. Its tool and stay-on-top flags keep it above other windows.
  QCOMPARE(window.frameGeometry().size(), QSize(484, 44));
  QVERIFY(window.windowFlags().testFlag(Qt::Tool));
  QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  vz::ShowProgress();
  vz::SetProgress(QStringLiteral("step"), 35);
  QCOMPARE(window.windowTitle(), QStringLiteral("step"));
  QCOMPARE(window.ProgressBar()->value(), 35);
  // close is refused and the window stays up; only HideProgress takes it down.
  QVERIFY(!window.close());
  QVERIFY(window.isVisible());
  vz::HideProgress();
  QVERIFY(!window.isVisible());
  // The caption and position stay for the next user.
  QCOMPARE(window.windowTitle(), QStringLiteral("step"));
  vz::frmProgress = nullptr;
}

QTEST_MAIN(TestStartup)
#include "tst_Startup.moc"

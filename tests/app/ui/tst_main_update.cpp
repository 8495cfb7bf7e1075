// The main window's two update commands: the address from the update settings file, the
// wizard's flags, and what becomes of the reference lists in memory after new data files.

#include <QAction>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/FormMain.h"
#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "common/ui/QtText.h"
#include "refdata/BaseContext.h"
#include "support/TestSupport.h"
#include "support/ui/ProgramDir.h"
#include "support/ui/QtText.h"
#include "support/ui/ScriptedPrompts.h"
#include "update/UpdateEngine.h"
#include "update/support/LocalHttpServer.h"
#include "update/ui/UpdateWizard.h"
#include "update/ui/UpdateWizardForm.h"

using vz::test::G;
using vz::test::ScriptedPrompts;
using vz::test::U;
using Kind = vz::test::ScriptedPrompts::Kind;

// Checks the main window's two update commands against a local HTTP server. init builds a scratch
// program directory and a TContext installed as the global Context. It also creates scripted
// prompts and a TfrmMain whose update engine uses a scratch temp directory, has a connection test
// that returns false and a HandOver that only counts. A FormCreated connection counts wizards
// shown. cleanup destroys everything in reverse, clearing Context before its owner goes. The tests
// check which address and flags each command takes from the update settings file, and whether new
// data files replace the lists in memory.
class TestMainUpdate : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void settingsFileGivesTheAddressAndFlags_data();
  void settingsFileGivesTheAddressAndFlags();
  void newDataFilesAreReadAgainOnlyWhileNoScreenHoldsTheLists_data();
  void newDataFilesAreReadAgainOnlyWhileNoScreenHoldsTheLists();

 private:
  std::unique_ptr<vz::test::LocalHttpServer> server;
  std::unique_ptr<vz::test::ProgramDir> app;
  std::unique_ptr<vz::test::ScratchDir> temp;
  std::unique_ptr<vz::TContext> context;
  std::unique_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<vz::TfrmMain> window;
  // Both counters are reset in init, since one fixture object serves every test function.
  int wizardsShown = 0;
  int handOvers = 0;
};

void TestMainUpdate::init() {
  vz::test::ClearProxyEnvironment();
  server = std::make_unique<vz::test::LocalHttpServer>();
  app = std::make_unique<vz::test::ProgramDir>();
  temp = std::make_unique<vz::test::ScratchDir>();
  context = std::make_unique<vz::TContext>(app->path());
  vz::Context = context.get();
  prompts = std::make_unique<ScriptedPrompts>();
  window = std::make_unique<vz::TfrmMain>(app->path());
  vz::TUpdateEngine& engine = *window->UpdateEngine1;
  engine.UseWinTempDir = false;
  engine.TempDirectory = vz::PathToGbk(temp->path());
  // Never the real network, never a real updater.
  engine.ConnectionTest = [] { return false; };
  handOvers = 0;
  engine.HandOver = [this](vz::TUpdateEngine&) { ++handOvers; };
  wizardsShown = 0;
  connect(window->wizUpdate, &vz::TUpdateWizard::FormCreated, this, [this] { ++wizardsShown; });
}

void TestMainUpdate::cleanup() {
  // The window goes first, before the prompts and the context it may still reach. Context is
  // nulled before the object it points at is destroyed.
  window.reset();
  prompts.reset();
  vz::Context = nullptr;
  context.reset();
  temp.reset();
  app.reset();
  server.reset();
}

void TestMainUpdate::settingsFileGivesTheAddressAndFlags_data() {
  QTest::addColumn<QByteArray>("settings");  // empty: no settings file
  QTest::addColumn<bool>("programUpdate");
  QTest::addColumn<QString>("url");  // empty: the address stays as it was
  QTest::newRow("no settings file") << QByteArray() << true << QString();
  // Only the data files' key is present, so the program command falls back to DefaultUpdateUrl.
  QTest::newRow("key missing: the default address")
      << QByteArray("UPDATEURL_CONFIG=http://10.0.0.1/c.inf\r\n") << true
      << QString::fromLatin1(vz::DefaultUpdateUrl);
  // A lower-case key is still found for the program command.
  QTest::newRow("the program's key")
      << QByteArray(
             "UPDATEURL_CONFIG=http://10.0.0.1/c.inf\r\nupdateurl_app=http://10.0.0.1/a.inf\r\n")
      << true << U("http://10.0.0.1/a.inf");
  QTest::newRow("the data files' key")
      << QByteArray(
             "UPDATEURL_APP=http://10.0.0.1/a.inf\r\nUPDATEURL_CONFIG=http://10.0.0.1/c.inf\r\n")
      << false << U("http://10.0.0.1/c.inf");
}

// Each command sets the engine's address and the wizard's flags; without a readable settings
// file nothing changes and no wizard shows. (No network here: the wizard closes at once.)
void TestMainUpdate::settingsFileGivesTheAddressAndFlags() {
  QFETCH(QByteArray, settings);
  QFETCH(bool, programUpdate);
  QFETCH(QString, url);
  const std::filesystem::path file = app->path() / vz::UpdateFileName;
  if (settings.isEmpty()) {
    std::filesystem::remove(file);
  } else {
    app->Write(vz::UpdateFileName, settings.toStdString());
  }
  // Seeded with values the command would not set, so unchanged values prove no settings were
  // applied.
  window->UpdateEngine1->URL = "before";
  window->wizUpdate->AutoRun = !programUpdate;  // the opposite of what the command sets
  window->wizUpdate->AutoStart = !programUpdate;
  if (!programUpdate) {
    // The data file update waits on its welcome page: close it there.
    connect(window->wizUpdate, &vz::TUpdateWizard::FormCreated, this,
            [](vz::TUpdateWizardForm* form) {
              // Queued, so the form is closed from the event loop after its creation has finished.
              QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
            });
  }

  QAction* command = programUpdate ? window->actAutoUpdateApp : window->actAutoUpdateConfig;
  QVERIFY(command->isEnabled());
  command->trigger();

  // Without a settings file there is one error naming the file's path and no wizard; URL and
  // AutoStart keep their seeded values.
  if (url.isEmpty()) {
    QCOMPARE(prompts->Texts(Kind::Error).size(), 1);
    QVERIFY(prompts->Texts(Kind::Error)[0].contains(vz::PathToQString(file)));
    QCOMPARE(wizardsShown, 0);
    QCOMPARE(window->UpdateEngine1->URL, std::string("before"));
    QCOMPARE(window->wizUpdate->AutoStart, !programUpdate);
  } else {
    QVERIFY(prompts->Log().isEmpty());
    QCOMPARE(wizardsShown, 1);
    QCOMPARE(QString::fromStdString(window->UpdateEngine1->URL), url);
    QCOMPARE(window->wizUpdate->AutoStart, programUpdate);
    QCOMPARE(window->wizUpdate->AutoRun, !programUpdate);
  }
  // In every row the wizard's form is gone by the time trigger returns.
  QVERIFY(!window->wizUpdate->Form());
}

void TestMainUpdate::newDataFilesAreReadAgainOnlyWhileNoScreenHoldsTheLists_data() {
  QTest::addColumn<bool>("screenOpened");
  QTest::newRow("no screen opened yet: read again") << false;
  QTest::newRow("payee screen opened: at the next start") << true;
}

void TestMainUpdate::newDataFilesAreReadAgainOnlyWhileNoScreenHoldsTheLists() {
  QFETCH(bool, screenOpened);
  // The served update.inf lists one file, Remark.ini from the same server, to be placed under
  // {APP}. The check below finds it in the program directory.
  server->Serve("/cfg/update.inf",
                {.body = "[update]\r\nunconditional=1\r\n[files]\r\ncount=1\r\n[file1]\r\nurl=" +
                         server->Url("/cfg/Remark.ini") + "\r\ntargetdir={APP}\r\n"});
  // Two GBK lines, so a reload yields exactly two remarks.
  const std::string served = G("工资\r\n新的用途\r\n");
  server->Serve("/cfg/Remark.ini", {.body = served});
  app->Write(vz::UpdateFileName, "UPDATEURL_CONFIG=" + server->Url("/cfg/update.inf") + "\r\n");
  // The user presses "开始"; every later step follows by itself.
  connect(window->wizUpdate, &vz::TUpdateWizard::FormCreated, this,
          [](vz::TUpdateWizardForm* form) {
            QMetaObject::invokeMethod(form->StartButton, &QPushButton::click, Qt::QueuedConnection);
          });
  if (screenOpened) {
    // Opening the payee screen puts the lists in use by a screen, which must keep them from being
    // replaced.
    window->actSetPayeeAccount->trigger();
  }
  const vz::TContext* before = vz::Context;
  // Taken from the old context, to compare after a reload that must not happen.
  const size_t remarksBefore = before->Remarks->Count();

  window->actAutoUpdateConfig->trigger();

  // The new file lands on disk in both rows; only what happens in memory differs.
  QCOMPARE(vz::ReadFileBytes(app->path() / "Remark.ini"), served);
  if (screenOpened) {
    QCOMPARE(prompts->Texts(Kind::Information),
             QStringList({U("数据文件已更新, 新的数据在程序下次启动时生效.")}));
    // The same Context and old count mean the new data waits for the next start, and the user is
    // told so.
    QCOMPARE(vz::Context, before);
    QCOMPARE(vz::Context->Remarks->Count(), remarksBefore);
  } else {
    QVERIFY(prompts->Log().isEmpty());
    // A new Context was built from the new files and holds the two served remarks.
    QVERIFY(vz::Context != before);
    QCOMPARE(vz::Context->Remarks->Count(), size_t{2});
  }
}

QTEST_MAIN(TestMainUpdate)
#include "tst_main_update.moc"

/*
 * Tests for TUpdateEngine, run against a local HTTP server. The fixture serves a control file and
 * update files, and points the engine's program, temporary, log and key paths at scratch folders.
 * It replaces the prompts, HTML dialog, URL opener, status callback and command starter with
 * recorders. Run performs the operations in the wizard's order, so a test can check where a run
 * stops, which files were placed or left in the temporary folder, what was asked and started,
 * which requests reached the server and what was logged. Other tests call single operations after
 * StartConnection and GetUpdateControlFile.
 */
#include "update/UpdateEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <regex>
#include <utility>

#include "common/Base64.h"
#include "common/ConstValues.h"
#include "common/Errors.h"
#include "support/TestSupport.h"
#include "update/UpdateEngineSetup.h"
#include "update/UpdateSigning.h"
#include "update/support/LocalHttpServer.h"

namespace vz {
namespace {

namespace fs = std::filesystem;
using test::HttpReply;

// Scripted boxes: records what was shown, answers from a queue (an empty queue answers No).
struct ScriptedPrompts : TUpdatePrompts {
  void Information(const std::string& text) override { shown.push_back("info:" + text); }
  bool Question(const std::string& text) override {
    shown.push_back("ask:" + text);
    if (answers.empty())
      return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<std::string> shown;
  std::deque<bool> answers;
};

struct RecordingHtmlDialog : THtmlDialog {
  void ShowHtml(const std::string& html, const std::string& address) override {
    // Pages are kept as (address, html) pairs in the order they were shown.
    pages.emplace_back(address, html);
  }
  std::vector<std::pair<std::string, std::string>> pages;
};

struct RecordingUrlOpener : TUrlOpener {
  // Every address is reported as opened, so only the engine's own checks keep an address from
  // reaching this recorder.
  bool OpenUrl(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

class UpdateEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vz::test::ClearProxyEnvironment();
    ::setenv("LC_ALL", "C", 1);
    // SetupMainUpdateEngine runs first; the assignments after it override the paths and modes it
    // chose.
    SetupMainUpdateEngine(engine, app.path());
    engine.UseWinTempDir = false;
    engine.TempDirectory = temp.path().string();
    engine.LogFileName = (logs / "UPDATE.LOG").string();
    engine.UpdateUpdate = TUpdateUpdate::dpSilent;  // as the wizard runs it
    engine.Prompts = &prompts;
    engine.HtmlDialog = &html;
    engine.UrlOpener = &opener;
    engine.URL = server.Url("/upd/update.inf");
    engine.UpdateKeysFile = keysDir / UpdateKeysFileName;
    engine.OnStatus = [this](const std::string& text, int, int) { statuses.push_back(text); };
    // No real program is started: the command line is recorded and startResult is handed back as
    // the error code, 0 meaning started.
    engine.StartCommand = [this](const std::string& commandLine) {
      started.push_back(commandLine);
      return startResult;
    };
  }

  void Control(const std::string& text) { server.Serve("/upd/update.inf", {.body = text}); }
  void File(const std::string& name, const std::string& body) {
    server.Serve("/upd/" + name, {.body = body});
  }
  // A file section downloading name from the server.
  std::string Entry(int number, const std::string& name, const std::string& more) const {
    // The text opens a "[fileN]" section with its url line; more supplies the section's other
    // lines, each ending in CRLF.
    return "[file" + std::to_string(number) + "]\r\nurl=" + server.Url("/upd/" + name) + "\r\n" +
           more;
  }
  std::string AppText() const { return PathToGbk(app.path()); }
  std::string Read(const fs::path& path) const { return ReadFileBytes(path); }
  std::vector<std::string> RequestedPaths() const {
    std::vector<std::string> paths;
    for (const auto& r : server.Requests())
      paths.push_back(r.target);
    return paths;
  }
  bool Saw(const std::string& status) const {
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
  }

  // The operations in the wizard's order, each only when the one before allowed it; a failed
  // download marks the run cancelled, as the wizard does. Returns DownloadFiles' result, or
  // the operation that stopped the run.
  std::string Run() {
    std::string outcome;
    if (engine.StartConnection() != 0)
      outcome = "no connection";
    else if (engine.GetUpdateControlFile() != 0)
      outcome = "no control file";
    else if (engine.CheckForUpdate() == UpdateCheckResult::ucNoUpdate)
      outcome = "no update";
    else if (engine.ProcessActions() != 0)
      outcome = "declined";
    else if (engine.GetWhatsNew(), engine.GetLicenseText(), engine.GetFileList(),
             engine.CheckFileList() != 0)
      outcome = "nothing to fetch";
    else {
      const int downloads = engine.DownloadFiles();
      // CancelUpdate before FinishUpdate is what makes finish -1 in failing runs and skips the
      // closing steps.
      if (downloads != 0)
        engine.CancelUpdate();
      finish = engine.FinishUpdate();
      outcome = "downloads " + std::to_string(downloads);
    }
    // StopConnection runs on every path and deletes the downloaded control file.
    engine.StopConnection();
    return outcome;
  }

  test::LocalHttpServer server;
  test::ScratchDir app, temp, logs, keysDir;
  TUpdateEngine engine;
  ScriptedPrompts prompts;
  RecordingHtmlDialog html;
  RecordingUrlOpener opener;
  std::vector<std::string> statuses, started;
  int startResult = 0;
  // The value 99 means FinishUpdate never ran, as distinct from its results 0 and -1.
  int finish = 99;
};

TEST_F(UpdateEngineTest, WholeRunPlacesFilesKeepsComponentsRunsAfterAndLogsEveryStatus) {
  engine.Logging = true;
  app.Write("Same.ini", "abc");  // check sum 293: up to date
  Control(
      "[update]\r\nunconditional=1\r\n"
      "[application]\r\nappupdate=1\r\nappname=vavodozidirarer\r\nappcomps=app.exe_new\r\n"
      "[action]\r\nrunafter={APP}\\tool.exe -x\r\n"
      "[files]\r\ncount=3\r\n" +
      Entry(1, "Config.ini", "targetdir={APP}\\new\\deep\r\n") +
      Entry(2, "p.exe", "targetdir={APP}\r\n") +
      Entry(3, "Same.ini", "localversion={APP}\\Same.ini\r\nnewchecksum=293\r\n"));
  File("Config.ini", "new config");
  File("p.exe", "program");

  // Entry 3's check sum matches, so CheckFileList drops it; only Config.ini and p.exe are fetched,
  // and "downloads 0" means both were placed or kept.
  EXPECT_EQ(Run(), "downloads 0");
  EXPECT_EQ(finish, 0);
  // The missing target directory was made with its parents.
  EXPECT_EQ(Read(app / "new" / "deep" / "Config.ini"), "new config");
  // "p.exe" occurs in "APP.EXE_NEW": an application component, left for the updater.
  EXPECT_EQ(Read(temp / "p.exe"), "program");
  EXPECT_FALSE(fs::exists(app / "p.exe"));
  EXPECT_TRUE(engine.AppComponentFound());
  EXPECT_TRUE(engine.RestartNeeded());
  // The runafter line is expanded with the "\.\" form and started after the downloads.
  EXPECT_EQ(started, std::vector<std::string>{AppText() + "\\.\\tool.exe -x"});
  // StopConnection deleted the control file and kept its path.
  EXPECT_EQ(engine.ControlFilePath(), (temp / "update.inf").string());
  EXPECT_FALSE(fs::exists(engine.ControlFilePath()));

  const std::vector<std::string> lines = ReadLines(logs / "UPDATE.LOG");
  const std::regex form(
      R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d : \[(\d+)\] .* \(Status:\d+\) \(Error:\d+\))");
  std::vector<int> numbers;
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, form)) << line;
    numbers.push_back(std::stoi(m[1]));
  }
  // Each log line carries a status number in brackets, and this list fixes both which statuses are
  // logged and their order; three lines are checked word for word after the 19-character timestamp
  // "dd/mm/yyyy hh:mm:ss".
  EXPECT_EQ(numbers, (std::vector<int>{918, 921, 915, 926, 943, 971, 971, 971, 944, 930, 915, 915,
                                       962, 948, 949, 949}));
  EXPECT_EQ(lines[3].substr(19), " : [926] Update control file found (Status:3) (Error:0)");
  EXPECT_EQ(lines[9].substr(19), " : [930] No new version found (Status:0) (Error:0)");
  EXPECT_EQ(lines[12].substr(19),
            " : [962] Found application component : p.exe (Status:0) (Error:0)");
  // Every status sent to OnStatus was also logged, one line each.
  EXPECT_EQ(statuses.size(), lines.size());
}

TEST_F(UpdateEngineTest, SecondOfThreeFilesFailingLeavesTheOthersInPlaceAndNoRestart) {
  Control(
      "[update]\r\nunconditional=1\r\n"
      "[application]\r\nappupdate=1\r\nappname=vavodozidirarer\r\nappcomps=app.exe_new\r\n"
      "[action]\r\nrunafter=tool.exe\r\n"
      "[files]\r\ncount=4\r\n" +
      Entry(1, "Config.ini", "targetdir={APP}\r\n") + Entry(2, "Help.txt", "targetdir={APP}\r\n") +
      Entry(3, "Bank.ini", "targetdir={APP}\r\n") + Entry(4, "app.exe_new", ""));
  File("Config.ini", "one");
  server.Serve("/upd/Help.txt", {.status = 404, .body = "gone"});
  File("Bank.ini", "three");
  File("app.exe_new", "exe");
  app.Write("Help.txt", "old help");

  // "downloads -1" means at least one entry failed; the entries before and after it stay placed,
  // and the failure clears AppUpdate, so no restart follows although the application component
  // arrived.
  EXPECT_EQ(Run(), "downloads -1");
  EXPECT_EQ(Read(app / "Config.ini"), "one");
  EXPECT_EQ(Read(app / "Bank.ini"), "three");
  EXPECT_EQ(Read(app / "Help.txt"), "old help");
  EXPECT_TRUE(Saw("Cannot download update file : " + server.Url("/upd/Help.txt")));
  EXPECT_FALSE(engine.AppUpdate());
  EXPECT_TRUE(engine.AppComponentFound());
  EXPECT_FALSE(engine.RestartNeeded());
  // The run was marked cancelled: no closing steps.
  EXPECT_EQ(finish, -1);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(Saw("Finished processing update control file"));
}

TEST_F(UpdateEngineTest, MessageComesFirstThenAQueryAnsweredNoEndsTheRunBeforeAnyDownload) {
  Control(
      "[update]\r\nunconditional=1\r\n[application]\r\nappupdate=1\r\nappname=x\r\n"
      "[action]\r\nquery=Go on?\r\nmsg=first\\nsecond\r\n"
      "[files]\r\ncount=1\r\n" +
      Entry(1, "Config.ini", "targetdir={APP}\r\n"));
  File("Config.ini", "new");

  EXPECT_EQ(Run(), "declined");
  // The message comes before the query although the file lists the query first, and the "\n"
  // escape in msg is shown as a carriage return.
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{"info:first\rsecond", "ask:Go on?"}));
  EXPECT_FALSE(engine.AppUpdate());
  EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/upd/update.inf"});
  EXPECT_FALSE(fs::exists(app / "Config.ini"));
}

TEST_F(UpdateEngineTest, AnEntryThatCannotBePutInPlaceFails) {
  const fs::path blocker = app.Write("file", "a file, not a directory");
  fs::create_directories(app / "Data.ini");  // the target's name is taken by a directory
  const struct {
    const char* what;
    std::string targetDir;
    bool downloads;  // whether the file is fetched before the entry fails
  } cases[] = {
      {"target taken by a directory", "{APP}\\", true},
      {"directory cannot be made", "{APP}\\file\\sub\\", false},
      {"relative directory", "data\\", false},
      {"unexpanded prefix", "{PF}\\App\\", false},
  };
  File("Data.ini", "new");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    statuses.clear();
    Control("[application]\r\nappupdate=1\r\nappname=x\r\n[files]\r\ncount=1\r\n" +
            Entry(1, "Data.ini", "targetdir=" + c.targetDir + "\r\n"));
    // Requests are counted per case: always the control file, plus the file itself when the entry
    // fails only at placing.
    const size_t before = server.Requests().size();
    ASSERT_EQ(engine.StartConnection(), 0);
    ASSERT_EQ(engine.GetUpdateControlFile(), 0);
    ASSERT_TRUE(engine.AppUpdate());
    ASSERT_EQ(engine.GetFileList(), 1);

    EXPECT_EQ(engine.DownloadFiles(), -1);
    EXPECT_FALSE(engine.AppUpdate());
    EXPECT_TRUE(Saw("Cannot download update file : " + server.Url("/upd/Data.ini")));
    // A relative directory and an unexpanded prefix are refused before fetching; a target taken by
    // a directory shows up only after the download.
    EXPECT_EQ(server.Requests().size() - before, c.downloads ? 2u : 1u);
    engine.StopConnection();
  }
  EXPECT_TRUE(fs::is_directory(app / "Data.ini"));
  EXPECT_FALSE(fs::exists("data")) << "nothing is made in the working directory";
  EXPECT_FALSE(fs::exists("{PF}"));
  EXPECT_TRUE(fs::is_regular_file(blocker));
  // The file that could not be placed is not left behind.
  EXPECT_FALSE(fs::exists(temp / "Data.ini"));
  // The log collects all four cases; its first line comes from the first case, whose rename onto
  // the directory failed.
  EXPECT_NE(ReadLines(logs / "UPDATE.LOG").at(0).find("Unable to rename file "), std::string::npos);
}

TEST_F(UpdateEngineTest, ATargetNamedInOtherLetterCaseIsReplacedUnderItsOwnName) {
  fs::create_directories(app / "Data");
  app.Write("Data/config.INI", "old");
  // The control file names "DATA", while the folder is "Data" and the file "config.INI"; the
  // existing spellings are reused, so no second folder or differently cased file appears.
  Control("[files]\r\ncount=1\r\n" + Entry(1, "Config.ini", "targetdir={APP}\\DATA\\\r\n"));
  File("Config.ini", "new");
  ASSERT_EQ(engine.StartConnection(), 0);
  ASSERT_EQ(engine.GetUpdateControlFile(), 0);
  engine.GetFileList();

  EXPECT_EQ(engine.DownloadFiles(), 0);
  EXPECT_EQ(Read(app / "Data" / "config.INI"), "new");
  EXPECT_FALSE(fs::exists(app / "Data" / "Config.ini"));
  EXPECT_FALSE(fs::exists(app / "DATA"));
}

TEST_F(UpdateEngineTest, StopConnectionTwiceOrWithoutAConnectionIsHarmless) {
  engine.StopConnection();  // nothing opened, no control file yet
  Control("[files]\r\ncount=0\r\n");
  ASSERT_EQ(engine.StartConnection(), 0);
  ASSERT_EQ(engine.GetUpdateControlFile(), 0);
  ASSERT_TRUE(fs::exists(temp / "update.inf"));
  statuses.clear();

  engine.StopConnection();
  EXPECT_FALSE(engine.Connected());
  EXPECT_FALSE(fs::exists(temp / "update.inf"));
  engine.StopConnection();
  // The two calls after the clear yield three identical statuses between them; the second call, on
  // a connection already closed, raises nothing.
  EXPECT_EQ(statuses, (std::vector<std::string>(3, "Closed Internet connection")));
}

TEST_F(UpdateEngineTest, ConnectionTestAndControlFileFailures) {
  engine.ConnectionTest = [] { return false; };
  EXPECT_EQ(engine.StartConnection(), 0) << "a local address always passes";

  engine.URL = "http://update.example/update.inf";
  statuses.clear();
  EXPECT_EQ(engine.StartConnection(), 1);
  EXPECT_EQ(statuses, std::vector<std::string>{"Checking for Internet connection"});

  engine.URL = server.Url("/upd/missing.inf");
  server.Serve("/upd/missing.inf", {.status = 404});
  // GetUpdateControlFile returns 4 when the control file cannot be fetched (a 404 here, a
  // cancelled login below) and 5 when a checked signature fails.
  EXPECT_EQ(engine.GetUpdateControlFile(), 4);
  EXPECT_TRUE(Saw("Update control file not found"));

  // A wrong signature is reported only when checked, and the values are read all the same.
  engine.URL = server.Url("/upd/update.inf");
  Control("[update]\r\nsignature=Other\r\n[application]\r\nappupdate=1\r\nappname=App\r\n");
  EXPECT_EQ(engine.GetUpdateControlFile(), 0);
  engine.SignatureCheck = true;
  EXPECT_EQ(engine.GetUpdateControlFile(), 5);
  EXPECT_TRUE(engine.AppUpdate());
  // The control file has no parameters entry, yet AppParams gives a single blank.
  EXPECT_EQ(engine.AppParams(), " ");
}

TEST_F(UpdateEngineTest, ALoginAskedForOnceHoldsForTheLaterDownloads) {
  server.Serve("/upd/update.inf", {.body = "[files]\r\ncount=1\r\n" + Entry(1, "A.ini", ""),
                                   .requiredAuthorization = "Basic dTpw"});  // u:p
  server.Serve("/upd/A.ini", {.body = "a", .requiredAuthorization = "Basic dTpw"});
  std::vector<std::string> titles;
  engine.Authenticate = TAuthenticate::waAuto;
  engine.Login = [&](const std::string& title, std::string& user, std::string& password) {
    titles.push_back(title);
    user = "u";
    password = "p";
    return true;
  };
  ASSERT_EQ(engine.GetUpdateControlFile(), 0);
  engine.GetFileList();
  EXPECT_EQ(engine.DownloadFiles(), 0);
  // Login ran only once, with host and port in its title, although two requests needed
  // credentials; the user name it returned is kept in UserID.
  EXPECT_EQ(titles,
            std::vector<std::string>{"Connect to 127.0.0.1:" + std::to_string(server.Port())});
  EXPECT_EQ(engine.UserID, "u");

  engine.Login = nullptr;
  engine.UserID.clear();
  // With no Login handler and no stored user, the request cannot authenticate, and the engine
  // reports the cancellation.
  EXPECT_EQ(engine.GetUpdateControlFile(), 4);
  EXPECT_TRUE(Saw("Authentication cancelled"));
}

TEST_F(UpdateEngineTest, AskingBeforeDownloads) {
  const std::string files =
      "[files]\r\ncount=2\r\n" + Entry(1, "A.ini", "") + Entry(2, "B.ini", "");
  File("A.ini", "a");
  File("B.ini", "b");
  const struct {
    const char* what;
    TUpdateUpdate mode;
    std::deque<bool> answers;
    std::vector<std::string> asked;
    std::vector<std::string> fetched;
  } cases[] = {
      {"every file, the first declined",
       TUpdateUpdate::dpPromptAll,
       {false, true},
       {"ask:Download update file : A.ini", "ask:Download update file : B.ini"},
       {"B.ini"}},
      {"once, declined", TUpdateUpdate::dpPromptOnce, {false}, {"ask:Download update files ?"}, {}},
      {"once, accepted",
       TUpdateUpdate::dpPromptOnce,
       {true},
       {"ask:Download update files ?"},
       {"A.ini", "B.ini"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the previous case's files makes "fetched" reflect only this case; a declined file
    // counts neither as fetched nor as a failure, so DownloadFiles still returns 0.
    fs::remove(temp / "A.ini");
    fs::remove(temp / "B.ini");
    prompts.shown.clear();
    prompts.answers = c.answers;
    Control(files);
    engine.UpdateUpdate = c.mode;
    ASSERT_EQ(engine.GetUpdateControlFile(), 0);
    engine.GetFileList();
    EXPECT_EQ(engine.DownloadFiles(), 0);
    EXPECT_EQ(prompts.shown, c.asked);
    std::vector<std::string> fetched;
    for (const char* name : {"A.ini", "B.ini"})
      if (fs::exists(temp / name))
        fetched.push_back(name);
    EXPECT_EQ(fetched, c.fetched);
  }
}

TEST_F(UpdateEngineTest, CancelledDownloadsFailAndTheRunIsCancelled) {
  Control("[update]\r\nunconditional=1\r\n[action]\r\nrunafter=tool\r\n[files]\r\ncount=2\r\n" +
          Entry(1, "A.ini", "targetdir={APP}\r\n") + Entry(2, "B.ini", "targetdir={APP}\r\n"));
  File("A.ini", std::string(10000, 'a'));
  File("B.ini", std::string(10000, 'b'));
  // The wizard's cancel button, pressed once the first file is under way; it stays pressed.
  bool pressed = false;
  // Progress for update.inf itself is ignored, so the control file download is never cancelled.
  engine.OnFileProgress = [&](const std::string& name, int64_t, int64_t) {
    pressed = pressed || name.find("update.inf") == std::string::npos;
  };
  // Once pressed, every later question gets "cancel"; this is why both downloads end cancelled.
  engine.OnProgressCancel = [&](bool& cancel) { cancel = pressed; };

  EXPECT_EQ(Run(), "downloads -1");
  EXPECT_TRUE(engine.Cancelled());
  EXPECT_FALSE(fs::exists(app / "A.ini"));
  EXPECT_FALSE(fs::exists(app / "B.ini"));
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Update process cancelled"), 2);
  EXPECT_EQ(finish, -1);
  EXPECT_TRUE(started.empty());
}

TEST_F(UpdateEngineTest, ActionsShowPagesOpenWebAddressesOnlyAndRunCommands) {
  server.Serve("/upd/note.html", {.body = "<p>Hello</p><script>x()</script>"});
  Control("[action]\r\nhtmldlg=" + server.Url("/upd/note.html") +
          "\r\nrunbefore={APP}\\prep.exe \"a b\"\r\nshowURL=https://bank.example/news\r\n");
  ASSERT_EQ(engine.GetUpdateControlFile(), 0);
  startResult = ENOENT;  // the program cannot be started: logged, the run goes on

  EXPECT_EQ(engine.ProcessActions(), 0);
  ASSERT_EQ(html.pages.size(), 1u);
  // The dialog gets the page exactly as served, script included, and the temporary folder keeps no
  // copy.
  EXPECT_EQ(html.pages[0], std::make_pair(server.Url("/upd/note.html"),
                                          std::string("<p>Hello</p><script>x()</script>")));
  EXPECT_FALSE(fs::exists(temp / "note.html"));
  EXPECT_EQ(started, std::vector<std::string>{AppText() + "\\.\\prep.exe \"a b\""});
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://bank.example/news"});
  EXPECT_TRUE(Saw("Found HTML dialog instruction"));
  EXPECT_TRUE(Saw("Found URL show instruction"));

  // A file: address is refused: the opener is not called again, and the refusal is logged.
  Control("[action]\r\nshowURL=file:///etc/passwd\r\n");
  ASSERT_EQ(engine.GetUpdateControlFile(), 0);
  EXPECT_EQ(engine.ProcessActions(), 0);
  EXPECT_EQ(opener.opened.size(), 1u);

  const std::vector<std::string> log = ReadLines(logs / "UPDATE.LOG");
  // The log holds exactly two lines: the failed start, whose text goes on with a system reason,
  // and the refused address.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("Unable to run " + AppText() + "\\.\\prep.exe \"a b\". ", 0), 0u);
  EXPECT_EQ(log[1], "Refused to open address file:///etc/passwd");
}

TEST_F(UpdateEngineTest, RestartAsksUnlessSilentAndHandsOver) {
  int handOvers = 0;
  // A counter replaces the hand-over, so no real updater starts.
  engine.HandOver = [&](TUpdateEngine&) { ++handOvers; };
  const struct {
    const char* what;
    const char* silent;
    bool cancel;
    std::deque<bool> answers;
    bool handedOver;
    size_t questions;
  } cases[] = {
      {"declined", "0", false, {false}, false, 1},
      {"accepted", "0", false, {true}, true, 1},
      {"silent", "1", false, {}, true, 0},
      {"cancel flag set", "1", true, {}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    handOvers = 0;
    prompts.shown.clear();
    prompts.answers = c.answers;
    statuses.clear();
    Control(std::string("[application]\r\nsilentrestart=") + c.silent + "\r\n");
    // The previous case's cancel handler is cleared while the control file is fetched; only
    // RestartApplication then sees this case's flag.
    engine.OnProgressCancel = nullptr;
    ASSERT_EQ(engine.GetUpdateControlFile(), 0);
    engine.OnProgressCancel = [&](bool& cancel) { cancel = c.cancel; };

    // RestartApplication returns whether it handed over; silentrestart=1 skips the question, and a
    // set cancel flag stops it without asking.
    EXPECT_EQ(engine.RestartApplication(), c.handedOver);
    EXPECT_EQ(handOvers, c.handedOver ? 1 : 0);
    EXPECT_EQ(prompts.shown.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(prompts.shown[0], "ask:Shutdown application to update executable files ?");
    }
    // In every case, declined ones included, the last status names the program directory.
    EXPECT_EQ(statuses.back(), "Restart app in directory : " + AppText());
  }
}

TEST_F(UpdateEngineTest, AProgramDirectoryThatCannotTakeTheFilesIsToldBeforeTheQuestion) {
  int handOvers = 0;
  engine.HandOver = [&](TUpdateEngine&) { ++handOvers; };
  // A text from CheckHandOver is shown as information in place of the question, even with a Yes
  // queued, and nothing is handed over.
  engine.CheckHandOver = [] { return std::optional<std::string>("read-only"); };
  prompts.answers = {true};
  Control("[application]\r\nappupdate=1\r\n");
  ASSERT_EQ(engine.GetUpdateControlFile(), 0);

  EXPECT_FALSE(engine.RestartApplication());
  EXPECT_EQ(handOvers, 0);
  EXPECT_EQ(prompts.shown, std::vector<std::string>{"info:read-only"});
}

TEST_F(UpdateEngineTest, AHandlerThatFailsDuringADownloadEndsTheOperationAfterIt) {
  Control("[files]\r\ncount=1\r\n" + Entry(1, "A.ini", ""));
  File("A.ini", std::string(20000, 'a'));
  ASSERT_EQ(engine.GetUpdateControlFile(), 0);
  engine.GetFileList();
  engine.OnFileProgress = [](const std::string&, int64_t, int64_t) {
    throw Error("progress window gone");
  };
  // The exception leaves DownloadFiles, and no partial A.ini stays in the temporary folder.
  EXPECT_THROW(engine.DownloadFiles(), Error);
  EXPECT_FALSE(fs::exists(temp / "A.ini"));
}

// The SHA-256 digest of a text, as a control file gives it.
std::string DigestOf(const std::string& bytes) {
  test::ScratchDir dir;
  // The digest is FileSha256 of a scratch file holding the bytes, written as hex.
  return Sha256Hex(*FileSha256(dir.Write("file", bytes)));
}

TEST_F(UpdateEngineTest, ADownloadWhoseDigestDiffersNeverReplacesAnything) {
  std::string upperDigest = DigestOf("new config");
  // Config.ini's digest is given in upper case and still matches, so the case of the hex digits
  // does not matter.
  for (char& c : upperDigest)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  app.Write("Help.txt", "old help");
  app.Write("Bank.ini", "old bank");
  Control(
      "[update]\r\nunconditional=1\r\n"
      "[application]\r\nappupdate=1\r\nappname=vavodozidirarer\r\nappcomps=app_new\r\n"
      "[files]\r\ncount=5\r\n" +
      Entry(1, "Config.ini", "targetdir={APP}\r\nsha256=" + upperDigest + "\r\n") +
      Entry(2, "Help.txt", "targetdir={APP}\r\nsha256=" + DigestOf("new help") + "\r\n") +
      Entry(3, "app_new", "sha256=" + DigestOf("program") + "\r\n") +
      Entry(4, "Bank.ini", "targetdir={APP}\r\nsha256=" + DigestOf("bank").substr(1) + "\r\n") +
      Entry(5, "Remark.ini", "targetdir={APP}\r\n"));
  File("Config.ini", "new config");
  File("Help.txt", "new helq");  // one byte changed on the way
  File("app_new", "programme");
  File("Bank.ini", "bank");
  File("Remark.ini", "remarks");

  // Entries are placed only when their digest matches or when they give none; Help.txt, app_new
  // and Bank.ini fail, and their downloads are deleted.
  EXPECT_EQ(Run(), "downloads -1");
  EXPECT_EQ(Read(app / "Config.ini"), "new config");
  EXPECT_EQ(Read(app / "Remark.ini"), "remarks");
  EXPECT_EQ(Read(app / "Help.txt"), "old help");
  EXPECT_EQ(Read(app / "Bank.ini"), "old bank");
  for (const char* name : {"Help.txt", "app_new", "Bank.ini"})
    EXPECT_TRUE(Saw("Cannot download update file : " + server.Url(std::string("/upd/") + name)))
        << name;
  // The program file never reached the updater's directory.
  EXPECT_FALSE(engine.AppComponentFound());
  EXPECT_FALSE(engine.RestartNeeded());
  EXPECT_TRUE(fs::is_empty(temp.path())) << "no UPD file is left";
  // A digest that is not one fails the entry without fetching it.
  const auto paths = RequestedPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/upd/Bank.ini"), 0);
  EXPECT_EQ(finish, -1);
}

TEST_F(UpdateEngineTest, SignedControlFiles) {
  TUpdatePublicKey oldKey{}, newKey{}, strangerKey{};
  TUpdateSecretKey oldSecret{}, newSecret{}, strangerSecret{};
  GenerateUpdateKeyPair(oldKey, oldSecret);
  GenerateUpdateKeyPair(newKey, newSecret);
  GenerateUpdateKeyPair(strangerKey, strangerSecret);
  // The keys file may hold comment and blank lines; both keys stay valid, so a file signed by
  // either one passes.
  const std::string keysText =
      "# the bank's keys\r\n" + UpdateKeyLine(oldKey) + "\r\n\r\n" + UpdateKeyLine(newKey) + "\r\n";
  const std::string control =
      "[update]\r\nunconditional=1\r\n[application]\r\nappupdate=1\r\nappname=x\r\n";
  std::string tampered = control;
  // The control text ends in "x\r\n", so the byte three from the end is the x of "appname=x".
  tampered[tampered.size() - 3] = 'y';  // appname=y
  auto base64 = [](const TUpdateSignature& s) {
    return Base64Encode(std::string(reinterpret_cast<const char*>(s.data()), s.size()));
  };
  // This signature covers the untampered text and is reused for the tampered file, which must then
  // fail.
  const TUpdateSignature byNew = SignBytes(control, newSecret);

  enum Keys { none, both };
  // A signature counts as base64 text, with or without CRLF, or as 64 raw bytes; garbage or
  // oversized text is rejected. An absent signature matters only when one is required; without
  // keys, a required signature fails, and one not required is not even fetched.
  const struct {
    const char* what;
    bool required;
    Keys keys;
    std::string served;              // the control file
    std::optional<std::string> sig;  // the signature file; none: 404
    int result;
    bool sigFetched;
  } cases[] = {
      {"second key of two (rotation)", false, both, control, base64(byNew) + "\r\n", 0, true},
      {"first key, raw bytes, required", true, both, control,
       std::string(reinterpret_cast<const char*>(SignBytes(control, oldSecret).data()), 64), 0,
       true},
      {"tampered file, genuine signature", false, both, tampered, base64(byNew), 5, true},
      {"unknown key", false, both, control, base64(SignBytes(control, strangerSecret)), 5, true},
      {"not a signature", false, both, control, "garbage\r\n", 5, true},
      {"too large", false, both, control, std::string(5000, 'A'), 5, true},
      {"absent, not required", false, both, control, std::nullopt, 0, true},
      {"absent, required", true, both, control, std::nullopt, 5, true},
      {"required without keys", true, none, control, base64(byNew), 5, true},
      {"no keys, nothing to check against", false, none, control, "garbage", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    statuses.clear();
    fs::remove(keysDir / UpdateKeysFileName);
    if (c.keys == both)
      keysDir.Write(UpdateKeysFileName, keysText);
    engine.RequireSignature = c.required;
    Control(c.served);
    if (c.sig)
      server.Serve("/upd/update.inf.sig", {.body = *c.sig});
    else
      server.Serve("/upd/update.inf.sig", {.status = 404, .body = "not here"});
    const size_t before = server.Requests().size();

    ASSERT_EQ(engine.StartConnection(), 0);
    EXPECT_EQ(engine.GetUpdateControlFile(), c.result);
    const auto requests = server.Requests();
    // One request for the control file, plus one for update.inf.sig whenever it is fetched.
    EXPECT_EQ(requests.size() - before, c.sigFetched ? 2u : 1u);
    if (c.sigFetched) {
      EXPECT_EQ(requests.back().target, "/upd/update.inf.sig");
    }
    // The signature's download is quiet: the statuses are those of an unsigned file.
    EXPECT_EQ(statuses.size(), c.result == 0 ? 4u : 5u);
    if (c.result == 0) {
      EXPECT_TRUE(engine.AppUpdate());
      EXPECT_EQ(engine.AppName(), "x");
    } else {
      // Nothing of the file is acted on.
      EXPECT_EQ(statuses.back(), "Invalid signature in update control file");
      EXPECT_FALSE(engine.AppUpdate());
      EXPECT_EQ(engine.AppName(), "");
      EXPECT_FALSE(engine.ControlFile().HasSection("application"));
      // After a rejection nothing of the file is kept: no sections, no application values, no
      // update found, and the downloaded file is deleted.
      EXPECT_EQ(engine.CheckForUpdate(), UpdateCheckResult::ucNoUpdate);
      EXPECT_FALSE(fs::exists(temp / "update.inf"));
    }
    engine.StopConnection();
    // StopConnection leaves the temporary folder empty after accepted and rejected files alike, so
    // no signature file stays behind.
    EXPECT_TRUE(fs::is_empty(temp.path()));
  }
}

TEST_F(UpdateEngineTest, RequireSignatureComesFromTheUpdateSettings) {
  TUpdateEngine fresh;
  SetupMainUpdateEngine(fresh, app.path());
  EXPECT_FALSE(fresh.RequireSignature);
  // RequireSignature=1 in the program's update settings turns the requirement on once
  // SetupMainUpdateEngine runs again; the keys file path follows GetProgramDir, not the app path
  // passed in.
  app.Write(UpdateFileName, "UPDATEURL_APP=http://h/a.inf\r\nRequireSignature=1\r\n");
  SetupMainUpdateEngine(fresh, app.path());
  EXPECT_TRUE(fresh.RequireSignature);
  EXPECT_EQ(fresh.UpdateKeysFile, GetProgramDir() / "UpdateKeys.txt");
}

}  // namespace
}  // namespace vz

/*
 * Tests the update commands. check reads a control file from disk or from an address and prints
 * the verdict, the current and new versions, the description and the files to fetch; it exits 1
 * when there is no update. apply also downloads and places the files. UpdateCli adds a way to set
 * modification times for date checks. UpdateServerCli clears the proxy variables and points TMPDIR
 * and XDG_DOCUMENTS_DIR at the test's own folders in SetUp, then restores them in TearDown, so
 * every child started by Run inherits them.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

#include "cli/CliFixture.h"
#include "update/support/LocalHttpServer.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

// The control files name their local files under {APP}, the data directory here.
class UpdateCli : public CliFixture {
 protected:
  // Sets a file's modification time to a local date and time.
  static void SetModified(const fs::path& path, int year, int month, int day, int hour) {
    std::tm tm{};
    // tm holds local time: mktime reads year offset from 1900 and a zero-based month, and tm_isdst
    // -1 lets it decide daylight saving. This way the time check prints back matches the one set
    // here.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // Access and modification times are both set to t; with flags 0, utimensat follows a symbolic
    // link.
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
};

TEST_F(UpdateCli, PrintsTheCheckAndTheFilesToFetch) {
  const std::string data = DataDir().string();
  // Three bytes, so newsize=3 in file2 matches and Help.txt is left out of the file list.
  WriteData("Help.txt", "abc");
  // Files under other spellings than the control file's, as on Windows.
  const std::string control = Input("update.inf",
                                    "[Update]\r\n"
                                    "descr=\"新的银行代码\"\r\n"
                                    "localversion={APP}\\help.TXT\r\n"
                                    "newchecksum=292\r\n"
                                    "[FILES]\r\n"
                                    "count=5\r\n"
                                    "[file1]\r\n"
                                    "url=http://bank.test/upd/bankcode.ini\r\n"
                                    "targetdir={APP}\r\n"
                                    "descr=银行代码\r\n"
                                    "mandatory=1\r\n"
                                    "hidden=1\r\n"
                                    "[file2]\r\n"
                                    "url=http://bank.test/upd/Help.txt\r\n"
                                    "localversion={app}\\HELP.txt\r\n"
                                    "newsize=3\r\n"
                                    "[file4]\r\n"
                                    "url=http://bank.test/upd/New.ini\r\n"
                                    "targetdir={APP}\\sub\\\r\n"
                                    "mandatory=1\r\n"
                                    "[file5]\r\n"
                                    "url=http://bank.test/upd/x.dat\r\n"
                                    "hidden=1\r\n");
  // The current path is the data directory joined with the control file's own backslash spelling.
  // A fetch target is the data directory with the name found on disk, so bankcode.ini in the URL
  // maps to BankCode.ini. The last column holds M for mandatory and H for hidden; x.dat has no
  // targetdir, so its target column is empty.
  const std::string out =
      "update\tucChecksumDiffers\n"
      "current\t" +
      data +
      "\\.\\help.TXT\n"
      "new\t\n"
      "description\t新的银行代码\n"
      "file\tbankcode.ini\t" +
      data +
      "/BankCode.ini\t银行代码\tMH\n"
      "file\tNew.ini\t" +
      data +
      "/sub/New.ini\t\tM\n"
      "file\tx.dat\t\t\tH\n";
  ExpectRun(Run({"update", "check", control}), {{}, out, "", 0});

  // --status adds one line per engine message on standard error, with its number and text;
  // standard output is unchanged.
  const std::string err =
      "status\t931\tChecksum based update found\n"
      "status\t944\tVersion check : Checksum compare of " +
      data +
      "\\.\\help.TXT:293:292\n"
      "status\t929\tNew version found : \n"
      "status\t943\tFound file update instruction\n"
      "status\t971\tProcessing file : http://bank.test/upd/bankcode.ini[,nv=,nd=,"
      "ns=0,nc=-1]\n"
      "status\t971\tProcessing file : http://bank.test/upd/Help.txt[" +
      data +
      "\\.\\HELP.txt,nv=,nd=,ns=3,nc=-1]\n"
      "status\t930\tNo new version found\n"
      "status\t971\tProcessing file : http://bank.test/upd/New.ini[,nv=,nd=,"
      "ns=0,nc=-1]\n"
      "status\t971\tProcessing file : http://bank.test/upd/x.dat[,nv=,nd=,"
      "ns=0,nc=-1]\n";
  ExpectRun(Run({"update", "check", "--status", control}), {{}, out, err, 0});
}

TEST_F(UpdateCli, DateChecksPrintBothDatesAndNoUpdateIsStatus1) {
  WriteData("Help.txt", "abc");
  // 5:00 on 4 March 2010; the case below writes 04/03/2010, so the control file's date is read day
  // first.
  SetModified(DataDir() / "Help.txt", 2010, 3, 4, 5);
  // Equal times give no update and status 1. One second newer gives ucDateNewer. unconditional
  // updates even from an older date. An empty section gives no update with empty fields.
  const struct {
    std::string update;
    std::string out;
    int status;
  } cases[] = {
      {"date=04/03/2010\ntime=05:00\nlocalversion={APP}\\Help.txt\n",
       "update\tucNoUpdate\ncurrent\t2010-03-04 05:00:00\nnew\t2010-03-04 05:00:00\n"
       "description\t\n",
       1},
      {"date=04/03/2010\ntime=05:00:01\nlocalversion={APP}\\HELP.TXT\n",
       "update\tucDateNewer\ncurrent\t2010-03-04 05:00:00\nnew\t2010-03-04 05:00:01\n"
       "description\t\n",
       0},
      {"date=1/1/2000\nunconditional=x\nlocalversion={APP}\\Help.txt\n",
       "update\tucUnconditional\ncurrent\t2010-03-04 05:00:00\nnew\t2000-01-01 00:00:00\n"
       "description\t\n",
       0},
      {"", "update\tucNoUpdate\ncurrent\t\nnew\t\ndescription\t\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.update);
    // Each case overwrites the same update.inf; these lines end with LF only, not with the CRLF
    // used in the other control files.
    const std::string control = Input("update.inf", "[update]\n" + c.update);
    ExpectRun(Run({"update", "check", control}), {{}, c.out, "", c.status});
  }
  // Binary and truncated files read as no update.
  const std::string binary = dir_.Write("binary.inf", std::string("\x7F"
                                                                  "ELF\0\0[update",
                                                                  12))
                                 .string();
  // Binary bytes cut off inside a section header read as a control file without an update, not as
  // an error.
  ExpectRun(Run({"update", "check", binary}),
            {{}, "update\tucNoUpdate\ncurrent\t\nnew\t\ndescription\t\n", "", 1});
}

TEST_F(UpdateCli, ErrorsAndUsage) {
  const std::string missing = (dir_ / "missing.inf").string();
  // A missing control file is a status 2 error with the system's reason.
  ExpectRun(Run({"update", "check", missing}),
            {{}, "", "Cannot open file \"" + missing + "\". No such file or directory\n", 2});
  for (const std::vector<std::string>& args : {std::vector<std::string>{"update", "check"},
                                               {"update", "check", "a", "b"},
                                               {"update", "fetch", "a"},
                                               {"update"},
                                               {"update", "check", "--app", "--data"},
                                               {"update", "check", "--yes", "--app"},
                                               {"update", "check", "--app", "--log"},
                                               {"update", "apply", "--status", "--data"},
                                               {"update", "apply", "update.inf"}}) {
    // Each line has a wrong argument count, an unknown subcommand or options that are refused
    // together; all must end with status 2 and the usage.
    CliResult run = Run(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("Usage: vavodozidirarer-cli"), std::string::npos) << run.Err;
  }
}

// The update commands against a server: downloads go to a temporary folder of the test's own,
// the handoff file and the default log to a documents folder of its own.
class UpdateServerCli : public UpdateCli {
 protected:
  void SetUp() override {
    // Each variable is recorded before it is cleared. Clearing the proxy variables keeps requests
    // to the local server direct; TMPDIR and XDG_DOCUMENTS_DIR are then set to the test's folders.
    for (const char* name : {"TMPDIR", "XDG_DOCUMENTS_DIR", "http_proxy", "HTTP_PROXY",
                             "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      const char* value = std::getenv(name);
      // nullopt marks a variable that was unset, so TearDown unsets it again instead of setting it
      // empty.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("TMPDIR", temp_.path().c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", docs_.path().c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      // Puts back each value recorded in SetUp, or removes a variable that did not exist.
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
  }

  // Serves the control file as /upd/update.inf; returns its address.
  std::string Control(const std::string& text) {
    // The text goes through G, so the control file is served as GBK bytes.
    server_.Serve("/upd/update.inf", {.body = G(text)});
    return server_.Url("/upd/update.inf");
  }
  // A file section for /upd/name, with more keys after its address.
  std::string Entry(int number, const std::string& name, const std::string& more) const {
    // Builds a [fileN] section whose url points at /upd/name on this server; more must bring its
    // own CRLF-ended keys.
    return "[file" + std::to_string(number) + "]\r\nurl=" + server_.Url("/upd/" + name) + "\r\n" +
           more;
  }
  void Serve(const std::string& name, const std::string& body) {
    server_.Serve("/upd/" + name, {.body = body});
  }
  std::vector<std::string> Requested() const {
    // The target of each request the server has seen, used to show that a file was never asked
    // for.
    std::vector<std::string> paths;
    for (const auto& request : server_.Requests()) {
      paths.push_back(request.target);
    }
    return paths;
  }
  std::string Data(const std::string& name) const { return ReadFileBytes(DataDir() / name); }
  // Names in the temporary folder.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.path())) {
      names.push_back(entry.path().filename().string());
    }
    // Sorted, so the comparison does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
  }

  test::LocalHttpServer server_;
  // TMPDIR points here: downloads and waiting components land in it, and TempFiles lists it.
  ScratchDir temp_;
  // XDG_DOCUMENTS_DIR points here; the tests look for UPDATER.INI in it.
  ScratchDir docs_;
  ScratchDir program_;  // made before TMPDIR points into temp_
  // Each variable SetUp touched, with its value before, or nullopt when it was unset.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(UpdateServerCli, CheckFetchesTheControlFileFromAnAddressOrTheUpdateSettings) {
  // "old" is three bytes against newsize=5, so the size check finds an update.
  WriteData("BankCode.ini", "old");
  const std::string update =
      "[update]\r\ndescr=银行代码\r\nlocalversion={APP}\\BankCode.ini\r\nnewsize=5\r\n"
      "[files]\r\ncount=1\r\n" +
      Entry(1, "BankCode.ini",
            "targetdir={APP}\r\nlocalversion={APP}\\BankCode.ini\r\n"
            "newsize=5\r\nmandatory=1\r\n");
  const std::string address = Control(update);
  const std::string data = DataDir().string();
  const std::string out = "update\tucSizeDiffers\ncurrent\t" + data +
                          "\\.\\BankCode.ini\nnew\t\ndescription\t银行代码\nfile\tBankCode.ini\t" +
                          data + "/BankCode.ini\t\tM\n";
  // An address argument is fetched from the server and checked like a file on disk.
  ExpectRun(Run({"update", "check", address}), {{}, out, "", 0});
  // --app and --data read their keys of Update.ini; the control file's copy is gone afterwards.
  WriteData("Update.ini", "UPDATEURL_APP=" + server_.Url("/none.inf") +
                              "\r\nupdateurl_config= " + address + "\r\n");
  // The lower-case key is still found, and the space before the address does not stop the fetch.
  ExpectRun(Run({"update", "check", "--data"}), {{}, out, "", 0});
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});

  // The local file has the announced size now: no update, and no file to fetch.
  WriteData("BankCode.ini", "fresh");
  const std::string log = (dir_ / "check.log").string();
  const std::string current =
      "update\tucNoUpdate\ncurrent\t" + data + "\\.\\BankCode.ini\nnew\t\ndescription\t银行代码\n";
  // --log writes the engine's messages to the named file; the run still exits 1 because nothing
  // needs fetching.
  ExpectRun(Run({"update", "check", "--log", log, address}), {{}, current, "", 1});
  const std::string logged = ReadFileBytes(log);
  EXPECT_NE(logged.find("[926] Update control file found (Status:3) (Error:0)"), std::string::npos)
      << logged;
  // A control file on disk logs its checks alike; the file list's 930 has status code 0.
  const std::string local = Input("local.inf", update);
  ExpectRun(Run({"update", "check", "--log", log, local}), {{}, current, "", 1});
  // The log is appended to, so only the bytes after the first run's entries are searched.
  const std::string localLog = ReadFileBytes(log).substr(logged.size());
  EXPECT_NE(localLog.find("[932] File size based update found (Status:3) (Error:0)"),
            std::string::npos)
      << localLog;
  EXPECT_NE(localLog.find("[930] No new version found (Status:0) (Error:0)"), std::string::npos)
      << localLog;

  // A control file that cannot be fetched: the engine's messages, status 2.
  ExpectRun(Run({"update", "check", "--app"}),
            {{},
             "",
             "Download : " + server_.Url("/none.inf") +
                 "\nHttp status : 404\nUpdate control file not found\n",
             2});
  // A log that cannot be written stops the run before anything is fetched.
  const std::string badLog = (dir_ / "no-such-dir" / "check.log").string();
  // The log path fails before any request, which the count below confirms.
  ExpectRun(Run({"update", "check", "--log", badLog, address}),
            {{}, "", "Cannot create file \"" + badLog + "\".", 2, true});
  // Four requests: the first address run, the --data run, the first --log run and the --app
  // attempt. The local-file run and the bad-log run send none.
  EXPECT_EQ(server_.Requests().size(), 4u);
}

TEST_F(UpdateServerCli, ApplyReplacesTheFilesThatAreOutOfDateOnce) {
  WriteData("BankCode.ini", "old");
  WriteData("Help.txt", "help");
  WriteData("Remark.ini", "old");
  // unconditional=1 starts the update, and each file's newsize then decides what is fetched:
  // BankCode.ini has 3 bytes against 9, Help.txt 4 against 4, Remark.ini 3 against 6.
  const std::string address = Control(
      "[update]\r\nunconditional=1\r\n"
      "[action]\r\nmsg=银行代码已更新\\n请重新启动\r\nquery=现在更新?\r\n"
      "[files]\r\ncount=3\r\n" +
      Entry(1, "bankcode.ini",
            "targetdir={APP}\r\nlocalversion={APP}\\BankCode.ini\r\nnewsize=9\r\n") +
      Entry(2, "Help.txt", "targetdir={APP}\r\nlocalversion={APP}\\Help.txt\r\nnewsize=4\r\n") +
      Entry(3, "Remark.ini",
            "targetdir={APP}\r\nlocalversion={APP}\\Remark.ini\r\nnewsize=6\r\nhidden=1\r\n"));
  // Help.txt is never served, so a request for it would fail the run.
  Serve("bankcode.ini", "new codes");
  Serve("Remark.ini", "remark");
  const std::string data = DataDir().string();

  // Help.txt is up to date and not fetched; the others replace their files, whatever the
  // letter case of the old name.
  ExpectRun(Run({"update", "apply", "--yes", address}),
            {{},
             "placed\tbankcode.ini\t" + data + "/BankCode.ini\nplaced\tRemark.ini\t" + data +
                 "/Remark.ini\n",
             "银行代码已更新\n请重新启动\n现在更新?\n-> Yes (--yes)\n[1/2] bankcode.ini\n"
             "[2/2] Remark.ini\n",
             0});
  // The new bytes land under the existing file's spelling.
  EXPECT_EQ(Data("BankCode.ini"), "new codes");
  EXPECT_EQ(Data("Remark.ini"), "remark");
  EXPECT_EQ(Data("Help.txt"), "help");
  // No lower-case copy is made beside it.
  EXPECT_FALSE(fs::exists(DataDir() / "bankcode.ini"));

  // Everything is current now.
  ExpectRun(Run({"update", "apply", "--yes", address}),
            {{}, "nothing to do\n", "银行代码已更新\n请重新启动\n现在更新?\n-> Yes (--yes)\n", 1});
  // No downloads are left in the temporary folder after either run.
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

TEST_F(UpdateServerCli, WithoutYesAQueryOrALicenceEndsTheRunBeforeAnyDownload) {
  WriteData("BankCode.ini", "old");
  Serve("BankCode.ini", "new codes");
  Serve("eula.txt", G("条款一\r\n条款二\r\n"));
  // One file for BankCode.ini in the data directory, shared by both control files below.
  const std::string files =
      "[files]\r\ncount=1\r\n" + Entry(1, "BankCode.ini", "targetdir={APP}\r\n");
  // A query answered No, and a licence fetched from the server and printed line by line without
  // its CRLF, both end the run with declined and status 1.
  const struct {
    std::string action;
    std::string err;
  } cases[] = {
      {"[action]\r\nquery=现在更新?\r\n", "现在更新?\n-> No (answer Yes with --yes)\n"},
      {"[eula]\r\nfile=" + server_.Url("/upd/eula.txt") + "\r\n",
       "License agreement\n条款一\n条款二\n-> I do not accept (accept with --yes)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    const std::string address = Control("[update]\r\nunconditional=1\r\n" + c.action + files);
    ExpectRun(Run({"update", "apply", address}), {{}, "declined\n", c.err, 1});
    // The local file keeps its old bytes.
    EXPECT_EQ(Data("BankCode.ini"), "old");
  }
  // The licence may be requested, but BankCode.ini never is.
  for (const std::string& path : Requested()) {
    EXPECT_NE(path, "/upd/BankCode.ini");
  }
}

TEST_F(UpdateServerCli, AFailedDownloadLeavesItsTargetAndStartsNoUpdater) {
  WriteData("Config.ini", "old config");
  WriteData("Help.txt", "old help");
  // Four files: Config.ini served whole, Help.txt cut short, x_new as a component of the
  // application, and Gone.ini never served.
  const std::string address = Control(
      "[update]\r\nunconditional=1\r\n"
      "[application]\r\nappupdate=1\r\nappname=vavodozidirarer-cli\r\nappcomps=x_new\r\n"
      "silentrestart=1\r\n"
      "[files]\r\ncount=4\r\n" +
      Entry(1, "Config.ini", "targetdir={APP}\r\n") + Entry(2, "Help.txt", "targetdir={APP}\r\n") +
      Entry(3, "x_new", "") + Entry(4, "Gone.ini", "targetdir={APP}\r\n"));
  Serve("Config.ini", "new config");
  // Cut off half-way: nothing of it may reach Help.txt.
  server_.Serve("/upd/Help.txt",
                {.body = std::string(20000, 'h'), .mode = test::HttpReply::Mode::CutShort});
  Serve("x_new", "program");
  const std::string data = DataDir().string();
  const std::string temp = temp_.path().string();

  // Downloads go on after a failure, so both failures are reported and Config.ini and x_new still
  // arrive; the run then ends with status 2.
  ExpectRun(
      Run({"update", "apply", "--yes", address}),
      {{},
       "placed\tConfig.ini\t" + data + "/Config.ini\ncomponent\tx_new\t" + temp + "/x_new\n",
       "[1/4] Config.ini\n[2/4] Help.txt\n[3/4] x_new\n[4/4] Gone.ini\nCannot download update file "
       ": " +
           server_.Url("/upd/Help.txt") + "\nHttp status : 404\nCannot download update file : " +
           server_.Url("/upd/Gone.ini") + "\nFailed to download updates\n",
       2});
  EXPECT_EQ(Data("Config.ini"), "new config");
  // Config.ini was replaced before the failure, while Help.txt keeps its old bytes.
  EXPECT_EQ(Data("Help.txt"), "old help");
  // The component waits; no updater, no handoff file, no partial download.
  EXPECT_EQ(TempFiles(), std::vector<std::string>{"x_new"});
  // With a download failed, no handoff file is written to the documents folder.
  EXPECT_FALSE(fs::exists(docs_ / "UPDATER.INI"));
}

TEST_F(UpdateServerCli, TheUpdaterInstallsTheProgramsFilesAfterTheCommandHasEnded) {
  // A program directory of its own: a copy of the companion and the file the update replaces.
  const ScratchDir& program = program_;
  const fs::path cli = program / "vavodozidirarer-cli";
  // The copy runs from program_, and the component x_new is expected to replace the x beside it.
  fs::copy_file(CliExecutable(), cli);
  program.Write("x", "old program");
  WriteData("Help.txt", "old help");
  const std::string address = Control(
      "[update]\r\nunconditional=1\r\n"
      "[application]\r\nappupdate=1\r\nappname=vavodozidirarer-cli\r\nappcomps=x_new\r\n"
      "[files]\r\ncount=2\r\n" +
      Entry(1, "x_new", "") + Entry(2, "Help.txt", "targetdir={APP}\r\n"));
  Serve("x_new", "new program");
  Serve("Help.txt", "new help");
  const std::string out = "component\tx_new\t" + (temp_ / "x_new").string() +
                          "\nplaced\tHelp.txt\t" + (DataDir() / "Help.txt").string() + "\n";
  const std::string question =
      "[1/2] x_new\n[2/2] Help.txt\n"
      "Shutdown application to update executable files ?\n";
  // Runs the copy with the scratch data, update apply, then args, and the control address last.
  auto apply = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", DataDir().string(), "update", "apply"});
    args.push_back(address);
    return RunProgram(cli, args);
  };

  // The restart question answered No: the data file is placed, nothing is handed over.
  ExpectRun(apply({}), {{}, out + "declined\n", question + "-> No (answer Yes with --yes)\n", 1});
  // Help.txt is placed although the restart was declined, and the component waits in the temporary
  // folder.
  EXPECT_EQ(Data("Help.txt"), "new help");
  EXPECT_EQ(TempFiles(), std::vector<std::string>{"x_new"});

  // Help.txt is reset, so the second run has a file to replace again.
  WriteData("Help.txt", "old help");
  ExpectRun(apply({"--yes"}),
            {{},
             out,
             question + "-> Yes (--yes)\n"
                        "The updater installs the program's files once this command has ended\n",
             0});
  const fs::path installed = program / "x";
  // The updater works after the command has exited, so the test polls up to 600 times at 100 ms,
  // about a minute, for the new bytes.
  for (int i = 0; i < 600 && ReadFileBytes(installed) != "new program"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(ReadFileBytes(installed), "new program");
  // Nothing was started again: the program path was "null".
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(program.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Only the copy and x remain in the program folder.
  EXPECT_EQ(names, (std::vector<std::string>{"vavodozidirarer-cli", "x"}));
  // No handoff file remains in the documents folder after the install.
  EXPECT_FALSE(fs::exists(docs_ / "UPDATER.INI"));
}

}  // namespace
}  // namespace vz::test

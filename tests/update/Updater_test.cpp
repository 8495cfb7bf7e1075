// The updater and the hand-over, run as real processes.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <thread>

#include "common/TextFile.h"
#include "support/TestSupport.h"
#include "update/Szdd.h"
#include "update/support/LocalHttpServer.h"

// The process environment, passed to posix_spawn so the child sees the fixture's TMPDIR and
// XDG_DOCUMENTS_DIR.
extern char** environ;

namespace vz {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// Runs program in dir and waits; returns its exit status (-1 when it could not start).
int RunIn(const fs::path& dir, const fs::path& program, const std::vector<std::string>& params) {
  // argv points into program and params, which outlive the spawn; the casts only satisfy
  // posix_spawn's signature.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& p : params) {
    argv.push_back(const_cast<char*>(p.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child starts in dir, so relative paths the spawned program uses resolve there.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // A failed spawn, a failed wait, or a child ended by a signal all map to -1, so a crash cannot
  // pass as a normal exit status.
  if (err != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// The id of a process that has ended.
std::string EndedProcessId() {
  // The child exits at once and is reaped before returning, so the process with this id has
  // already ended when the id is used.
  pid_t pid = fork();
  if (pid == 0) {
    _exit(0);
  }
  waitpid(pid, nullptr, 0);
  return std::to_string(pid);
}

void Shell(const std::string& command) {
  // An ASSERT in a void helper returns only from this helper; the caller goes on, but the failure
  // is recorded.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

time_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  // -1 lets mktime decide whether daylight saving applies, so the result matches a local time set
  // with touch.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// A cabinet made by gcab from files in dir (names relative to it), then with each (from, to)
// pair of equal length replaced in its bytes: gcab stores names as given, so this is how a
// cabinet with hostile names is made.
fs::path MakeCab(const ScratchDir& dir, const std::string& cab,
                 const std::vector<std::pair<std::string, std::string>>& files,
                 const std::vector<std::pair<std::string, std::string>>& renames = {}) {
  std::string names;
  for (const auto& [name, content] : files) {
    fs::create_directories((dir / name).parent_path());
    dir.Write(name, content);
    // A fixed modification time, stored in the cabinet, lets a test check that extraction restores
    // it.
    Shell("touch -d '2021-03-04 05:06:08' '" + (dir / name).string() + "'");
    names += " '" + name + "'";
  }
  // Names are passed relative to dir, so the cabinet stores them as given.
  Shell("cd '" + dir.path().string() + "' && gcab -c '" + cab + "'" + names);
  std::string bytes = ReadFileBytes(dir / cab);
  for (const auto& [from, to] : renames) {
    size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first occurrence is replaced; from and to of equal length keep sizes and offsets
    // inside the cabinet valid.
    bytes.replace(at, from.size(), to);
  }
  return dir.Write(cab, bytes);
}

std::vector<std::string> Entries(const fs::path& dir) {
  // Directories are listed too, and sorting makes the result comparable to a fixed list.
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    names.push_back(fs::relative(e.path(), dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const fs::path& file, std::string_view bytes, mode_t mode) {
  fs::create_directories(file.parent_path());
  WriteFileAtomic(file, bytes);
  // chmod after the write sets the exact bits, whatever the umask.
  ASSERT_EQ(::chmod(file.c_str(), mode), 0) << file;
}

mode_t Mode(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  // Keeps set-id and sticky bits as well as permissions.
  return st.st_mode & 07777;
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables are saved before being pointed into root, so TearDown can restore the old
    // value or unset one that was absent.
    for (const char* name : {"TMPDIR", "XDG_DOCUMENTS_DIR"}) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    fs::create_directories(programDir);
    fs::create_directories(tempDir);
    fs::create_directories(docs);
    setenv("TMPDIR", tempDir.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved;

  // The control file the stand-in reads before it hands over: its "application" section.
  std::string ServeApplication(const std::string& appParam, const std::string& appComps) {
    // The hand-over reads this control file; its appparam and appcomps reappear in the spawn line
    // the first test checks.
    server.Serve("/upd/update.inf",
                 {.body = "[application]\r\nappupdate=1\r\nappname=standin\r\nappparam=" +
                          appParam + "\r\nappcomps=" + appComps + "\r\nsilentrestart=1\r\n"});
    return server.Url("/upd/update.inf");
  }

  test::LocalHttpServer server;
  ScratchDir root;
  ScratchDir files;  // where fixtures are made
  // The blank in "Program Files" exercises quoting of the program path.
  const fs::path programDir = root / "Program Files/App";
  const fs::path tempDir = root / "tmp";
  const fs::path docs = root / "docs";
};

TEST_F(UpdaterTest, HandOverInstallsEverythingAndStartsTheProgramAgain) {
  const fs::path program = programDir / "standin";
  fs::copy_file(VZ_STANDIN, program);
  WriteFile(programDir / "x", "old program", 0750);
  WriteFile(tempDir / "x_new", "new program", 0644);
  fs::copy_file(MakeCab(files, "pack.cab", {{"sub/deep/c.dat", "deep"}, {"top.txt", "top"}}),
                tempDir / "pack.cab");
  // The sleep before writing setup-ran means a restart line "setup-ran=yes" shows the program was
  // started again only after this script finished.
  WriteFile(tempDir / "setup.exe", "#!/bin/sh\nsleep 1\necho ran > setup-ran\n", 0644);

  ASSERT_EQ(RunIn(root.path(), program,
                  {"--hand-over", "L", ServeApplication("-x -y", "x_NEW pack.cab setup.exe")}),
            0)
      << "the updater did not wait for the program";

  const fs::path restarted = programDir / "restarted.txt";
  // Polls for up to 60 seconds (600 × 100 ms), since the restart happens in another process after
  // RunIn returns.
  for (int i = 0; i < 600 && !fs::exists(restarted); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(fs::exists(restarted)) << "the program was not started again";
  // The restarted program records its parameter, whole, and whether setup had already run.
  EXPECT_EQ(ReadLines(restarted), (std::vector<std::string>{"param=-x -y", "setup-ran=yes"}));

  // "x_new" took the place of "x" whole, with the old permission bits; no temporary file stayed.
  EXPECT_EQ(ReadFileBytes(programDir / "x"), "new program");
  // x_new was 0644, but x keeps its old 0750.
  EXPECT_EQ(Mode(programDir / "x"), 0750u);
  // The listing includes directories made by extraction and nothing left over from staging.
  EXPECT_EQ(Entries(programDir),
            (std::vector<std::string>{"restarted.txt", "setup-ran", "standin", "sub", "sub/deep",
                                      "sub/deep/c.dat", "top.txt", "x"}));
  EXPECT_EQ(ReadFileBytes(programDir / "sub/deep/c.dat"), "deep");
  // The extracted file carries the time MakeCab stamped into the cabinet, read as local time.
  EXPECT_EQ(fs::last_write_time(programDir / "top.txt"),
            fs::file_time_type::clock::from_sys(
                std::chrono::system_clock::from_time_t(LocalTime(2021, 3, 4, 5, 6, 8))));
  // The copied file stays; the cabinet and the program that ran are gone; so is the packed
  // updater and the handoff file.
  EXPECT_EQ(Entries(tempDir), (std::vector<std::string>{"updater.exe", "x_new"}));
  EXPECT_FALSE(fs::exists(docs / "UPDATER.INI"));

  // The program's status lines come first, the updater's after them, in one log.
  const auto log = ReadLines(docs / "UPDATE.LOG");
  // Every log line must match "dd/mm/yyyy hh:mm:ss : [nnn] text"; 958 marks the spawn line and 000
  // the updater's own lines, other numbers are only format-checked.
  const std::regex line(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d : \[(\d\d\d)\] (.*))");
  std::vector<std::string> messages;
  std::string spawn;
  for (const auto& l : log) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    if (m[1] == "958") {
      spawn = m[2];
    } else if (m[1] == "000") {
      messages.push_back(m[2]);
    }
  }
  // The spawn line shows the command line built: program path quoted for its blank, appparam
  // quoted, temp directory quoted with a trailing slash, components unquoted, then zero status and
  // error codes.
  EXPECT_TRUE(std::regex_match(
      spawn,
      std::regex("Spawn [0-9]+ L \"" + program.string() + "\" \"-x -y\" \"" + tempDir.string() +
                 "/\" x_NEW pack.cab setup.exe \\(Status:0\\) \\(Error:0\\)")))
      << spawn;
  const std::string src = tempDir.string() + "/";
  const std::string dst = programDir.string() + "/";
  // Order matters: copy, then cabinet extraction, then the program run, then the restart with the
  // original parameters.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "upd v2.0.3.4",
                          "Upd cur dir : " + programDir.string(),
                          "Upd copying file : " + src + "x_NEW to " + dst + "x",
                          "Upd cab extract pack.cab " + dst,
                          "Upd execute setup.exe " + dst,
                          "Upd restart " + program.string() + " -x -y",
                      }));
}

TEST_F(UpdaterTest, WithoutParametersTheProgramStartsWithNoneAndNoLogIsWritten) {
  const fs::path program = programDir / "standin";
  fs::copy_file(VZ_STANDIN, program);
  WriteFile(programDir / "x", "old", 0644);
  // Empty appparam and no components, with X instead of the L used where a log is read.
  ASSERT_EQ(RunIn(root.path(), program, {"--hand-over", "X", ServeApplication("", "")}), 0);
  const fs::path restarted = programDir / "restarted.txt";
  for (int i = 0; i < 600 && !fs::exists(restarted); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // No param line means the program was started again with no parameters.
  EXPECT_EQ(ReadLines(restarted), (std::vector<std::string>{"setup-ran=no"}));
  // Not even an empty log file may exist after this run.
  EXPECT_FALSE(fs::exists(docs / "UPDATE.LOG"));
}

TEST_F(UpdaterTest, ComponentsAreInstalledOnlyWhenTheyAreWhatTheyClaim) {
  const std::string good = "good.txt";
  // Each rename keeps the length: a parent-directory name, a rooted name and a drive-relative
  // name; good.txt rides along in each cabinet to show a cabinet with one bad name is refused
  // whole.
  fs::copy_file(MakeCab(files, "dots.cab", {{good, "g"}, {"zz/evil.txt", "e"}},
                        {{"zz\\evil.txt", "..\\evil.txt"}}),
                tempDir / "dots.cab");
  fs::copy_file(
      MakeCab(files, "abs.cab", {{good, "g"}, {"zabs.txt", "e"}}, {{"zabs.txt", "\\abs.txt"}}),
      tempDir / "abs.cab");
  fs::copy_file(MakeCab(files, "drive.cab", {{good, "g"}, {"c_drive.txt", "e"}},
                        {{"c_drive.txt", "c:drive.txt"}}),
                tempDir / "drive.cab");
  // Names of the source directory are matched without regard to letter case, and so is the
  // file they replace.
  WriteFile(tempDir / "Tool.bin_new", "new tool", 0644);
  // Both files differ in letter case from the parameter TOOL.BIN_NEW and from each other.
  WriteFile(programDir / "tool.BIN", "old tool", 0755);
  // Its first "_NEW" is not at its end: no "_NEW" file, and not compressed either.
  WriteFile(tempDir / "App_NEW.exe_new", "plain", 0644);
  // The last argument is the letter that restores the name, so data.tx_ must expand to data.txt.
  WriteFile(tempDir / "data.tx_", CompressSzdd("expanded text", 't'), 0644);
  const std::string cut = CompressSzdd(std::string(5000, 'q') + "tail", 't');
  // Dropping the last three bytes leaves a stream that must fail to expand and install nothing.
  WriteFile(tempDir / "cut.tx_", cut.substr(0, cut.size() - 3), 0644);
  // Three entries: one into a subdirectory of {APP}, one to {WIN}, one climbing out of {APP}; only
  // the first may be installed.
  WriteFile(tempDir / "list.inf",
            "[FILES]\r\nCOUNT=3\r\nFILE1=a.dat\r\nTARGET1={APP}\\conf\r\nFILE2=b.dat\r\n"
            "TARGET2={WIN}\r\nFILE3=a.dat\r\nTARGET3={APP}\\..\\out\r\n",
            0644);
  WriteFile(tempDir / "a.dat", "a", 0644);
  WriteFile(tempDir / "b.dat", "b", 0644);
  WriteFile(tempDir / "p.pat", "patch", 0644);
  WriteFile(root / "escape", "outside", 0644);
  // Points at the file outside the program directory through the ../../../ parameter below.
  WriteFile(tempDir / "escape_new", "bad", 0644);

  const std::string id = EndedProcessId();
  // The updater runs directly in the program directory with the program path "null", so nothing is
  // restarted.
  ASSERT_EQ(RunIn(programDir, VZ_UPDATER,
                  {id, "L", "null", " ", tempDir.string() + "/", "dots.cab", "abs.cab", "drive.cab",
                   "TOOL.BIN_NEW", "App_NEW.exe_NEW", "data.tx_", "cut.tx_", "list.inf", "p.pat",
                   "../../../escape_NEW"}),
            0);

  // Only conf/a.dat, data.txt and the replaced tool.BIN appear: no good.txt from any refused
  // cabinet, nothing from App_NEW.exe_NEW or cut.tx_, and no escaped file.
  EXPECT_EQ(Entries(programDir),
            (std::vector<std::string>{"conf", "conf/a.dat", "data.txt", "tool.BIN"}));
  EXPECT_EQ(ReadFileBytes(programDir / "tool.BIN"), "new tool");
  // The replacement keeps the old file's 0755, not the source's 0644.
  EXPECT_EQ(Mode(programDir / "tool.BIN"), 0755u);
  EXPECT_EQ(ReadFileBytes(programDir / "data.txt"), "expanded text");
  EXPECT_EQ(ReadFileBytes(root / "escape"), "outside");
  EXPECT_FALSE(fs::exists(root / "Program Files/evil.txt"));
  // Refused cabinets and the unapplied patch stay in the temp directory.
  for (const char* kept : {"dots.cab", "abs.cab", "drive.cab", "p.pat"}) {
    EXPECT_TRUE(fs::exists(tempDir / kept)) << kept;
  }
  const std::string log = ReadFileBytes(docs / "UPDATE.LOG");
  size_t failures = 0;
  // Searching again from one past each hit counts every occurrence; each hostile cabinet must add
  // exactly one.
  for (size_t at = log.find("Upd cabextract failed"); at != std::string::npos;
       at = log.find("Upd cabextract failed", at + 1)) {
    ++failures;
  }
  EXPECT_EQ(failures, 3u) << log;
  for (const char* expected :
       {"Upd lzexpand App_NEW.exe_NEW ", "Upd lzexpand failed App_NEW.exe_NEW",
        "Upd lzexpand dest. filename data.txt", "Upd lzexpand failed cut.tx_",
        "Upd inf file list.inf", "upd inf: b.dat {WIN}", "Upd copy error ",
        "Upd patch not applied p.pat", "Upd invalid component name ../../../escape_NEW"}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  }
  // With program "null" no restart line is logged.
  EXPECT_EQ(log.find("Upd restart"), std::string::npos);
}

TEST_F(UpdaterTest, AFirstParameterThatIsNoProcessIdEndsTheUpdaterUntouched) {
  WriteFile(docs / "UPDATER.INI", "[CONFIG]\r\nLOGFILENAME=UPDATE.LOG\r\n", 0644);
  WriteFile(tempDir / "x_new", "new", 0644);
  WriteFile(programDir / "x", "old", 0644);
  // Trailing letters, empty text, a negative number and a value too large for a process id are
  // each refused with exit 1.
  for (const char* id : {"12x", "", "-5", "99999999999999999999"}) {
    EXPECT_EQ(RunIn(programDir, VZ_UPDATER, {id, "L", "null", " ", tempDir.string(), "x_NEW"}), 1)
        << id;
  }
  // Refusal happens before any work: the component is not installed, the handoff file is not
  // consumed, and no log is started.
  EXPECT_EQ(ReadFileBytes(programDir / "x"), "old");
  EXPECT_TRUE(fs::exists(docs / "UPDATER.INI"));
  EXPECT_FALSE(fs::exists(docs / "UPDATE.LOG"));
}

}  // namespace
}  // namespace vz

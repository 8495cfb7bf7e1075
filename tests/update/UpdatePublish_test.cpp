/*
 * Exercises publishing an update directory from end to end. The companion CLI makes keys,
 * publishes the directory, and signs the control file. The engine then reads that control file
 * back, updates an older installation from a local HTTP server with signatures required, and finds
 * nothing left to update. Every rejected directory must stay byte for byte and time for time as it
 * was. Republishing skips the control file and its signature unless the control file is written
 * elsewhere.
 */
#include "update/UpdatePublish.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "common/Errors.h"
#include "common/TextFile.h"
#include "support/TestSupport.h"
#include "update/ControlValues.h"
#include "update/FileList.h"
#include "update/Profile.h"
#include "update/UpdateEngine.h"
#include "update/UpdateEngineSetup.h"
#include "update/UpdateSigning.h"
#include "update/support/LocalHttpServer.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

// Sets a file's modification time to now minus some seconds.
void Age(const fs::path& path, int seconds) {
  // Access and modification times are both set to the same instant, and a failing call stops only
  // this helper, not the calling test.
  const std::time_t t = std::time(nullptr) - seconds;
  const timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Maps each top-level entry name to its modification time, so comparing two snapshots catches any
// file that was created, removed or rewritten.
std::map<std::string, fs::file_time_type> Snapshot(const fs::path& dir) {
  std::map<std::string, fs::file_time_type> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = entry.last_write_time();
  return files;
}

class UpdatePublishTest : public ::testing::Test {
 protected:
  void SetUp() override { vz::test::ClearProxyEnvironment(); }

  // The companion's "update check" of a control file, with app as the data directory.
  test::CliResult Check(const fs::path& control) const {
    return test::RunCli({"--data-dir", app.path().string(), "update", "check", control.string()});
  }

  // Each test gets its own server and directories: bank holds the published files, app the
  // installation, temp the engine's downloads and keys the public key file.
  test::LocalHttpServer server;
  test::ScratchDir bank, app, temp, keys;
};

// The bank publishes and signs a directory with the companion; an installation whose files
// are older is updated from the server with signatures required, and afterwards the same
// control file announces no update.
TEST_F(UpdatePublishTest, PublishedDirectoryUpdatesAnInstallationUntilItIsUpToDate) {
  const fs::path out = bank / "out";
  fs::create_directory(out);
  bank.Write("out/Config.ini", "config v2");
  bank.Write("out/Help.txt", "help v2");
  fs::copy_file(VZ_UPDATER, out / "vavodozidirarer");  // a program file with version information
  // Config.ini is the newest published file, Help.txt is 60 s older and the program 120 s older,
  // while the installed files are an hour old, so every published file is newer than the
  // installation.
  Age(out / "vavodozidirarer", 120);
  Age(out / "Help.txt", 60);
  app.Write("Config.ini", "config v1");
  app.Write("vavodozidirarer", "old program");
  Age(app / "Config.ini", 3600);
  Age(app / "vavodozidirarer", 3600);

  // The keys, the control file and its signature, made as the bank's staff make them.
  const fs::path secret = bank / "bank.key";
  ASSERT_EQ(
      test::RunCli({"update", "keygen", secret.string(), (bank / "bank.pub").string()}).Status, 0);
  const test::CliResult published = test::RunCli(
      {"update", "publish", out.string(), server.Url("/upd") + "/", "--app", "vavodozidirarer"});
  ASSERT_EQ(published.Status, 0) << published.Err;
  const fs::path control = out / "update.inf";
  // Files are listed in name order, each with its URL under the base address, and the control
  // file's path comes last.
  EXPECT_EQ(published.Out,
            "file\tConfig.ini\t" + server.Url("/upd/Config.ini") + "\nfile\tHelp.txt\t" +
                server.Url("/upd/Help.txt") + "\nfile\tvavodozidirarer_new\t" +
                server.Url("/upd/vavodozidirarer_new") + "\ncontrol\t" + control.string() + "\n");
  ASSERT_EQ(test::RunCli({"update", "sign", control.string(), secret.string()}).Status, 0);
  EXPECT_EQ(Snapshot(out).size(), 5u);  // the three files, the control file, its signature

  // What the engine reads back: exactly the published entries.
  const PrefixLookup prefixes = StandardPrefixes(app.path());
  const TProfile profile = TProfile::Load(control);
  TFileList files;
  // The return value is the number of entries read, here one per published file.
  ASSERT_EQ(GetFileList(profile, prefixes, files), 3);
  const struct {
    std::string name, installed;
    bool program;
  } expected[] = {{"Config.ini", "Config.ini", false},
                  {"Help.txt", "Help.txt", false},
                  {"vavodozidirarer_new", "vavodozidirarer", true}};
  for (size_t i = 0; i < files.Items.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const TFileDescription& entry = files.Items[i];
    const fs::path file = out / expected[i].name;
    EXPECT_EQ(entry.URL, server.Url("/upd/" + expected[i].name));
    // LocalVersion names the installed file, so the program entry points at the current program
    // rather than at the "_new" download.
    EXPECT_EQ(entry.LocalVersion, ExpandPrefixes("{APP}\\" + expected[i].installed, prefixes));
    EXPECT_EQ(entry.NewSize, fs::file_size(file));
    EXPECT_EQ(entry.FileSize, entry.NewSize);
    EXPECT_EQ(entry.NewCheckSum, FileCheckSum(file));
    EXPECT_EQ(entry.Sha256, Sha256Hex(*FileSha256(file)));
    EXPECT_EQ(entry.TargetDir, expected[i].program ? "" : ExpandPrefixes("{APP}\\", prefixes));
    EXPECT_EQ(entry.NewVersion,
              expected[i].program ? VersionDotted(ReadFileVersion(VZ_UPDATER)) : "");
    EXPECT_FALSE(entry.Compressed || entry.Mandatory || entry.Hidden);
    // An empty concatenation shows that date, time and description are all empty at once.
    EXPECT_EQ(entry.NewDate + entry.NewTime + entry.Description, "");
  }
  // The newest file dates the update.
  const auto newest = FileModifiedTime(out / "Config.ini");
  // Both sides are compared in the ISO format, so the dates must agree at that format's precision.
  EXPECT_EQ(FormatDateTimeIso(ParseDateTime(profile.ReadString("update", "date"),
                                            profile.ReadString("update", "time"))),
            FormatDateTimeIso(*newest));
  EXPECT_EQ(profile.ReadString("update", "localversion"), "{APP}\\Config.ini");
  EXPECT_EQ(profile.ReadString("application", "appcomps"), "vavodozidirarer_new");
  // The first line feed directly follows a carriage return, so the control file's first line ends
  // in CRLF.
  EXPECT_EQ(ReadFileBytes(control).find('\n'), ReadFileBytes(control).find("\r\n") + 1);

  const test::CliResult before = Check(control);
  // Only the first output line is compared; before the update the control file announces a newer
  // date.
  EXPECT_EQ(before.Out.substr(0, before.Out.find('\n')), "update\tucDateNewer");

  // The server holds the directory as it is.
  for (const auto& [name, modified] : Snapshot(out))
    server.Serve("/upd/" + name, {.body = ReadFileBytes(out / name)});
  fs::copy_file(bank / "bank.pub", keys / UpdateKeysFileName);
  TUpdateEngine engine;
  SetupMainUpdateEngine(engine, app.path());
  engine.URL = server.Url("/upd/update.inf");
  engine.UseWinTempDir = false;
  engine.TempDirectory = temp.path().string();
  engine.UpdateUpdate = TUpdateUpdate::dpSilent;
  engine.UpdateKeysFile = keys / UpdateKeysFileName;
  // With a signature required, the control file must verify against the public key copied into
  // keys.
  engine.RequireSignature = true;
  // The steps run in this order. Each returns 0 on success, except CheckForUpdate, which returns
  // the check result, and GetFileList, which returns the entry count.
  ASSERT_EQ(engine.StartConnection(), 0);
  ASSERT_EQ(engine.GetUpdateControlFile(), 0);
  EXPECT_EQ(engine.CheckForUpdate(), UpdateCheckResult::ucDateNewer);
  EXPECT_EQ(engine.ProcessActions(), 0);
  EXPECT_EQ(engine.GetFileList(), 3);
  EXPECT_EQ(engine.CheckFileList(), 0);
  EXPECT_EQ(engine.Files.Items.size(), 3u);
  EXPECT_EQ(engine.DownloadFiles(), 0);
  EXPECT_EQ(engine.FinishUpdate(), 0);
  EXPECT_TRUE(engine.RestartNeeded());
  EXPECT_EQ(engine.AppName(), "vavodozidirarer");
  engine.StopConnection();
  EXPECT_EQ(ReadFileBytes(app / "Config.ini"), "config v2");
  EXPECT_EQ(ReadFileBytes(app / "Help.txt"), "help v2");
  // The program file waits for the updater, which puts it in place as the program's own.
  ASSERT_TRUE(fs::exists(temp / "vavodozidirarer_new"));
  fs::rename(temp / "vavodozidirarer_new", app / "vavodozidirarer");

  const test::CliResult after = Check(control);
  // Status 1 and no file lines mean the installation now matches the control file.
  EXPECT_EQ(after.Status, 1);
  EXPECT_EQ(after.Out.substr(0, after.Out.find('\n')), "update\tucNoUpdate");
  EXPECT_EQ(after.Out.find("file\t"), std::string::npos) << after.Out;
}

TEST_F(UpdatePublishTest, ADirectoryThatCannotBePublishedIsLeftAsItWas) {
  const std::string url = "https://bank.test/upd";
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    std::string baseUrl;
    std::vector<std::string> app;
    std::string message;
  } cases[] = {
      {"no address", {{"a.ini", "a"}}, "bank.test/upd", {}, "is not an http or https address"},
      {"prefix in the address", {{"a.ini", "a"}}, "http://{APP}/x", {}, "is not an http"},
      {"nothing to publish", {}, url, {}, "There are no files to publish"},
      {"empty file", {{"a.ini", ""}}, url, {}, "an empty download never replaces a file"},
      {"name with a blank", {{"a b.ini", "a"}}, url, {}, "cannot be published"},
      {"name with a brace", {{"{APP}.ini", "a"}}, url, {}, "cannot be published"},
      {"program file missing", {{"a.ini", "a"}}, url, {"prog"}, "is not in"},
      {"program file twice", {{"prog", "1"}, {"prog_new", "2"}}, url, {"prog"}, "Both"},
      {"file taken for a program file",
       {{"prog", "1"}, {"rog", "2"}},
       url,
       {"prog"},
       "would be taken for a program file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir;
    for (const auto& [name, bytes] : c.files)
      dir.Write(name, bytes);
    const auto before = Snapshot(dir.path());
    try {
      PublishUpdate({.Dir = dir.path(), .BaseUrl = c.baseUrl, .AppNames = c.app});
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // An error must leave no trace, not even a partly written control file.
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

TEST_F(UpdatePublishTest, PublishingAgainLeavesOutTheControlFileAndItsSignature) {
  bank.Write("Config.ini", "config");
  bank.Write("prog_new", "program");  // renamed by an earlier run
  // A stale signature from an earlier run sits beside the files to publish.
  bank.Write("update.inf.sig", "old signature");
  const fs::path elsewhere = app / "other.inf";
  const TPublishOptions options{
      .Dir = bank.path(), .BaseUrl = "http://bank.test/u", .AppNames = {"prog"}};

  const TPublishResult first = PublishUpdate(options);
  const std::string text = ReadFileBytes(bank / "update.inf");
  const TPublishResult second = PublishUpdate(options);
  // The second run lists only the two real files, leaving out the update.inf written by the first
  // run and the signature.
  ASSERT_EQ(second.Files.size(), 2u);
  EXPECT_EQ(second.Files[0].Name, "Config.ini");
  EXPECT_EQ(second.Files[1].Name, "prog_new");
  // The rewritten control file has exactly the bytes of the first run's control file.
  EXPECT_EQ(ReadFileBytes(bank / "update.inf"), text);

  // Written elsewhere, the control file of the directory is published like any other file.
  TPublishOptions other = options;
  other.ControlFile = elsewhere;
  // With the control file written elsewhere, update.inf and update.inf.sig in the directory become
  // ordinary files, giving four.
  EXPECT_EQ(PublishUpdate(other).Files.size(), 4u);
  // The first run already left out the old signature, before any update.inf existed.
  EXPECT_EQ(first.Files.size(), 2u);
}

}  // namespace
}  // namespace vz

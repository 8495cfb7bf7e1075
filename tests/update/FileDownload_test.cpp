/*
 * Drives FileDownloader against a local HTTP or HTTPS server, checking the file on disk, the
 * temporary directory and the events raised. The fixture points the temporary directory at a
 * scratch folder and records every status, log line, progress, pump and downloaded event, so each
 * test can assert exact sequences. Data lands in a temporary file that replaces the target only at
 * the end. Tests check that failures and cancels keep the old target and leave no temporary file,
 * except when the final rename itself fails.
 */
#include "update/FileDownload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "common/Errors.h"
#include "support/TestSupport.h"
#include "update/support/LocalHttpServer.h"
#include "update/support/TestCertificate.h"

namespace vz {
namespace {

namespace fs = std::filesystem;
using test::HttpReply;
using Mode = HttpReply::Mode;

// Deterministic body whose bytes vary within and between 4096-byte blocks. Byte i is letter (7i +
// i/4096) mod 26, so i=0 gives 'a' and i=1 gives 'h', and each new block shifts the pattern by
// one. A repeated or misordered block therefore shows up in the comparison.
std::string Bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  return s;
}

// Sorted names of one directory, so comparisons do not depend on iteration order.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One progress event: the position reached and the expected size.
struct Progress {
  int64_t pos, size;
  bool operator==(const Progress&) const = default;
};

class FileDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the local server may ever be reached.
    vz::test::ClearProxyEnvironment();
    // With UseWinTempDir off, TempDirectory is where temporary files go, which is what Leftovers
    // inspects.
    d.Settings.UseWinTempDir = false;
    d.Settings.TempDirectory = temp.path().string();
    // Each handler only records. OnProgressCancel and Login stay unset unless a test assigns them.
    d.Events.Status = [this](int number, const std::string& param) {
      statuses.emplace_back(number, param);
    };
    d.Events.LogLine = [this](const std::string& line) { log.push_back(line); };
    d.Events.OnFileProgress = [this](const std::string& name, int64_t pos, int64_t size) {
      progressNames.insert(name);
      progress.push_back({pos, size});
    };
    d.Events.Pump = [this] { ++pumps; };
    d.Events.OnFileDownloaded = [this](const std::string& name) { downloaded.push_back(name); };
  }

  // The target directory with a trailing slash, the form DownloadFile is given; Target names the
  // file expected inside it.
  std::string Dir() const { return dir.path().string() + "/"; }
  std::string Target(const std::string& name = "Data.ini") const { return Dir() + name; }
  // Downloads a path of the local server into Dir and returns DownloadFile's success flag.
  bool Get(const std::string& path) { return d.DownloadFile(server.Url(path), Dir()); }
  std::string Read(const fs::path& path) const { return ReadFileBytes(path); }
  // The "UPD" files left in the temporary directory.
  std::vector<std::string> Leftovers() const { return Listing(temp.path()); }

  test::LocalHttpServer server;
  test::ScratchDir dir, temp;
  FileDownloader d;
  std::vector<std::pair<int, std::string>> statuses;
  std::vector<std::string> log, downloaded;
  std::vector<Progress> progress;
  std::set<std::string> progressNames;
  // Counts Pump calls; on success there is one per progress event, and calls also come while
  // waiting for data.
  int pumps = 0;
};

// For 10000 bytes the positions are 4096, 8192 and 10000, then a repeat of 10000 when the read
// finds the end, and Pump runs once per event. On success the only status is 915 with the address,
// the old content is overwritten, and no temporary file or log line remains.
TEST_F(FileDownloadTest, ReplacesTheTargetBlockByBlockWithNoCacheRequest) {
  const std::string body = Bytes(10000);
  server.Serve("/upd/Data.ini", {.body = body});
  dir.Write("Data.ini", "old");

  ASSERT_TRUE(Get("/upd/Data.ini"));
  EXPECT_EQ(Read(Target()), body);
  // One event per 4096-byte block, then the step that finds the end.
  const std::vector<Progress> expected{
      {4096, 10000}, {8192, 10000}, {10000, 10000}, {10000, 10000}};
  EXPECT_EQ(progress, expected);
  EXPECT_EQ(pumps, 4);
  EXPECT_EQ(progressNames, std::set<std::string>{Target()});
  EXPECT_EQ(statuses,
            (std::vector<std::pair<int, std::string>>{{915, server.Url("/upd/Data.ini")}}));
  EXPECT_EQ(downloaded, std::vector<std::string>{Target()});
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(d.Cancelled());

  // The last request carries the fixed User-Agent, both no-cache headers, and no Authorization
  // since no login is set.
  const auto request = server.Requests().back();
  EXPECT_EQ(request.Header("User-Agent"), "TUpdateEngine");
  EXPECT_EQ(request.Header("Pragma"), "no-cache");
  EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(request.Header("Authorization"), "");
}

// A chunked reply has no Content-Length, so every event reports size 0. Positions still advance in
// 4096-byte steps, not in the server's 1000-byte pieces.
TEST_F(FileDownloadTest, WithoutContentLengthTheExpectedSizeIsZeroAndBlocksStayWhole) {
  const std::string body = Bytes(9000);
  server.Serve("/Data.ini", {.body = body, .mode = Mode::Chunked, .pieceSize = 1000});

  ASSERT_TRUE(Get("/Data.ini"));
  EXPECT_EQ(Read(Target()), body);
  const std::vector<Progress> expected{{4096, 0}, {8192, 0}, {9000, 0}, {9000, 0}};
  EXPECT_EQ(progress, expected);
}

TEST_F(FileDownloadTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
  // /loop redirects to itself, so the endless-redirects case never reaches a body.
  server.Serve("/loop", {.status = 302, .location = "/loop"});
  const struct {
    const char* what;
    HttpReply reply;
    int status;  // 0: none besides 915
    std::string param;
  } cases[] = {
      {"not found", {.status = 404, .body = "gone"}, 916, "404"},
      {"server error", {.status = 500, .body = "oops"}, 916, "500"},
      {"login refused", {.body = "x", .requiredAuthorization = "Basic eDp5"}, 916, "401"},
      {"endless redirects", {.status = 302, .location = "/loop"}, 916, "302"},
      {"cut short", {.body = Bytes(20000), .mode = Mode::CutShort}, 0, ""},
      {"cut before the first byte", {.body = "x", .mode = Mode::CutShort}, 0, ""},
      {"broken chunks", {.body = Bytes(20000), .mode = Mode::BrokenChunks}, 0, ""},
      {"zero bytes", {.body = ""}, 0, ""},
      {"zero bytes chunked", {.body = "", .mode = Mode::Chunked}, 0, ""},
  };
  // The old target is written once; every case must leave it untouched.
  dir.Write("Data.ini", "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    statuses.clear();
    server.Serve("/Data.ini", c.reply);
    EXPECT_FALSE(Get("/Data.ini"));
    EXPECT_EQ(Read(Target()), "old");
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(downloaded.empty());
    // Every attempt first reports 915. HTTP failures end with 916 and the code as text, while
    // broken transfers and empty bodies add no further status.
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front().first, 915);
    if (c.status != 0)
      EXPECT_EQ(statuses.back(), std::make_pair(c.status, c.param));
    else
      EXPECT_EQ(statuses.size(), 1u);
  }
  EXPECT_TRUE(log.empty());
}

// Nothing listens on port 1 of the loopback address, so the connection fails and status 917
// carries the address.
TEST_F(FileDownloadTest, NoServerAtTheAddressGivesFileNotFound) {
  const std::string address = "http://127.0.0.1:1/Data.ini";
  EXPECT_FALSE(d.DownloadFile(address, Dir()));
  EXPECT_EQ(statuses.back(), std::make_pair(917, address));
  EXPECT_TRUE(Leftovers().empty());
}

// With StallSeconds at 1, a server that never answers is abandoned and reported with 917, like an
// unreachable one.
TEST_F(FileDownloadTest, ASilentServerIsGivenUp) {
  server.Serve("/Data.ini", {.mode = Mode::Stall});
  d.Settings.StallSeconds = 1;
  EXPECT_FALSE(Get("/Data.ini"));
  EXPECT_EQ(statuses.back(), std::make_pair(917, server.Url("/Data.ini")));
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_TRUE(Leftovers().empty());
}

// The 3000-byte pieces still give 4096-byte progress steps. The handler cancels once three events
// are recorded, so the last position is 3 * 4096 = 12288, status 964 follows, and Cancelled stays
// true.
TEST_F(FileDownloadTest, CancelInTheThirdBlockDiscardsWhatCame) {
  server.Serve("/Data.ini", {.body = Bytes(40000), .mode = Mode::Chunked, .pieceSize = 3000});
  dir.Write("Data.ini", "old");
  d.Events.OnProgressCancel = [this](bool& cancel) { cancel = progress.size() == 3; };

  EXPECT_FALSE(Get("/Data.ini"));
  EXPECT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress.back().pos, 3 * 4096);
  EXPECT_EQ(statuses.back().first, 964);
  EXPECT_TRUE(d.Cancelled());
  EXPECT_EQ(Read(Target()), "old");
  EXPECT_TRUE(Leftovers().empty());

  // The next download that gets an answer clears the mark.
  d.Events.OnProgressCancel = nullptr;
  EXPECT_TRUE(Get("/Data.ini"));
  EXPECT_FALSE(d.Cancelled());
}

// OnProgressCancel is polled while waiting even when no data arrives. The third poll cancels, no
// progress event occurs, and Pump has run at least once per poll.
TEST_F(FileDownloadTest, CancelWorksWhileTheServerSendsNothing) {
  server.Serve("/Data.ini", {.mode = Mode::Stall});
  int polls = 0;
  d.Events.OnProgressCancel = [&](bool& cancel) { cancel = ++polls == 3; };

  EXPECT_FALSE(Get("/Data.ini"));
  EXPECT_EQ(polls, 3);
  EXPECT_GE(pumps, 3);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(statuses.back().first, 964);
  EXPECT_TRUE(d.Cancelled());
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_TRUE(Leftovers().empty());
}

// An owner-read-only target does not block the replacement.
TEST_F(FileDownloadTest, AReadOnlyTargetIsReplaced) {
  server.Serve("/Data.ini", {.body = "new"});
  fs::permissions(dir.Write("Data.ini", "old"), fs::perms::owner_read);
  EXPECT_TRUE(Get("/Data.ini"));
  EXPECT_EQ(Read(Target()), "new");
}

// A directory at the target path makes the final rename fail. DownloadFile returns false, the data
// stays in one UPD-prefixed file in the temporary directory, and the log names both paths.
TEST_F(FileDownloadTest, ATargetThatCannotBeReplacedKeepsTheDataInTheTemporaryFile) {
  server.Serve("/Data.ini", {.body = "new"});
  fs::create_directory(Target());  // in the way, as a locked file would be

  EXPECT_FALSE(Get("/Data.ini"));
  EXPECT_TRUE(fs::is_directory(Target()));
  const auto left = Leftovers();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("UPD", 0), 0u);
  EXPECT_EQ(Read(temp.path() / left[0]), "new");
  EXPECT_EQ(log, std::vector<std::string>{"Unable to rename file " +
                                          (temp.path() / left[0]).string() + " to " + Target()});
  EXPECT_TRUE(downloaded.empty());
}

// Addresses ending in "/", "/.." or "/." give no usable file name. Each attempt fails at the
// rename with one log line, keeps the inner folder empty and writes nothing beside it.
TEST_F(FileDownloadTest, ANameThatIsNoFileNameNeverWritesOutsideTheDirectory) {
  server.Serve("/files/", {.body = "listing"});
  server.Serve("/", {.body = "root"});
  // The download directory sits inside a folder of its own, so that nothing can land beside it.
  const fs::path inner = dir / "in";
  fs::create_directory(inner);
  for (const char* path : {"/files/", "/files/..", "/files/."}) {
    SCOPED_TRACE(path);
    log.clear();
    EXPECT_FALSE(d.DownloadFile(server.Url(path), inner.string() + "/"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Unable to rename file ", 0), 0u);
    EXPECT_TRUE(fs::is_empty(inner));
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"in"});
  }
  EXPECT_EQ(Leftovers().size(), 3u);  // the data stays in its temporary files
  EXPECT_TRUE(downloaded.empty());
}

// After the 302 the file is saved under the name from the requested address, not the redirect
// target's name.
TEST_F(FileDownloadTest, ARedirectIsFollowedAndTheAskedForNameKept) {
  server.Serve("/old/Data.ini", {.status = 302, .body = "see other", .location = "/new/Other.ini"});
  server.Serve("/new/Other.ini", {.body = "moved"});
  EXPECT_TRUE(Get("/old/Data.ini"));
  EXPECT_EQ(Read(Target()), "moved");
  EXPECT_FALSE(fs::exists(Target("Other.ini")));
}

TEST_F(FileDownloadTest, ServerLogin) {
  // "user:pa55" in Base64.
  const std::string authorization = "Basic dXNlcjpwYTU1";
  server.Serve("/Data.ini", {.body = "secret", .requiredAuthorization = authorization});
  std::vector<std::string> titles;
  // Installs a Login handler that records the title it is shown, fills fixed credentials and
  // returns ok to accept or refuse.
  auto answer = [&](bool ok) {
    d.Events.Login = [&titles, ok](const std::string& title, std::string& user,
                                   std::string& password) {
      titles.push_back(title);
      user = "user";
      password = "pa55";
      return ok;
    };
  };
  // The title the Login handler is expected to receive: host and port of the local server.
  const std::string title = "Connect to 127.0.0.1:" + std::to_string(server.Port());

  // Given in the settings: sent with the first request.
  d.Settings.UserID = "user";
  d.Settings.Password = "pa55";
  EXPECT_TRUE(Get("/Data.ini"));
  EXPECT_EQ(server.Requests().back().Header("Authorization"), authorization);

  // Asked for after a 401.
  d.Settings = {.Authenticate = TAuthenticate::waAuto,
                .UseWinTempDir = false,
                .TempDirectory = temp.path().string()};
  answer(true);
  EXPECT_TRUE(Get("/Data.ini"));
  EXPECT_EQ(titles, std::vector<std::string>{title});

  // Asked for before the request; cancelled.
  d.Settings = {.Authenticate = TAuthenticate::waAlways,
                .UseWinTempDir = false,
                .TempDirectory = temp.path().string()};
  // With waAlways the prompt comes before any request, so refusing it sends nothing. The request
  // count stays the same, the status is 956, and titles grows to two.
  const size_t requestsBefore = server.Requests().size();
  answer(false);
  EXPECT_FALSE(Get("/Data.ini"));
  EXPECT_EQ(statuses.back().first, 956);
  EXPECT_EQ(server.Requests().size(), requestsBefore);
  EXPECT_EQ(titles.size(), 2u);
}

// The proxy is the same local server, so it receives the full address as the request target, with
// the proxy login in Proxy-Authorization.
TEST_F(FileDownloadTest, ThroughAProxyWithItsOwnLogin) {
  server.Serve("/Data.ini", {.body = "via proxy"});
  d.Settings.Proxy = "127.0.0.1:" + std::to_string(server.Port());
  d.Settings.ProxyUserID = "pu";
  d.Settings.ProxyPassword = "pp";
  EXPECT_TRUE(d.DownloadFile("http://updates.invalid/Data.ini", Dir()));
  EXPECT_EQ(Read(Target()), "via proxy");
  const auto request = server.Requests().back();
  EXPECT_EQ(request.target, "http://updates.invalid/Data.ini");
  EXPECT_EQ(request.Header("Proxy-Authorization"), "Basic cHU6cHA=");
  EXPECT_EQ(request.Header("Authorization"), "");  // the proxy login never goes to the server
}

// A self-signed certificate served by a second local server, used to test which HTTPS connections
// are accepted.
TEST_F(FileDownloadTest, HttpsTrustsOnlyVerifiedServers) {
  test::ScratchDir certDir;
  const auto cert = test::MakeSelfSignedCertificate(certDir.path());
  test::LocalHttpServer https(cert.certificate.string(), cert.key.string());
  https.Serve("/Data.ini", {.body = "over tls"});
  const std::string address = https.Url("/Data.ini");
  const std::string otherName = "https://localhost:" + std::to_string(https.Port()) + "/Data.ini";

  // The system's certificate store does not know the test certificate.
  EXPECT_FALSE(d.DownloadFile(address, Dir()));
  EXPECT_EQ(statuses.back(), std::make_pair(917, address));
  // Trusted, but for another name than the address's.
  d.Settings.CaFile = cert.certificate.string();
  EXPECT_FALSE(d.DownloadFile(otherName, Dir()));
  EXPECT_EQ(statuses.back(), std::make_pair(917, otherName));
  EXPECT_FALSE(fs::exists(Target()));

  EXPECT_TRUE(d.DownloadFile(address, Dir()));
  EXPECT_EQ(Read(Target()), "over tls");
  EXPECT_TRUE(Leftovers().empty());
}

// DownloadTextFile splits on CRLF, lone CR and lone LF, keeps empty lines, and removes its
// temporary file. A 404 gives no value.
TEST_F(FileDownloadTest, TextFileLinesAndTheFileRemoved) {
  server.Serve("/news.txt", {.body = "one\r\ntwo\rthree\n\nfour"});
  const auto lines = d.DownloadTextFile(server.Url("/news.txt"));
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three", "", "four"}));
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(d.DownloadTextFile(server.Url("/missing.txt")).has_value());
}

// A temporary directory that does not exist makes the download throw Error rather than return
// false, and the target is not created.
TEST_F(FileDownloadTest, ATemporaryDirectoryThatCannotBeWrittenRaisesAnError) {
  server.Serve("/Data.ini", {.body = "new"});
  d.Settings.TempDirectory = (temp.path() / "missing").string();
  EXPECT_THROW(Get("/Data.ini"), Error);
  EXPECT_FALSE(fs::exists(Target()));
}

// Runs only when /dev/shm is on a different device from the scratch directory, so the final move
// must cross file systems. The file must arrive whole, the temporary copy must be gone, and
// nothing else may appear beside the target.
TEST_F(FileDownloadTest, TemporaryDirectoryOnAnotherFileSystem) {
  struct stat shmInfo = {}, dirInfo = {};
  if (::stat("/dev/shm", &shmInfo) != 0 || ::stat(dir.path().c_str(), &dirInfo) != 0 ||
      shmInfo.st_dev == dirInfo.st_dev)
    GTEST_SKIP() << "no second file system at hand";
  // Named by process id so concurrent runs do not share the folder.
  const fs::path shm = fs::path("/dev/shm") / ("vz-dl-" + std::to_string(::getpid()));
  fs::create_directories(shm);
  d.Settings.TempDirectory = shm.string();
  const std::string body = Bytes(50000);
  server.Serve("/Data.ini", {.body = body});
  dir.Write("Data.ini", "old");

  EXPECT_TRUE(Get("/Data.ini"));
  EXPECT_EQ(Read(Target()), body);
  EXPECT_TRUE(fs::is_empty(shm));
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Data.ini"});
  fs::remove_all(shm);
}

// Once a download is on HTTPS, a redirect may not take it back to plain HTTP, whether the
// address was https itself or an http address redirected to HTTPS first; HTTPS to HTTPS and
// HTTP to HTTPS are followed.
TEST_F(FileDownloadTest, RedirectFromHttpsToHttpIsRefused) {
  test::ScratchDir certDir;
  const auto cert = test::MakeSelfSignedCertificate(certDir.path());
  test::LocalHttpServer https(cert.certificate.string(), cert.key.string());
  d.Settings.CaFile = cert.certificate.string();
  server.Serve("/plain/Data.ini", {.body = "from plain http"});
  https.Serve("/secure/Data.ini", {.body = "from https"});
  https.Serve("/down/Data.ini", {.status = 302, .location = server.Url("/plain/Data.ini")});
  https.Serve("/up/Data.ini", {.status = 301, .location = https.Url("/secure/Data.ini")});
  server.Serve("/tohttps/Data.ini", {.status = 302, .location = https.Url("/down/Data.ini")});
  server.Serve("/ok/Data.ini", {.status = 302, .location = https.Url("/secure/Data.ini")});

  // The first address goes from HTTPS straight to HTTP; the second goes from HTTP to HTTPS, then
  // down. Both fail with 917 for the address first given.
  for (const std::string& address :
       {https.Url("/down/Data.ini"), server.Url("/tohttps/Data.ini")}) {
    SCOPED_TRACE(address);
    statuses.clear();
    EXPECT_FALSE(d.DownloadFile(address, Dir()));
    EXPECT_EQ(statuses.back(), std::make_pair(917, address));
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_TRUE(Leftovers().empty());
  }
  // The plain server never received the downgraded request, so each redirect was refused before
  // being sent.
  for (const auto& request : server.Requests())
    EXPECT_NE(request.target, "/plain/Data.ini");

  for (const std::string& address : {https.Url("/up/Data.ini"), server.Url("/ok/Data.ini")}) {
    SCOPED_TRACE(address);
    // Removing the target first makes each read prove a fresh download.
    fs::remove(Target());
    EXPECT_TRUE(d.DownloadFile(address, Dir()));
    EXPECT_EQ(Read(Target()), "from https");
  }
}

}  // namespace
}  // namespace vz

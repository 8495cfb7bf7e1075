/*
 * Tests the file helpers by what they leave on disk in a scratch folder. ReplaceFileContent is
 * checked for its handling of links, file modes, the longest name, targets that are not regular
 * files and its no-replace flag. StagedFile is checked for cleanup when a signal ends the program,
 * ReadWholeFile for its type and size checks, and IsSameFile for comparing files by identity. Most
 * tests count the folder's entries afterwards to show no temporary file was left behind. Results
 * are errno-style codes: 0 means success, and NotRegularFile marks a target that is no regular
 * file.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/TextFile.h"
#include "platform/StagedFile.h"
#include "support/TestSupport.h"

namespace vz::platform {
namespace {

namespace fs = std::filesystem;

// Counts only the folder's direct entries, without recursing; a link counts as one entry and is
// not followed.
size_t EntryCount(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps the permission, set-user-ID, set-group-ID and sticky bits and drops the file-type bits,
  // so results compare directly with octal values such as 0640.
  return st.st_mode & 07777;
}

TEST(ReplaceFileContent, NeverWritesThroughALinkPlantedAsTheTemporaryFile) {
  test::ScratchDir dir;
  const auto victim = dir.Write("victim", "precious");
  const fs::path target = dir / "Data.ini";
  // Where a predictable temporary name would be: a link to a file the saver must not touch.
  fs::create_symlink(victim, dir / ("Data.ini.tmp" + std::to_string(::getpid())));

  // The target does not exist yet, so the call has to create it.
  ASSERT_EQ(ReplaceFileContent(target, "new"), 0);
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(ReadFileBytes(victim), "precious");
  EXPECT_EQ(EntryCount(dir.path()), 3u);  // victim, the link, the target: no leftover
}

TEST(ReplaceFileContent, ModesComeFromTheUmaskOrTheOldFileWithoutSpecialBits) {
  test::ScratchDir dir;
  // A new file under umask 027 is expected to get 0640, which is 0666 with the 027 bits cleared.
  const mode_t old = ::umask(027);
  EXPECT_EQ(ReplaceFileContent(dir / "new.txt", "x"), 0);
  EXPECT_EQ(ModeOf(dir / "new.txt"), 0640u);

  const auto replaced = dir.Write("old.txt", "old");
  // 06755 is 0755 plus the set-user-ID and set-group-ID bits; only the 0755 part is expected to
  // survive the replacement.
  ASSERT_EQ(::chmod(replaced.c_str(), 06755), 0);
  EXPECT_EQ(ReplaceFileContent(replaced, "new"), 0);
  EXPECT_EQ(ModeOf(replaced), 0755u);  // rwx kept, set-user-ID and set-group-ID dropped
  ::umask(old);
}

TEST(ReplaceFileContent, ATargetNameOfTheLongestLengthWorks) {
  test::ScratchDir dir;
  // 255 bytes is the usual per-component limit, so any temporary name made by adding to this one
  // would be too long; the second call shows that replacing it still works and leaves one entry.
  const fs::path target = dir / std::string(255, 'n');
  EXPECT_EQ(ReplaceFileContent(target, "one"), 0);
  EXPECT_EQ(ReplaceFileContent(target, "two"), 0);
  EXPECT_EQ(ReadFileBytes(target), "two");
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(ReplaceFileContent, WritesThroughALinkAndKeepsIt) {
  test::ScratchDir dir;
  fs::create_directory(dir / "real");
  const auto real = dir.Write("real/Payee.ini", "old");
  fs::create_symlink("real/Payee.ini", dir / "link.ini");  // relative to the link's folder
  // A link whose target does not exist: the call creates the named file and keeps the link.
  fs::create_symlink("real/new.ini", dir / "dangling.ini");

  ASSERT_EQ(ReplaceFileContent(dir / "link.ini", "new"), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(ReadFileBytes(real), "new");
  ASSERT_EQ(ReplaceFileContent(dir / "dangling.ini", "made"), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.ini"));
  EXPECT_EQ(ReadFileBytes(dir / "real" / "new.ini"), "made");
}

TEST(ReplaceFileContent, RefusesWhatIsNoRegularFile) {
  test::ScratchDir dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir / "null-link");
  // A directory is reported as EISDIR, while other kinds that are not regular files, including a
  // device reached through a link, are reported as NotRegularFile.
  const struct {
    fs::path target;
    int err;
  } cases[] = {
      {dir / "folder", EISDIR},
      {dir / "fifo", NotRegularFile},
      {"/dev/null", NotRegularFile},
      {dir / "null-link", NotRegularFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(ReplaceFileContent(c.target, "x"), c.err);
  }
  // The FIFO is still a FIFO, so nothing was put in its place.
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  // The folder, the FIFO and the link: no temporary files are left over.
  EXPECT_EQ(EntryCount(dir.path()), 3u);
}

TEST(ReplaceFileContent, WithoutReplaceAnExistingFileStays) {
  test::ScratchDir dir;
  const auto existing = dir.Write("out.txt", "first");
  // Passing false forbids replacing, so an existing target gives EEXIST and keeps its bytes.
  EXPECT_EQ(ReplaceFileContent(existing, "second", false), EEXIST);
  EXPECT_EQ(ReadFileBytes(existing), "first");
  EXPECT_EQ(ReplaceFileContent(dir / "fresh.txt", "new", false), 0);
  EXPECT_EQ(ReadFileBytes(dir / "fresh.txt"), "new");
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

TEST(StagedFile, ASignalThatEndsTheProgramRemovesTheTemporaryFile) {
  test::ScratchDir dir;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The signal's default action ends only the forked child, and the parent checks how the child
    // ended. Exit code 3 marks a setup failure, which makes WIFSIGNALED fail.
    pid_t child = ::fork();
    if (child == 0) {
      StagedFile staged;
      if (staged.Open(dir / "Payee.ini") != 0 || ::write(staged.fd(), "half", 4) != 4) {
        ::_exit(3);
      }
      ::raise(signal);
      ::_exit(4);  // not reached: the signal ends the program
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    // The child died holding a staged temporary file in the shared folder, yet the folder is empty
    // after each of the three signals.
    EXPECT_EQ(EntryCount(dir.path()), 0u);
  }
}

TEST(ReadWholeFile, ReadsOnlyRegularFilesWithinTheCap) {
  test::ScratchDir dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer: opening must not wait
  const auto ten = dir.Write("ten", "0123456789");
  const struct {
    fs::path path;
    size_t cap;
    int err;
  } cases[] = {
      {dir / "folder", 100, EISDIR},
      {dir / "fifo", 100, NotRegularFile},
      {"/dev/zero", 100, NotRegularFile},
      {ten, 9, EFBIG},
      {ten, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starting from "stale" shows that the output is cleared on failure and replaced on success.
    std::string bytes = "stale";
    EXPECT_EQ(ReadWholeFile(c.path, bytes, c.cap), c.err);
    EXPECT_EQ(bytes, c.err == 0 ? "0123456789" : "");
  }
}

TEST(IsSameFile, ComparesTheFileNotTheName) {
  test::ScratchDir dir;
  const auto input = dir.Write("in.txt", "x");
  const auto other = dir.Write("other.txt", "x");
  fs::create_hard_link(input, dir / "hard.txt");
  fs::create_symlink("in.txt", dir / "soft.txt");
  const struct {
    fs::path b;
    bool same;
  } cases[] = {
      {dir / "hard.txt", true}, {dir / "soft.txt", true},     {dir / "." / "in.txt", true},
      {other, false},           {dir / "missing.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.b);
    // Starting with the opposite value shows that the call really writes the answer.
    bool same = !c.same;
    EXPECT_EQ(IsSameFile(input, c.b, same), 0);
    EXPECT_EQ(same, c.same);
  }
}

}  // namespace
}  // namespace vz::platform

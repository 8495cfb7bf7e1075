/*
 * Tests MoveIntoPlace and CreateUniqueFile in a scratch folder. A move replaces even a read-only
 * target. A failed move returns an errno-style code and leaves both source and target as they
 * were. A move from another file system ends with only the target in the folder. Two
 * CreateUniqueFile calls give distinct names with the prefix, plus open descriptors that the test
 * closes.
 */
#include "platform/MoveIntoPlace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "common/TextFile.h"
#include "support/TestSupport.h"

namespace vz::platform {
namespace {

namespace fs = std::filesystem;

TEST(MoveIntoPlace, ReplacesAReadOnlyTargetInOneStep) {
  test::ScratchDir dir;
  const auto source = dir.Write("new.tmp", "new");
  const auto target = dir.Write("Data.ini", "old");
  // The move still succeeds, since replacing a name depends on write permission for the folder
  // rather than for the file.
  fs::permissions(target, fs::perms::owner_read);

  EXPECT_EQ(MoveIntoPlace(source, target), 0);
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_FALSE(fs::exists(source));
}

TEST(MoveIntoPlace, AFailureLeavesSourceAndTarget) {
  test::ScratchDir dir;
  const auto source = dir.Write("new.tmp", "new");
  fs::create_directory(dir / "Busy");
  const struct {
    const char* what;
    fs::path target;
    int err;
  } cases[] = {
      {"a directory in the way", dir / "Busy", EISDIR},
      {"no such directory", dir / "missing" / "Data.ini", ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MoveIntoPlace(source, c.target), c.err);
    EXPECT_EQ(ReadFileBytes(source), "new");
  }
  // The directory in the way is still empty, so the source was not moved into it.
  EXPECT_TRUE(fs::is_empty(dir / "Busy"));
}

TEST(MoveIntoPlace, AcrossFileSystemsCopiesBesideTheTargetAndRenames) {
  test::ScratchDir dir;
  struct stat shm = {}, scratch = {};
  // Different device IDs show that /dev/shm and the scratch folder are on different file systems;
  // the test is skipped when they are not.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.path().c_str(), &scratch) != 0 ||
      shm.st_dev == scratch.st_dev)
    GTEST_SKIP() << "no second file system at hand";
  // The process ID in the name keeps parallel runs from colliding in the shared /dev/shm.
  const fs::path source = fs::path("/dev/shm") / ("vz-move-" + std::to_string(::getpid()));
  const std::string bytes(300000, 'x');
  std::ofstream(source, std::ios::binary) << bytes;
  const auto target = dir.Write("Data.ini", "old");

  EXPECT_EQ(MoveIntoPlace(source, target), 0);
  EXPECT_EQ(ReadFileBytes(target), bytes);
  EXPECT_FALSE(fs::exists(source));
  // Only Data.ini is left: the copy placed beside the target was renamed over it, with nothing
  // stray remaining.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(CreateUniqueFile, MakesANewFileWithThePrefixEachTime) {
  test::ScratchDir dir;
  fs::path first, second;
  int fd1 = -1, fd2 = -1;
  ASSERT_EQ(CreateUniqueFile(dir.path(), "UPD", first, fd1), 0);
  ASSERT_EQ(CreateUniqueFile(dir.path(), "UPD", second, fd2), 0);
  ::close(fd1);
  ::close(fd2);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), dir.path());
  // rfind with a start position of 0 only matches at the front, so this checks that the name
  // starts with "UPD".
  EXPECT_EQ(first.filename().string().rfind("UPD", 0), 0u);
  EXPECT_EQ(CreateUniqueFile(dir / "missing", "UPD", first, fd1), ENOENT);
  // fd1 still held a closed descriptor's number, so -1 shows that the failing call resets it.
  EXPECT_EQ(fd1, -1);
}

}  // namespace
}  // namespace vz::platform

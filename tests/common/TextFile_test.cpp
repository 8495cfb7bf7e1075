/*
 * Tests the line-based text file layer. SplitLines breaks bytes at CR LF, LF or a lone CR and
 * stops at a zero byte. ReadLines raises an Error naming the file it cannot open. WriteLines ends
 * every line with CR LF, keeps bytes unchanged and leaves the old content when writing fails.
 */
#include "common/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using Lines = std::vector<std::string>;

// A final line end adds no empty line. In "a\r\r\n" the lone CR ends "a" and the CR LF ends an
// empty line. The zero byte drops "c" and "d".
TEST(TextFileRead, LineEndsEmptyLinesAndZeroByte) {
  const std::pair<std::string, Lines> cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"", {}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"\xB9\xA4\xFF\r\n", {"\xB9\xA4\xFF"}},
  };
  for (const auto& [text, lines] : cases) {
    EXPECT_EQ(SplitLines(text), lines);
  }
}

TEST(TextFileRead, MissingFileRaisesCannotOpen) {
  test::ScratchDir dir;
  try {
    ReadLines(dir / "missing.ini");
    FAIL();
  } catch (const Error& e) {
    std::string expected =
        "Cannot open file \"" + (dir / "missing.ini").string() + "\". " + SystemReason(ENOENT);
    EXPECT_EQ(e.what(), expected);
  }
}

// An empty list writes an empty file, not a lone CR LF.
TEST(TextFileWrite, CrLfAfterEveryLineAndBytesUnchanged) {
  test::ScratchDir dir;
  auto file = dir / "out.txt";
  WriteLines(file, {"\xB9\xA4\xD7\xCA|1|", "", "\xFF"});
  EXPECT_EQ(ReadFileBytes(file), "\xB9\xA4\xD7\xCA|1|\r\n\r\n\xFF\r\n");
  WriteLines(file, {});
  EXPECT_EQ(ReadFileBytes(file), "");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TextFileWrite, FailureKeepsOldContentAndRaisesCannotCreate) {
  test::ScratchDir dir;
  auto readOnly = dir.Write("ro.txt", "old\r\n");
  // Without write permission WriteLines must throw, and the file must keep its old bytes.
  std::filesystem::permissions(
      readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_THROW(WriteLines(readOnly, {"new"}), Error);
  EXPECT_EQ(ReadFileBytes(readOnly), "old\r\n");

  auto inMissingDir = dir / "no" / "such.txt";
  try {
    WriteLines(inMissingDir, {"x"});
    FAIL();
  } catch (const Error& e) {
    // Only the prefix is checked, since the system's reason text follows it.
    EXPECT_EQ(
        std::string(e.what()).rfind("Cannot create file \"" + inMissingDir.string() + "\". ", 0),
        0u);
  }
}

}  // namespace
}  // namespace vz

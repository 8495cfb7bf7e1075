#include "common/UtilLib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

TEST(DigitForms, NoSeparatorsNoLeadingZeros) {
  EXPECT_EQ(DateDigits({2026, 3, 5, 0, 0, 0}), "202635");
  EXPECT_EQ(DateDigits({2026, 11, 12, 0, 0, 0}), "20261112");
  EXPECT_EQ(DateDigits({2027, 1, 1, 0, 0, 0}), "202711");
  EXPECT_EQ(TimeDigits({0, 0, 0, 9, 5, 7}), "957");
  EXPECT_EQ(TimeDigits({0, 0, 0, 14, 30, 0}), "14300");
  EXPECT_EQ(TimeDigits({0, 0, 0, 0, 0, 0}), "000");
}

TEST(StrToStrings, KeepEmptyFlagAndRemainder) {
  struct Case {
    const char* text;
    const char* sep;
    bool keep;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a||b|", "|", true, {"a", "", "b"}},
      {"a||b", "|", true, {"a", "", "b"}},
      {"a||b|", "|", false, {"a", "b"}},
      {"", "|", true, {}},
      {"|", "|", true, {""}},
      {",x", ",", false, {"x"}},
      {" a + b ", "+", false, {" a ", " b "}},
      {"\x81|a|", "|", true, {"\x81|a"}},  // 0x81 0x7C is one character
  };
  for (const auto& c : cases) {
    std::vector<std::string> target{"left over"};
    StrToStrings(c.text, c.sep, target, c.keep);
    EXPECT_EQ(target, c.pieces) << c.text;
  }
}

TEST(EnsureFile, CreatesOnlyWhenAskedAndNeverTouchesAnExistingFile) {
  test::ScratchDir dir;
  EnsureFile(dir / "a.ini", false);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.ini"));
  EnsureFile(dir / "a.ini", true);
  EXPECT_EQ(std::filesystem::file_size(dir / "a.ini"), 0u);

  auto existing = dir.Write("b.ini", "keep\r\n");
  auto before = std::filesystem::last_write_time(existing);
  EnsureFile(existing, true);
  EXPECT_EQ(ReadFileBytes(existing), "keep\r\n");
  EXPECT_EQ(std::filesystem::last_write_time(existing), before);

  // The reason it cannot be made is the error, not the missing file the next read would find.
  const std::filesystem::path unmakeable = dir / "b.ini" / "c.ini";
  try {
    EnsureFile(unmakeable, true);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + unmakeable.string() + "\". Not a directory");
  }
}

// The test's own directory is writable, so it is the program directory for data as well.
TEST(GetAppDir, IsTheExecutablesDirectoryWhateverTheWorkingDirectory) {
  auto first = GetAppDir();
  EXPECT_EQ(first, GetProgramDir());
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path("/");
  EXPECT_EQ(GetAppDir(), first);
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::exists(first / "test_common"));
}

}  // namespace
}  // namespace vz

namespace vz {
namespace {

TEST(StrToStrings, LongLineOfSeparatorsSplitsInOnePass) {
  // Each search starts where the last piece ended; a rescan from the line's start would make
  // this quadratic and take minutes.
  std::string line(2'000'000, '|');
  std::vector<std::string> pieces;
  StrToStrings(line, "|", pieces, true);
  EXPECT_EQ(pieces.size(), line.size());
}

}  // namespace
}  // namespace vz

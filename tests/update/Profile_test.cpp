/*
 * Tests for TProfile, which parses profile text once with Parse (or a file with Load) and then
 * answers ReadString, ReadInteger, ReadFlag, HasSection and SectionNames. Each test parses an
 * inline text and compares what the lookups return, so the expectations spell out the parsing
 * rules: which lines count, how section and key names match, and how values are trimmed, unquoted,
 * cut and converted.
 */
#include "update/Profile.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Errors.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

TEST(Profile, ReadsValuesByTheProfileRules) {
  // The text mixes CRLF, LF and a bare CR after "single='x'"; "unbalanced" reads as its own key
  // only because a lone CR also ends a line.
  const std::string text =
      "; comment line\r\n"
      "orphan=before any section\r\n"
      "[FILES]\r\n"
      "COUNT=2\r\n"
      "count=3\r\n"  // the first occurrence counts
      "  [ Update ]  \n"
      "descr =  \"  quoted text \" \n"
      "single='x'\r"
      "unbalanced=\"x'\n"
      "onequote=\"\n"
      "eq=a=b\n"
      "empty=\n" +
      std::string("nul=ab\0cd\n", 10) + "gbk=" + G("工资数据") +
      "\n"
      "noequals\n"
      "=novalue\n"
      "[update]\n"  // a second section of the same name is not read
      "later=1\n"
      "descr=second\n";
  const TProfile profile = TProfile::Parse(text);
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"files", "count", "2"},
      {"Files", "Count", "2"},
      {"update", "descr", "  quoted text "},
      {"UPDATE", "single", "x"},
      {"update", "unbalanced", "\"x'"},
      {"update", "onequote", "\""},
      {"update", "eq", "a=b"},
      {"update", "empty", ""},
      {"update", "nul", "ab"},
      {"update", "gbk", G("工资数据")},
      {"update", "later", "default"},
      {"update", "noequals", "default"},
      {"update", "orphan", "default"},
      {"missing", "descr", "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(profile.ReadString(c.section, c.key, "default"), c.value);
  }
  EXPECT_TRUE(profile.HasSection("files"));
  // SectionNames keeps the first spelling of each section, with the blanks around and inside the
  // brackets removed, and does not list the repeated "[update]".
  EXPECT_EQ(profile.SectionNames(), (std::vector<std::string>{"FILES", "Update"}));
}

TEST(Profile, SectionNamesFoldOnlyAsciiLettersOutsideDoubleByteCharacters) {
  // 0xC1 0x41 is one character whose trail byte is "A": it must not match 0xC1 0x61.
  const TProfile profile = TProfile::Parse("[\xC1\x41]\nk=1\n[\xC1\x61]\nk=2\n");
  // Each read hits its own section, so case folding left the trail byte 0x41 alone; folding it as
  // ASCII would merge the two sections, and both reads would return "1".
  EXPECT_EQ(profile.ReadString("\xC1\x41", "k"), "1");
  EXPECT_EQ(profile.ReadString("\xC1\x61", "k"), "2");
}

TEST(Profile, CutsLongValuesAt2047BytesOnACharacterBoundary) {
  const std::string ascii(3000, 'a');
  // 2046 ASCII bytes and then a double-byte character: the cut would split it.
  const std::string gbk = std::string(2046, 'b') + G("数") + "tail";
  // For "b" the 2047-byte limit would fall between the two bytes of the character at bytes 2047
  // and 2048, so the value stops after the 2046 'b's; "c" has 2049 raw bytes with its quotes and
  // still yields all 2047 'c's, so the limit counts the unquoted value.
  const TProfile profile = TProfile::Parse("[s]\na=" + ascii + "\nb=" + gbk + "\nc=\"" +
                                           std::string(2047, 'c') + "\"\n");
  EXPECT_EQ(profile.ReadString("s", "a"), std::string(2047, 'a'));
  EXPECT_EQ(profile.ReadString("s", "b"), std::string(2046, 'b'));
  EXPECT_EQ(profile.ReadString("s", "c"), std::string(2047, 'c'));
}

TEST(Profile, IntegersAndFlags) {
  const struct {
    const char* value;
    int32_t expected;  // with default 77
  } cases[] = {
      {"42", 42},
      {" -17 ", -17},
      {"+5", 5},
      {"'12'", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 77},
      {"-2147483649", 77},
      {"99999999999999999999", 77},
      {"$FF", 255},
      {"0x7fffffff", 2147483647},
      {"0X10", 16},
      {"$FFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"$100000000", 77},
      {"0x", 77},
      {"$", 77},
      {"-$1", 77},
      {"1.0", 77},
      {"1e3", 77},
      {"12abc", 77},
      {"", 77},
      {"-", 77},
      {"0", 0},
  };
  // Hex text ("$" or "0x") is taken as a 32-bit pattern, so "$FFFFFFFF" gives -1 and "0x80000000"
  // gives INT32_MIN, while decimal text must fit in int32; unparsable or out-of-range text yields
  // the default 77.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const TProfile profile = TProfile::Parse(std::string("[s]\nn=") + c.value + "\n");
    EXPECT_EQ(profile.ReadInteger("s", "n", 77), c.expected);
    // ReadFlag is true only when the value reads as the integer 1, so "$1" counts and "yes" does
    // not.
    EXPECT_EQ(profile.ReadFlag("s", "n"), c.expected == 1);
  }
  EXPECT_EQ(TProfile::Parse("[s]\n").ReadInteger("s", "n", -1), -1);
  EXPECT_TRUE(TProfile::Parse("[s]\nf=$1\n").ReadFlag("s", "f"));
  EXPECT_FALSE(TProfile::Parse("[s]\nf=yes\n").ReadFlag("s", "f"));
}

TEST(Profile, TextThatIsNoProfileHasNoSections) {
  const std::string inputs[] = {
      "",
      std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
      "just some text\nwith = signs\n",
      "[unclosed\nkey=value\n",
      std::string(1 << 21, 'x'),  // one 2 MB line
  };
  for (const auto& input : inputs) {
    // Neither a line lacking "]" nor a 2 MB line makes a section, so every lookup falls back to
    // its default.
    const TProfile profile = TProfile::Parse(input);
    EXPECT_TRUE(profile.SectionNames().empty());
    EXPECT_EQ(profile.ReadString("files", "count", "none"), "none");
  }
}

TEST(Profile, LoadReadsAFileAndReportsOneThatCannotBeRead) {
  test::ScratchDir dir;
  const auto file = dir.Write("update.inf", "[update]\r\ndescr=x\r\n");
  EXPECT_EQ(TProfile::Load(file).ReadString("update", "descr"), "x");
  try {
    TProfile::Load(dir / "missing.inf");
    FAIL() << "no error";
  } catch (const Error& e) {
    // The message quotes the path and then gives the system's error text.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + (dir / "missing.inf").string() +
                                         "\". No such file or directory");
  }
}

}  // namespace
}  // namespace vz

/*
 * Checks the value helpers used when reading update control data: brace-prefix expansion,
 * day/month/year date parsing, packed version numbers, file checksums and sizes, and backslash-n
 * line breaks. Most tests run a table of inputs through one helper and compare each result, so a
 * new edge case is one more row.
 */
#include "update/ControlValues.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

// Lookup for the prefix tests. Each name maps to a directory in a different style: no trailing
// separator, trailing slash, trailing backslash, drive root, UNC share. LOOP holds a brace of its
// own. Any other name gives an empty string, and ExpandPrefixes then leaves that brace text as
// written.
PrefixLookup TestPrefixes() {
  return [](std::string_view name) -> std::string {
    if (name == "APP")
      return "/opt/vz";
    if (name == "TMP")
      return "/tmp/";
    if (name == "DOC")
      return "C:\\Docs\\";
    if (name == "DRIVE")
      return "C:\\";
    if (name == "UNC")
      return "\\\\server\\share\\";
    if (name == "LOOP")
      return "/home/{APP}";
    return {};
  };
}

// The expected strings pin how each directory style is normalised before the rest of the text
// follows. For example, "/opt/vz" followed by "\\x.ini" becomes "/opt/vz\\.\\x.ini", while
// "C:\\Docs\\" joins "\\a.txt" with a single separator. Names match regardless of case, unknown or
// empty names and unbalanced braces stay as written, and a prefix may sit anywhere in the text.
TEST(ExpandPrefixes, ExpandsKnownNamesAndNormalisesTheirDirectories) {
  const struct {
    std::string text;
    std::string expanded;
  } cases[] = {
      {"{APP}\\x.ini", "/opt/vz\\.\\x.ini"},
      {"{app}\\x.ini", "/opt/vz\\.\\x.ini"},
      {"{Tmp}", "/tmp/\\."},
      {"{DOC}\\a.txt", "C:\\Docs\\a.txt"},
      {"{DRIVE}x", "C:\\.x"},
      {"{UNC}", "\\\\server\\share\\."},
      {"{FOO}\\x.ini", "{FOO}\\x.ini"},
      {"{WIN}\\{SYS}\\{PF}", "{WIN}\\{SYS}\\{PF}"},
      {"{{APP}\\x.ini", "{{APP}\\x.ini"},
      {"{APP}{APP}", "/opt/vz\\./opt/vz\\."},
      {"x}{APP", "x}{APP"},
      {"{}", "{}"},
      {"http://h/{APP}/a", "http://h//opt/vz\\./a"},
      // Inserted text is not scanned again: a brace in a directory name cannot loop.
      {"{LOOP}\\x", "/home/{APP}\\.\\x"},
      // A trail byte 0x7B of a double-byte character is no brace.
      {"\x81\x7B"
       "APP}",
       "\x81\x7B"
       "APP}"},
      {G("{APP}\\数据\\x"), "/opt/vz\\.\\" + G("数据") + "\\x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExpandPrefixes(c.text, TestPrefixes()), c.expanded);
  }
  // With no lookup at all, the text comes back unchanged.
  EXPECT_EQ(ExpandPrefixes("{APP}\\x", nullptr), "{APP}\\x");
}

// With the default settings a date is day/month/year, and any date that fails to parse yields the
// start value 1980-01-01; examples are 12/31, 31 February and 29 February 2009. A short year lands
// from 2000 on ("09" gives 2009, "0" gives 2000), but "0000" is rejected. The time is applied only
// when valid: "24:00", "12", "12:60" and four parts all leave midnight.
TEST(ParseDateTime, ReadsDayMonthYearAndAddsAValidTime) {
  const struct {
    const char* date;
    const char* time;
    DateTime expected;
  } cases[] = {
      {"31/12/2009", "23:30", {2009, 12, 31, 23, 30, 0}},
      {"31/12/2009", "23:30:15", {2009, 12, 31, 23, 30, 15}},
      {"1/2/2010", "", {2010, 2, 1, 0, 0, 0}},
      {" 29/02/2008 ", "7:05", {2008, 2, 29, 7, 5, 0}},
      {"5/6/09", "", {2009, 6, 5, 0, 0, 0}},
      {"12/31/2009", "", {1980, 1, 1, 0, 0, 0}},
      {"31/02/2009", "", {1980, 1, 1, 0, 0, 0}},
      {"29/02/2009", "", {1980, 1, 1, 0, 0, 0}},
      {"99/99/99999", "", {1980, 1, 1, 0, 0, 0}},
      {"1/1/0", "", {2000, 1, 1, 0, 0, 0}},
      {"1/1/0000", "", {1980, 1, 1, 0, 0, 0}},
      {"1-1-2009", "", {1980, 1, 1, 0, 0, 0}},
      {"1/1/2009/1", "", {1980, 1, 1, 0, 0, 0}},
      {"", "12:00", {1980, 1, 1, 12, 0, 0}},  // the time still goes onto the start value
      {"1/1/2009", "24:00", {2009, 1, 1, 0, 0, 0}},
      {"1/1/2009", "12", {2009, 1, 1, 0, 0, 0}},
      {"1/1/2009", "12:60", {2009, 1, 1, 0, 0, 0}},
      {"1/1/2009", "1:2:3:4", {2009, 1, 1, 0, 0, 0}},
      {"-1/1/2009", "", {1980, 1, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    EXPECT_EQ(FormatDateTimeIso(ParseDateTime(c.date, c.time)), FormatDateTimeIso(c.expected));
  }
  // Other settings: the order of the format and the separators are parameters.
  TDateSettings iso{"yyyy-mm-dd", '-', "hh.nn", '.'};
  EXPECT_EQ(FormatDateTimeIso(ParseDateTime("2009-12-31", "23.30", iso)), "2009-12-31 23:30:00");
  // Under year-first settings with other separators, a day-first date with slashes no longer
  // parses and falls back to the start value.
  EXPECT_EQ(FormatDateTimeIso(ParseDateTime("31/12/2009", "23:30", iso)), "1980-01-01 00:00:00");
}

TEST(ParseVersion, PacksUpToFourNumbers) {
  const struct {
    const char* text;
    const char* dotted;  // "none" for (-1, -1)
  } cases[] = {
      {"1.2", "1.2.0.0"},
      {"3", "3.0.0.0"},
      {"1,0,0,7", "1.0.0.7"},
      {"1,2,3,4", "1.2.3.4"},
      {"1, 2, 3, 4", "1.2.3.4"},
      {"2.5.1", "2.5.1.0"},
      {"1,2.3", "1.0.0.0"},  // commas win; "2.3" is no number
      {"abc", "none"},
      {"", "none"},
      {"1.2.3.4.5", "1.2.65535.65535"},  // the fourth part "4.5" is no number: LS stays -1
      {"1.2.3.x", "1.2.65535.65535"},
      {"65536.1", "0.1.0.0"},
      {"65536", "0.0.0.0"},
      {"-1", "65535.0.0.0"},
      {"1..2", "1.0.2.0"},
      {"x.5", "0.5.0.0"},
      {"1.x.3", "1.0.3.0"},
      {"99999999999.1", "0.1.0.0"},
      {"65535.65535.65535.65535", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TVersion version = ParseVersion(c.text);
    EXPECT_EQ(version.IsVersion() ? VersionDotted(version) : "none", std::string(c.dotted));
  }
  EXPECT_EQ(VersionDotted(TVersion{}), "65535.65535.65535.65535");
  EXPECT_EQ(ParseVersion("1.2.3.4"), (TVersion{0x00010002, 0x00030004}));
}

// The plain sum starts at -1 and adds each byte unsigned: "abc" gives -1 + 97 + 98 + 99 = 293.
// 10000 bytes of 0xFF give -1 + 2550000, wrapped to 32 bits. An empty file, a missing path, a
// directory or an endless device returns -1, while a missing file in the CRC variant gives 0.
TEST(FileCheckSum, SumsTheBytesOrTheCrcVariant) {
  test::ScratchDir dir;
  const auto abc = dir.Write("abc", "abc");
  const auto empty = dir.Write("empty", "");
  std::string big(10000, '\xFF');  // several blocks, a short last one
  const auto large = dir.Write("large", big);
  EXPECT_EQ(FileCheckSum(abc), 293);
  EXPECT_EQ(FileCheckSum(abc, true), 1821220161);
  EXPECT_EQ(FileCheckSum(empty), -1);
  EXPECT_EQ(FileCheckSum(dir / "missing"), -1);
  EXPECT_EQ(FileCheckSum(dir / "missing", true), 0);
  EXPECT_EQ(FileCheckSum(dir.path()), -1);   // a directory is no file to sum
  EXPECT_EQ(FileCheckSum("/dev/zero"), -1);  // nor a device that never ends
  EXPECT_EQ(FileCheckSum(large), static_cast<int32_t>(0xFFFFFFFFu + 10000u * 255u));
  EXPECT_EQ(LocalFileSize(large), 10000);
  EXPECT_EQ(LocalFileSize(empty), 0);
  EXPECT_EQ(LocalFileSize(dir / "missing"), -1);
}

// Only a lowercase backslash-n pair turns into a carriage return; "\\N", "\\t" and a trailing lone
// backslash are kept.
TEST(ConvertLineBreaks, TurnsBackslashNIntoACarriageReturn) {
  EXPECT_EQ(ConvertLineBreaks("first\\nsecond"), "first\rsecond");
  EXPECT_EQ(ConvertLineBreaks("a\\n\\nb\\"), "a\r\rb\\");
  EXPECT_EQ(ConvertLineBreaks("\\N \\t"), "\\N \\t");
  // 0xD5 0x5C is one character whose trail byte is "\": followed by "n" it stays.
  EXPECT_EQ(ConvertLineBreaks("\xD5\x5Cn\\n"), "\xD5\x5Cn\r");
}

}  // namespace
}  // namespace vz

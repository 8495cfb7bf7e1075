// The common list model and load procedure, shown on the province and city lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Errors.h"
#include "refdata/City.h"
#include "refdata/Province.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

// This works on any range of entries with a Text member, both a list and a vector of TEntry.
std::vector<std::string> Texts(const auto& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) {
    out.emplace_back(e.Text);
  }
  return out;
}

std::vector<std::string> Codes(const TCityList& list) {
  std::vector<std::string> out;
  for (const auto& e : list) {
    out.push_back(std::string(e.Record->Code) + "/" + std::string(e.Record->ProvinceCode));
  }
  return out;
}

// Each case is one file content; the list either loads the names given or stops with the error,
// keeping the cities before the faulty line.
TEST(CityList, LoadFileCases) {
  // names is what the list holds after loading, including the cities read before a faulty line. A
  // line of 0 means error is compared as it stands.
  struct Case {
    const char* fault;
    std::string text;
    std::vector<std::string> names;
    std::string error;
    size_t line = 0;  // of the error
  };
  const Case cases[] = {
      {"crlf", G("1101|110000|北京市\r\n3101|310000|上海市\r\n"), {G("北京市"), G("上海市")}, ""},
      {"lf and no final line end",
       G("1101|110000|北京市\n3101|310000|上海市"),
       {G("北京市"), G("上海市")},
       ""},
      {"cr only", G("1101|110000|北京市\r3101|310000|上海市\r"), {G("北京市"), G("上海市")}, ""},
      {"empty file", "", {}, ""},
      {"comments", G("#代码|省份|名称\r\n1101|110000|北京市\r\n#\r\n"), {G("北京市")}, ""},
      {"hash after blank is data", " #1|2|3\r\n", {"3"}, ""},
      {"duplicates kept", "1|p|a\r\n1|p|a\r\n", {"a", "a"}, ""},
      {"final bar", "1|p|a|\r\n", {"a"}, ""},
      {"extra fields", "1|p|a|x|y\r\n", {"a"}, ""},
      {"empty name with bar", "1|p||\r\n", {""}, ""},
      {"blanks kept", " 1 | p | a \r\n", {" a "}, ""},
      {"a zero byte refuses the file", std::string("1|p|a\r\n2|p|b\0garbage", 20), {}, "", 2},
      {"invalid gbk bytes", "1|p|\xFF\x80\xFE\r\n", {"\xFF\x80\xFE"}, ""},
      {"blank line", "1|p|a\r\n\r\n2|p|b\r\n", {"a"}, "List index out of bounds (0)", 2},
      {"too few fields", "1|p|a\r\n2|p\r\n3|p|c\r\n", {"a"}, "List index out of bounds (2)", 2},
      {"name missing", "1|p|a\r\n#\r\n2|p|\r\n", {"a"}, "List index out of bounds (2)", 3},
      {"line of blanks", "   \r\n", {}, "List index out of bounds (1)", 1},
      {"trail byte 0x7C", "1|p\x81|a\r\n", {}, "List index out of bounds (2)", 1},
  };
  for (const auto& c : cases) {
    test::ScratchDir dir;
    TCityList list;
    std::string error;
    try {
      list.LoadFile(dir.Write("CityCode.ini", c.text));
    } catch (const Error& e) {
      error = e.what();
    }
    // A located error is the message followed by the file and line text. An empty message with a
    // line means the zero-byte text for that line.
    const std::string expected = c.line == 0 ? c.error
                                 : c.error.empty()
                                     ? test::ZeroByteText(dir / "CityCode.ini", c.line)
                                     : c.error + test::AtLineText(dir / "CityCode.ini", c.line);
    EXPECT_EQ(error, expected) << c.fault;
    // Names are compared even after an error, to check that the lines before the fault stay
    // loaded.
    EXPECT_EQ(Texts(list), c.names) << c.fault;
  }
}

TEST(ProvinceList, MissingFileRaisesCannotOpen) {
  test::ScratchDir dir;
  TProvinceList list;
  try {
    list.LoadFile(dir / "ProvinceCode.ini");
    FAIL();
  } catch (const Error& e) {
    // The message is the quoted path, then ". ", then the system's reason for ENOENT.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + (dir / "ProvinceCode.ini").string() +
                                         "\". " + SystemReason(ENOENT));
  }
  EXPECT_TRUE(list.IsEmpty());
  // A directory path also fails to load.
  EXPECT_THROW(list.LoadFile(dir.path()), Error);  // a directory
}

TEST(ProvinceList, FindByCodeIsExactAndTakesTheFirst) {
  test::ScratchDir dir;
  TProvinceList list;
  // The code 110000 appears twice, and one code is written in capital letters, to test which
  // record is found.
  list.LoadFile(dir.Write("ProvinceCode.ini", G("110000|北京市\r\n310000|上海市\r\n110000|重复\r\n"
                                                "AB|x\r\n")));
  ASSERT_EQ(list.Count(), 4u);
  // With duplicate codes, the first record in list order is returned.
  EXPECT_EQ(list.FindByCode("110000"), list[0].Record);
  EXPECT_EQ(list.FindByCode("310000")->Name, G("上海市"));
  // Matching is exact and case-sensitive. "ab" misses "AB", and a trailing blank or an empty code
  // finds nothing.
  EXPECT_EQ(list.FindByCode("ab"), nullptr);
  EXPECT_EQ(list.FindByCode("110000 "), nullptr);
  EXPECT_EQ(list.FindByCode(""), nullptr);
  EXPECT_EQ(list[1].Text, list[1].Record->Name);
}

TEST(CityList, ListCitiesAppendsMatchesInListOrder) {
  test::ScratchDir dir;
  TCityList list;
  list.LoadFile(dir.Write(
      "CityCode.ini", "1101|110000|a\r\n3101|310000|b\r\n1102|110000|c\r\n9|999999|orphan\r\n"));
  std::vector<TEntry<TCity>> target;
  // ListCities appends the cities whose ProvinceCode equals the given code, in list order, sharing
  // the list's Record pointers.
  list.ListCities(target, "110000");
  EXPECT_EQ(Texts(target), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(target[1].Record, list[2].Record);
  list.ListCities(target, "310000");  // appends; the caller clears
  EXPECT_EQ(Texts(target), (std::vector<std::string>{"a", "c", "b"}));
  target.clear();
  // "11000" is a prefix of "110000" but does not match it.
  list.ListCities(target, "11000");
  EXPECT_TRUE(target.empty());
  EXPECT_EQ(Codes(list).back(), "9/999999");  // a city of no province stays in the list
}

TEST(CityList, AddLineAndClearRecords) {
  TCityList list;
  {
    std::string line = "1|p|first";
    list.AddLine(line);
    // Changing the caller's string afterwards leaves the stored record as it was.
    line = "overwritten";  // the list keeps its own copy
  }
  list.AddLine("# comment");
  list.AddLine("2|p|second|");
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(list[0].Record->Code, "1");
  try {
    // Without a file, the error carries no location, and the failed line adds nothing to the list.
    list.AddLine("3|p");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
  try {
    list.AddLine("");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (0)");
  }
  EXPECT_EQ(list.Count(), 2u);
  // After ClearRecords the list is empty and accepts new lines again.
  list.ClearRecords();
  EXPECT_TRUE(list.IsEmpty());
  list.AddLine("4|p|again");
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"again"}));
}

// Records stay where they are while more lines come, so drop-downs may hold them.
TEST(CityList, RecordsKeepTheirAddressesAsTheListGrows) {
  test::ScratchDir dir;
  TCityList list;
  list.LoadFile(dir.Write("CityCode.ini", "1|p|a\r\n"));
  // The record pointer and its name buffer are taken before 5000 more lines are added. Both are
  // unchanged afterwards, so growing the list never moves records.
  const TCity* first = list[0].Record;
  const char* name = first->Name.data();
  for (int i = 0; i < 5000; ++i) {
    list.AddLine(std::to_string(i) + "|p|n");
  }
  EXPECT_EQ(list[0].Record, first);
  EXPECT_EQ(list[0].Record->Name.data(), name);
  EXPECT_EQ(list[0].Record->Name, "a");
  // Index 5000 is the last of the 5000 lines added after the first, so its code is "4999".
  EXPECT_EQ(list[5000].Record->Code, "4999");
}

}  // namespace
}  // namespace vz

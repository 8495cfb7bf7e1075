// Bank types and branches: the six fields, listing, names by code and the keyword search.

#include "refdata/BankCode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"
#include "refdata/BankType.h"
#include "refdata/LineRulesReference.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;
using Names = std::vector<std::string>;

Names Texts(const std::vector<TEntry<TBankCode>>& entries) {
  Names out;
  for (const auto& e : entries) {
    out.emplace_back(e.Text);
  }
  return out;
}

// Branch lines: bank type | city | code | transfer code | spare | name.
std::string Branches() {
  return G(
      "#类别|地市|行号|清算行号|备用|名称|\r\n"
      "102|1101|102110000017|102110099993||中国工商银行北京朝阳支行|\r\n"
      "102|1101|102110000025|102110099993|x|朝阳工商联络处|\r\n"
      "102|3101|102310000018|102310099991||中国工商银行上海浦东支行|\r\n"
      "103|1101|103110000016|103110099990||中国农业银行北京朝阳支行|\r\n"
      "102|1101|102110000017|102110099993||重复行号的网点|\r\n"
      "301|1101|301110000012|301110099992||Tervane BANK 朝阳|\r\n"
      "102|1101|102110000033|102110099993||啊啊|\r\n");
}

class BankCodeListTest : public ::testing::Test {
 protected:
  void SetUp() override { list.LoadFile(dir.Write("BankCode.ini", Branches())); }
  Names Search(const Names& keywords) {
    std::vector<TEntry<TBankCode>> found;
    list.SearchByKeywords(keywords, found);
    return Texts(found);
  }
  test::ScratchDir dir;
  TBankCodeList list;
};

TEST_F(BankCodeListTest, LoadsTheSixFieldsInOrder) {
  ASSERT_EQ(list.Count(), 7u);
  const TBankCode& b = *list[1].Record;
  EXPECT_EQ(b.BankTypeCode, "102");
  EXPECT_EQ(b.CityCode, "1101");
  EXPECT_EQ(b.Code, "102110000025");
  EXPECT_EQ(b.TransferCode, "102110099993");
  EXPECT_EQ(b.Spare, "x");
  EXPECT_EQ(b.Name, G("朝阳工商联络处"));
  EXPECT_EQ(list[1].Text, b.Name);
}

TEST_F(BankCodeListTest, FindByCodeAndGetBankNameUseTheFirstBranch) {
  EXPECT_EQ(list.FindByCode("102110000017"), list[0].Record);
  EXPECT_EQ(list.GetBankName("102110000017"), G("中国工商银行北京朝阳支行"));
  EXPECT_EQ(list.GetBankName("999"), "");
  EXPECT_EQ(list.GetBankName(""), "");
  EXPECT_EQ(list.FindByCode("10211000001"), nullptr);
}

TEST_F(BankCodeListTest, ListBranchesOfOneCityAndBankType) {
  std::vector<TEntry<TBankCode>> found;
  list.ListBranches(found, "102", "1101");
  EXPECT_EQ(Texts(found), (Names{G("中国工商银行北京朝阳支行"), G("朝阳工商联络处"),
                                 G("重复行号的网点"), G("啊啊")}));
  found.clear();
  list.ListBranches(found, "103", "3101");
  EXPECT_TRUE(found.empty());
  list.ListBranches(found, "1101", "102");  // the codes are not interchangeable
  EXPECT_TRUE(found.empty());
}

TEST_F(BankCodeListTest, SearchByKeywords) {
  const std::string chaoyang = G("朝阳");
  const std::string gongshang = G("工商");
  const struct {
    const char* what;
    Names keywords;
    Names found;
  } cases[] = {
      // Both keywords in either order and side by side; file order kept; only names count.
      {"and", {gongshang, chaoyang}, {G("中国工商银行北京朝阳支行"), G("朝阳工商联络处")}},
      {"order of keywords",
       {chaoyang, gongshang},
       {G("中国工商银行北京朝阳支行"), G("朝阳工商联络处")}},
      {"side by side", {G("阳工")}, {G("朝阳工商联络处")}},
      {"at the start",
       {G("中国")},
       {G("中国工商银行北京朝阳支行"), G("中国工商银行上海浦东支行"),
        G("中国农业银行北京朝阳支行")}},
      {"first only is not enough", {G("浦东"), chaoyang}, {}},
      {"case counts", {"bank"}, {}},
      {"upper case", {"BANK", chaoyang}, {"Tervane BANK " + chaoyang}},
      {"blanks count", {"e B"}, {"Tervane BANK " + chaoyang}},
      {"codes are not searched", {"1101"}, {}},
      {"across a name's end", {G("处|")}, {}},
      {"empty list", {}, {}},
      {"empty keyword", {chaoyang, ""}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Search(c.keywords), c.found) << c.what;
  }
  // The target is appended to, never cleared.
  std::vector<TEntry<TBankCode>> found = {list[6]};
  list.SearchByKeywords({G("浦东")}, found);
  EXPECT_EQ(Texts(found), (Names{G("啊啊"), G("中国工商银行上海浦东支行")}));
}

// "啊啊" is B0 A1 B0 A1; its middle bytes A1 B0 are the character "“". A byte search finds
// "“" in it; the search matches only where a character starts.
TEST_F(BankCodeListTest, KeywordsMatchOnlyWholeCharacters) {
  const std::string name = G("啊啊");
  const std::string quote = G("“");
  ASSERT_NE(name.find(quote), std::string::npos);
  EXPECT_EQ(Search({quote}), Names{});
  list.AddLine("102|1101|1|1||" + quote + name + quote);
  EXPECT_EQ(Search({quote}), Names{quote + name + quote});
  EXPECT_EQ(Search({name}), (Names{name, quote + name + quote}));
}

TEST(BankCodeList, LineCases) {
  const struct {
    const char* what;
    std::string text;
    Names names;
    std::string error;
    size_t line = 0;
  } cases[] = {
      {"seven pieces", "1|2|3|4|5|n|7|8\r\n", {"n"}, ""},
      {"final bar after the sixth", "1|2|3|4|5|n|\r\n", {"n"}, ""},
      {"empty spare and name", "1|2|3|4|||\r\n", {""}, ""},
      {"five fields and a bar", "1|2|3|4|5|\r\n", {}, "List index out of bounds (5)", 1},
      {"faulty line keeps the ones before",
       "1|2|3|4|5|a\r\n1|2|3\r\n",
       {"a"},
       "List index out of bounds (3)",
       2},
      {"blank line", "1|2|3|4|5|a\r\n\r\n", {"a"}, "List index out of bounds (0)", 2},
      // Nothing of a file with a zero byte is used, the lines before it neither.
      {"zero byte", std::string("1|2|3|4|5|a\r\n1|2|3|4|5|b\0|c\r\n", 29), {}, "", 2},
      {"zero byte after a faulty line", std::string("1|2|3|4|5|a\r\n\r\n1|2\0", 19), {}, "", 3},
  };
  for (const auto& c : cases) {
    test::ScratchDir dir;
    TBankCodeList list;
    std::string error;
    try {
      list.LoadFile(dir.Write("BankCode.ini", c.text));
    } catch (const Error& e) {
      error = e.what();
    }
    const std::string expected = c.line == 0 ? c.error
                                 : c.error.empty()
                                     ? test::ZeroByteText(dir / "BankCode.ini", c.line)
                                     : c.error + test::AtLineText(dir / "BankCode.ini", c.line);
    EXPECT_EQ(error, expected) << c.what;
    Names names;
    for (const auto& e : list) {
      names.emplace_back(e.Text);
    }
    EXPECT_EQ(names, c.names) << c.what;
  }
}

// A file is read in pieces of 256 KiB; lines and double-byte characters that straddle a piece
// boundary load as they stand, and a fault far into the file keeps everything before it.
TEST(BankCodeList, LargeFileLoadsLikeItsLines) {
  std::string text;
  for (int i = 0; text.size() < 700 * 1024; ++i) {
    text += "102|" + std::to_string(1000 + i % 300) + "|" + std::to_string(i) + "|t||" + G("分行") +
            std::string(static_cast<size_t>(i % 7), '\xB0') + "|\r\n";
  }
  const std::vector<std::string> lines = SplitLines(text);
  test::ScratchDir dir;
  {
    TBankCodeList list;
    list.LoadFile(dir.Write("BankCode.ini", text));
    ASSERT_EQ(list.Count(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      std::vector<std::string> pieces;
      StrToStrings(lines[i], "|", pieces, true);
      ASSERT_EQ(list[i].Text, pieces[5]) << i;
      ASSERT_EQ(list[i].Record->Code, pieces[2]) << i;
    }
  }
  TBankCodeList list;
  EXPECT_THROW(list.LoadFile(dir.Write("BankCode.ini", text + "x|y\r\n" + text)), Error);
  EXPECT_EQ(list.Count(), lines.size());
}

// Random lines around and across the read window's boundaries, some longer than the window:
// the list holds what the line rules give, up to the same error.
TEST(BankCodeList, WindowedReadingAgreesWithTheLineRules) {
  std::mt19937 random(4242);
  // Names with separators, trail-byte candidates and lead bytes; line ends of all three kinds.
  const char alphabet[] = {'a', '\xB0', '|', '#', '\x81', '\xD6', '1'};
  const char* const ends[] = {"\r\n", "\n", "\r"};
  for (int round = 0; round < 6; ++round) {
    std::string text;
    while (text.size() < 900 * 1024) {
      // Long lines hold no "|", which keeps the reference's piece copies small.
      const bool longLine = random() % 50 == 0;
      const size_t length = longLine ? 150000 + random() % 400000 : random() % 120;
      std::string line = "1|2|3|4|5|a";
      for (size_t i = 0; i < length; ++i) {
        line += alphabet[random() % (longLine ? 2 : sizeof alphabet)];
      }
      text += line + ends[random() % 3];
    }
    if (round % 2 == 1) {
      text += "1|2|3\r\n1|2|3|4|5|6\r\n";  // a faulty line at the very end
    }
    const test::Parsed expected = test::ReferenceParse<6>(text);
    test::ScratchDir dir;
    TBankCodeList list;
    std::string error;
    try {
      list.LoadFile(dir.Write("BankCode.ini", text));
    } catch (const Error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, expected.error.empty()
                         ? ""
                         : expected.error + test::AtLineText(dir / "BankCode.ini", expected.line))
        << round;
    ASSERT_EQ(list.Count(), expected.records.size()) << round;
    for (size_t i = 0; i < expected.records.size(); ++i) {
      const TBankCode& b = *list[i].Record;
      ASSERT_EQ(b.BankTypeCode, expected.records[i][0]) << round << ' ' << i;
      ASSERT_EQ(b.Spare, expected.records[i][4]) << round << ' ' << i;
      ASSERT_EQ(b.Name, expected.records[i][5]) << round << ' ' << i;
    }
  }
}

// The file search finds what the loaded list finds, in the same order, and fails where the
// load fails: on small files, on a file read in many windows (names, keyword hits and
// characters straddling their boundaries, a line longer than a window) and on broken files.
TEST(SearchBranchFile, FindsWhatTheLoadedListFinds) {
  const std::string quote = G("“");  // the middle bytes of "啊啊"
  std::string large;
  std::mt19937 random(77);
  const std::string parts[] = {G("工商"), G("朝阳"), G("工"), G("商"), G("啊"), "|", "a", quote};
  // Over 2 MB: searched in two halves at once.
  for (int i = 0; large.size() < 2300 * 1024; ++i) {
    std::string name = "n";  // an empty name at a line's end would be a missing field
    const size_t length = i == 3000 ? 100000 : random() % 12;  // one line longer than a window
    for (size_t k = 0; k < length; ++k) {
      name += parts[random() % std::size(parts)];
    }
    large += "102|1101|" + std::to_string(i) + "|t||" + name + (i % 3 ? "\r\n" : "\n");
  }
  // The files that only differ in where a fault or a zero byte lies get two of the searches.
  const struct {
    const char* what;
    std::string text;
    bool allSearches;
  } files[] = {
      {"small", Branches() + "102|1101|1|1||" + quote + G("啊啊") + quote + "\r\n", true},
      {"large", large, true},
      {"fault after the hits", Branches() + "1|2|3\r\n", true},
      {"blank line", Branches() + "\r\n", false},
      {"fault far in", large + "1|2|3\r\n" + large, false},
      {"zero byte in the first half", std::string(large).replace(large.size() / 3, 1, 1, '\0'),
       false},
      {"zero byte in the second half",
       std::string(large).replace(large.size() / 2 + 5000, 1, 1, '\0'), false},
      {"fault in the second half", large + "1|2|3\r\n", false},
      {"fault in both halves", "1|2|3\r\n" + large + "1|2\r\n", false},
      // A zero byte anywhere outweighs a faulty line before it.
      {"fault in the first half, zero byte in the second",
       "1|2|3\r\n" + std::string(large).replace(large.size() / 2 + 5000, 1, 1, '\0'), false},
  };
  const std::vector<Names> searches = {
      {G("工商"), G("朝阳")},
      {G("工")},
      {G("朝阳"), G("工商")},
      {G("工商")},
      {quote},
      {G("商工")},
      {G("啊"), "a"},
      {"a|"},
      {},
      {G("工商"), ""},
      {"1101"},
  };
  using Result = std::pair<Names, std::string>;  // code and name of each branch, the error
  size_t branchesFound = 0;
  for (const auto& file : files) {
    test::ScratchDir dir;
    const auto path = dir.Write("BankCode.ini", file.text);
    TBankCodeList list;
    std::string loadError;
    try {
      list.LoadFile(path);
    } catch (const Error& e) {
      loadError = e.what();
    }
    for (size_t s = 0; s < (file.allSearches ? searches.size() : 2); ++s) {
      const Names& keywords = searches[s];
      Result expected{{}, loadError};
      if (loadError.empty()) {
        std::vector<TEntry<TBankCode>> found;
        list.SearchByKeywords(keywords, found);
        for (const auto& entry : found) {
          expected.first.push_back(std::string(entry.Record->Code) + " " + std::string(entry.Text));
        }
      }
      Result actual;
      try {
        for (const TFoundBranch& branch : SearchBranchFile(path, keywords)) {
          actual.first.push_back(branch.Code + " " + branch.Name);
        }
      } catch (const Error& e) {
        actual = {{}, e.what()};
      }
      std::string label = file.what;
      for (const auto& keyword : keywords) {
        label += " [" + keyword + "]";
      }
      EXPECT_EQ(actual, expected) << label;
      branchesFound += actual.first.size();
    }
  }
  EXPECT_GT(branchesFound, 10000u);  // the searches do find branches
  EXPECT_THROW(SearchBranchFile("/nonexistent/BankCode.ini", {G("工商")}), Error);
}

TEST(BankTypeList, LoadsCodeAndName) {
  test::ScratchDir dir;
  TBankTypeList list;
  list.LoadFile(
      dir.Write("BankType.ini", G("#代码|名称\r\n102|中国工商银行\r\n103|中国农业银行|\r\n")));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list[1].Text, G("中国农业银行"));
  EXPECT_EQ(list.FindByCode("102")->Name, G("中国工商银行"));
  EXPECT_THROW(list.LoadFile(dir.Write("BankType.ini", "104\r\n")), Error);
  EXPECT_EQ(list.Count(), 2u);
}

}  // namespace
}  // namespace vz

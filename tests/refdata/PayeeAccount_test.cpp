/*
 * Tests TPayeeAccountList, which loads payee lines of account number, name and bank code from a
 * file. It adds or updates accounts by number and rewrites the file after each change. A fixture
 * loads three payees from a scratch file, and Rows turns the list back into bar-joined rows while
 * checking that each entry's text is its account number. The cases cover ordering on add and
 * update, case folding of ASCII letters only, removal by record identity, a failing save, the load
 * rules and AddLine.
 */
#include "refdata/PayeeAccount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;
using Lines = std::vector<std::string>;

// Rows omit the final bar that file lines carry. So "6222001|张三|102110000017|" in the file becomes
// "6222001|张三|102110000017" here.
Lines Rows(const TPayeeAccountList& list) {
  Lines out;
  for (const auto& e : list) {
    EXPECT_EQ(e.Text, e.Record->AccountNo);
    out.push_back(e.Record->AccountNo + "|" + e.Record->AccountName + "|" + e.Record->BankCode);
  }
  return out;
}

class PayeeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The third payee has an empty bank code between its last two bars.
    file = dir.Write("PayeeAcccount.ini", G("6222001|张三|102110000017|\r\n"
                                            "ab12|李四|103110000016|\r\n"
                                            "6222003|王五||\r\n"));
    list.LoadFile(file);
  }
  test::ScratchDir dir;
  std::filesystem::path file;
  TPayeeAccountList list;
};

TEST_F(PayeeListTest, LoadsThreeFields) {
  EXPECT_EQ(Rows(list), (Lines{G("6222001|张三|102110000017"), G("ab12|李四|103110000016"),
                               G("6222003|王五|")}));
}

TEST_F(PayeeListTest, NewAccountGoesFirstAndIsSaved) {
  // The unique_ptr overload takes ownership. The list keeps that very object, as the pointer
  // comparison shows, and returns true for a number not yet listed.
  auto payee = std::make_unique<TPayeeAccount>(TPayeeAccount{"9", G("赵六"), "301"});
  const TPayeeAccount* given = payee.get();
  EXPECT_TRUE(list.AddOrUpdate(std::move(payee), file));
  EXPECT_EQ(list[0].Record, given);
  EXPECT_EQ(list.Count(), 4u);
  // The new account is written as the file's first line, with a final bar, and the file grows to
  // four lines.
  EXPECT_EQ(ReadLines(file).front(), G("9|赵六|301|"));
  EXPECT_EQ(ReadLines(file).size(), 4u);
}

TEST_F(PayeeListTest, KnownAccountIsUpdatedAndMovedFirst) {
  const TPayeeAccount* third = list[2].Record;
  // For a known number, the value overload returns false. It overwrites the fields of the existing
  // record, whose address moves to index 0, and the other entries shift down by one.
  EXPECT_FALSE(list.AddOrUpdate(TPayeeAccount{"6222003", G("王五新"), "104"}, file));
  EXPECT_EQ(list[0].Record, third);
  EXPECT_EQ(Rows(list), (Lines{G("6222003|王五新|104"), G("6222001|张三|102110000017"),
                               G("ab12|李四|103110000016")}));
  // The whole file is rewritten in the new order, with CR LF after every line.
  EXPECT_EQ(ReadFileBytes(file), G("6222003|王五新|104|\r\n6222001|张三|102110000017|\r\n"
                                   "ab12|李四|103110000016|\r\n"));
}

TEST_F(PayeeListTest, LetterCaseOfAsciiLettersIsIgnoredAndTheListedNumberKept) {
  // "AB12" matches the listed "ab12", so nothing is added. The listed number keeps its lower case,
  // while the name and bank code take the new values.
  EXPECT_FALSE(list.AddOrUpdate(TPayeeAccount{"AB12", "n", "c"}, file));
  EXPECT_EQ(Rows(list).front(), "ab12|n|c");
  EXPECT_EQ(list.Count(), 3u);
}

// The trail byte of a double-byte character is no letter: 81 41 and 81 61 are two different
// characters although their trail bytes are "A" and "a".
TEST_F(PayeeListTest, TrailBytesAreNeverCaseFolded) {
  const std::string upper = "\x81\x41";  // a character with trail byte 'A'
  const std::string lower = "\x81\x61";  // another character, trail byte 'a'
  ASSERT_TRUE(list.AddOrUpdate(TPayeeAccount{"X" + upper, "first", ""}, file));
  // The two numbers differ only in their trail byte, so this adds a second account and the count
  // reaches five.
  EXPECT_TRUE(list.AddOrUpdate(TPayeeAccount{"X" + lower, "second", ""}, file));
  EXPECT_EQ(list.Count(), 5u);
  // Only the leading ASCII "x" is folded, so this matches the "X"+upper account, updates it and
  // moves it first.
  EXPECT_FALSE(list.AddOrUpdate(TPayeeAccount{"x" + upper, "third", ""}, file));
  EXPECT_EQ(Rows(list).front(), "X" + upper + "|third|");
}

TEST_F(PayeeListTest, EmptyBankCodeRoundTrips) {
  list.AddOrUpdate(TPayeeAccount{"7", "n", ""}, file);
  // An empty bank code is written as an empty field before the final bar, and reloading the file
  // gives the same rows.
  EXPECT_EQ(ReadLines(file).front(), "7|n||");
  TPayeeAccountList again;
  again.LoadFile(file);
  EXPECT_EQ(Rows(again), Rows(list));
}

TEST_F(PayeeListTest, RemoveByIdentityKeepsTheRecordValid) {
  const TPayeeAccount* second = list[1].Record;
  // Remove compares record addresses, so a separate record with the same number is not found.
  TPayeeAccount sameNumber{"ab12", "", ""};
  EXPECT_FALSE(list.Remove(&sameNumber));
  EXPECT_TRUE(list.Remove(second));
  EXPECT_FALSE(list.Remove(second));
  EXPECT_EQ(list.Count(), 2u);
  list.SaveFile(file);
  EXPECT_EQ(ReadLines(file), (Lines{G("6222001|张三|102110000017|"), G("6222003|王五||")}));
  // A drop-down may still point at the removed payee.
  EXPECT_EQ(second->AccountName, G("李四"));
  list.ClearRecords();
  EXPECT_EQ(second->AccountNo, "ab12");
}

TEST_F(PayeeListTest, TwoLinesOfOneAccountGiveTwoEntriesAndTheUpperIsUpdated) {
  TPayeeAccountList twice;
  // Two lines with number 1 load as two entries. The update goes to the upper one, which is
  // already first, so the order stays the same and the lower line is untouched.
  twice.LoadFile(dir.Write("twice.ini", "1|a|x|\r\n2|b|y|\r\n1|c|z|\r\n"));
  EXPECT_FALSE(twice.AddOrUpdate(TPayeeAccount{"1", "new", "w"}, dir / "twice.ini"));
  EXPECT_EQ(Rows(twice), (Lines{"1|new|w", "2|b|y", "1|c|z"}));
}

TEST_F(PayeeListTest, FailedSaveKeepsTheOldFileAndTheChangeInMemory) {
  const std::string before = ReadFileBytes(file);
  // With the file read-only for its owner, the save throws a cannot-create error. The file's bytes
  // stay as they were, while the list already holds the new payee first.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  try {
    list.AddOrUpdate(TPayeeAccount{"8", "n", "c"}, file);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + file.string() + "\". ", 0), 0u);
  }
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(Rows(list).front(), "8|n|c");
  EXPECT_EQ(list.Count(), 4u);
}

TEST(PayeeList, LoadCases) {
  const struct {
    const char* what;
    std::string text;
    size_t count;
    std::string error;
    // The line of the fault. A value of 0 means the expected text is error exactly as given.
    size_t line = 0;
  } cases[] = {
      {"empty file", "", 0, ""},
      {"comment", "#note\r\n1|a|b|\r\n", 1, ""},
      {"without final bars", "1|a|b\r\n", 1, ""},
      {"two fields", "#note\r\n1|a|b|\r\n2|a|\r\n", 1, "List index out of bounds (2)", 3},
      {"blank line", "\r\n", 0, "List index out of bounds (0)", 1},
      {"zero byte", std::string("1|a|b|\r\n2|a|b|\r\n\0", 17), 0, "", 3},
  };
  for (const auto& c : cases) {
    test::ScratchDir dir;
    TPayeeAccountList list;
    std::string error;
    try {
      list.LoadFile(dir.Write("PayeeAcccount.ini", c.text));
    } catch (const Error& e) {
      error = e.what();
    }
    const std::string expected =
        c.line == 0       ? c.error
        : c.error.empty() ? test::ZeroByteText(dir / "PayeeAcccount.ini", c.line)
                          : c.error + test::AtLineText(dir / "PayeeAcccount.ini", c.line);
    EXPECT_EQ(error, expected) << c.what;
    EXPECT_EQ(list.Count(), c.count) << c.what;
  }
}

// AddLine appends in order and skips "#" lines. It accepts lines with or without a final bar and
// throws on a line with one piece.
TEST(PayeeList, AddLineAppendsAtTheEnd) {
  TPayeeAccountList list;
  list.AddLine("1|a|b");
  list.AddLine("#x");
  list.AddLine("2|c|d|");
  EXPECT_EQ(Rows(list), (Lines{"1|a|b", "2|c|d"}));
  EXPECT_THROW(list.AddLine("3"), Error);
}

}  // namespace
}  // namespace vz

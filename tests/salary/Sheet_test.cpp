#include "salary/Sheet.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "salary/Data.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;
using Rows = std::vector<std::vector<std::string>>;

TConfig MakeLayout(std::string_view fields) {
  TConfig config;
  std::vector<std::string> definitions;
  StrToStrings(fields, "|", definitions, false);
  for (const auto& d : definitions) {
    config.AddField(d);
  }
  return config;
}

// Account (digits), name (text), amount.
const TConfig& Standard() {
  static const TConfig layout = MakeLayout("Account,N,Acct|Name,C,Nm|Money,M,Amt");
  return layout;
}

void Fill(TSalarySheet& sheet, const Rows& rows) {
  sheet.NewSheet();
  for (size_t r = 1; r <= rows.size(); ++r) {
    if (r > 1)
      sheet.InsertRow(r);
    for (size_t c = 1; c <= rows[r - 1].size(); ++c) {
      sheet.SetCell(r, c, rows[r - 1][c - 1]);
    }
  }
}

Rows Contents(const TSalarySheet& sheet) {
  Rows rows;
  for (size_t r = 1; r <= sheet.RowCount(); ++r) {
    rows.emplace_back();
    for (size_t c = 1; c <= sheet.ColumnCount(); ++c)
      rows.back().push_back(sheet.Cell(r, c));
  }
  return rows;
}

std::vector<std::string> RowNumbers(const TSalarySheet& sheet) {
  std::vector<std::string> numbers;
  for (size_t r = 1; r <= sheet.RowCount(); ++r)
    numbers.push_back(sheet.Cell(r, 0));
  return numbers;
}

TEST(SalarySheet, CheckGivesTheFirstFaultWithTheLastFailingTest) {
  const std::string ok = "";
  struct Case {
    std::string layout;
    Rows rows;
    std::string message;  // UTF-8; empty: the check passes
  };
  const std::string standard = "Account,N,Acct|Name,C,Nm|Money,M,Amt";
  const Case cases[] = {
      {standard, {{"6222", "Li", "100"}}, ok},
      {standard, {{}}, "第1行,1列,不是有效数字"},
      {"Name,C,Nm|Account,N,Acct", {{}}, "第1行,1列,不能为空"},
      {"Money,M,Amt|Name,C,Nm", {{}}, "第1行,1列,不是有效金额"},
      {standard, {{" 6222 ", "\tLi\t", " 100 "}}, ok},
      {standard, {{"00123", "Li", "100"}, {"1", "Wang", "0.5"}, {"2", "Zhao", "12.30"}}, ok},
      // An amount for the bank: digits, optionally a point and one or two digits, above zero.
      {standard, {{"1", "Li", "-5"}}, "第1行,3列,不是有效金额"},
      {standard, {{"1", "Li", ".5"}}, "第1行,3列,不是有效金额"},
      {standard, {{"1", "Li", "1e3"}}, "第1行,3列,不是有效金额"},
      {standard, {{"1", "Li", "+7"}}, "第1行,3列,不是有效金额"},
      {standard, {{"1", "Li", "5."}}, "第1行,3列,不是有效金额"},
      {standard, {{"1", "Li", "0"}}, "第1行,3列,不是有效金额"},
      {standard, {{"1", "Li", "1.005"}}, "第1行,3列,不是有效金额"},
      // The total reads the Money column as it stands: spaces around an amount pass, a tab does
      // not. An amount column of another name is saved trimmed and never summed.
      {standard, {{"1", "Li", "100\t"}}, "第1行,3列,不是有效金额"},
      {"Fee,M,Fee|Money,M,Amt", {{"\t5", " 100 "}}, ok},
      // The Money column holds amounts whatever its type letter.
      {"Money,C,Amt", {{"abc"}}, "第1行,1列,不是有效金额"},
      {"Account,N,Acct|Money,N,Amt", {{"1", "0"}}, "第1行,2列,不是有效金额"},
      {standard, {{"12 34", "Li", "1"}}, "第1行,1列,不是有效数字"},
      {standard, {{"-5", "Li", "1"}}, "第1行,1列,不是有效数字"},
      {standard, {{"5.0", "Li", "1"}}, "第1行,1列,不是有效数字"},
      {standard, {{"1", "Li", "1,000"}}, "第1行,3列,不是有效金额"},
      {standard, {{"1", "Li", ""}}, "第1行,3列,不是有效金额"},
      {standard, {{"1", "Li", "1"}, {"2", "Wang", "2"}, {"3", "", "3"}}, "第3行,2列,不能为空"},
      // Blank rows go before numbering: the faulty row is the third remaining one.
      {standard,
       {{"1", "Li", "1"}, {" ", "", "\t"}, {"2", "Wang", "2"}, {"3", "Zhao", "x"}},
       "第3行,3列,不是有效金额"},
      // Type letters count with letter case and after trimming.
      {"Account,n,Acct|Fee,m,Amt", {{"x", "y"}}, ok},
      {"Account, N ,Acct", {{"x"}}, "第1行,1列,不是有效数字"},
      // The field separator cannot be saved inside a field.
      {standard, {{"1", "Li|Wang", "1"}}, "第1行,2列,不能含有分隔符|"},
      {standard, {{"1", "Li", "1|2"}}, "第1行,3列,不能含有分隔符|"},
      // A line break inside a field would split its line; at the ends it is trimmed away.
      {standard, {{"1", "Li\nWang", "1"}}, "第1行,2列,不能含有换行符"},
      {standard, {{"1", "Li\r", "1"}, {"2", "Wang\rZhao", "2"}}, "第2行,2列,不能含有换行符"},
  };
  for (const auto& c : cases) {
    TConfig layout = MakeLayout(c.layout);
    TSalarySheet sheet(layout);
    Fill(sheet, c.rows);
    TCheckResult result = sheet.CheckData();
    EXPECT_EQ(result.Ok, c.message.empty()) << c.message;
    EXPECT_EQ(result.Message, c.message.empty() ? "" : G(c.message));
  }
}

TEST(SalarySheet, CheckNumbersRowsUpToTheFault) {
  TSalarySheet sheet(Standard());
  Fill(sheet, {{"1", "Li", "1"}, {"2", "", "2"}, {"3", "Zhao", "3"}});
  TCheckResult result = sheet.CheckData();
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Row, 2u);
  EXPECT_EQ(result.Column, 2u);
  EXPECT_EQ(RowNumbers(sheet), (std::vector<std::string>{"1", "2", ""}));

  sheet.SetCell(2, 2, "Wang");
  EXPECT_TRUE(sheet.CheckData().Ok);
  EXPECT_EQ(RowNumbers(sheet), (std::vector<std::string>{"1", "2", "3"}));

  // Inserting and deleting move the row numbers with their rows.
  sheet.InsertRow(2);
  EXPECT_EQ(RowNumbers(sheet), (std::vector<std::string>{"1", "", "2", "3"}));
  EXPECT_TRUE(sheet.DeleteRow(1));
  EXPECT_EQ(RowNumbers(sheet), (std::vector<std::string>{"", "2", "3"}));
  EXPECT_EQ(Contents(sheet), (Rows{{"", "", ""}, {"2", "Wang", "2"}, {"3", "Zhao", "3"}}));
  // The first row is never removed as blank.
  EXPECT_EQ(sheet.CheckData().Message, G("第1行,1列,不是有效数字"));
  EXPECT_EQ(RowNumbers(sheet), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(SalarySheet, CheckAllGivesEveryFaultInOrder) {
  TSalarySheet sheet(Standard());
  Rows rows(800, {"6222", "Li", "100"});
  rows[2][1] = "";                  // row 3
  rows[16][2] = "1e3";              // row 17
  rows[799] = {"x", "Wang", "-5"};  // row 800: two faults
  Fill(sheet, rows);
  sheet.InsertRow(2);  // a blank row, removed before numbering
  std::vector<TCellFault> faults = sheet.CheckAll();
  std::vector<std::string> messages;
  for (const auto& fault : faults) {
    messages.push_back(GbkToUtf8(fault.Message));
  }
  EXPECT_EQ(messages,
            (std::vector<std::string>{"第3行,2列,不能为空", "第17行,3列,不是有效金额",
                                      "第800行,1列,不是有效数字", "第800行,3列,不是有效金额"}));
  ASSERT_EQ(faults.size(), 4u);
  EXPECT_EQ(faults[2].Row, 800u);
  EXPECT_EQ(faults[2].Column, 1u);
  EXPECT_EQ(sheet.Cell(800, 0), "800");  // every row numbered

  // The first of them is the one CheckData reports.
  TCheckResult first = sheet.CheckData();
  EXPECT_EQ(first.Message, faults[0].Message);
  EXPECT_EQ(first.Row, faults[0].Row);
  EXPECT_EQ(first.Column, faults[0].Column);

  Fill(sheet, {{"6222", "Li", "100"}});
  EXPECT_TRUE(sheet.CheckAll().empty());
}

TEST(SalarySheet, RowsStayAtLeastOne) {
  TSalarySheet sheet(Standard());
  EXPECT_EQ(sheet.RowCount(), 1u);
  EXPECT_FALSE(sheet.DeleteRow(1));
  EXPECT_EQ(sheet.RowCount(), 1u);

  Fill(sheet, {{"", "", ""}, {"1", "", ""}, {" ", "", ""}, {"", "", ""}});
  sheet.RemoveBlankRows();
  EXPECT_EQ(Contents(sheet), (Rows{{"", "", ""}, {"1", "", ""}}));

  sheet.NewSheet();
  EXPECT_EQ(Contents(sheet), (Rows{{"", "", ""}}));
  EXPECT_THROW(sheet.Cell(2, 1), Error);
  EXPECT_THROW(sheet.SetCell(1, 0, "5"), Error);  // row numbers belong to the check
  EXPECT_THROW(sheet.SetCell(1, 4, "x"), Error);
  EXPECT_THROW(sheet.InsertRow(3), Error);
  EXPECT_EQ(sheet.Caption(2), "Nm");
}

TEST(SalarySheet, LoadLinesSplitsEachLineIntoARow) {
  struct Case {
    std::vector<std::string> lines;
    Rows rows;
  };
  const Case cases[] = {
      {{}, {{"", "", ""}}},
      {{"A|B|C|"}, {{"A", "B", "C"}}},
      {{"A|B|C"}, {{"A", "B", "C"}}},
      {{"A||C|", "", " x |y"}, {{"A", "", "C"}, {"", "", ""}, {" x ", "y", ""}}},
      {{"A|B|C|D|"}, {{"A", "B", "C"}}},
  };
  for (const auto& c : cases) {
    TSalarySheet sheet(Standard());
    Fill(sheet, {{"old", "old", "old"}, {"old"}, {"old"}, {"old"}});
    sheet.LoadLines(c.lines);
    EXPECT_EQ(Contents(sheet), c.rows);
  }
}

TEST(SalarySheet, SummaryCountsRowsAndTotalsMoney) {
  TSalarySheet sheet(Standard());
  Rows rows(12, {"1", "Li", "0"});
  rows[0][2] = "8";
  rows[5][2] = " .5";
  Fill(sheet, rows);
  EXPECT_EQ(sheet.SummaryText(), G("共 12 条记录,总金额: 8.50"));

  Fill(sheet, {{"1", "Li", "1234567.891"}, {"2", "Wang", "-1e3"}});
  EXPECT_EQ(sheet.SummaryText(), G("共 2 条记录,总金额: 1,233,567.89"));
  EXPECT_EQ(SummaryText(1, -2500.5), G("共 1 条记录,总金额: -2,500.50"));

  TConfig noMoney = MakeLayout("Account,N,Acct|Amount,M,Amt");
  TSalarySheet other(noMoney);
  Fill(other, {{"1", "abc"}});
  EXPECT_EQ(other.TotalMoney(), 0);
  EXPECT_EQ(other.SummaryText(), G("共 1 条记录,总金额: 0.00"));
}

TEST(SalarySheet, TotalFailsOnACellThatIsNoNumber) {
  // The check keeps such cells from a summary (see above); the total itself raises.
  TSalarySheet sheet(Standard());
  Fill(sheet, {{"1", "Li", "100\t"}});
  try {
    sheet.TotalMoney();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'100\t' is not a valid floating point value");
  }
}

TEST(SalarySheet, BuildLinesTrimsAndSavesTheSalaryFile) {
  TSalarySheet sheet(Standard());
  Fill(sheet, {{"6222", "Li", "100"}, {" 6223\t", G(" 王五 "), "150.00 "}, {"", "", ""}});
  ASSERT_TRUE(sheet.CheckData().Ok);
  std::vector<std::string> lines = sheet.BuildLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"6222|Li|100|", "6223|" + G("王五") + "|150.00|"}));

  test::ScratchDir dir;
  WriteSalaryFile(dir / "out.txt", lines);
  EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "6222|Li|100|\r\n6223|" + G("王五") + "|150.00|\r\n");

  // Read back as a standard file, the sheet is the same.
  TSalarySheet again(Standard());
  again.LoadLines(ReadSalaryFile(dir / "out.txt"));
  EXPECT_EQ(Contents(again), (Rows{{"6222", "Li", "100"}, {"6223", G("王五"), "150.00"}}));
}

}  // namespace
}  // namespace vz

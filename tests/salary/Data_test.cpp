/*
 * Tests salary-line splitting and joining, the salary file's bytes and default name, how a
 * TDataList reads worksheet cells into lines, and the date-format and serial-date helpers. Each
 * TDataList test builds a TWorksheet with Set(row, column, value), reads it with ReadSheet, and
 * checks ToLines. A failed read leaves the list as it was and still hides the progress display.
 */
#include "salary/Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/Errors.h"
#include "common/LongNumber.h"
#include "common/Numbers.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;
using Lines = std::vector<std::string>;

// Builds a layout of count fields F0, F1 and so on, each with type letter C and caption f, so a
// list keeps exactly count columns.
TConfig FieldsLayout(size_t count) {
  TConfig config;
  for (size_t i = 0; i < count; ++i) {
    config.AddField("F" + std::to_string(i) + ",C,f");
  }
  return config;
}

// The numeric slot stays 0 for text, and a number carries no text.
TCellValue Text(std::string text) {
  return {TCellKind::Text, 0, std::move(text)};
}
TCellValue Number(double value) {
  return {TCellKind::Number, value, {}};
}

// Cases cover a missing final "|", extra pieces being dropped, short lines padded with empty
// texts, and blanks that are kept.
TEST(SalaryLine, SplitKeepsEmptyPiecesAndFitsTheFields) {
  struct Case {
    std::string line;
    size_t fields;
    Lines texts;
  };
  const Case cases[] = {
      {"A|B|C|", 3, {"A", "B", "C"}},
      {"A|B|C", 3, {"A", "B", "C"}},
      {"A||C|", 3, {"A", "", "C"}},
      {"", 3, {"", "", ""}},
      {"A|B|C|D|", 3, {"A", "B", "C"}},
      {"A|", 3, {"A", "", ""}},
      {" A | B |", 2, {" A ", " B "}},
      // A "|" that is the second byte of a GBK character does not split it.
      {"\x81|x|y|", 2, {"\x81|x", "y"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitSalaryLine(c.line, c.fields), c.texts) << c.line;
  }
  // Joining puts "|" after every piece, the last included, so three pieces give three separators.
  EXPECT_EQ(JoinSalaryLine({"A", "B", "C"}), "A|B|C|");
  EXPECT_EQ(JoinSalaryLine({"A", "", ""}), "A|||");
}

TEST(SalaryFile, RoundTripsLinesAndNamesTheFile) {
  test::ScratchDir dir;
  const Lines lines = {JoinSalaryLine({"6222", G("张三"), "150"}), "|||", "A|B|C|"};
  WriteSalaryFile(dir / "pay.txt", lines);
  EXPECT_EQ(ReadFileBytes(dir / "pay.txt"), lines[0] + "\r\n|||\r\nA|B|C|\r\n");
  EXPECT_EQ(ReadSalaryFile(dir / "pay.txt"), lines);
  EXPECT_EQ(SplitSalaryLine(ReadSalaryFile(dir / "pay.txt")[0], 3),
            (Lines{"6222", G("张三"), "150"}));

  // Any line end reads; a zero byte ends the file.
  dir.Write("mixed.txt", "a|\nb|\rc|\r\n\0d|");
  EXPECT_EQ(ReadSalaryFile(dir / "mixed.txt"), (Lines{"a|", "b|", "c|"}));
  // A file that is not there raises Error rather than giving no lines.
  EXPECT_THROW(ReadSalaryFile(dir / "missing.txt"), Error);

  // Date and time parts are written without zero padding: 2026-3-5 gives 202635, and 9:05:07 gives
  // 957.
  EXPECT_EQ(DefaultSalaryFileName({2026, 3, 5, 9, 5, 7}), G("代发工资_202635_957.txt"));
  EXPECT_EQ(DefaultSalaryFileName({2026, 1, 1, 0, 0, 0}), G("代发工资_202611_000.txt"));
  // Without an argument only the prefix is fixed.
  EXPECT_EQ(DefaultSalaryFileName().rfind(G("代发工资_"), 0), 0u);
}

// Row 6 holds a value only in column 9, past the three kept fields, so the list ends at row 5.
// Rows 1 and 2 are empty but still give lines.
TEST(DataList, ReadSheetTakesTheRowsUpToTheLastKeptValue) {
  TWorksheet sheet(5);
  sheet.Set(3, 1, Text("6222"));
  sheet.Set(3, 2, Text("Li"));
  sheet.Set(3, 3, Number(150));
  sheet.Set(4, 1, Number(622202123456789.0));
  sheet.Set(4, 2, Number(150.5));
  // Read at 15 significant digits this shows as 1234.56. The boolean shows as TRUE, the date cell
  // keeps its text, and -0 shows as 0.
  sheet.Set(4, 3, Number(1234.5599999999999));
  sheet.Set(5, 1, {TCellKind::Boolean, 1, {}});
  sheet.Set(5, 2, {TCellKind::Date, 0, "2024-03-05"});
  sheet.Set(5, 3, Number(-0.0));
  sheet.Set(6, 9, Text("beyond the kept columns"));

  TConfig layout = FieldsLayout(3);
  TDataList list(layout);
  std::vector<std::pair<std::string, int>> steps;
  int shown = 0;
  int hidden = 0;
  // The callbacks are show, step (text, percent) and hide. With 5 rows each row adds 20, and the
  // step text is the bare percent.
  TImportProgress progress{[&] { ++shown; },
                           [&](const std::string& text, int p) { steps.emplace_back(text, p); },
                           [&] { ++hidden; }};
  list.ReadSheet(sheet, progress);
  EXPECT_EQ(list.ToLines("|"), (Lines{"|||", "|||", "6222|Li|150|",
                                      "622202123456789|150.5|1234.56|", "TRUE|2024-03-05|0|"}));
  EXPECT_EQ(list.Count(), 5u);
  // Names are the 1-based sheet row numbers, so index 2 is named "3".
  EXPECT_EQ(list.Name(2), "3");
  EXPECT_EQ(list.Data(2), (TData{"6222", "Li", "150"}));
  EXPECT_EQ(list.ToLines(","), (Lines{",,,", ",,,", "6222,Li,150,",
                                      "622202123456789,150.5,1234.56,", "TRUE,2024-03-05,0,"}));
  EXPECT_EQ(steps, (std::vector<std::pair<std::string, int>>{
                       {"20", 20}, {"40", 40}, {"60", 60}, {"80", 80}, {"100", 100}}));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);

  // Cleared, the list has no index 0, and Name throws instead of returning empty.
  list.ClearRows();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_THROW(list.Name(0), Error);

  // No fields: every row gives an empty line; an empty sheet gives none.
  TConfig none;
  TDataList bare(none);
  bare.ReadSheet(sheet);
  EXPECT_EQ(bare.ToLines("|"), Lines(5, ""));
  // A new read replaces the 5 rows from before rather than adding to them.
  bare.ReadSheet(TWorksheet(0));
  EXPECT_EQ(bare.Count(), 0u);
}

TEST(DataList, NumbersReadAsTheirFifteenDigitForm) {
  // 123456789012345.6 rounds to 15 digits. 999999999999999.9 rounds up to 1E15 and so switches to
  // exponent form. 0.00001 stays plain while -0.0000015 does not.
  const std::pair<double, std::string> cases[] = {
      {7, "7"},
      {-42, "-42"},
      {999999999999999.0, "999999999999999"},
      {-999999999999999.0, "-999999999999999"},
      {2.5, "2.5"},
      {1234.56, "1234.56"},
      {0.30000000000000004, "0.3"},
      {123456789012345.6, "123456789012346"},
      {999999999999999.9, "1E15"},
      {0.00001, "0.00001"},
      {-0.0000015, "-1.5E-6"},
      {5e-324, "4.94065645841247E-324"},
  };
  TWorksheet sheet(1);
  Lines expected;
  auto add = [&](double number, const std::string& text) {
    sheet.Set(static_cast<std::uint32_t>(expected.size() + 1), 1, Number(number));
    expected.push_back(text + "|");
  };
  for (const auto& [number, text] : cases) {
    add(number, text);
  }
  // Amounts and values of every size agree with FloatToStr15, but for the long whole numbers
  // that stop an import (below).
  std::mt19937_64 random(5);
  for (int i = 0; i < 3000; ++i) {
    // Odd i gives two-decimal amounts up to 999999.99. Even i gives a 53-bit integer scaled by
    // 2^-100 to 2^99. When i is a multiple of 3 the value is negated.
    double number = i % 2 ? static_cast<double>(random() % 100000000) / 100
                          : std::ldexp(static_cast<double>(random() >> 11),
                                       static_cast<int>(random() % 200) - 100);
    if (!IsLongWholeNumber(number)) {
      add(i % 3 ? number : -number, FloatToStr15(i % 3 ? number : -number));
    }
  }
  TConfig layout = FieldsLayout(1);
  TDataList list(layout);
  list.ReadSheet(sheet);
  EXPECT_EQ(list.ToLines("|"), expected);

  // A whole number of more than 15 digits has lost digits: the row and column are named and
  // nothing is read.
  for (double number : {1e15, -1e15, 1234567890123456.0, 1e300}) {
    // A good row 1 comes before the long number, so the error must name row 2, and nothing from
    // row 1 may reach the list.
    TWorksheet longNumber(1);
    longNumber.Set(1, 1, Number(1));
    longNumber.Set(2, 1, Number(number));
    try {
      list.ReadSheet(longNumber);
      ADD_FAILURE() << number;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(G("第2行,1列,是超过15位的数字"), 0), 0u) << number;
    }
    EXPECT_EQ(list.ToLines("|"), expected);
  }
}

// The faulty cell is at row 2, column 2, between good rows. A row read earlier must survive the
// failure.
TEST(DataList, ACellWithoutGbkFormFailsTheWholeRead) {
  struct Case {
    TCellValue value;
    std::string message;  // UTF-8
  };
  const Case cases[] = {
      {Text("李䶮"), "第2行,2列,含有GBK编码不能表示的字符U+4DAE"},
      {Text("¥100"), "第2行,2列,含有GBK编码不能表示的字符U+00A5"},
      {Text("王\xF0\x9F\x98\x80"), "第2行,2列,含有GBK编码不能表示的字符U+1F600"},  // beyond U+FFFF
      {{TCellKind::Error, 0, "#N/A"}, "第2行,2列,单元格是错误值#N/A"},
      {Text("李|王"), "第2行,2列,不能含有分隔符|"},
  };
  for (const auto& c : cases) {
    TWorksheet sheet(2);
    sheet.Set(1, 1, Text("张三"));
    sheet.Set(2, 2, c.value);
    sheet.Set(3, 1, Text("王五"));
    TConfig layout = FieldsLayout(2);
    TDataList list(layout);
    TWorksheet before(1);
    before.Set(1, 1, Text("kept"));
    list.ReadSheet(before);
    int hidden = 0;
    // Only hide is given; the failing read must still call it once.
    TImportProgress progress{nullptr, nullptr, [&] { ++hidden; }};
    try {
      list.ReadSheet(sheet, progress);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(G(c.message), 0), 0u) << GbkToUtf8(e.what());
    }
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(list.ToLines("|"), (Lines{"kept||"}));  // the list is unchanged
  }
}

// With TextIsGbk set, the text bytes go through as they are, including ones no character check
// would pass.
TEST(DataList, GbkTextTablesKeepTheirBytes) {
  TWorksheet sheet(1);
  sheet.TextIsGbk = true;
  sheet.Set(1, 1, Text(G("张三") + "\xFF"));
  sheet.Set(2, 1, Text("\x81|"));  // "|" as the second byte of a character is no separator
  TConfig layout = FieldsLayout(1);
  TDataList list(layout);
  list.ReadSheet(sheet);
  EXPECT_EQ(list.ToLines("|"), (Lines{G("张三") + "\xFF|", "\x81||"}));
}

TEST(WorkbookDates, FormatCodesAndSerials) {
  const std::pair<std::string, TDateKind> formats[] = {
      {"yyyy-mm-dd", TDateKind::Date},
      {"yyyy\"年\"m\"月\"d\"日\"", TDateKind::Date},
      {"mmm", TDateKind::Date},
      {"h:mm", TDateKind::Time},
      {"mm:ss", TDateKind::Time},
      {"[h]:mm:ss", TDateKind::Time},
      {"hh:mm AM/PM", TDateKind::Time},
      {"yyyy/m/d h:mm", TDateKind::DateTime},
      {"General", TDateKind::None},
      {"0.00", TDateKind::None},
      {"[Red]0.00;[Blue]-0.00", TDateKind::None},
      {"#,##0\"元\"", TDateKind::None},
      {"0.00E+00", TDateKind::None},
      {"\\d0", TDateKind::None},
      {"@", TDateKind::None},
  };
  for (const auto& [code, kind] : formats) {
    EXPECT_EQ(DateKindOfFormat(code), kind) << code;
  }
  EXPECT_EQ(DateKindOfBuiltinFormat(14), TDateKind::Date);
  EXPECT_EQ(DateKindOfBuiltinFormat(20), TDateKind::Time);
  EXPECT_EQ(DateKindOfBuiltinFormat(22), TDateKind::DateTime);
  EXPECT_EQ(DateKindOfBuiltinFormat(2), TDateKind::None);

  // The true flag shifts the day count by 1462, so 43894 gives the same date as 45356. 0.378553
  // days is 32707 s, which is 9×3600 + 5×60 + 7, giving 09:05:07.
  EXPECT_EQ(SerialDateText(45356, false, TDateKind::Date), "2024-03-05");
  EXPECT_EQ(SerialDateText(45356.378553, false, TDateKind::DateTime), "2024-03-05 09:05:07");
  // The time rounds to whole seconds and carries into the next day.
  EXPECT_EQ(SerialDateText(45356.999999, false, TDateKind::DateTime), "2024-03-06 00:00:00");
  EXPECT_EQ(SerialDateText(0.378553, false, TDateKind::Time), "09:05:07");
  EXPECT_EQ(SerialDateText(43894, true, TDateKind::Date), "2024-03-05");
  EXPECT_EQ(SerialDateText(1, false, TDateKind::Date), "1900-01-01");
  // Only serials from 1 to 2958465 give text. Beyond that, below it, or with kind None, the result
  // is empty.
  EXPECT_EQ(SerialDateText(2958465, false, TDateKind::Date), "9999-12-31");
  EXPECT_EQ(SerialDateText(2958466, false, TDateKind::Date), "");
  EXPECT_EQ(SerialDateText(-1, false, TDateKind::Date), "");
  EXPECT_EQ(SerialDateText(45356, false, TDateKind::None), "");
}

}  // namespace
}  // namespace vz

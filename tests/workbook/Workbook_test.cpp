// The workbook readers on files that make_workbooks.py writes at test time (openpyxl, xlwt and
// hand-made zip packages).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "common/Errors.h"
#include "salary/Data.h"
#include "support/TestSupport.h"
#include "workbook/Workbook.h"

namespace vz {
namespace {

using test::G;
using Lines = std::vector<std::string>;

class Workbooks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::ScratchDir();
    std::string command = "/usr/bin/python3 '" VZ_SOURCE_DIR
                          "/tests/workbook/make_workbooks.py' '" +
                          dir_->path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::filesystem::path File(std::string_view name) { return *dir_ / name; }

  static TConfig Layout(size_t fields) {
    TConfig config;
    for (size_t i = 0; i < fields; ++i)
      config.AddField("F" + std::to_string(i) + ",C,f");
    return config;
  }

  static std::string ErrorOf(const std::filesystem::path& file, size_t fields = 4) {
    try {
      ImportExcelFile(file, Layout(fields));
    } catch (const Error& e) {
      return e.what();
    }
    return "no error";
  }

  static test::ScratchDir* dir_;
};

test::ScratchDir* Workbooks::dir_ = nullptr;

// The sheet of make_workbooks.py: row 1 blank, a header, a long digit string stored as text,
// blank rows, dates, and a last row with a value only in the fifth column.
Lines SheetLines(size_t fields) {
  const std::vector<Lines> rows = {
      {},
      {"账号", "姓名", "金额", "日期", "备注"},
      {"6222021234567890123", "张三", "150", "2024-03-05", "extra"},
      {},
      {"00123", "Li, Si", "150.5", "2024-03-05 09:05:07"},
      {"1234.56", "王五", "-3", "09:05:07"},
      {},
      {"", "", "", "", "tail"},
  };
  Lines lines;
  for (auto row : rows) {
    row.resize(fields);
    std::string line;
    for (const auto& text : row)
      line += G(text) + "|";
    lines.push_back(line);
  }
  // Rows after the last one with a kept value are blank rows, which the import leaves out.
  while (!lines.empty() && lines.back() == std::string(fields, '|')) {
    lines.pop_back();
  }
  return lines;
}

TEST_F(Workbooks, EveryFormatGivesTheSameLines) {
  for (const char* name : {"sheet.xls", "sheet.xlsx", "sheet.csv", "sheet-gbk.csv", "sheet.txt",
                           "exported-text.xls"}) {
    for (size_t fields : {4, 6}) {
      EXPECT_EQ(ImportExcelFile(File(name), Layout(fields)), SheetLines(fields)) << name;
      // The editor's row list gives the same lines.
      TConfig layout = Layout(fields);
      TDataList list(layout);
      list.ImportExcel(File(name));
      EXPECT_EQ(list.ToLines("|"), SheetLines(fields)) << name;
    }
  }
}

TEST_F(Workbooks, SharedStringsStylesAndPackageLayout) {
  EXPECT_EQ(ImportExcelFile(File("shared.xlsx"), Layout(4)),
            (Lines{G("账号|张三 |TRUE|2024-03-05|"), G("公式|_x0041_/ABC|1.5E-7|2024-03-05|")}));
  // Of a large shared string table only the strings that kept cells use are taken.
  EXPECT_EQ(ImportExcelFile(File("large-shared-strings.xlsx"), Layout(2)), (Lines{"s299999|s7|"}));
  EXPECT_EQ(ImportExcelFile(File("shared-out-of-order.xlsx"), Layout(2)),
            (Lines{"c|a|", "c|b|", "a|c|"}));
}

// features*.xls of make_workbooks.py: every cell record, strings split across records, in each
// compound file layout (mini stream, scattered sectors, 4096-byte sectors).
TEST_F(Workbooks, XlsCellRecordsAndFileLayouts) {
  const Lines expected = {G("账号|张三|TRUE|2024-03-05|"), G("公式|文本结果|150|1.5|"),
                          "FALSE|1.5E-7||2024-03-05 12:00:00|", G("|Li, Si王|||"),
                          G("备注|extra|尾巴||")};
  for (const char* name : {"features.xls", "features-scattered.xls", "features-4096.xls"}) {
    EXPECT_EQ(ImportExcelFile(File(name), Layout(4)), expected) << name;
  }
  // The sixth column, beyond those four, holds an error value.
  std::string error = ErrorOf(File("features.xls"), 6);
  EXPECT_NE(error.find(G("第6行,6列,单元格是错误值#N/A")), std::string::npos) << GbkToUtf8(error);
  EXPECT_EQ(ImportExcelFile(File("date1904.xls"), Layout(1)), Lines{"1904-01-02|"});
}

// Excel 5.0/95 keeps its texts in the workbook's code page: GBK as it is, others converted.
TEST_F(Workbooks, Excel95Workbooks) {
  EXPECT_EQ(ImportExcelFile(File("excel95.xls"), Layout(4)), Lines{G("张三|150|2024-03-05|结果|")});
  EXPECT_EQ(ImportExcelFile(File("excel95-western.xls"), Layout(2)), Lines{G("café|Li|")});
  std::string error = ErrorOf(File("excel95-western.xls"), 3);
  EXPECT_NE(error.find(G("第1行,3列,含有GBK编码不能表示的字符U+00F0")), std::string::npos)
      << GbkToUtf8(error);
}

// Small files that would make a large import: each is bounded by what the import keeps.
TEST_F(Workbooks, HostileLayoutsCostOnlyWhatIsKept) {
  // 150,000 sheets: the first worksheet is the last sheet, found by one lookup per sheet.
  EXPECT_EQ(ImportExcelFile(File("many-sheets.xlsx"), Layout(1)), Lines{"7|"});
  // A value at XFD1048576, in a dropped column: no blank rows after the last kept value.
  EXPECT_EQ(ImportExcelFile(File("far-cell.xlsx"), Layout(4)), Lines{"1||||"});
  // A kept value after a million blank rows: the run is cut to MaxBlankRowRun rows.
  Lines far{"1|"};
  far.insert(far.end(), MaxBlankRowRun, "|");
  far.push_back("2|");
  EXPECT_EQ(ImportExcelFile(File("far-kept-cell.xlsx"), Layout(1)), far);
  // 100,000-character texts in dropped columns are passed over, not refused.
  EXPECT_EQ(ImportExcelFile(File("long-dropped-text.xlsx"), Layout(4)), Lines{"kept||||"});

  test::ScratchDir dir;
  const std::string longText(TWorksheet::MaxCellChars + 1, 'w');
  const auto csv = dir.Write("long.csv", "a,b," + longText + "\r\nc,d\r\n");
  EXPECT_EQ(ImportExcelFile(csv, Layout(2)), (Lines{"a|b|", "c|d|"}));
  // Characters, not bytes, count: 4,096 Chinese characters fit.
  std::string chinese;
  for (size_t i = 0; i < TWorksheet::MaxCellChars; ++i)
    chinese += "\xE5\xAD\x97";  // 字 in UTF-8
  EXPECT_EQ(ImportExcelFile(dir.Write("wide.csv", "\xEF\xBB\xBF" + chinese + "\r\n"), Layout(1)),
            Lines{G(std::string(chinese)) + "|"});

  const std::pair<std::filesystem::path, const char*> refused[] = {
      {File("long-inline-text.xlsx"), "第3行,2列,文字超过4096个字符"},
      {File("long-shared-text.xlsx"), "第2行,3列,文字超过4096个字符"},
      {csv, "第1行,3列,文字超过4096个字符"},
  };
  for (const auto& [file, reason] : refused) {
    std::string error = ErrorOf(file);
    EXPECT_EQ(error.rfind(G("无法导入文件\"") + PathToGbk(file) + G("\"："), 0), 0u)
        << file << ": " << GbkToUtf8(error);
    EXPECT_NE(error.find(G(reason)), std::string::npos) << file << ": " << GbkToUtf8(error);
  }
}

TEST_F(Workbooks, AZeroByteOrASpecialFileIsRefused) {
  test::ScratchDir dir;
  const auto zero = dir.Write("zero.csv", std::string("a,b\r\nc,\0d\r\ne,f\r\n", 16));
  EXPECT_EQ(ErrorOf(zero), test::ZeroByteText(zero, 2));
  ASSERT_EQ(::mkfifo((dir / "fifo.xlsx").c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf(dir / "fifo.xlsx"),
            "Cannot open file \"" + (dir / "fifo.xlsx").string() + "\". Not a regular file");
}

TEST_F(Workbooks, ProgressShowsTheBarePercentagePerRow) {
  Lines captions;
  bool visible = false;
  TImportProgress progress{[&] { visible = true; },
                           [&](const std::string& text, int position) {
                             EXPECT_TRUE(visible);
                             EXPECT_EQ(text, std::to_string(position));
                             captions.push_back(text);
                           },
                           [&] { visible = false; }};
  ImportExcelFile(File("sheet.xlsx"), Layout(2), progress);
  // sheet.xlsx's last two rows hold values only past the second column.
  EXPECT_EQ(captions, (Lines{"16", "33", "50", "66", "83", "100"}));
  EXPECT_FALSE(visible);
}

TEST_F(Workbooks, ACellReferenceAtTheSheetsEndCostsOnlyItsRow) {
  TWorksheet sheet = ReadWorkbook(File("far-cell.xlsx"), 3);
  EXPECT_EQ(sheet.RowCount(), 1048576u);
  EXPECT_EQ(sheet.Cell(1, 1).Number, 1);
  EXPECT_EQ(sheet.Cell(1048576, 3).Kind, TCellKind::Empty);
}

TEST_F(Workbooks, CharactersWithoutGbkFormNameRowColumnAndCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"rare-character.xls", "第2行,2列,含有GBK编码不能表示的字符U+4DAE"},
      {"rare-character.xlsx", "第2行,2列,含有GBK编码不能表示的字符U+4DAE"},
      {"yen-sign.csv", "第1行,3列,含有GBK编码不能表示的字符U+00A5"},
  };
  for (const auto& [name, message] : cases) {
    std::string error = ErrorOf(File(name));
    EXPECT_NE(error.find(PathToGbk(File(name))), std::string::npos) << GbkToUtf8(error);
    EXPECT_NE(error.find(G(message)), std::string::npos) << GbkToUtf8(error);
  }
}

// A number cell holding a whole number of more than 15 digits has lost digits: the import stops
// at it (row 2, column 2), naming the cell; the long text and the 15-digit number of row 1 pass.
TEST_F(Workbooks, LongWholeNumbersStopTheImport) {
  for (const char* name : {"long-number.xls", "long-number.xlsx"}) {
    std::string error = ErrorOf(File(name), 2);
    EXPECT_EQ(error, G("无法导入文件\"") + PathToGbk(File(name)) +
                         G("\"：第2行,2列,是超过15位的数字，末尾几位已经丢失。") +
                         G("请在工作簿中把这一列设为文本格式，重新输入完整的号码后再导入"))
        << GbkToUtf8(error);
    TConfig layout = Layout(2);
    TDataList list(layout);
    EXPECT_THROW(list.ImportExcel(File(name)), Error);
    EXPECT_EQ(list.Count(), 0u);
    // Only the first column kept: nothing lost there.
    EXPECT_EQ(ImportExcelFile(File(name), Layout(1)), (Lines{"6222021234567890123|", "x|"}));
  }
}

TEST_F(Workbooks, UnreadableFilesGiveErrorsNamingTheFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"truncated.xls", "文件已损坏或不是有效的Excel 97-2003工作簿"},
      {"truncated.xlsx", "文件已损坏或不是有效的Excel工作簿（.xlsx）"},
      {"not-a-workbook.dat", "不是可以识别的工作簿格式"},
      {"binary.xls", "不是可以识别的工作簿格式"},
      {"exported-web-page.xls", "是网页（HTML）格式的表格"},
      {"password.xls", "文件受密码保护"},
      {"password.xlsx", "文件受密码保护"},
      {"column-out-of-range.xlsx", "单元格引用\"XFE1\"无效或超出工作表范围"},
      {"row-out-of-range.xlsx", "单元格引用\"1048577\"无效或超出工作表范围"},
      {"missing-shared-string.xlsx", "共享字符串5不存在"},
      {"document-type.xlsx", "含有文档类型声明"},
      {"broken-xml.xlsx", "xl/worksheets/sheet1.xml第1行"},
      {"oversized-part.xlsx", "解压后超过256MB"},
      {"old-version.xls", "是Excel 4.0或更早版本的工作簿"},
      {"no-worksheet.xls", "工作簿中没有工作表"},
      {"missing-shared-string.xls", "共享字符串9不存在"},
      {"truncated-record.xls", "记录不完整"},
      {"broken-chain.xls", "扇区链损坏"},
      {"directory-loop.xls", "扇区链损坏"},
      {"repeated-long-string.xls", "工作表中的文字超过256MB"},
      {"repeated-long-string.xlsx", "工作表中的文字超过256MB"},
  };
  for (const auto& [name, reason] : cases) {
    std::string error = ErrorOf(File(name));
    EXPECT_EQ(error.rfind(G("无法导入文件\"") + PathToGbk(File(name)) + G("\"："), 0), 0u)
        << name << ": " << GbkToUtf8(error);
    EXPECT_NE(error.find(G(reason)), std::string::npos) << name << ": " << GbkToUtf8(error);
  }
  EXPECT_EQ(ErrorOf(File("missing.xls")).rfind("Cannot open file", 0), 0u);
}

TEST_F(Workbooks, HostileXlsFilesAreOnlyErrors) {
  // Lengths and counts in this file point past its records (found by fuzzing another reader).
  auto file = std::filesystem::path(VZ_SOURCE_DIR) / "tests/workbook/fixtures/overlong-lengths.xls";
  std::string error = ErrorOf(file);
  EXPECT_EQ(error.rfind(G("无法导入文件\"") + PathToGbk(file) + G("\"："), 0), 0u)
      << GbkToUtf8(error);

  // Serial numbers far past 9999-12-31 in a date format are no dates: they stay numbers.
  EXPECT_EQ(ImportExcelFile(File("far-future-dates.xls"), Layout(1)), Lines(20, "2000000000|"));
}

}  // namespace
}  // namespace vz

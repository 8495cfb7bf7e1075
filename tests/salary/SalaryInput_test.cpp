/*
 * Tests how the salary input is chosen by file extension. IsWorkbookFile matches the last
 * extension without regard to case. ReadSalaryInput reads .txt files as plain lines, and
 * tab-separated tables as rows joined by "|" under the layout.
 */
#include <gtest/gtest.h>

#include "common/Config.h"
#include "salary/SalaryInput.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

TEST(SalaryInput, WorkbooksAreKnownByTheirExtension) {
  const struct {
    const char* name;
    bool workbook;
  } cases[] = {
      {"pay.xls", true},   {"pay.XLSX", true},     {"pay.csv", true},       {"pay.Tsv", true},
      {"工资.xlsx", true}, {"pay.txt", false},     {"pay.xlsx.txt", false}, {"pay", false},
      {"pay.xlsm", false}, {"dir.xls/pay", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWorkbookFile(c.name), c.workbook) << c.name;
  }
}

// The .txt read keeps the tab inside one line. The .TSV read splits at the tab into the two layout
// fields and ends the row with "|".
TEST(SalaryInput, TheExtensionChoosesTheImport) {
  test::ScratchDir dir;
  TConfig layout;
  layout.AddField("Account,N,A");
  layout.AddField("Name,C,B");
  // The same text: a line of one field in .txt, a row of a tab-separated table in .tsv.
  const std::string text = G("6222\t张三\r\n");
  const std::vector<std::string> asLines = {"6222\t" + G("张三")};
  const std::vector<std::string> asTable = {"6222|" + G("张三") + "|"};
  EXPECT_EQ(ReadSalaryInput(dir.Write("pay.txt", text), layout), asLines);
  EXPECT_EQ(ReadSalaryInput(dir.Write("pay.TSV", text), layout), asTable);
}

}  // namespace
}  // namespace vz

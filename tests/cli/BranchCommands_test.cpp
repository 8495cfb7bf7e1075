/*
 * Runs the command-line tool's branch search and show subcommands through CliFixture, comparing
 * stdout, stderr and exit status with each CliCase. The fixture's data directory holds small
 * reference lists, which one test breaks file by file. The last test runs against the shipped data
 * beside the executable and builds its expected output from TBankCodeList itself.
 */
#include <gtest/gtest.h>

#include "cli/CliFixture.h"
#include "common/ConstValues.h"
#include "refdata/BankCode.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

using BranchCli = CliFixture;

TEST_F(BranchCli, SearchAndShow) {
  // Keywords are joined with + and may be padded or reordered; a lone + matches nothing with
  // status 0. Input with no GBK form exits 2, and a code matching no branch prints nothing and
  // exits 1.
  const CliCase cases[] = {
      {{"branch", "search", "工行+北京"},
       "102110199993\t工行北京分行营业部\n102999000001\t工行北京海淀支行\n",
       "",
       0},
      {{"branch", "search", " 北京+工行 "},
       "102110199993\t工行北京分行营业部\n102999000001\t工行北京海淀支行\n",
       "",
       0},
      {{"branch", "search", "上海"}, "105290000011\t建行上海分行\n", "", 0},
      {{"branch", "search", "工行+上海"}, "", "", 0},
      {{"branch", "search", "+"}, "", "", 0},
      {{"branch", "search", "\xF0\x9F\x98\x80"},  // an emoji has no GBK form
       "",
       "参数中的字符 U+1F600 无法以GBK表示\n",
       2},
      {{"branch", "show", "105290000011"}, "建行上海分行\n中国建设银行\n上海市\n上海市\n", "", 0},
      // A city the lists do not hold leaves its lines (and the province's) empty.
      {{"branch", "show", "102999000001"}, "工行北京海淀支行\n中国工商银行\n\n\n", "", 0},
      {{"branch", "show", "10529000001"}, "", "", 1},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.Args.back());
    ExpectRun(Run(c.Args), c);
  }
}

TEST_F(BranchCli, BrokenReferenceFilesAreErrors) {
  WriteData("CityCode.ini", "1101|110000|北京市|\r\n\r\n");
  ExpectRun(Run({"branch", "show", "105290000011"}),
            {{}, "", "List index out of bounds (0)\n" + AtLine(DataDir() / "CityCode.ini", 2), 2});
  // The search reads the branch list only.
  ExpectRun(Run({"branch", "search", "上海"}), {{}, "105290000011\t建行上海分行\n", "", 0});
  fs::remove(DataDir() / "BankCode.ini");
  const std::string missing = (DataDir() / "BankCode.ini").string();
  // A missing branch file gives the quoted path and the system's reason, with status 2.
  ExpectRun(Run({"branch", "search", "上海"}),
            {{}, "", "Cannot open file \"" + missing + "\". No such file or directory\n", 2});
}

// Without --data-dir the files beside the executable are read: the staged copy of data/.
TEST(BranchCliShipped, SearchesTheProgramDirectoryAsTheDialogDoes) {
  TBankCodeList branches;
  branches.LoadFile(SourceDataDir() / BankCodeFileName);
  std::vector<TEntry<TBankCode>> found;
  branches.SearchByKeywords({G("工商"), G("北京")}, found);
  ASSERT_GT(found.size(), 1u);
  std::string expected;
  // Expected lines follow the library's own order from the shipped data, so the command with its
  // keywords reversed must print the same branches in that same order.
  for (const auto& entry : found) {
    expected += std::string(entry.Record->Code) + "\t" + GbkToUtf8(entry.Record->Name) + "\n";
  }
  ExpectRun(RunCli({"branch", "search", "北京+工商"}), {{}, expected, "", 0});

  const TBankCode& first = *found.front().Record;
  CliResult show = RunCli({"branch", "show", std::string(first.Code)});
  EXPECT_EQ(show.Status, 0);
  // The first line show prints is the branch's name in UTF-8.
  EXPECT_EQ(show.Out.substr(0, show.Out.find('\n')), GbkToUtf8(first.Name));
}

}  // namespace
}  // namespace vz::test

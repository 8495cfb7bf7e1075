/*
 * Runs transfer check and transfer show on batch files of pipe-separated records: amount, account,
 * name, branch number, clearing number, purpose. check prints notices and errors to standard
 * output; it exits 0 when the batch passes, 1 when it fails, and 2 when a line cannot be parsed,
 * with the file and line on standard error. show prints one numbered line per record, with the
 * amount as shown on screen and the bank name looked up from the scratch BankCode.ini. The last
 * test saves a batch through the library's TBT writer and requires the companion to read it back
 * alike.
 */
#include <gtest/gtest.h>

#include "cli/CliFixture.h"
#include "refdata/BaseContext.h"
#include "transfer/BatchTransfer.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

// The notice is followed by the number of records it counts; 20000 counts and 19999.99 does not.
constexpr std::string_view kLargeNotice = "#注意：您有转账金额大于￥20000.00的记录|";

// n records of amount each.
std::string Records(int n, std::string_view amount) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    // Accounts are 6222 followed by the index, so the records differ. All name the same branch
    // from the scratch data, so the bank lookup succeeds.
    text += std::string(amount) + "|6222" + std::to_string(i) +
            "|张三|102110199993|102110100001|工资|\r\n";
  }
  return text;
}

using TransferCli = CliFixture;

TEST_F(TransferCli, CheckPrintsTheMessageLinesAndPassesOrFails) {
  const std::string missing = (dir_ / "missing.txt").string();
  // Two hundred records of 19999.99 pass silently. 201 records fail with the count warning, plus
  // the large notice for the single 20000.00.
  const CliCase cases[] = {
      {{"transfer", "check", Input("small.txt", Records(3, "100"))}, "", "", 0},
      {{"transfer", "check", Input("empty.txt", "")}, "", "", 0},
      {{"transfer", "check", Input("large.txt", "# a comment\r\n" + Records(2, "20000"))},
       std::string(kLargeNotice) + "2\n",
       "",
       0},
      {{"transfer", "check", Input("limit.txt", Records(200, "19999.99"))}, "", "", 0},
      {{"transfer", "check", Input("too_many.txt", Records(200, "1") + Records(1, "20000.00"))},
       "#警告：转账记录条数超过200条\n" + std::string(kLargeNotice) + "1\n",
       "",
       1},
      // Amounts the bank does not take: the records are named and the check fails.
      {{"transfer", "check",
        Input("invalid_amounts.txt",
              Records(1, "100") + Records(1, "12.345") + Records(1, "0.004") + Records(1, "0"))},
       "#错误：第2,3,4条记录的交易金额不是有效金额（金额应大于0，最多两位小数）\n",
       "",
       1},
      {{"transfer", "check",
        Input("missing_bar.txt", Records(1, "5") + "5|6222|张三|102|102|\r\n")},
       "",
       "List index out of bounds (5)\n" + AtLine(dir_ / "missing_bar.txt", 2),
       2},
      {{"transfer", "check", Input("bad_amount.txt", "1,000|6222|张三|102|102|工资|\r\n")},
       "",
       "'1,000' is not a valid floating point value\n" + AtLine(dir_ / "bad_amount.txt", 1),
       2},
      {{"transfer", "check", missing},
       "",
       "Cannot open file \"" + missing + "\". No such file or directory\n",
       2},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.Args.back());
    // Each case is labelled by its input path.
    ExpectRun(Run(c.Args), c);
  }
}

TEST_F(TransferCli, CheckAllPrintsEveryFaultyFieldFirst) {
  // The second record has three decimals and empty name and purpose, and the third is over the
  // large-amount limit.
  const std::string faulty =
      Input("faulty.txt", Records(1, "100") + "12.345|6222||102110199993|102110100001||\r\n" +
                              Records(1, "30000"));
  // With --all the field faults come first, by row and then column, followed by the batch-level
  // error and the large notice for the third record.
  ExpectRun(Run({"transfer", "check", "--all", faulty}),
            {{},
             "第2行,1列,不是有效金额\n第2行,3列,不能为空\n第2行,5列,不能为空\n"
             "#错误：第2条记录的交易金额不是有效金额（金额应大于0，最多两位小数）\n" +
                 std::string(kLargeNotice) + "1\n",
             "",
             1});
  // Faults of fields alone fail it too; a sound batch passes as without it.
  ExpectRun(Run({"transfer", "check", "--all",
                 Input("no_purpose.txt", "100|6222|张三|102110199993|102110100001||\r\n")}),
            {{}, "第1行,5列,不能为空\n", "", 1});
  ExpectRun(Run({"transfer", "check", "--all", Input("small.txt", Records(3, "100"))}),
            {{}, "", "", 0});
}

TEST_F(TransferCli, ShowListsTheRecordsWithScreenAmountsAndBankNames) {
  // 12.5 shows as 12.50 and 1234567.891 as 1,234,567.89. A branch number missing from the scratch
  // list gives an empty bank name, and -0.5 is shown rather than refused.
  const std::string file = Input("batch.txt",
                                 "12.5|6222001|张三|102110199993|102110100001||\r\n"
                                 "1234567.891|6222002|李四|105290000011|105290000011|货款|\r\n"
                                 "-0.5|6222003|王五|000000000000|000|工资|\r\n");
  ExpectRun(Run({"transfer", "show", file}), {{},
                                              "1\t12.50\t6222001\t张三\t工行北京分行营业部\t\n"
                                              "2\t1,234,567.89\t6222002\t李四\t建行上海分行\t货款\n"
                                              "3\t-0.50\t6222003\t王五\t\t工资\n",
                                              "",
                                              0});
  ExpectRun(Run({"transfer", "show", Input("empty.txt", "")}), {{}, "", "", 0});
  const std::string blank = Input("blank_line.txt", "\r\n");
  ExpectRun(Run({"transfer", "show", blank}),
            {{}, "", "List index out of bounds (0)\n" + AtLine(blank, 1), 2});
}

TEST_F(TransferCli, AFileTheEditorSavedChecksAndShowsAlike) {
  TBT batch;
  // 20000 gives one large-amount notice; 0.01 is a valid amount with two decimals.
  batch.AddRecord(TBTRecord{"6222001", G("张三"), "102110199993", G("工行北京分行营业部"),
                            "102110100001", 20000, G("工资")});
  batch.AddRecord(
      TBTRecord{"6222002", G("李四"), "105290000011", G("建行上海分行"), "105290000011", 0.01, ""});
  const fs::path saved = dir_ / "saved.txt";
  // Written by the library's batch writer and then read only by the companion.
  batch.SaveFile(saved);
  ExpectRun(Run({"transfer", "check", saved.string()}),
            {{}, std::string(kLargeNotice) + "1\n", "", 0});
  ExpectRun(Run({"transfer", "show", saved.string()}),
            {{},
             "1\t20,000.00\t6222001\t张三\t工行北京分行营业部\t工资\n"
             "2\t0.01\t6222002\t李四\t建行上海分行\t\n",
             "",
             0});
}

}  // namespace
}  // namespace vz::test

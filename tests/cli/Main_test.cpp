/*
 * Runs the companion on help, version, malformed command lines, the --gbk switch and the
 * --data-dir option, and judges each run by its status, standard output and standard error. Run
 * adds --data-dir with the scratch data; RunCli is called directly where a test needs the shipped
 * data or passes the option itself.
 */
#include <gtest/gtest.h>

#include "cli/CliFixture.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

using CliMain = CliFixture;

TEST_F(CliMain, HelpAndVersion) {
  // Both spellings must print the usage to standard output with status 0; rfind from position 0
  // matches only a prefix.
  for (const char* help : {"--help", "-h"}) {
    CliResult run = RunCli({help});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.rfind("Usage: vavodozidirarer-cli", 0), 0u) << run.Out;
    EXPECT_EQ(run.Err, "");
  }
  ExpectRun(RunCli({"--version"}), {{}, "1.0.1.6\n", "", 0});
}

TEST_F(CliMain, BadUsagePrintsTheUsageAndEndsWithStatus2) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"salary"},
      {"salary", "check"},
      {"salary", "check", "a.txt", "b.txt"},
      {"salary", "verify", "a.txt"},
      {"salary", "build", "a.txt", "-o"},
      {"salary", "build", "a.txt", "-o", "x", "-o", "y"},
      {"transfer", "show"},
      {"branch", "search"},
      {"branch", "show", "1", "2"},
      {"payee", "list", "extra"},
      {"report"},
      {"--bogus", "payee", "list"},
      {"--data-dir"},
      {"--data-dir=", "payee", "list"},
  };
  // Each command line must end with status 2 and nothing on standard output. The usage must appear
  // on standard error after at least one line of other text, which is why the search includes the
  // leading newline.
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& arg : args) {
      joined += arg + " ";
    }
    SCOPED_TRACE(joined);
    CliResult run = RunCli(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("\nUsage: vavodozidirarer-cli"), std::string::npos) << run.Err;
  }
}

TEST_F(CliMain, GbkWritesTheBytesOfTheFiles) {
  // With --gbk the expected text goes through G, so standard output must hold GBK bytes, not the
  // UTF-8 the other tests expect.
  ExpectRun(Run({"--gbk", "branch", "show", "105290000011"}),
            {{}, G("建行上海分行\n中国建设银行\n上海市\n上海市\n"), "", 0});
  const std::string bad = Input("bad.txt", "6222|张三|1,000|工资|\r\n");
  ExpectRun(Run({"--gbk", "salary", "check", bad}), {{}, G("第1行,3列,不是有效金额\n"), "", 1});
  // Errors too, and the path written.
  const std::string notWorkbook = Input("broken.xls", "6222|张三|100|工资|\r\n");
  // Only the prefix is compared, because the importer's reason follows the colon.
  ExpectRun(Run({"--gbk", "salary", "check", notWorkbook}),
            {{}, "", G("无法导入文件\"") + notWorkbook + G("\"："), 2, true});
  // A non-ASCII output name shows that the echoed path is written in GBK along with the summary.
  const fs::path out = dir_ / "工资.txt";
  ExpectRun(Run({"--gbk", "salary", "build", Input("good.txt", "6222|张三|1|工资|\r\n"), "-o",
                 out.string()}),
            {{}, G("共 1 条记录,总金额: 1.00\n" + out.string() + "\n"), "", 0});
}

TEST_F(CliMain, DataDirChoosesWhereTheDataFilesAreRead) {
  // The scratch data holds branches the shipped list does not, and the other way round.
  ExpectRun(Run({"branch", "search", "海淀支行+工行"}),
            {{}, "102999000001\t工行北京海淀支行\n", "", 0});
  // Without the option the shipped list is read, and it lacks this branch, so the search prints
  // nothing and still exits 0.
  ExpectRun(RunCli({"branch", "search", "工行北京海淀支行"}), {{}, "", "", 0});
  ExpectRun(RunCli({"--data-dir=" + DataDir().string(), "branch", "search", "工行北京海淀支行"}),
            {{}, "102999000001\t工行北京海淀支行\n", "", 0});
  // A relative directory is taken from the working directory.
  ExpectRun(RunCli({"--data-dir", "data", "branch", "show", "105290000011"}, dir_.path()),
            {{}, "建行上海分行\n中国建设银行\n上海市\n上海市\n", "", 0});
  // A directory that does not exist fails at the first file the command opens, here BankCode.ini
  // for payee list.
  const fs::path nowhere = dir_ / "nowhere";
  ExpectRun(RunCli({"--data-dir", nowhere.string(), "payee", "list"}),
            {{}, "", "Cannot open file \"" + (nowhere / "BankCode.ini").string() + "\".", 2, true});
}

}  // namespace
}  // namespace vz::test

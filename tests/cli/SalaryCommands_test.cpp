/*
 * Exercises salary check and salary build on text, CSV, TSV and workbook inputs, with the layout
 * read from the Config.ini copied into the scratch data. check prints either a summary with the
 * record count and total or the first fault (every fault with --all). Faults exit with 1, and
 * errors that stop the run exit with 2. build writes the payment file only after the check passes.
 * EditorSaves makes the reference bytes by passing the same rows through the library's sheet and
 * writer, so the companion and the editor must agree byte for byte.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

#include <regex>

#include "cli/CliFixture.h"
#include "common/Config.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"
#include "salary/Data.h"
#include "salary/SalaryInput.h"
#include "salary/Sheet.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

// The same two rows as kGood, so checking it prints the same summary.
const fs::path kWorkbook = fs::path(VZ_SOURCE_DIR) / "tests/cli/fixtures/salary.xlsx";
// The same rows with the second account number typed into a number cell (16 digits).
const fs::path kLongNumber = fs::path(VZ_SOURCE_DIR) / "tests/cli/fixtures/long-number.xlsx";

// The shipped layout: Account (N), Name, Money (M), Remark.
constexpr std::string_view kGood =
    "6222020200112233|张三|1000.50|工资|\r\n"
    "\r\n"
    " 6222020200114455 |李四|234|奖金|\r\n";
// kGood with tab separators; whether the tabs split fields depends on the input's extension.
constexpr std::string_view kTabs =
    "6222020200112233\t张三\t1000.5\t工资\r\n6222020200114455\t李四\t234\t奖金\r\n";
// Two records, 1000.50 + 234 = 1234.50, printed with a thousands separator.
constexpr std::string_view kGoodSummary = "共 2 条记录,总金额: 1,234.50\n";

class SalaryCli : public CliFixture {
 protected:
  // What the salary editor saves from the same rows: its sheet's lines through WriteSalaryFile.
  std::string EditorSaves(const fs::path& input) const {
    TConfig layout;
    // Loads the same Config.ini the companion reads, so both sides use one layout.
    layout.LoadFile(DataDir() / "Config.ini");
    TSalarySheet sheet(layout);
    sheet.LoadLines(ReadSalaryInput(input, layout));
    // The reference is only meaningful for rows that pass the check; a failure here marks the test
    // but still returns the bytes.
    EXPECT_TRUE(sheet.CheckData().Ok);
    // A fixed name in the scratch folder, so each call overwrites the previous reference.
    fs::path saved = dir_ / "editor.txt";
    WriteSalaryFile(saved, sheet.BuildLines());
    return ReadFileBytes(saved);
  }
};

TEST_F(SalaryCli, CheckPrintsTheSummaryOrTheFirstFault) {
  const std::string missing = (dir_ / "missing.txt").string();
  const std::string notWorkbook = Input("broken.xlsx", "6222|张三|100|工资|\r\n");
  // Data faults go to standard output with status 1. Input that cannot be read goes to standard
  // error with status 2, compared as a prefix where the importer's own reason follows.
  const CliCase cases[] = {
      {{"salary", "check", Input("good.txt", kGood)}, std::string(kGoodSummary), "", 0},
      {{"salary", "check", kWorkbook.string()}, std::string(kGoodSummary), "", 0},
      {{"salary", "check",
        Input("good.csv",
              "6222020200112233,张三,1000.5,工资\r\n6222020200114455,李四,234,奖金\r\n")},
       std::string(kGoodSummary),
       "",
       0},
      // The extension decides: tab-separated fields are a table in .tsv, one field in .txt.
      {{"salary", "check", Input("good.tsv", kTabs)}, std::string(kGoodSummary), "", 0},
      {{"salary", "check", Input("tabs.txt", kTabs)}, "第1行,1列,不是有效数字\n", "", 1},
      {{"salary", "check",
        Input("bad_amount.txt", "6222|张三|100|工资|\r\n6223|李四|1,000|奖金|\r\n")},
       "第2行,3列,不是有效金额\n",
       "",
       1},
      {{"salary", "check", Input("exponent.txt", "6222|张三|1e3|工资|\r\n")},
       "第1行,3列,不是有效金额\n",
       "",
       1},
      // The total could not read it: the check stops it.
      {{"salary", "check", Input("tab.txt", "6222|张三|100\t|工资|\r\n")},
       "第1行,3列,不是有效金额\n",
       "",
       1},
      {{"salary", "check", kLongNumber.string()},
       "",
       "无法导入文件\"" + kLongNumber.string() + "\"：第2行,1列,是超过15位的数字",
       2,
       true},
      {{"salary", "check", Input("bad_account.txt", "62 22|张三|100|工资|\r\n")},
       "第1行,1列,不是有效数字\n",
       "",
       1},
      {{"salary", "check", Input("empty.txt", "")}, "第1行,1列,不是有效数字\n", "", 1},
      {{"salary", "check", missing},
       "",
       "Cannot open file \"" + missing + "\". No such file or directory\n",
       2},
      {{"salary", "check", notWorkbook}, "", "无法导入文件\"" + notWorkbook + "\"：", 2, true},
  };
  // The last argument, the input path, labels each case.
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.Args.back());
    ExpectRun(Run(c.Args), c);
  }
}

TEST_F(SalaryCli, CheckAllPrintsEveryFault) {
  const std::string faulty = Input("faulty.txt",
                                   "6222|张三|100|工资|\r\n"
                                   "62x2||1e3|奖金|\r\n"
                                   "6223|李四|-5|工资|\r\n");
  // The second row has three faults. --all lists them by row and then column, and -5 in the third
  // row shows a negative amount is rejected too.
  ExpectRun(Run({"salary", "check", "--all", faulty}),
            {{},
             "第2行,1列,不是有效数字\n第2行,2列,不能为空\n第2行,3列,不是有效金额\n"
             "第3行,3列,不是有效金额\n",
             "",
             1});
  // Without it, the first fault; a sheet without faults gives the summary either way.
  ExpectRun(Run({"salary", "check", faulty}), {{}, "第2行,1列,不是有效数字\n", "", 1});
  // --all may also follow the input path.
  ExpectRun(Run({"salary", "check", Input("good.txt", kGood), "--all"}),
            {{}, std::string(kGoodSummary), "", 0});
}

TEST_F(SalaryCli, CheckWithoutTheLayoutIsAnError) {
  fs::remove(DataDir() / "Config.ini");
  // Without Config.ini the check stops with status 2; only the prefix is compared, because the
  // system's reason follows.
  ExpectRun(Run({"salary", "check", Input("good.txt", kGood)}),
            {{}, "", "Cannot open file \"" + (DataDir() / "Config.ini").string() + "\".", 2, true});
}

TEST_F(SalaryCli, ALayoutThatWouldLoseColumnsIsAnErrorAndWritesNothing) {
  const fs::path config = DataDir() / "Config.ini";
  const fs::path work = dir_ / "work";
  fs::create_directory(work);
  // The first layout gives Money a fourth part and the second has no Fields entry. Each must stop
  // build with status 2 and a message naming the config file.
  const std::pair<std::string_view, std::string> cases[] = {
      {"Fields=Account,N,账号|Name,C,姓名|Money,M,金额,元|Remark,C,用途\r\n",
       "\"中的字段定义\"Money,M,金额,元\"有误"},
      {"DataVersion=2\r\n", "\"中没有字段定义"},
  };
  // Each layout overwrites the scratch Config.ini, and build runs with the empty work folder as
  // its current directory.
  for (const auto& [layout, reason] : cases) {
    WriteData("Config.ini", layout);
    ExpectRun(Run({"salary", "build", Input("good.txt", kGood)}, work),
              {{}, "", "配置文件\"" + config.string() + reason, 2, true});
  }
  // No default-named output may appear after either failure.
  EXPECT_TRUE(fs::is_empty(work));
}

TEST_F(SalaryCli, BuildWritesWhatTheEditorSaves) {
  const fs::path good = Input("good.txt", kGood);
  const fs::path out = dir_ / "out.txt";
  // Standard output is the summary followed by the path that was written.
  ExpectRun(Run({"salary", "build", good.string(), "-o", out.string()}),
            {{}, std::string(kGoodSummary) + out.string() + "\n", "", 0});
  // Blank rows gone, cells trimmed, amounts as typed.
  EXPECT_EQ(ReadFileBytes(out), G("6222020200112233|张三|1000.50|工资|\r\n"
                                  "6222020200114455|李四|234|奖金|\r\n"));
  // Byte equality with EditorSaves ties the companion's output to the library's writer.
  EXPECT_EQ(ReadFileBytes(out), EditorSaves(good));

  // A workbook too; "-o" may come first, and an existing file is replaced.
  ExpectRun(Run({"salary", "build", "-o", out.string(), kWorkbook.string()}),
            {{}, std::string(kGoodSummary) + out.string() + "\n", "", 0});
  // From the workbook the amount comes out as 1000.5, as the cell holds it, not as the 1000.50
  // typed in kGood.
  EXPECT_EQ(ReadFileBytes(out), G("6222020200112233|张三|1000.5|工资|\r\n"
                                  "6222020200114455|李四|234|奖金|\r\n"));
  EXPECT_EQ(ReadFileBytes(out), EditorSaves(kWorkbook));

  // The file built here checks clean, as a file the editor saved.
  ExpectRun(Run({"salary", "check", out.string()}), {{}, std::string(kGoodSummary), "", 0});
}

TEST_F(SalaryCli, BuildWithoutOutputUsesTheDefaultNameInTheCurrentDirectory) {
  const std::string good = Input("good.txt", kGood);
  const fs::path work = dir_ / "work";
  fs::create_directory(work);
  CliResult run = Run({"salary", "build", good}, work);
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::smatch m;
  // Standard output must be exactly the summary line and then a bare file name of the default
  // pattern, taken relative to the working directory.
  ASSERT_TRUE(std::regex_match(run.Out, m, std::regex("(.*\n)(代发工资_[0-9]+_[0-9]+\\.txt)\n")))
      << run.Out;
  EXPECT_EQ(m[1].str(), kGoodSummary);
  // The name is resolved in work because build ran with work as its current directory.
  EXPECT_EQ(ReadFileBytes(work / m[2].str()), EditorSaves(good));
}

TEST_F(SalaryCli, BuildWithoutOutputNeverReplacesAFileUnlessForced) {
  const std::string good = Input("good.txt", kGood);
  const fs::path work = dir_ / "work";
  fs::create_directory(work);
  // The default names of this second and the next few are taken, as by an earlier build.
  const time_t now = ::time(nullptr);
  // Five consecutive seconds are covered, so the build still meets a taken name if the clock moves
  // on before the companion picks one.
  for (time_t t = now; t < now + 5; ++t) {
    struct tm local {};
    ::localtime_r(&t, &local);
    const DateTime when{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
    // DefaultSalaryFileName gives a GBK name, which GbkToPath turns into the path the companion
    // will try.
    dir_.Write((fs::path("work") / GbkToPath(DefaultSalaryFileName(when))).string(), "first build");
  }
  const CliResult refused = Run({"salary", "build", good}, work);
  // Without --force the build must refuse with status 2, print nothing on standard output and
  // leave the earlier file's bytes alone.
  EXPECT_EQ(refused.Status, 2);
  EXPECT_EQ(refused.Out, "");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(refused.Err, m,
                               std::regex("Cannot create file \"(代发工资_[0-9_]+\\.txt)\"\\. "
                                          "File exists\n")))
      << refused.Err;
  EXPECT_EQ(ReadFileBytes(work / m[1].str()), "first build");

  // --force may also come before the input.
  const CliResult forced = Run({"salary", "build", "--force", good}, work);
  EXPECT_EQ(forced.Status, 0) << forced.Err;
  // Removing the summary leaves the written name and its newline; the newline is dropped before
  // the file is read.
  const std::string written = forced.Out.substr(kGoodSummary.size());
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(ReadFileBytes(work / written.substr(0, written.size() - 1)), EditorSaves(good));
}

TEST_F(SalaryCli, BuildRefusesItsOwnInputAsOutputBeforeReadingAnything) {
  const fs::path good = Input("good.txt", kGood);
  // A hard link, a symbolic link and a path through "." all name the same file as the input, and
  // each must be refused.
  fs::create_hard_link(good, dir_ / "hard.txt");
  fs::create_symlink(good, dir_ / "soft.txt");
  fs::remove(DataDir() / "Config.ini");  // read first of all were the input taken
  for (const fs::path& out :
       {good, dir_ / "hard.txt", dir_ / "soft.txt", dir_ / "." / "good.txt"}) {
    SCOPED_TRACE(out);
    ExpectRun(Run({"salary", "build", good.string(), "-o", out.string()}),
              {{},
               "",
               "Cannot create file \"" + out.string() +
                   "\". It is the input file; the payment file needs a name of its own\n",
               2});
  }
  // The input still holds its original bytes, so no attempt truncated or rewrote it.
  EXPECT_EQ(ReadFileBytes(good), G(kGood));
}

TEST_F(SalaryCli, SpecialFilesAreRefusedAsInputAndOutput) {
  const std::string good = Input("good.txt", kGood);
  const fs::path fifo = dir_ / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: reading it would wait for ever
  fs::create_directory(dir_ / "folder");
  // A FIFO and device files are refused by type, on both the reading and the writing side; a
  // folder given as output is reported as a directory.
  const CliCase cases[] = {
      {{"salary", "check", fifo.string()},
       "",
       "Cannot open file \"" + fifo.string() + "\". Not a regular file\n",
       2},
      {{"transfer", "check", fifo.string()},
       "",
       "Cannot open file \"" + fifo.string() + "\". Not a regular file\n",
       2},
      {{"salary", "check", "/dev/zero"},
       "",
       "Cannot open file \"/dev/zero\". Not a regular file\n",
       2},
      {{"salary", "build", good, "-o", fifo.string()},
       "",
       "Cannot create file \"" + fifo.string() + "\". Not a regular file\n",
       2},
      {{"salary", "build", good, "-o", "/dev/null"},
       "",
       "Cannot create file \"/dev/null\". Not a regular file\n",
       2},
      {{"salary", "build", good, "-o", (dir_ / "folder").string()},
       "",
       "Cannot create file \"" + (dir_ / "folder").string() + "\". Is a directory\n",
       2},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.Args.back());
    ExpectRun(Run(c.Args), c);
  }
  // The FIFO is still there, so the refused build did not replace it with a regular file.
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(SalaryCli, AZeroByteInTheInputIsAnErrorNamingFileAndLine) {
  // Three rows, the zero byte in the second: none of them is taken.
  const std::string input =
      dir_.Write("zero.txt", G("6222020200112233|张三|1|工资|\r\n6222") + std::string(1, '\0') +
                                 G("020200114455|李四|2|奖金|\r\n"
                                   "6222020200116677|王五|3|奖金|\r\n"))
          .string();
  const fs::path work = dir_ / "work";
  fs::create_directory(work);
  // Both commands read the whole file before taking any row, so the zero byte in the second row
  // stops each with status 2 and a message naming the file and the line.
  for (const char* command : {"check", "build"}) {
    SCOPED_TRACE(command);
    ExpectRun(
        Run({"salary", command, input}, work),
        {{},
         "",
         "文件\"" + input + "\"第2行含有零字节，不是可以读入的文本文件；文件中的内容都没有读入\n",
         2});
  }
  // Neither command left a default-named output in work.
  EXPECT_TRUE(fs::is_empty(work));
}

TEST_F(SalaryCli, BuildWritesNothingWhenTheCheckFailsOrTheTargetCannotBeMade) {
  const fs::path work = dir_ / "work";
  fs::create_directory(work);
  // build reports the check's fault exactly as check would, with status 1, and writes nothing.
  ExpectRun(Run({"salary", "build", Input("bad.txt", "6222|张三|1,000|工资|\r\n")}, work),
            {{}, "第1行,3列,不是有效金额\n", "", 1});
  EXPECT_TRUE(fs::is_empty(work));

  // A target inside a folder that does not exist fails with the system's reason and status 2.
  const fs::path target = dir_ / "no-such-dir" / "out.txt";
  ExpectRun(
      Run({"salary", "build", Input("good.txt", kGood), "-o", target.string()}),
      {{}, "", "Cannot create file \"" + target.string() + "\". No such file or directory\n", 2});
}

}  // namespace
}  // namespace vz::test

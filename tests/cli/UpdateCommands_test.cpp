#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>

#include "cli/CliFixture.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

// The control files name their local files under {APP}, the data directory here.
class UpdateCli : public CliFixture {
 protected:
  // Sets a file's modification time to a local date and time.
  static void SetModified(const fs::path& path, int year, int month, int day, int hour) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
};

TEST_F(UpdateCli, PrintsTheCheckAndTheFilesToFetch) {
  const std::string data = DataDir().string();
  WriteData("Help.txt", "abc");
  // Files under other spellings than the control file's, as on Windows.
  const std::string control = Input("update.inf",
                                    "[Update]\r\n"
                                    "descr=\"新的银行代码\"\r\n"
                                    "localversion={APP}\\help.TXT\r\n"
                                    "newchecksum=292\r\n"
                                    "[FILES]\r\n"
                                    "count=5\r\n"
                                    "[file1]\r\n"
                                    "url=http://bank.test/upd/bankcode.ini\r\n"
                                    "targetdir={APP}\r\n"
                                    "descr=银行代码\r\n"
                                    "mandatory=1\r\n"
                                    "hidden=1\r\n"
                                    "[file2]\r\n"
                                    "url=http://bank.test/upd/Help.txt\r\n"
                                    "localversion={app}\\HELP.txt\r\n"
                                    "newsize=3\r\n"
                                    "[file4]\r\n"
                                    "url=http://bank.test/upd/New.ini\r\n"
                                    "targetdir={APP}\\sub\\\r\n"
                                    "mandatory=1\r\n"
                                    "[file5]\r\n"
                                    "url=http://bank.test/upd/x.dat\r\n"
                                    "hidden=1\r\n");
  const std::string out =
      "update\tucChecksumDiffers\n"
      "current\t" +
      data +
      "\\.\\help.TXT\n"
      "new\t\n"
      "description\t新的银行代码\n"
      "file\tbankcode.ini\t" +
      data +
      "/BankCode.ini\t银行代码\tMH\n"
      "file\tNew.ini\t" +
      data +
      "/sub/New.ini\t\tM\n"
      "file\tx.dat\t\t\tH\n";
  ExpectRun(Run({"update", "check", control}), {{}, out, "", 0});

  const std::string err =
      "status\t931\tChecksum based update found\n"
      "status\t944\tVersion check : Checksum compare of " +
      data +
      "\\.\\help.TXT:293:292\n"
      "status\t929\tNew version found : \n"
      "status\t943\tFound file update instruction\n"
      "status\t971\tProcessing file : http://bank.test/upd/bankcode.ini[,nv=,nd=,"
      "ns=0,nc=-1]\n"
      "status\t971\tProcessing file : http://bank.test/upd/Help.txt[" +
      data +
      "\\.\\HELP.txt,nv=,nd=,ns=3,nc=-1]\n"
      "status\t930\tNo new version found\n"
      "status\t971\tProcessing file : http://bank.test/upd/New.ini[,nv=,nd=,"
      "ns=0,nc=-1]\n"
      "status\t971\tProcessing file : http://bank.test/upd/x.dat[,nv=,nd=,"
      "ns=0,nc=-1]\n";
  ExpectRun(Run({"update", "check", "--status", control}), {{}, out, err, 0});
}

TEST_F(UpdateCli, DateChecksPrintBothDatesAndNoUpdateIsStatus1) {
  WriteData("Help.txt", "abc");
  SetModified(DataDir() / "Help.txt", 2010, 3, 4, 5);
  const struct {
    std::string update;
    std::string out;
    int status;
  } cases[] = {
      {"date=04/03/2010\ntime=05:00\nlocalversion={APP}\\Help.txt\n",
       "update\tucNoUpdate\ncurrent\t2010-03-04 05:00:00\nnew\t2010-03-04 05:00:00\n"
       "description\t\n",
       1},
      {"date=04/03/2010\ntime=05:00:01\nlocalversion={APP}\\HELP.TXT\n",
       "update\tucDateNewer\ncurrent\t2010-03-04 05:00:00\nnew\t2010-03-04 05:00:01\n"
       "description\t\n",
       0},
      {"date=1/1/2000\nunconditional=x\nlocalversion={APP}\\Help.txt\n",
       "update\tucUnconditional\ncurrent\t2010-03-04 05:00:00\nnew\t2000-01-01 00:00:00\n"
       "description\t\n",
       0},
      {"", "update\tucNoUpdate\ncurrent\t\nnew\t\ndescription\t\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.update);
    const std::string control = Input("update.inf", "[update]\n" + c.update);
    ExpectRun(Run({"update", "check", control}), {{}, c.out, "", c.status});
  }
  // Binary and truncated files read as no update.
  const std::string binary = dir_.Write("binary.inf", std::string("\x7F"
                                                                  "ELF\0\0[update",
                                                                  12))
                                 .string();
  ExpectRun(Run({"update", "check", binary}),
            {{}, "update\tucNoUpdate\ncurrent\t\nnew\t\ndescription\t\n", "", 1});
}

TEST_F(UpdateCli, ErrorsAndUsage) {
  const std::string missing = (dir_ / "missing.inf").string();
  ExpectRun(Run({"update", "check", missing}),
            {{}, "", "Cannot open file \"" + missing + "\". No such file or directory\n", 2});
  for (const std::vector<std::string>& args : {std::vector<std::string>{"update", "check"},
                                               {"update", "check", "a", "b"},
                                               {"update", "fetch", "a"},
                                               {"update"}}) {
    CliResult run = Run(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("Usage: vavodozidirarer-cli"), std::string::npos) << run.Err;
  }
}

}  // namespace
}  // namespace vz::test

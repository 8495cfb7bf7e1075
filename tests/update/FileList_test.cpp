/*
 * Checks GetFileList, which turns the [files] count and the [fileN] sections of a parsed profile
 * into TFileList entries. It also checks TFileList's size sums. Prefixes expand through a lookup
 * that knows only APP, and a callback records the statuses GetFileList reports.
 */
#include "update/FileList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

// Only APP is known; any other name gives an empty string.
PrefixLookup AppIsOptVz() {
  return
      [](std::string_view name) { return name == "APP" ? std::string("/opt/vz") : std::string(); };
}

// Runs GetFileList with a status recorder, returns what was reported and passes the entry count
// back through result.
std::vector<std::pair<int, std::string>> Reported(const TProfile& profile, TFileList& files,
                                                  int& result) {
  std::vector<std::pair<int, std::string>> statuses;
  result = GetFileList(profile, AppIsOptVz(), files,
                       [&](int n, const std::string& p) { statuses.emplace_back(n, p); });
  return statuses;
}

// url, localversion and targetdir are prefix-expanded, while newversion stays raw. newsize "$10"
// reads as hexadecimal 16, and hidden=2 reads as false. A list with entries reports one status 943
// with empty text.
TEST(GetFileList, FillsEveryFieldFromItsKey) {
  const TProfile profile = TProfile::Parse(
      "[files]\ncount=1\n[file1]\n"
      "url={APP}\\dl\\BankCode.ini\n"
      "localversion={app}\\BankCode.ini\n"
      "targetdir={APP}\n"
      "newversion={APP}1.2\n"
      "newsize=$10\n"
      "newchecksum=-7\n"
      "customversion=c\n"
      "date=31/12/2009\n"
      "time=23:30\n"
      "descr=" +
      G("银行代码") +
      "\n"
      "compressed=1\nfilesize=1234\nmandatory=1\nhidden=2\n");
  TFileList files;
  int result = 0;
  EXPECT_EQ(Reported(profile, files, result),
            (std::vector<std::pair<int, std::string>>{{943, ""}}));
  EXPECT_EQ(result, 1);
  ASSERT_EQ(files.Items.size(), 1u);
  const TFileDescription& f = files.Items[0];
  EXPECT_EQ(f.URL, "/opt/vz\\.\\dl\\BankCode.ini");
  EXPECT_EQ(f.LocalVersion, "/opt/vz\\.\\BankCode.ini");
  EXPECT_EQ(f.TargetDir, "/opt/vz\\.\\");
  EXPECT_EQ(f.NewVersion, "{APP}1.2");  // as written
  EXPECT_EQ(f.NewSize, 16);
  EXPECT_EQ(f.NewCheckSum, -7);
  EXPECT_EQ(f.NewCustomVer, "c");
  EXPECT_EQ(f.NewDate, "31/12/2009");
  EXPECT_EQ(f.NewTime, "23:30");
  EXPECT_EQ(f.Description, G("银行代码"));
  EXPECT_TRUE(f.Compressed);
  EXPECT_EQ(f.FileSize, 1234);
  EXPECT_TRUE(f.Mandatory);
  EXPECT_FALSE(f.Hidden);
  EXPECT_FALSE(f.Selected);

  // The defaults of an empty section; a target directory keeps one trailing "\".
  const TProfile bare = TProfile::Parse("[files]\ncount=2\n[file1]\n[file2]\ntargetdir=c:\\x\\\n");
  // Without a callback GetFileList still fills the list.
  GetFileList(bare, AppIsOptVz(), files);
  ASSERT_EQ(files.Items.size(), 2u);
  EXPECT_EQ(files.Items[0].NewCheckSum, -1);
  EXPECT_EQ(files.Items[0].NewSize, 0);
  EXPECT_EQ(files.Items[0].TargetDir, "");
  EXPECT_FALSE(files.Items[0].Mandatory);
  EXPECT_EQ(files.Items[1].TargetDir, "c:\\x\\");
}

// Sections are looked up by number from 1 to count, and only names matching file plus that number
// give entries. So [file 2], [file-1] and the eleven-digit one are never reached, and [FILE1],
// listed first, supplies "one". A count of 0, a negative number, text, or a value beyond int range
// gives no entries and no 943.
TEST(GetFileList, OnlySectionsThatArePresentBecomeEntries) {
  const std::string sections =
      "[file3]\nurl=three\n[FILE1]\nurl=one\n[file01]\nurl=leading zero\n[file1]\nurl=again\n"
      "[file4]\nurl=four\n[file 2]\nurl=blank\n[file-1]\nurl=negative\n[file2147483647]\nurl=max\n"
      "[file99999999999]\nurl=huge\n";
  const struct {
    const char* count;
    std::vector<std::string> urls;
    bool status943;
  } cases[] = {
      {"3", {"one", "three"}, true},
      {"4", {"one", "three", "four"}, true},
      {"2147483647", {"one", "three", "four", "max"}, true},
      {"0", {}, false},
      {"-5", {}, false},
      {"x", {}, false},
      {"99999999999", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const TProfile profile =
        TProfile::Parse(std::string("[files]\ncount=") + c.count + "\n" + sections);
    TFileList files;
    files.Items.resize(3);  // refilled from scratch
    int result = -1;
    const auto statuses = Reported(profile, files, result);
    std::vector<std::string> urls;
    for (const auto& f : files.Items) {
      urls.push_back(f.URL);
    }
    EXPECT_EQ(urls, c.urls);
    EXPECT_EQ(result, static_cast<int>(c.urls.size()));
    EXPECT_EQ(statuses.size(), c.status943 ? 1u : 0u);
  }
}

// Sizes are summed in 64 bits: 2147483647 * 2 + 10 = 4294967304. DoneSize adds only entries before
// ActiveIndex, so index 2 gives the first two, 4294967294, and an index past the end counts all.
TEST(TFileList, SumsFileSizesOverAllAndOverTheDoneEntries) {
  TFileList files;
  for (int32_t size : {2147483647, 2147483647, 10}) {
    files.Items.push_back(TFileDescription{});
    files.Items.back().FileSize = size;
  }
  EXPECT_EQ(files.TotalSize(), 4294967304LL);
  EXPECT_EQ(files.DoneSize(), 0);
  files.ActiveIndex = 2;
  EXPECT_EQ(files.DoneSize(), 4294967294LL);
  files.ActiveIndex = 7;
  EXPECT_EQ(files.DoneSize(), files.TotalSize());
}

}  // namespace
}  // namespace vz

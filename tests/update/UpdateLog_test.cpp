#include "update/UpdateLog.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/Errors.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

TEST(UpdateLogTest, StatusLineHasDateNumberTextAndBothCodes) {
  EXPECT_EQ(FormatStatusLogLine({2009, 3, 7, 9, 5, 2}, '/', ':', 916, "Http status : 404", 6, 404),
            "07/03/2009 09:05:02 : [916] Http status : 404 (Status:6) (Error:404)");
  EXPECT_EQ(FormatStatusLogLine({2026, 12, 31, 23, 59, 58}, '.', '-', 949,
                                "Closed Internet connection", 3, 0),
            "31.12.2026 23-59-58 : [949] Closed Internet connection (Status:3) (Error:0)");
}

TEST(UpdateLogTest, LogFileIsTheNameItselfOnlyWhenItHoldsAPathCharacter) {
  test::ScratchDir docs;
  ::setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
  EXPECT_EQ(LogFilePath("UPDATE.LOG"), docs / "UPDATE.LOG");
  EXPECT_EQ(LogFilePath(docs.path().string() + "\\x.log"), docs / "x.log");
  EXPECT_EQ(LogFilePath("logs/x.log"), std::filesystem::path("logs/x.log"));
  // A trail byte 0x5C is not a backslash: the name stays in the documents folder.
  const std::string gbk = test::G("日志癨.log");
  ASSERT_NE(gbk.find('\\'), std::string::npos);
  EXPECT_EQ(LogFilePath(gbk), docs.path() / GbkToPath(gbk));
  ::unsetenv("XDG_DOCUMENTS_DIR");
}

TEST(UpdateLogTest, LinesAreAppendedAndTheFileCreated) {
  test::ScratchDir dir;
  AppendLogLine(dir / "UPDATE.LOG", "Unable to delete file a");
  AppendLogLine(dir / "UPDATE.LOG", "second");
  EXPECT_EQ(ReadFileBytes(dir / "UPDATE.LOG"), "Unable to delete file a\r\nsecond\r\n");
  EXPECT_THROW(AppendLogLine(dir / "missing" / "UPDATE.LOG", "x"), Error);
}

}  // namespace
}  // namespace vz

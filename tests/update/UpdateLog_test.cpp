/*
 * Checks the update log helpers. A status line is the day, month and year joined by the given date
 * separator, then the time joined by the time separator, the bracketed number, the text, and the
 * status and error codes. Appended lines end in CRLF. The first append creates the file, and a
 * missing directory gives a nonzero result.
 */
#include "update/UpdateLog.h"

#include <gtest/gtest.h>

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

TEST(UpdateLogTest, LinesAreAppendedAndTheFileCreated) {
  test::ScratchDir dir;
  EXPECT_EQ(AppendLogLine(dir / "UPDATE.LOG", "Unable to delete file a"), 0);
  EXPECT_EQ(AppendLogLine(dir / "UPDATE.LOG", "second"), 0);
  EXPECT_EQ(ReadFileBytes(dir / "UPDATE.LOG"), "Unable to delete file a\r\nsecond\r\n");
  EXPECT_NE(AppendLogLine(dir / "missing" / "UPDATE.LOG", "x"), 0);
}

}  // namespace
}  // namespace vz

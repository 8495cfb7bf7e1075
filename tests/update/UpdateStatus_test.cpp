/*
 * Checks the status-message table: StatusText puts the parameter after a message's text,
 * FindStatusMessage gives each known number its status and error codes, and an unknown number
 * falls back to a generic "Status N" text.
 */
#include "update/UpdateStatus.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(UpdateStatus, TextsTakeTheirParameterAndCarryTheirCodes) {
  const struct {
    int number;
    const char* param;
    const char* text;
    int status;
    int error;
  } cases[] = {
      {929, "1.2.0.0", "New version found : 1.2.0.0", 5, 0},
      {930, "", "No new version found", 4, 0},
      {944, "Checksum compare of a:1:2", "Version check : Checksum compare of a:1:2", 3, 0},
      {971, "u[%s]", "Processing file : u[%s]", 0, 0},  // a "%s" in the parameter stays
      {927, "", "Invalid signature in update control file", 11, 4},
      {917, "x.ini", "File not found : x.ini", 2, 1},
      {909, "", "Download update file : ", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // The parameter is appended as plain text, and some messages keep their " : " even when it is
    // empty.
    EXPECT_EQ(StatusText(c.number, c.param), c.text);
    const StatusMessage* message = FindStatusMessage(c.number);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->StatusCode, c.status);
    EXPECT_EQ(message->ErrorCode, c.error);
  }
  // 924 has no entry, so the text is built from the number alone, with " : " only when there is a
  // parameter.
  EXPECT_EQ(FindStatusMessage(924), nullptr);
  EXPECT_EQ(StatusText(924, "x"), "Status 924 : x");
  EXPECT_EQ(StatusText(924, ""), "Status 924");
}

}  // namespace
}  // namespace vz

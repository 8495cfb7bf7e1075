/*
 * Checks Base64Encode against known input and output pairs. Bytes above 0x7F must be read
 * unsigned: 0xFF 0xFE 0x80 splits into the six-bit groups 63, 63, 58, 0, giving "//6A".
 */
#include "common/Base64.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(Base64Encode, MatchesTheStandardVectorsWithPadding) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xff\xfe\x80", "//6A"}};
  // Each added input byte moves the padding from two '=' to one to none.
  for (const auto& c : cases)
    EXPECT_EQ(Base64Encode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vz

#include "common/AsciiCase.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  // The neighbours of the letter ranges and GBK bytes (a trail byte in the letter range
  // included: 0x5A of "猌" is no "Z") stay as they are when folded alone.
  EXPECT_EQ(AsciiLowerCopy("@AZ[`az{.XLS"), "@az[`az{.xls");
  for (int b = 0x80; b <= 0xFF; ++b) {
    EXPECT_EQ(AsciiLower(static_cast<char>(b)), static_cast<char>(b));
    EXPECT_EQ(AsciiUpper(static_cast<char>(b)), static_cast<char>(b));
  }
  EXPECT_EQ(AsciiUpper(u'b'), u'B');
  EXPECT_EQ(AsciiUpper(u'\u00e9'), u'\u00e9');
}

TEST(AsciiCase, ComparesWithoutRegardToCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Update.INI", "update.ini", true},
      {"", "", true},
      {"abc", "abd", false},
      {"abc", "abcd", false},
      {"[", "{", false},  // 0x5B and 0x7B differ by 32 but are no letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoreAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
  EXPECT_TRUE(EqualsIgnoreAsciiCase(G("工商ABC"), G("工商abc")));
}

}  // namespace
}  // namespace vz

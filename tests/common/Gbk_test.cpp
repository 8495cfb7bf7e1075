#include "common/Gbk.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

TEST(GbkCodec, RoundTripsChineseAndReportsCharactersGbkCannotHold) {
  std::string gbk = G("工资 Li");
  EXPECT_EQ(gbk, "\xB9\xA4\xD7\xCA Li");
  EXPECT_EQ(GbkToUtf8(gbk), "工资 Li");

  std::string out;
  char32_t bad = 0;
  size_t offset = 0;
  EXPECT_FALSE(TryUtf8ToGbk("王䶮", out, &bad, &offset));
  EXPECT_EQ(bad, U'\u4DAE');
  EXPECT_EQ(offset, 3u);
  EXPECT_FALSE(
      TryUtf8ToGbk("\xC2\xA5"
                   "5",
                   out, &bad, &offset));  // half-width yen sign
  EXPECT_EQ(bad, U'\u00A5');
  EXPECT_EQ(CodePointLabel(bad), "U+00A5");
}

TEST(GbkCodec, InvalidBytesDisplayAsReplacementCharacters) {
  EXPECT_EQ(GbkToUtf8("a\xFF"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(GbkToUtf8("a\xB9"), "a\xEF\xBF\xBD");  // lead byte cut off at the end
}

TEST(GbkHelpers, FindMatchesOnlyAtCharacterBoundaries) {
  // "丁" is 0xB6 0xA1, "萌" 0xC3 0xC8: the bytes 0xA1 0xC3 straddle the two.
  std::string hay = G("丁萌");
  EXPECT_EQ(GbkFind(hay, "\xA1\xC3"), std::string::npos);
  EXPECT_EQ(GbkFind(hay, G("萌")), 2u);
  // A trail byte equal to '|' (0x81 0x7C) is not a separator.
  std::string withBar = "\x81|a|b";
  EXPECT_EQ(GbkFind(withBar, "|"), 3u);
  EXPECT_EQ(GbkFind("a|b|c", "|", 2), 3u);
  EXPECT_EQ(GbkFind("abc", ""), 0u);
}

TEST(GbkHelpers, CaseFoldingTouchesOnlySingleByteLetters) {
  EXPECT_TRUE(GbkEqualsIgnoreCase("Abc123x", "aBC123X"));
  // 0x81 0x41 and 0x81 0x61 are different characters although their trail bytes are 'A' and 'a'.
  EXPECT_FALSE(
      GbkEqualsIgnoreCase("\x81"
                          "A",
                          "\x81"
                          "a"));
  EXPECT_FALSE(GbkEqualsIgnoreCase("ab", "abc"));
}

TEST(GbkHelpers, TrimRemovesBlanksAndControlCharacters) {
  EXPECT_EQ(TrimBlanks(" \t x y\r\n"), "x y");
  EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
}  // namespace vz

/*
 * Checks that SplitSearchKeywords trims outer blanks, splits at "+" and drops empty pieces, while
 * blanks inside a keyword stay.
 */
#include <gtest/gtest.h>

#include "refdata/SearchKeywords.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

TEST(SearchKeywords, TrimmedAndSplitAtPlusWithEmptyPiecesDropped) {
  // A lone "+", blanks only and empty text each yield no keyword at all.
  const struct {
    const char* text;
    std::vector<std::string> keywords;
  } cases[] = {
      {" \t工商+北京 \r\n", {G("工商"), G("北京")}},
      {"++工商++", {G("工商")}},
      {"工商 + 北京", {G("工商 "), G(" 北京")}},  // blanks inside stay
      {"+", {}},
      {"   ", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitSearchKeywords(G(c.text)), c.keywords) << c.text;
  }
}

}  // namespace
}  // namespace vz

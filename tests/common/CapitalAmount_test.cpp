/*
 * Checks CapitalAmount, which writes an amount in Chinese capital numerals as a bank slip does. 整
 * closes any amount written without 分, 零 stands for skipped places, and 负 leads a negative amount.
 * NaN, infinity and amounts with sixteen or more yuan digits give an empty string.
 */
#include "common/CapitalAmount.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

TEST(CapitalAmount, WritesAmountsAsABankSlipDoes) {
  const struct {
    double amount;
    const char* capital;
  } cases[] = {
      {0.01, "壹分"},
      {0.5, "伍角整"},
      {0.05, "伍分"},
      {0, "零元整"},
      {10.00, "壹拾元整"},
      {12345.67, "壹万贰仟叁佰肆拾伍元陆角柒分"},
      {1001, "壹仟零壹元整"},
      {1010.1, "壹仟零壹拾元壹角整"},
      {100.05, "壹佰元零伍分"},
      {10010, "壹万零壹拾元整"},
      {100000001.10, "壹亿零壹元壹角整"},
      {101000000, "壹亿零壹佰万元整"},
      {110000000, "壹亿壹仟万元整"},
      {1000000000000.00, "壹万亿元整"},
      {1000100000000.00, "壹万零壹亿元整"},
      {999999999999999, "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整"},
      {2.675, "贰元陆角捌分"},  // rounded as the screen shows 2.68
      {-3.2, "负叁元贰角整"},
  };
  // A run of zero places between digits becomes a single 零, as in 100000001.10 giving 壹亿零壹元壹角整.
  // Zeros at the end of a group add none: 110000000 gives 壹亿壹仟万元整.
  for (const auto& c : cases)
    EXPECT_EQ(CapitalAmount(c.amount), G(c.capital)) << c.amount;
}

TEST(CapitalAmount, GivesNothingBeyondFifteenYuanDigitsOrForNonNumbers) {
  // 999999999999999 still spells out, so the limit falls exactly at 1e15.
  EXPECT_EQ(CapitalAmount(1e15), "");
  EXPECT_EQ(CapitalAmount(std::nan("")), "");
  EXPECT_EQ(CapitalAmount(HUGE_VAL), "");
}

}  // namespace
}  // namespace vz

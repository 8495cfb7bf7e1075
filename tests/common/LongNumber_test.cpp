/*
 * Checks IsLongWholeNumber, which is true only for finite whole values with sixteen or more
 * digits, of either sign. Fractions, tiny values, zero, infinity and NaN are false.
 */
#include "common/LongNumber.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vz {
namespace {

TEST(LongNumber, WholeNumbersOfMoreThanFifteenDigits) {
  // 999999999999999 is the largest fifteen-digit value and fails, while 1e15 has sixteen digits
  // and passes.
  const std::pair<double, bool> cases[] = {
      {999999999999999, false},  // 15 digits
      {1e15, true},              // 16
      {-1e15, true},
      {6222021234567890123.0, true},
      {1.5e20, true},
      {123456789012345.5, false},  // not whole
      {1.5e-7, false},
      {0, false},
      {INFINITY, false},
      {NAN, false},
  };
  for (const auto& [value, longNumber] : cases) {
    EXPECT_EQ(IsLongWholeNumber(value), longNumber) << value;
  }
}

}  // namespace
}  // namespace vz

/*
 * Checks the two amount gates. IsBankAmount on text accepts only plain ASCII decimals above zero
 * with at most two fraction digits. IsBankAmountValue on a double accepts only finite positive
 * values that print with at most two decimals.
 */
#include "common/BankAmount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vz {
namespace {

TEST(BankAmount, TextIsPlainDecimalAboveZero) {
  // Leading zeros pass ("007"), but zero in any spelling fails. So do a third decimal, a missing
  // digit on either side of the point, signs, exponents, grouping commas, blanks and full-width
  // digits.
  const std::pair<const char*, bool> cases[] = {
      {"100", true},      {"0.5", true},   {"12.30", true}, {"0.01", true},   {"007", true},
      {"20000.00", true}, {"1e3", false},  {"+7", false},   {".5", false},    {"5.", false},
      {"0", false},       {"0.00", false}, {"-5", false},   {"1,000", false}, {"12.345", false},
      {"", false},        {".", false},    {" 100", false}, {"100 ", false},  {"1.2.3", false},
      {"１００", false},  {"5..0", false},
  };
  for (const auto& [text, amount] : cases) {
    EXPECT_EQ(IsBankAmount(text), amount) << text;
  }
  // Digits beyond what a double can add up are no amount either.
  EXPECT_FALSE(IsBankAmount(std::string(400, '9')));
}

TEST(BankAmount, ValueAsTheTransferFileWritesIt) {
  // A value is judged by how it prints, not by its exact binary value: 0.1 + 0.2 is not exactly
  // 0.3, yet it passes.
  const std::pair<double, bool> cases[] = {
      {100, true},
      {12.5, true},
      {0.01, true},
      {0.1 + 0.2, true},  // 0.3 to 15 digits
      {1e9, true},
      {12.345, false},
      {0.004, false},
      {0, false},
      {-5, false},
      {1e20, false},  // written as 1E20
      {std::numeric_limits<double>::quiet_NaN(), false},
      {INFINITY, false},
  };
  for (const auto& [value, amount] : cases) {
    EXPECT_EQ(IsBankAmountValue(value), amount) << value;
  }
}

}  // namespace
}  // namespace vz

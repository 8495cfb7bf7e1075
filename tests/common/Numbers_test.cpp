/*
 * Checks the number helpers for one shared syntax in TryStrToFloat, IsFloat and StrToFloat, for
 * the 15-significant-digit text form and its appending variant, and for two-decimal money
 * formatting and rounding. Tables pair each input with its expected result, and formatted text is
 * parsed again to show that it reads back.
 */
#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/Errors.h"

namespace vz {
namespace {

// Each case runs through both TryStrToFloat and IsFloat, which must agree. The value starts at -1
// and is compared only for accepted text.
TEST(NumberSyntax, AcceptsAndRejectsByTheOneSyntax) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Edge cases. A lone "." is accepted as 0. Spaces around the number pass, but a leading tab does
  // not. 1e-400 underflows to 0 and passes, while 1e400 and 1e5000 overflow and fail. 0e999 passes
  // because the result is 0.
  const Case cases[] = {
      {"12", true, 12},     {"-3", true, -3},        {"+7", true, 7},     {"12.50", true, 12.5},
      {".5", true, 0.5},    {"5.", true, 5},         {"1e3", true, 1000}, {"1E+3", true, 1000},
      {"  42  ", true, 42}, {"2.5e-2", true, 0.025}, {".", true, 0},      {"0e999", true, 0},
      {"1e-400", true, 0},  {"", false, 0},          {"-", false, 0},     {"1,000", false, 0},
      {"12a", false, 0},    {"0x10", false, 0},      {"\t1", false, 0},   {"1e400", false, 0},
      {"1e5000", false, 0}, {"1 2", false, 0},       {"--1", false, 0},   {"1.2.3", false, 0},
  };
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(TryStrToFloat(c.text, value), c.ok) << c.text;
    EXPECT_EQ(IsFloat(c.text), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  // The full-width yen sign is not part of a number.
  EXPECT_FALSE(
      IsFloat("\xA3\xA4"
              "12"));
}

// The Error text quotes the rejected input. A leading blank is accepted here as in the table
// above.
TEST(NumberSyntax, StrToFloatRaisesTheConversionMessage) {
  try {
    StrToFloat("12a");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'12a' is not a valid floating point value");
  }
  EXPECT_DOUBLE_EQ(StrToFloat(" 19999.99"), 19999.99);
}

TEST(NumberForms, FloatToStr15IsShortestWithFifteenDigits) {
  const std::pair<double, const char*> cases[] = {
      {1500, "1500"},
      {12.5, "12.5"},
      {0.01, "0.01"},
      {99.99, "99.99"},
      {-20000, "-20000"},
      {19999.99, "19999.99"},
      {123456789012.345, "123456789012.345"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {-0.0000123, "-0.0000123"},
      {0.0000099, "9.9E-6"},
      {0.0000001, "1E-7"},
      {1e15, "1E15"},
      {999999999999999, "999999999999999"},
      {6222020200112233445.0, "6.22202020011223E18"},
      {0, "0"},
      {0.1 + 0.2, "0.3"},
      {std::numeric_limits<double>::max(), "1.79769313486231E308"},
      {-std::numeric_limits<double>::max(), "-1.79769313486231E308"},
      {1.79769313486231e308, "1.79769313486231E308"},
  };
  // Every output must parse back. For the largest double, rounding 1.7976931348623157E308 to 15
  // digits would give ...232E308, which lies above the largest double, so the expected text stays
  // at ...231.
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(FloatToStr15(value), text);
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(FloatToStr15(value), back)) << text;
  }
  // These values must come back as the identical double, not merely as equal text.
  for (double value : {0.01, 12.5, 19999.99, 20000.0, 0.0000001, 123456789012.345}) {
    EXPECT_EQ(StrToFloat(FloatToStr15(value)), value);
  }
}

// 1.005 is stored a little below 1.005 yet rounds to 1.01. 999.995 carries into a new group as
// 1,000.00. -0.004 rounds to zero and prints without a minus sign.
TEST(NumberForms, FormatMoneyGroupsAndRoundsHalfAwayFromZero) {
  const std::pair<double, const char*> cases[] = {
      {0, "0.00"},     {1234.5, "1,234.50"}, {-1234.5, "-1,234.50"}, {999.995, "1,000.00"},
      {1.005, "1.01"}, {0.125, "0.13"},      {-0.004, "0.00"},       {1234567.891, "1,234,567.89"},
      {100, "100.00"}, {20000, "20,000.00"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(FormatMoney(value), text) << value;
  }
  // RoundTo2 follows the same half-away-from-zero rule, so -2.675 goes to -2.68.
  EXPECT_EQ(RoundTo2(1.005), 1.01);
  EXPECT_EQ(RoundTo2(-2.675), -2.68);
  EXPECT_EQ(RoundTo2(19999.994), 19999.99);
}

// The fast form for workbook numbers must give FloatToStr15's text exactly, appended.
TEST(NumberForms, AppendFloatToStr15MatchesFloatToStr15) {
  // -0.0, the smallest denormal, infinity and NaN are included so that the appending form is
  // compared with FloatToStr15 on these special values as well.
  const double values[] = {0.0,
                           -0.0,
                           1500,
                           12.5,
                           -3.25,
                           0.1 + 0.2,
                           1.0 / 3,
                           6222020200112233.0,
                           999999999999999.0,
                           1e15,
                           123456789012345.6,
                           0.00001,
                           1e-7,
                           1.23456789012346e17,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values) {
    // The prefix shows that the text is appended after existing content rather than written over
    // it.
    std::string out = "x|";
    AppendFloatToStr15(value, out);
    EXPECT_EQ(out, "x|" + FloatToStr15(value)) << value;
  }
}

}  // namespace
}  // namespace vz

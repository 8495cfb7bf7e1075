#pragma once

// The program's one number syntax and its number forms.
//
// Syntax (wherever text becomes a number): leading spaces (character 32 only); an optional "+"
// or "-"; digits, optionally "." and more digits, at least a digit or the point; optionally
// "E"/"e", an optional sign and digits (reading them stops once the exponent reaches 500);
// trailing spaces; nothing else. The value must not overflow.

#include <string>
#include <string_view>

namespace vz {

// True and the value when text is a number by the syntax above; never raises.
bool TryStrToFloat(std::string_view text, double& value);
bool IsFloat(std::string_view text);
// The value, or raises "'%s' is not a valid floating point value".
double StrToFloat(std::string_view text);

// General form with at most 15 significant digits: plain notation without trailing zeros while
// the integer part has at most 15 digits and the value is at least 0.00001 in size, otherwise
// exponent form ("1E-7", "1.23456789012346E17"). 1500 -> "1500", 12.5 -> "12.5". The text reads
// back by the syntax above.
std::string FloatToStr15(double value);

// Screen form of an amount: thousands separators, exactly two decimals, a leading minus
// (1234.5 -> "1,234.50", -0.004 -> "0.00"). Halves round away from zero on the amount's
// 15-digit decimal form.
std::string FormatMoney(double value);

// The size of the amount in cents, rounded as FormatMoney rounds, as decimal digits without
// leading zeros ("0" for nothing); the sign is dropped.
std::string AmountInCents(double value);

// The amount rounded to two decimals the same way as FormatMoney.
double RoundTo2(double value);

// Appends FloatToStr15(value) to out: the same text, faster for the whole numbers and short
// decimals that make up a workbook, the bulk of an import.
void AppendFloatToStr15(double value, std::string& out);

}  // namespace vz

#include "common/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/Errors.h"

namespace vz {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value's 15 significant decimal digits and the power of ten of the first one.
void Decimal15(double value, std::string& digits, int& exponent) {
  // to_chars gives printf's "%.14e" digits, several times faster (workbook imports turn every
  // number cell into text).
  char buffer[64];
  char* end = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                            std::chars_format::scientific, 14)
                  .ptr;
  *end = '\0';
  std::string_view text(buffer);
  digits.clear();
  digits += text[0];
  digits.append(text.substr(2, 14));
  exponent = std::atoi(buffer + 17);
}

// The amount times 100, rounded half away from zero on its 15-digit form, as decimal digits.
std::string Cents(double value) {
  std::string digits;
  int exponent = 0;
  Decimal15(value, digits, exponent);
  int shift = exponent - 12;
  std::string cents;
  if (shift >= 0) {
    cents = digits + std::string(static_cast<size_t>(shift), '0');
  } else {
    int keep = 15 + shift;
    if (keep < 0) {
      return "0";
    }
    cents = digits.substr(0, static_cast<size_t>(keep));
    if (keep < 15 && digits[static_cast<size_t>(keep)] >= '5') {
      int i = static_cast<int>(cents.size()) - 1;
      while (i >= 0 && cents[static_cast<size_t>(i)] == '9') {
        cents[static_cast<size_t>(i)] = '0';
        --i;
      }
      if (i < 0) {
        cents.insert(cents.begin(), '1');
      } else {
        ++cents[static_cast<size_t>(i)];
      }
    }
  }
  size_t first = cents.find_first_not_of('0');
  return first == std::string::npos ? "0" : cents.substr(first);
}

}  // namespace

std::string AmountInCents(double value) {
  return Cents(value);
}

bool TryStrToFloat(std::string_view text, double& value) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  size_t intStart = i;
  while (i < n && IsDigit(text[i]))
    ++i;
  std::string_view intDigits = text.substr(intStart, i - intStart);
  std::string_view fracDigits;
  bool point = false;
  if (i < n && text[i] == '.') {
    point = true;
    size_t fracStart = ++i;
    while (i < n && IsDigit(text[i]))
      ++i;
    fracDigits = text.substr(fracStart, i - fracStart);
  }
  if (intDigits.empty() && !point) {
    return false;
  }
  long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      expNegative = text[i] == '-';
      ++i;
    }
    while (i < n && IsDigit(text[i]) && exponent < 500) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (expNegative) {
      exponent = -exponent;
    }
  }
  while (i < n && text[i] == ' ')
    ++i;
  if (i != n) {
    return false;
  }

  std::string normal;
  normal.reserve(intDigits.size() + fracDigits.size() + 16);
  normal.append(intDigits.empty() ? std::string_view("0") : intDigits);
  normal += '.';
  normal.append(fracDigits.empty() ? std::string_view("0") : fracDigits);
  normal += 'e';
  normal += std::to_string(exponent);
  double result = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), result);
  if (ec == std::errc::result_out_of_range) {
    // Too small underflows to zero; too large is no number.
    size_t firstInt = intDigits.find_first_not_of('0');
    long magnitude = exponent;
    if (firstInt != std::string_view::npos) {
      magnitude += static_cast<long>(intDigits.size() - firstInt);
    } else {
      size_t firstFrac = fracDigits.find_first_not_of('0');
      magnitude -= firstFrac == std::string_view::npos ? 0 : static_cast<long>(firstFrac);
    }
    if (magnitude > 0) {
      return false;
    }
    result = 0;
  } else if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(result)) {
    return false;
  }
  value = negative ? -result : result;
  return true;
}

bool IsFloat(std::string_view text) {
  double ignored = 0;
  return TryStrToFloat(text, ignored);
}

double StrToFloat(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) {
    RaiseInvalidFloat(text);
  }
  return value;
}

std::string FloatToStr15(double value) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }
  if (value == 0) {
    return "0";
  }
  std::string digits;
  int exponent = 0;
  Decimal15(value, digits, exponent);
  // Rounded up, the largest doubles would give a text beyond the double range that no longer
  // reads back; the largest 15-digit value below it stands in for them.
  constexpr std::string_view kLargest = "179769313486231";
  if (exponent == 308 && digits > kLargest) {
    digits = kLargest;
  }
  size_t last = digits.find_last_not_of('0');
  digits.resize(last + 1);
  std::string out = value < 0 ? "-" : "";
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    size_t intCount = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intCount) {
      out += digits;
      out.append(intCount - digits.size(), '0');
    } else {
      out.append(digits, 0, intCount);
      out += '.';
      out.append(digits, intCount);
    }
  }
  return out;
}

std::string FormatMoney(double value) {
  if (!std::isfinite(value)) {
    return FloatToStr15(value);
  }
  std::string cents = Cents(value);
  if (cents.size() < 3) {
    cents.insert(0, 3 - cents.size(), '0');
  }
  std::string integer = cents.substr(0, cents.size() - 2);
  std::string grouped;
  for (size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) {
      grouped += ',';
    }
    grouped += integer[i];
  }
  bool negative = value < 0 && cents.find_first_not_of('0') != std::string::npos;
  return (negative ? "-" : "") + grouped + "." + cents.substr(cents.size() - 2);
}

double RoundTo2(double value) {
  if (!std::isfinite(value)) {
    return value;
  }
  std::string cents = Cents(value);
  double result = 0;
  if (std::from_chars(cents.data(), cents.data() + cents.size(), result).ec != std::errc()) {
    return value;  // beyond any amount; nothing to round
  }
  result /= 100;
  return value < 0 ? -result : result;
}

// FloatToStr15 for workbook numbers, the bulk of an import. Whole numbers below 10^15 (account
// and phone numbers, round amounts) are written straight out. Otherwise, when the shortest text
// that reads back as the value has at most 15 digits, it is the value rounded to 15 digits
// (a double is closer to it than half a unit of the 15th digit), so it is laid out the same way
// without the slower fixed-precision conversion. Anything else goes through FloatToStr15.
void AppendFloatToStr15(double value, std::string& out) {
  const double magnitude = std::fabs(value);
  if (magnitude < 1e15 && value != 0 && std::trunc(value) == value) {
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr;
    out.append(buffer, end);
    return;
  }
  if (!(magnitude >= 1e-300 && magnitude < 1e300)) {
    out += FloatToStr15(value);  // zero, NaN, infinities and the extremes
    return;
  }
  char buffer[40];
  char* end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
  // "d.ddde+XX" or "de+XX"
  char* e = std::find(buffer, end, 'e');
  char digits[24];
  size_t count = 0;
  for (char* p = buffer; p < e; ++p) {
    if (*p != '.') {
      if (count == 15) {
        out += FloatToStr15(value);
        return;
      }
      digits[count++] = *p;
    }
  }
  while (count > 1 && digits[count - 1] == '0') {
    --count;
  }
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  if (value < 0) {
    out += '-';
  }
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits + 1, count - 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out.append(digits, count);
  } else {
    size_t intCount = static_cast<size_t>(exponent) + 1;
    if (count <= intCount) {
      out.append(digits, count);
      out.append(intCount - count, '0');
    } else {
      out.append(digits, intCount);
      out += '.';
      out.append(digits + intCount, count - intCount);
    }
  }
}

}  // namespace vz

#include "common/BankAmount.h"

#include "common/Numbers.h"

namespace vz {

bool IsBankAmount(std::string_view text) {
  size_t point = text.find('.');
  std::string_view integer = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto digits = [](std::string_view part) {
    return part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (integer.empty() || !digits(integer) || !digits(fraction)) {
    return false;
  }
  if (point != std::string_view::npos && (fraction.empty() || fraction.size() > 2)) {
    return false;
  }
  // Greater than zero, and a number the program can add up (hundreds of digits would not be).
  double value = 0;
  return TryStrToFloat(text, value) && value > 0;
}

bool IsBankAmountValue(double value) {
  return IsBankAmount(FloatToStr15(value));
}

}  // namespace vz

#pragma once

// Amounts in Chinese capital numerals, as a bank slip writes them, so that a total can be
// compared with the approved voucher: 12345.67 -> "壹万贰仟叁佰肆拾伍元陆角柒分".

#include <string>

namespace vz {

// The amount, rounded to cents as FormatMoney rounds, in capital numerals (GBK): yuan, jiao and
// fen; "整" closes an amount without fen; a run of zeros inside the number is one "零"; below
// one yuan the yuan part is left out ("伍角整", "壹分"); nothing at all is "零元整"; a negative
// amount starts with "负". Empty when the amount is not finite or its yuan part has more than
// 15 digits.
std::string CapitalAmount(double value);

}  // namespace vz

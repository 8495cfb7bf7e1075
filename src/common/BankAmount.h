#pragma once

// What the bank takes as an amount: a plain decimal of digits, optionally followed by a point and
// one or two digits, greater than zero ("100", "0.5", "12.30"; not "1e3", "+7", ".5", "5.", "0",
// "-5", "1,000"). The salary check and the batch check both hold amounts to it.

#include <string_view>

namespace vz {

// True when text, exactly as given (no blanks around it), is such an amount.
bool IsBankAmount(std::string_view text);

// True when the amount, in the form the batch transfer file writes it (FloatToStr15), is such an
// amount: 12.5 and 1000 are; 12.345, 0.004 (the file would carry the fractions of a fen), 0,
// negative amounts and those only exponent form can write are not.
bool IsBankAmountValue(double value);

}  // namespace vz

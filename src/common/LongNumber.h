#pragma once

// Whole numbers too long for a double to hold digit for digit.

namespace vz {

// True when value is a whole number of more than 15 digits (either sign). A workbook keeps a
// 16-19 digit card number typed into a number cell so, and has already lost its last digits:
// the text of such a number is not the number the user typed.
bool IsLongWholeNumber(double value);

}  // namespace vz

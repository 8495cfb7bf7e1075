/*
 * Tests whether a double is a finite whole number with at least 16 digits.
 */
#include "common/LongNumber.h"

#include <cmath>

namespace vz {

bool IsLongWholeNumber(double value) {
  // isfinite comes first because trunc of an infinity equals itself, so infinities would otherwise
  // pass.
  return std::isfinite(value) && std::fabs(value) >= 1e15 && std::trunc(value) == value;
}

}  // namespace vz

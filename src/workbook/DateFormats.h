#pragma once

// Number formats that show dates and times, and the text of a serial date.

#include <cstdint>
#include <string>
#include <string_view>

namespace vz {

// How a number format shows a value.
enum class TDateKind : std::uint8_t { None, Date, Time, DateTime };

// The date kind of a number format code ("yyyy-mm-dd", "h:mm", "0.00", ...).
TDateKind DateKindOfFormat(std::string_view formatCode);
// The date kind of a built-in number format id.
TDateKind DateKindOfBuiltinFormat(unsigned id);

// The text of a serial date ("2024-03-05", "09:05:07" or "2024-03-05 09:05:07"), counted from
// 1899-12-30 or, for 1904 workbooks, 1904-01-01. Empty when the value is no date (negative, past
// 9999-12-31, not finite).
std::string SerialDateText(double serial, bool date1904, TDateKind kind);

}  // namespace vz

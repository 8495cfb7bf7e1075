#include "workbook/DateFormats.h"

#include <cmath>

#include "common/AsciiCase.h"

namespace vz {
namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long doe = days - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

bool StartsWithIgnoreCase(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) {
    return false;
  }
  for (size_t i = 0; i < word.size(); ++i) {
    if (AsciiUpper(text[pos + i]) != word[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

TDateKind DateKindOfBuiltinFormat(unsigned id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
      id == 57 || id == 58) {
    return TDateKind::Date;
  }
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 ||
      id == 56) {
    return TDateKind::Time;
  }
  return id == 22 ? TDateKind::DateTime : TDateKind::None;
}

TDateKind DateKindOfFormat(std::string_view code) {
  bool dateLetter = false;  // y or d
  bool month = false;       // m: month, or minutes next to hours or seconds
  bool timeLetter = false;  // h or s
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == '"') {
      size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) {
        break;
      }
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is literal text or padding
    } else if (c == '[') {
      size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) {
        break;
      }
      // [h], [mm], [ss]: elapsed time; anything else (colours, conditions, locales) is skipped.
      std::string_view inner = code.substr(i + 1, close - i - 1);
      if (!inner.empty() && inner.find_first_not_of("hHmMsS") == std::string_view::npos) {
        timeLetter = true;
      }
      i = close;
    } else if (StartsWithIgnoreCase(code, i, "AM/PM")) {
      i += 4;
    } else if (StartsWithIgnoreCase(code, i, "A/P")) {
      i += 2;
    } else if (StartsWithIgnoreCase(code, i, "GENERAL")) {
      i += 6;
    } else {
      switch (c) {
        case 'y':
        case 'Y':
        case 'd':
        case 'D':
          dateLetter = true;
          break;
        case 'm':
        case 'M':
          month = true;
          break;
        case 'h':
        case 'H':
        case 's':
        case 'S':
          timeLetter = true;
          break;
        default:
          break;
      }
    }
  }
  bool date = dateLetter || (month && !timeLetter);
  if (date && timeLetter) {
    return TDateKind::DateTime;
  }
  return date ? TDateKind::Date : timeLetter ? TDateKind::Time : TDateKind::None;
}

std::string SerialDateText(double serial, bool date1904, TDateKind kind) {
  // 2958465 is 9999-12-31 in the 1900 system.
  if (kind == TDateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466) {
    return {};
  }
  long long seconds = std::llround(serial * 86400.0);
  long long days = seconds / 86400;
  long long secondOfDay = seconds % 86400;
  // Days since 1970-01-01. The 1900 system counts a 29 February 1900 that never was, so serials
  // before 61 are one day later than the 1899-12-30 base suggests.
  long long unixDays;
  if (date1904) {
    unixDays = days - 24107;  // 1904-01-01
  } else {
    unixDays = days - 25569 + (days < 61 ? 1 : 0);  // 1899-12-30
  }
  int year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(unixDays, year, month, day);
  char buffer[32];
  int hour = static_cast<int>(secondOfDay / 3600);
  int minute = static_cast<int>(secondOfDay / 60 % 60);
  int second = static_cast<int>(secondOfDay % 60);
  switch (kind) {
    case TDateKind::Date:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
      break;
    case TDateKind::Time:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                    minute, second);
      break;
  }
  return buffer;
}

}  // namespace vz

/*
 * Parses and formats the values of the update control file, working on GBK bytes. Prefix expansion
 * and line-break conversion step one GBK character at a time, so a trail byte never counts as a
 * brace or backslash. Dates pass through SplitExactly and range checks, and the DateTime is
 * written only on success. Versions keep two 16-bit numbers in each 32-bit half through Pack.
 * Check sums read a file in 4096-byte blocks.
 */
#include "update/ControlValues.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "common/Gbk.h"
#include "common/VersionInfo.h"
#include "platform/Platform.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

// Only spaces and tabs are stripped; any other white space, such as a carriage return, stays and
// makes a number part fail AllDigits.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// Rejects empty text and text longer than maxLength, which keeps ToInt in range: callers allow at
// most four digits.
bool AllDigits(std::string_view text, size_t maxLength) {
  if (text.empty() || text.size() > maxLength) {
    return false;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

int ToInt(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
  }
  return value;
}

// The "\" is added first, so a drive-rooted path longer than three characters loses it again,
// while "D:" becomes "D:\" (three characters) and then "D:\.".
std::string NormalizePrefixDirectory(std::string dir) {
  if (!EndsInBackslash(dir)) {
    dir += '\\';
  }
  if (dir.size() > 3 && dir[1] == ':') {
    dir.pop_back();
  } else {
    dir += '.';
  }
  return dir;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12 because kDays has no other entries; ParseDate checks it before calling.
// 1900 is not a leap year and 2000 is, so 29/2/1900 is rejected.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Splits text at separator into exactly count pieces; false otherwise.
template <size_t N>
bool SplitExactly(std::string_view text, char separator, std::array<std::string_view, N>& parts,
                  size_t& count) {
  // Pieces are views into text. Fewer pieces than N still return true, so callers check count; an
  // (N+1)th piece returns false. "12:30" with N 3 gives "12" and "30", count 2.
  count = 0;
  while (true) {
    if (count == N) {
      return false;
    }
    const auto next = text.find(separator);
    parts[count++] = text.substr(0, next);
    if (next == std::string_view::npos) {
      return true;
    }
    text.remove_prefix(next + 1);
  }
}

bool ParseDate(std::string_view text, const TDateSettings& settings, DateTime& out) {
  std::array<std::string_view, 3> parts;
  size_t count = 0;
  if (!SplitExactly(TrimSpaces(text), settings.DateSeparator, parts, count) || count != 3) {
    return false;
  }
  // The order of day, month and year as the format first names them.
  std::string order;
  // Letters are folded to lower case, so "YYYY-MM-DD" gives the order "ymd"; a format that names
  // fewer than three of d, m and y falls back to day, month, year.
  for (char c : settings.DateFormat) {
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos) {
      order += lower;
    }
  }
  if (order.size() != 3) {
    order = "dmy";
  }
  int day = 0;
  int month = 0;
  int year = 0;
  for (size_t i = 0; i < 3; ++i) {
    const std::string_view part = parts[i];
    if (!AllDigits(part, order[i] == 'y' ? 4 : 2)) {
      return false;
    }
    const int value = ToInt(part);
    if (order[i] == 'd') {
      day = value;
    } else if (order[i] == 'm') {
      month = value;
    } else {
      // A one- or two-digit year is 2000 plus its value: "5/3/24" under "dd/mm/yyyy" gives 5 March
      // 2024.
      year = part.size() <= 2 ? 2000 + value : value;
    }
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return false;
  }
  out = DateTime{year, month, day, 0, 0, 0};
  return true;
}

bool ParseTime(std::string_view text, char separator, DateTime& out) {
  std::array<std::string_view, 3> parts;
  size_t count = 0;
  if (!SplitExactly(TrimSpaces(text), separator, parts, count) || count < 2) {
    return false;
  }
  int values[3] = {0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    if (!AllDigits(parts[i], 2)) {
      return false;
    }
    values[i] = ToInt(parts[i]);
  }
  if (values[0] > 23 || values[1] > 59 || values[2] > 59) {
    return false;
  }
  out.hour = values[0];
  out.minute = values[1];
  out.second = values[2];
  return true;
}

// A decimal number with an optional sign in the signed 32-bit range.
bool ParseVersionNumber(std::string_view text, int32_t& value) {
  // Magnitude is checked against 2^31 after each digit, so the 64-bit sum cannot overflow however
  // long the text is; "-2147483648" passes, while "+2147483648" fails the signed check below.
  text = TrimSpaces(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > (int64_t{1} << 31)) {
      return false;
    }
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX) {
    return false;
  }
  value = static_cast<int32_t>(signedValue);
  return true;
}

int32_t NumberOrZero(std::string_view text) {
  int32_t value = 0;
  return ParseVersionNumber(text, value) ? value : 0;
}

// Each half keeps its low 16 bits: Pack(1, 2) is 65538, and Pack(70000, 0) keeps 70000 & 0xFFFF =
// 4464 as the high half.
int32_t Pack(int32_t high, int32_t low) {
  return static_cast<int32_t>((static_cast<uint32_t>(high) & 0xFFFFu) << 16 |
                              (static_cast<uint32_t>(low) & 0xFFFFu));
}

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      t[n] = c;
    }
    return t;
  }();
  return table;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

// ---------------------------------------------------------------- prefixes

bool EndsInBackslash(std::string_view text) {
  // Steps from one character start to the next, so last ends on the start of the final character;
  // the text ends in its own backslash only when that character is one byte long and is "\".
  size_t last = std::string_view::npos;
  for (size_t pos = 0; pos < text.size(); pos += GbkCharLength(text, pos)) {
    last = pos;
  }
  return last != std::string_view::npos && last + 1 == text.size() && text[last] == '\\';
}

PrefixLookup StandardPrefixes(const fs::path& appDir) {
  // appDir is captured by value, so the lookup stays usable after the caller's path is gone; the
  // temporary and documents folders are asked for on each call.
  return [appDir](std::string_view name) -> std::string {
    if (name == "APP") {
      return PathToGbk(appDir);
    }
    if (name == "TMP") {
      return PathToGbk(platform::TempDirectory());
    }
    if (name == "DOC") {
      return PathToGbk(platform::DocumentsDirectory());
    }
    return {};
  };
}

std::string ExpandPrefixes(std::string_view text, const PrefixLookup& lookup) {
  std::string out;
  out.reserve(text.size());
  size_t open = std::string_view::npos;  // position in out of the open "{"
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = GbkCharLength(text, pos);
    const char c = text[pos];
    out.append(text, pos, length);
    pos += length;
    if (length != 1) {
      continue;
    }
    // A second "{" while one is open is copied as part of the name: "{A{B}" looks up "A{B".
    if (c == '{' && open == std::string_view::npos) {
      open = out.size() - 1;
    } else if (c == '}' && open != std::string_view::npos) {
      // The name between the braces in upper case; trail bytes stay as they are.
      std::string name = out.substr(open + 1, out.size() - open - 2);
      // out ends in the "}" here, so the name leaves out both braces: for "{app}" open is 0, out
      // holds 5 bytes, and the name is "app", upper-cased to "APP".
      for (size_t i = 0; i < name.size(); i += GbkCharLength(name, i)) {
        if (name[i] >= 'a' && name[i] <= 'z') {
          name[i] = static_cast<char>(name[i] - ('a' - 'A'));
        }
      }
      std::string dir = lookup ? lookup(name) : std::string();
      if (!dir.empty()) {
        out.resize(open);
        out += NormalizePrefixDirectory(std::move(dir));
      }
      open = std::string_view::npos;
    }
  }
  return out;
}

// ---------------------------------------------------------------- dates and times

DateTime ParseDateTime(std::string_view date, std::string_view time,
                       const TDateSettings& settings) {
  DateTime result = NoDateTime;
  ParseDate(date, settings, result);
  if (!time.empty()) {
    DateTime withTime = result;
    if (ParseTime(time, settings.TimeSeparator, withTime)) {
      result = withTime;
    }
  }
  return result;
}

int64_t DateTimeOrder(const DateTime& v) {
  // Months are scaled by 13 and days by 32, each more than the largest value of the field below,
  // so 2024-01-31 still gives a smaller number than 2024-02-01.
  return ((((int64_t{v.year} * 13 + v.month) * 32 + v.day) * 24 + v.hour) * 60 + v.minute) * 60 +
         v.second;
}

std::string FormatDateTimeIso(const DateTime& v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month, v.day,
                v.hour, v.minute, v.second);
  return buffer;
}

std::optional<DateTime> FileModifiedTime(const fs::path& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  std::tm local{};
  const std::time_t seconds = info.st_mtime;
  if (localtime_r(&seconds, &local) == nullptr) {
    return std::nullopt;
  }
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

// ---------------------------------------------------------------- versions

TVersion ParseVersion(std::string_view text) {
  TVersion version;
  // A comma anywhere becomes the separator even when dots also occur, so "1,2.5" splits only at
  // the comma, "2.5" is not a number, and the result is 1.0.0.0.
  const char separator = text.find(',') != std::string_view::npos   ? ','
                         : text.find('.') != std::string_view::npos ? '.'
                                                                    : '\0';
  if (separator == '\0') {
    int32_t number = 0;
    if (ParseVersionNumber(text, number)) {
      version.MS = Pack(number, 0);
      version.LS = 0;
    }
    return version;
  }
  auto cut = text.find(separator);
  int32_t major = 0;
  const bool majorIsNumber = ParseVersionNumber(text.substr(0, cut), major);
  text.remove_prefix(cut + 1);
  cut = text.find(separator);
  // Two parts, or a major part that is not a number, end here with LS 0: "x.5.6" packs 0 with
  // NumberOrZero("5.6"), which is also 0.
  if (cut == std::string_view::npos || !majorIsNumber) {
    version.MS = Pack(major, NumberOrZero(text));
    version.LS = 0;
    return version;
  }
  int32_t minor = 0;
  const bool minorIsNumber = ParseVersionNumber(text.substr(0, cut), minor);
  version.MS = Pack(major, minor);
  text.remove_prefix(cut + 1);
  cut = text.find(separator);
  // Three parts give LS release.0, so "1.2.3" ends as MS 1.2 and LS 3.0; a minor part that is not
  // a number reads the whole rest as the release.
  if (cut == std::string_view::npos || !minorIsNumber) {
    version.LS = Pack(NumberOrZero(text), 0);
    return version;
  }
  const int32_t release = NumberOrZero(text.substr(0, cut));
  text.remove_prefix(cut + 1);
  int32_t build = 0;
  if (ParseVersionNumber(text, build)) {
    version.LS = Pack(release, build);
  }
  return version;
}

TVersion ReadFileVersion(const fs::path& path) {
  TVersion version;
  if (auto info = VersionInfo::FromFile(path)) {
    if (auto fixed = info->FixedFileVersion()) {
      version.MS = Pack(fixed->major, fixed->minor);
      version.LS = Pack(fixed->release, fixed->build);
    }
  }
  return version;
}

std::string VersionDotted(const TVersion& version) {
  const auto ms = static_cast<uint32_t>(version.MS);
  const auto ls = static_cast<uint32_t>(version.LS);
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFFu) + "." +
         std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFFu);
}

// ---------------------------------------------------------------- check sums and sizes

int32_t FileCheckSum(const fs::path& path, bool crc32) {
  const int32_t unreadable = crc32 ? 0 : -1;
  if (!IsRegularFile(path)) {
    return unreadable;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return unreadable;
  }
  const auto& table = CrcTable();
  // Both modes start at 0xFFFFFFFF and wrap around: in the plain sum, a first byte of 97 takes it
  // to 96.
  uint32_t sum = 0xFFFFFFFFu;
  unsigned char block[4096];
  size_t got = 0;
  do {
    got = std::fread(block, 1, sizeof block, file);
    for (size_t i = 0; i < got; ++i) {
      if (crc32) {
        // In CRC mode each byte adds a table entry, chosen by the low byte of sum XOR the byte,
        // combined with sum shifted right by eight; only this mode inverts the result at the end.
        sum += table[(sum ^ block[i]) & 0xFFu] ^ (sum >> 8);
      } else {
        sum += block[i];
      }
    }
  } while (got == sizeof block);
  std::fclose(file);
  return static_cast<int32_t>(crc32 ? ~sum : sum);
}

int64_t LocalFileSize(const fs::path& path) {
  if (!IsRegularFile(path)) {
    return -1;
  }
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    return -1;
  }
  const auto size = file.tellg();
  return size < 0 ? -1 : static_cast<int64_t>(size);
}

// ---------------------------------------------------------------- message texts

std::string ConvertLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = GbkCharLength(text, pos);
    // The two-byte escape becomes one "\r": a backslash followed by "n" between "a" and "b" turns
    // four bytes into three.
    if (length == 1 && text[pos] == '\\' && pos + 1 < text.size() && text[pos + 1] == 'n') {
      out += '\r';
      pos += 2;
      continue;
    }
    out.append(text, pos, length);
    pos += length;
  }
  return out;
}

}  // namespace vz

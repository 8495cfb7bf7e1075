#pragma once

// The value formats of the update control file and the routines that read them: directory
// prefixes, dates and times, versions, check sums, line breaks in message texts. All texts are
// GBK; none of these routines keeps or changes any state of the process.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/UtilLib.h"

namespace vz {

// ---------------------------------------------------------------- prefixes

// Gives the directory of a prefix name (upper case: "APP", "TMP", ...) as GBK text, or an empty
// text when the name has none; such a prefix stays unexpanded.
using PrefixLookup = std::function<std::string(std::string_view name)>;

// The prefixes of this platform: "APP" is appDir (the program directory, or the directory the
// caller puts in its place), "TMP" the user's temporary folder, "DOC" the documents folder.
// "WIN", "SYS" and "PF" have no counterpart and stay unexpanded.
PrefixLookup StandardPrefixes(const std::filesystem::path& appDir);

// Expands the directory prefixes ("{APP}", any letter case) of a path or address text. Scans
// from the left; a "{" opens a name unless one is already open; at the closing "}" the name is
// looked up, and a non-empty directory replaces the braces and the name, normalised so that a
// following "\" name lies inside it: a "\" is added when missing, then removed again when the
// text is longer than three characters with ":" as its second; otherwise "." is appended
// ("/opt/vz" gives "/opt/vz\.", "C:\Windows\" gives "C:\Windows"). Scanning goes on after the
// inserted directory, so braces inside a directory name are never expanded again. Braces that
// are trail bytes of double-byte characters are not braces.
std::string ExpandPrefixes(std::string_view text, const PrefixLookup& lookup);

// True when the GBK text ends in a "\" of its own (not the trail byte of a character).
bool EndsInBackslash(std::string_view text);

// ---------------------------------------------------------------- dates and times

// How dates and times of the control file are written.
struct TDateSettings {
  std::string DateFormat = "dd/mm/yyyy";  // only the order of d, m and y counts
  char DateSeparator = '/';
  std::string TimeFormat = "hh:nn";  // hours, minutes, optional seconds
  char TimeSeparator = ':';
};

// 1 January 1980, 00:00: the date of a missing or unparsable date.
inline constexpr DateTime NoDateTime{1980, 1, 1, 0, 0, 0};

// The date (three numbers in the order of DateFormat, DateSeparator between them; a year of one
// or two digits lies in 2000-2099) plus the time (hours and minutes, optional seconds,
// TimeSeparator between them), both local. An invalid date leaves 1 January 1980 and the time
// is then still added; an invalid time is ignored.
DateTime ParseDateTime(std::string_view date, std::string_view time,
                       const TDateSettings& settings = {});

// A number that orders date-times as time does (only for comparing).
int64_t DateTimeOrder(const DateTime& value);

// "yyyy-mm-dd hh:nn:ss".
std::string FormatDateTimeIso(const DateTime& value);

// The last-modified time of a file, local time to the second; nullopt when nothing is there.
std::optional<DateTime> FileModifiedTime(const std::filesystem::path& path);

// ---------------------------------------------------------------- versions

// A version as a pair of 32-bit numbers: major in the high and minor in the low half of MS,
// release and build likewise in LS. (-1, -1) is no version.
struct TVersion {
  int32_t MS = -1;
  int32_t LS = -1;
  bool IsVersion() const { return MS != -1 || LS != -1; }
  bool operator==(const TVersion&) const = default;
};

// Up to four numbers separated by "," (when the text holds one) or ".". A single number N gives
// N.0.0.0; "1.2" gives 1.2.0.0. Each number is decimal with an optional sign, kept to its low
// 16 bits; a major or minor part that is not a number counts as 0 and ends the text's reading
// there ("1.x" is 1.0.0.0); text that is not one number and has no separator, or a fourth part
// that is not a number (also "1.2.3.4.5"), leaves the pair as far as read ((-1, -1) or LS -1).
TVersion ParseVersion(std::string_view text);

// The file version of the fixed part of the file's version information; (-1, -1) for a
// missing file or one without version information.
TVersion ReadFileVersion(const std::filesystem::path& path);

// The four 16-bit numbers joined by ".": (-1, -1) gives "65535.65535.65535.65535".
std::string VersionDotted(const TVersion& version);

// ---------------------------------------------------------------- check sums and sizes

// The byte sum of a file: starting at 0xFFFFFFFF, every byte (0-255) added with 32-bit
// wrap-around, as a signed 32-bit number ("abc" gives 293, an empty file -1). With crc32 the
// control file's CRC variant instead ("abc" gives 1821220161). A file that cannot be opened,
// or that is not a regular file (a device or pipe would never end or never answer), gives -1,
// or 0 with crc32.
int32_t FileCheckSum(const std::filesystem::path& path, bool crc32 = false);

// The size of a regular file in bytes; -1 when it cannot be opened.
int64_t LocalFileSize(const std::filesystem::path& path);

// ---------------------------------------------------------------- message texts

// The message texts of "msg" and "query": every backslash followed by "n" becomes one carriage
// return (a backslash that is the trail byte of a double-byte character is not one).
std::string ConvertLineBreaks(std::string_view text);

}  // namespace vz

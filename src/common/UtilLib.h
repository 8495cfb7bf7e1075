#pragma once

// Small routines that several units share.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

// A local date and time, as the clock gives it.
struct DateTime {
  int year = 0;
  int month = 0;   // 1-12
  int day = 0;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59
};

DateTime Now();

// The program directory for data: the data files, the payee file and the "APP" of a data update.
// It is the executable's directory when the user may write there, else the user's own directory
// (XDG_DATA_HOME/vavodozidirarer), made and seeded at the first call of the run (ChooseDataDir).
// Raises vz::Error when that directory or a seeded file cannot be made.
std::filesystem::path GetAppDir();

// Directory of the running executable, without a trailing separator: where the program's own
// files are, and where a program update must replace them.
std::filesystem::path GetProgramDir();

// The "FileVersion" text of the file's version information; empty when the file is missing or
// carries none.
std::string GetFileVersion(const std::filesystem::path& path);

// With create set, creates an empty file at path when none exists; otherwise does nothing.
// A failure to create raises "Cannot create file ..." with its reason (a read-only directory),
// which the read that follows could only report as a missing file.
void EnsureFile(const std::filesystem::path& path, bool create);

// Year, month and day joined without separators and without leading zeros (2026-03-05 -> 202635).
std::string DateDigits(const DateTime& value);
// Hour, minute and second likewise (09:05:07 -> 957).
std::string TimeDigits(const DateTime& value);

// Cuts text into pieces at every occurrence of separator (byte-exact, but only where a GBK
// character starts, so the trail byte of a double-byte character never splits it). Empty pieces are
// kept only with keepEmpty, except that a non-empty remainder is always the last piece. No piece is
// trimmed.
void StrToStrings(std::string_view text, std::string_view separator,
                  std::vector<std::string>& target, bool keepEmpty);

}  // namespace vz

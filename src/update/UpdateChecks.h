#pragma once

// The update checks: whether a control file announces an update, and which of its file entries
// are out of date on this computer. They compare the control file's values with the local
// files (last-modified time, size, check sum, version information) and change nothing on disk.
// Every step is reported through the status sink (numbers 928-933, 944, 930, 971).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "update/ControlValues.h"
#include "update/FileList.h"
#include "update/Profile.h"
#include "update/UpdateStatus.h"

namespace vz {

enum class UpdateCheckResult {
  ucDateNewer,        // the date-based check found the update newer than the local file
  ucNoUpdate,         // no update
  ucUnconditional,    // the control file asks for the update unconditionally
  ucSizeDiffers,      // the size-based check found the local file of another size
  ucChecksumDiffers,  // the check-sum check found another check sum
  ucVersionNewer,     // the version-based check found a newer version
  ucCustom,           // accepted by a check the host supplies; never given by CheckForUpdate
};

// "ucDateNewer", "ucNoUpdate", ...
const char* UpdateCheckResultName(UpdateCheckResult result);

// Whether a missing local file, or one without version information, counts as out of date.
enum class VersionCheckMode { vcUpdateOnly, vcAlways };

// What the checks are told by the engine.
struct TUpdateCheckSettings {
  VersionCheckMode VersionCheck = VersionCheckMode::vcUpdateOnly;
  bool UseCRC32 = false;
  TDateSettings Dates;
  // Expands the prefixes of "localversion" in section "update".
  PrefixLookup Prefixes;
  // The server date in the user's short date format, for status 929 of the date-based check;
  // unset: "yyyy-mm-dd".
  std::function<std::string(const DateTime&)> ShortDate;
  // Receives the status messages; may be unset.
  StatusSink Status;
};

// The outcome of CheckForUpdate with the values the engine keeps and the wizard shows. A value
// the check did not set stays unset, so the engine keeps its earlier one.
struct TUpdateCheck {
  UpdateCheckResult Result = UpdateCheckResult::ucNoUpdate;
  std::string UpdateDescription;  // "descr" of section "update"
  std::optional<DateTime> ServerDate;
  std::optional<DateTime> LocalDate;
  std::optional<std::string> NewVersionText;
  std::optional<std::string> CurrentVersionText;
};

// Reads section "update" and decides whether an update is announced: the date-based check when
// "date" is set (the local side wins ties), then "unconditional", then the check-sum, size or
// version check of "localversion" when no update was found yet.
TUpdateCheck CheckForUpdate(const TProfile& profile, const TUpdateCheckSettings& settings);

// Whether one local file is out of date. newVersion and localFile are texts of the control file
// (localFile with its prefixes expanded; an empty one names no file). In the version check both
// texts are rewritten to the dotted versions compared.
//  - nothing to compare (no version, size 0, check sum -1): true;
//  - no local file name with vcUpdateOnly, or a missing local file with vcAlways: true;
//  - check sum given: the local file's check sum differs;
//  - else size given: the local file's size differs and the file exists (vcAlways: also when it
//    is missing); an empty local file is out of date;
//  - else: the new version is newer than the local file's (no local version: true only with
//    vcAlways; no new version: false).
bool FileNeedsUpdate(std::string& newVersion, std::string& localFile, int32_t newCheckSum,
                     int32_t newSize, const TUpdateCheckSettings& settings);

// Removes the entries of files that need no update (status 971 for each, 930 for each dropped
// by its check): entries with a local file and a date compare the local file's last-modified
// time (a missing file is fetched), the others go through FileNeedsUpdate. 0, or -1 when no
// entry is left.
int CheckFileList(TFileList& files, const TUpdateCheckSettings& settings);

}  // namespace vz

/*
 * Decides from section "update" of a control file whether an update is announced, and filters a
 * file list down to the entries that are out of date. It reads only local file times, sizes, check
 * sums and version information. CheckForUpdate tries the date check, then "unconditional", then
 * hands the check-sum, size or version comparison to FileNeedsUpdate, which CheckFileList also
 * uses for entries without a date. Each step is reported through settings.Status when it is set,
 * and settings.ShortDate formats the server date shown when the date check finds an update.
 */
#include "update/UpdateChecks.h"

#include <cstdio>
#include <utility>

#include "update/LocalPaths.h"

namespace vz {
namespace {

// An unset sink makes reporting a no-op, so callers never test it.
void Report(const TUpdateCheckSettings& settings, int number, const std::string& param = {}) {
  if (settings.Status) {
    settings.Status(number, param);
  }
}

std::string ShortDate(const TUpdateCheckSettings& settings, const DateTime& value) {
  if (settings.ShortDate) {
    return settings.ShortDate(value);
  }
  char buffer[32];
  // Zero-padded, so year 5, month 3, day 7 gives "0005-03-07".
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", value.year, value.month, value.day);
  return buffer;
}

bool IsNewer(const TVersion& candidate, const TVersion& installed) {
  // MS decides first and LS only breaks a tie: offered MS 2, LS 0 beats installed MS 1, LS 9.
  return candidate.MS > installed.MS ||
         (candidate.MS == installed.MS && candidate.LS > installed.LS);
}

}  // namespace

const char* UpdateCheckResultName(UpdateCheckResult result) {
  switch (result) {
    case UpdateCheckResult::ucDateNewer:
      return "ucDateNewer";
    case UpdateCheckResult::ucNoUpdate:
      return "ucNoUpdate";
    case UpdateCheckResult::ucUnconditional:
      return "ucUnconditional";
    case UpdateCheckResult::ucSizeDiffers:
      return "ucSizeDiffers";
    case UpdateCheckResult::ucChecksumDiffers:
      return "ucChecksumDiffers";
    case UpdateCheckResult::ucVersionNewer:
      return "ucVersionNewer";
    case UpdateCheckResult::ucCustom:
      return "ucCustom";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

bool FileNeedsUpdate(std::string& newVersion, std::string& localFile, int32_t newCheckSum,
                     int32_t newSize, const TUpdateCheckSettings& settings) {
  const bool always = settings.VersionCheck == VersionCheckMode::vcAlways;
  // No version, no positive size and a check sum of -1 leave nothing to compare, so the file
  // counts as out of date.
  if (newVersion.empty() && newSize == 0 && newCheckSum == -1) {
    return true;
  }
  // Under vcAlways an empty name is not taken as out of date here; it goes on to the path and
  // existence test below.
  if (localFile.empty() && !always) {
    return true;
  }
  const std::filesystem::path local = ControlPathToLocal(localFile);
  // The error_code overload keeps exists from throwing; on an error it reports false, which under
  // vcAlways counts as missing.
  std::error_code error;
  if (always && (local.empty() || !std::filesystem::exists(local, error))) {
    return true;
  }

  // A given check sum decides alone, before size and version: a local sum of 1234 against 1235
  // gives true.
  if (newCheckSum != -1) {
    const int32_t sum = FileCheckSum(local, settings.UseCRC32);
    Report(settings, StatusVersionCheck,
           "Checksum compare of " + localFile + ":" + std::to_string(sum) + ":" +
               std::to_string(newCheckSum));
    return sum != newCheckSum;
  }
  if (newSize > 0) {
    // A file that exists but is empty is out of date too: a crash while it was written must not
    // leave it empty for good.
    const int64_t size = LocalFileSize(local);
    // With newSize 500: a local size of 0 or 400 gives true; a negative size gives true only under
    // vcAlways.
    return size != newSize && (size >= 0 || always);
  }
  const TVersion installed = ReadFileVersion(local);
  const TVersion offered = ParseVersion(newVersion);
  Report(settings, StatusVersionCheck,
         "Version compare of " + localFile + ":" + VersionDotted(installed) + " with " +
             newVersion + ":" + VersionDotted(offered));
  // An offered version that does not parse never updates; an installed file without version
  // information updates only under vcAlways.
  if (!offered.IsVersion() || (!installed.IsVersion() && !always)) {
    return false;
  }
  // The caller's texts are rewritten to the dotted forms that were compared, for display.
  localFile = VersionDotted(installed);
  newVersion = VersionDotted(offered);
  return IsNewer(offered, installed);
}

TUpdateCheck CheckForUpdate(const TProfile& profile, const TUpdateCheckSettings& settings) {
  TUpdateCheck check;
  check.UpdateDescription = profile.ReadString("update", "descr");

  const std::string date = profile.ReadString("update", "date");
  if (!date.empty()) {
    Report(settings, StatusDateBasedUpdate);
    const DateTime server =
        ParseDateTime(date, profile.ReadString("update", "time"), settings.Dates);
    const std::string localText =
        ExpandPrefixes(profile.ReadString("update", "localversion"), settings.Prefixes);
    // A local file without a modified time is compared as NoDateTime.
    const DateTime local = FileModifiedTime(ControlPathToLocal(localText)).value_or(NoDateTime);
    check.ServerDate = server;
    check.LocalDate = local;
    // Equal times favour the local file, and the code falls through to the other checks instead of
    // returning.
    if (DateTimeOrder(local) >= DateTimeOrder(server)) {
      Report(settings, StatusNoNewVersion);
    } else {
      Report(settings, StatusNewVersionFound, ShortDate(settings, server));
      check.Result = UpdateCheckResult::ucDateNewer;
      return check;
    }
  }

  // Any non-empty value makes the update unconditional.
  if (!profile.ReadString("update", "unconditional").empty()) {
    check.Result = UpdateCheckResult::ucUnconditional;
    return check;
  }

  std::string newVersion = profile.ReadString("update", "newversion");
  const int32_t newSize = profile.ReadInteger("update", "newsize", 0);
  std::string localFile =
      ExpandPrefixes(profile.ReadString("update", "localversion"), settings.Prefixes);
  const int32_t newCheckSum = profile.ReadInteger("update", "newchecksum", -1);
  // The comparisons run only with a local file name and at least one of a version, a positive size
  // or a check sum other than -1; otherwise the result stays ucNoUpdate and the version texts stay
  // unset.
  if ((!newVersion.empty() || newSize > 0 || newCheckSum != -1) && !localFile.empty()) {
    UpdateCheckResult kind = UpdateCheckResult::ucVersionNewer;
    // The kind follows the same priority as FileNeedsUpdate: check sum, then size, then version.
    if (newCheckSum != -1) {
      kind = UpdateCheckResult::ucChecksumDiffers;
      Report(settings, StatusChecksumBasedUpdate);
    } else if (newSize > 0) {
      kind = UpdateCheckResult::ucSizeDiffers;
      Report(settings, StatusSizeBasedUpdate);
    } else {
      Report(settings, StatusVersionBasedUpdate);
    }
    if (FileNeedsUpdate(newVersion, localFile, newCheckSum, newSize, settings)) {
      Report(settings, StatusNewVersionFound, newVersion);
      check.Result = kind;
    } else {
      Report(settings, StatusNoNewVersion);
    }
    // Set whether or not an update was found; after the version check they hold the dotted
    // versions.
    check.NewVersionText = newVersion;
    check.CurrentVersionText = localFile;
  }
  return check;
}

int CheckFileList(TFileList& files, const TUpdateCheckSettings& settings) {
  auto& items = files.Items;
  // Kept entries move up in place, so dropping many costs no more than keeping them.
  size_t kept = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const TFileDescription& file = items[i];
    Report(settings, StatusProcessingFile,
           file.URL + "[" + file.LocalVersion + ",nv=" + file.NewVersion + ",nd=" + file.NewDate +
               ",ns=" + std::to_string(file.NewSize) + ",nc=" + std::to_string(file.NewCheckSum) +
               "]");
    bool keep = true;
    // An entry with both a local file and a date is judged by time alone; a missing local file
    // keeps it.
    if (!file.LocalVersion.empty() && !file.NewDate.empty()) {
      const DateTime offered = ParseDateTime(file.NewDate, file.NewTime, settings.Dates);
      const auto local = FileModifiedTime(ControlPathToLocal(file.LocalVersion));
      // For example, a local time earlier than the offered one keeps the entry, and an equal or
      // later one drops it.
      keep = !local || DateTimeOrder(*local) < DateTimeOrder(offered);
    } else {
      // The texts FileNeedsUpdate rewrites are copies: the entry keeps what the file says.
      std::string newVersion = file.NewVersion;
      std::string localFile = file.LocalVersion;
      keep = FileNeedsUpdate(newVersion, localFile, file.NewCheckSum, file.NewSize, settings);
      if (!keep) {
        Report(settings, StatusNoNewVersion);
      }
    }
    if (keep) {
      if (kept != i) {
        items[kept] = std::move(items[i]);
      }
      ++kept;
    }
  }
  items.resize(kept);
  // An ActiveIndex past the shortened list is reset to 0.
  if (files.ActiveIndex > items.size()) {
    files.ActiveIndex = 0;
  }
  return items.empty() ? -1 : 0;
}

}  // namespace vz

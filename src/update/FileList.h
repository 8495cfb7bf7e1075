#pragma once

// The file entries of an update control file: one TFileDescription per file section, in the
// engine's TFileList.

#include <cstdint>
#include <string>
#include <vector>

#include "update/ControlValues.h"
#include "update/Profile.h"
#include "update/UpdateStatus.h"

namespace vz {

// One file section. Texts are GBK; paths are in the control file's form (prefixes expanded,
// "\" between names): ControlPathToLocal gives the path of this platform.
struct TFileDescription {
  bool Compressed = false;   // "compressed" = 1
  int32_t NewCheckSum = -1;  // "newchecksum"; -1: no check-sum check
  int32_t NewSize = 0;       // "newsize"; above 0: size-based check
  std::string URL;           // "url", prefixes expanded
  std::string TargetDir;     // "targetdir", prefixes expanded, ending in "\" (or empty)
  std::string LocalVersion;  // "localversion", prefixes expanded
  std::string NewVersion;    // "newversion" as written
  std::string Description;   // "descr"
  std::string NewCustomVer;  // "customversion"
  int32_t FileSize = 0;      // "filesize": bytes of the download, for the total progress
  std::string NewDate;       // "date" as written
  std::string NewTime;       // "time" as written
  bool Mandatory = false;    // "mandatory" = 1
  bool Hidden = false;       // "hidden" = 1
  // "sha256" as written: when not empty, the SHA-256 digest the download must have (64
  // hexadecimal digits; any other text fails the entry).
  std::string Sha256;
  bool Selected = false;  // chosen by the user; not in the file
};

class TFileList {
 public:
  std::vector<TFileDescription> Items;
  // The entry being downloaded.
  size_t ActiveIndex = 0;

  // The sum of FileSize over all entries, and over the entries before ActiveIndex. Summed in 64
  // bits: the sizes are 32-bit each and a long list must not wrap.
  int64_t TotalSize() const;
  int64_t DoneSize() const;
};

// Fills files from scratch with the file sections: "count" of section "files" says how many
// there may be; the sections "file1" up to "file" + count that the profile holds become
// entries, in the order of their numbers. A missing section is no entry, so a count far beyond
// the sections costs nothing. Status 943 when count is above 0. Returns the number of entries.
int GetFileList(const TProfile& profile, const PrefixLookup& prefixes, TFileList& files,
                const StatusSink& status = {});

// The entry of one file section, as GetFileList reads it.
TFileDescription ReadFileDescription(const TProfileSection& section, const PrefixLookup& prefixes);

}  // namespace vz

#pragma once

// Installing one component named on the updater's command line.
//
//   name ending in "_NEW" (upper case; its first "_NEW" must be its end): the file base + "_new"
//     of the source directory replaces destination/base, through a temporary file beside it
//     that is flushed and renamed into place; the replaced file's permission bits stay.
//   ".CAB": unpacked into the destination as a whole or not at all, then deleted.
//   ".EXE": run from the source directory, waited for, then deleted.
//   ".INF": a list of files to install, read from the source directory (section "FILES",
//     "COUNT", "FILE<n>", "TARGET<n>"); targets may start with {APP} (the destination) or {TMP}.
//   ".PAT": binary patches need a patcher that is not shipped: left as they are.
//   any other: an SZDD-compressed file of the source directory, expanded into the destination
//     under the name its header gives; a file that is not compressed is left alone.
//
// Names of the source directory are matched without regard to ASCII case; a name that would
// lead out of its directory is refused.

#include <filesystem>
#include <string>

#include "updater/UpdaterLog.h"

namespace vz::updater {

// source and destination end with "/".
void InstallComponent(const std::string& name, const std::string& source,
                      const std::string& destination, const UpdaterLog& log);

}  // namespace vz::updater

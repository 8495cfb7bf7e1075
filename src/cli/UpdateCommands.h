#pragma once

// update check: what an update from a control file would fetch, decided without a network.

#include <filesystem>

#include "cli/CliEnv.h"

namespace vz::cli {

// Reads the control file, runs the update check and the file list check ("APP" is the data
// directory) and prints, tab-separated: "update" and the result's name; "current" and "new"
// with the two sides compared (the versions, or the local and server dates as
// "yyyy-mm-dd hh:nn:ss"; empty when no check set them); "description" and the update's "descr";
// then one "file" line per entry still to fetch: file name, local target path (empty without a
// target directory), description and the flags M (mandatory) and H (hidden), or "-". With
// statusLines every status message goes to standard error as "status", number, text.
// ExitCheckFailed when no update is announced.
int UpdateCheck(const TCliEnv& env, const std::filesystem::path& controlFile, bool statusLines);

}  // namespace vz::cli

#pragma once

// The updater: waits until the program has ended, installs the components the program left in
// the temporary directory into the program's directory (its working directory), and starts the
// program again. It has no window and tells nobody; its log lines, with logging on, are the only
// record. See update/UpdaterCommandLine.h for its parameters.

#include <string>
#include <vector>

namespace vz::updater {

// params are the command-line parameters without the program name. Returns the exit status.
int RunUpdater(const std::vector<std::string>& params);

}  // namespace vz::updater

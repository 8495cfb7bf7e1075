#pragma once

// Temporary files being written, removed when SIGINT, SIGTERM or SIGHUP ends the program before
// they are put in place: an interrupted save leaves nothing behind. The handlers are installed
// at the first registration, only for signals that still have their default action, and end the
// program as the signal would have after removing the files.

#include <filesystem>

namespace vz::platform {

// Remembers path for removal; returns a slot for ForgetPendingFile, or -1 when the table is full
// (the file is then left to the caller's own clean-up).
int RegisterPendingFile(const std::filesystem::path& path);

// The file was put in place or removed: no longer to be removed on a signal.
void ForgetPendingFile(int slot);

}  // namespace vz::platform

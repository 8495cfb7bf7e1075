#pragma once

// Starting another program without waiting for it and without a shell in between.

#include <filesystem>
#include <string>
#include <vector>

namespace vz::platform {

// Starts `program` with `arguments` (not including the program itself) in a session of its own,
// detached: the call does not wait for it, and it never stays behind as our child. A program
// without a directory part is looked up on PATH. Returns 0 once the program runs, or the errno
// value of why it could not be started (ENOENT for a program that is not there, EACCES for one
// that may not be run, ...).
int StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace vz::platform

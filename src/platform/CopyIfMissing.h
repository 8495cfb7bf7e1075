#pragma once

// Copying a file to a place only when nothing is there yet, for seeding a data directory.

#include <filesystem>

namespace vz::platform {

// Copies from to target unless target exists; an existing target is never touched, not even
// when it appears while the copy is made. The copy goes through a temporary file in target's
// directory, so target is either absent or complete. Returns 0 on success (copied or already
// there), else an errno value (ENOENT when from is missing).
int CopyFileIfMissing(const std::filesystem::path& from, const std::filesystem::path& target);

}  // namespace vz::platform

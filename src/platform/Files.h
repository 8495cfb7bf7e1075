#pragma once

// File access that differs between systems. Failures come back as an errno value (0 = success)
// so the caller can raise the program's own message.

#include <filesystem>
#include <string>
#include <string_view>

namespace vz::platform {

int ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Replaces the file's content through a temporary file in the same directory and a rename.
// A read-only target (no write permission for its owner) is refused with EACCES, even for root.
int ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes);

// Creates an empty file when none exists; an existing file is not touched.
int CreateEmptyFileIfMissing(const std::filesystem::path& path);

}  // namespace vz::platform

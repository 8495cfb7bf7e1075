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

// Creates a new file holding bytes, never replacing an existing one (EEXIST then): the bytes go
// to a temporary file beside it first, so the file appears complete or not at all. A private
// file is readable and writable by its owner only, from its first byte on.
int CreateNewFile(const std::filesystem::path& path, std::string_view bytes, bool privateFile);

}  // namespace vz::platform

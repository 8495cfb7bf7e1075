#pragma once

// Finds the version information block inside an executable file: the RT_VERSION resource of a
// PE image (type 16, its first name, its first language), or the ".vz_version" section of an
// ELF file (32- or 64-bit, either byte order). Every structure read is bounds-checked against
// the file, so a truncated or hostile file gives nothing rather than a crash or an over-read.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vz {

// A VS_VERSIONINFO block is at most 64 KiB: its length is a 16-bit field.
inline constexpr size_t MaxVersionBlockSize = 0xFFFF;

// The block's bytes (at most MaxVersionBlockSize), or nullopt when the file carries none.
std::optional<std::string> FindVersionBlockInBytes(std::string_view fileBytes);
// The same for a file on disk, reading only the parts it needs; nullopt for a missing,
// unreadable or non-regular file.
std::optional<std::string> FindVersionBlockInFile(const std::filesystem::path& path);

}  // namespace vz

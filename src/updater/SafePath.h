#pragma once

// Names the updater receives from outside (component names, cabinet entries, install lists) and
// the files they stand for.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vz::updater {

// True for a relative name that stays below the directory it is taken in: not empty, not
// starting with "/" or "\", no drive letter ("C:"), no ".." part. "\" and "/" both separate.
bool IsSafeRelativeName(std::string_view name);

// name with every "\" turned into "/" (a GBK trail byte is never one).
std::string WithSlashes(std::string_view name);

// The file or directory dir/name, each part matched exactly or else without regard to ASCII
// case, as on the platform the control files are written for; nullopt when nothing matches.
// "\" and "/" both separate; "." parts are dropped.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& dir,
                                                      std::string_view name);

// Where dir/name goes: the existing entry that matches it (see FindIgnoringCase), else dir/name
// as written.
std::filesystem::path TargetPath(const std::filesystem::path& dir, std::string_view name);

// ASCII upper case.
std::string Upper(std::string_view text);

}  // namespace vz::updater

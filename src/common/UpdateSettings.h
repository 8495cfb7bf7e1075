#pragma once

// The update settings file (UpdateFileName): lines of the form name=value that give the
// addresses of the update control files.

#include <filesystem>
#include <string>
#include <string_view>

namespace vz {

// The value of the first line whose text before its first "=" equals key, ASCII letter case
// ignored, with leading and trailing spaces and control characters removed. DefaultUpdateUrl when
// that value is empty or no line matches; a later line with the same key is never used. Raises
// "Cannot open file ..." when the file cannot be read.
std::string ReadUpdateUrl(const std::filesystem::path& file, std::string_view key);

// Whether control files must carry a signature that verifies: the key KeyRequireSignature read
// as ReadUpdateUrl reads its keys, "1" meaning yes. No when the file or the key is missing.
bool ReadRequireSignature(const std::filesystem::path& file);

}  // namespace vz

#pragma once

// Writes a VS_VERSIONINFO block: the build embeds one in our executables, and tests wrap one in
// small PE and ELF images. Depends on nothing but the standard library, so the build's
// generator can compile it on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/VersionInfo.h"

namespace vz {

struct VersionInfoContents {
  // The fixed part (VS_FIXEDFILEINFO) is written only when fileVersion is set.
  std::optional<FileVersionNumber> fileVersion;
  FileVersionNumber productVersion;
  uint32_t fileOs = 0x00040004;  // VOS_NT_WINDOWS32
  uint32_t fileType = 1;         // VFT_APP

  // StringFileInfo: tables keyed by eight hex digits, each with name/value texts in UTF-8.
  struct StringTable {
    std::string key;
    std::vector<std::pair<std::string, std::string>> strings;
  };
  std::vector<StringTable> stringTables;

  // VarFileInfo with its "Translation" values (language in the low 16 bits, code page in the
  // high 16 bits); left out when not set.
  std::optional<std::vector<uint32_t>> translations;
};

// The block's bytes, starting on a 32-bit boundary.
std::string BuildVersionInfoBlock(const VersionInfoContents& contents);

// "1.0.1.6" -> {1, 0, 1, 6}; nullopt unless the text is four dot-separated numbers of 0-65535.
std::optional<FileVersionNumber> ParseFileVersionNumber(const std::string& text);

}  // namespace vz

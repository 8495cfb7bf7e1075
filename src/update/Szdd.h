#pragma once

// The MS COMPRESS ("SZDD") format: an eight-byte signature, the compression mode "A", the last
// letter of the expanded file's name, the expanded length (32-bit little-endian), then LZSS data
// over a 4096-byte window filled with blanks.
//
// This unit needs nothing but the standard library, so the build tool that packs the updater can
// compile it on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vz {

inline constexpr size_t SzddHeaderSize = 14;

struct SzddHeader {
  char missingChar = 0;  // the stored last letter of the name, 0 when none was stored
  uint32_t length = 0;   // the expanded length
};

// The header of an SZDD image; nullopt when the bytes do not start with one.
std::optional<SzddHeader> ParseSzddHeader(std::string_view bytes);

// The whole SZDD image of data. Data longer than 4 GiB - 1 cannot be stored (std::length_error).
std::string CompressSzdd(std::string_view data, char missingChar);

// The expanded file's name: a trailing "_" is replaced by the stored letter; a name without one,
// or an image that stored none, keeps its name.
std::string SzddExpandedName(std::string_view compressedName, char missingChar);

}  // namespace vz

#pragma once

// Fast byte-exact substring search over a large text (the whole branch file), used to find
// candidate names before the exact, character-aware test.

#include <cstddef>
#include <string_view>

namespace vz {

// Offset of the first occurrence of needle in hay at or after from, byte for byte (no regard
// to characters), or npos. An empty needle is found at from.
size_t FindBytes(std::string_view hay, std::string_view needle, size_t from = 0);

}  // namespace vz

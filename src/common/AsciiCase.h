#pragma once

// ASCII case folding, the one place for it. Only the letters A-Z and a-z change; every other
// byte (GBK lead and trail bytes included) stays as it is, so callers that may meet a
// double-byte character fold only the bytes they know to be single characters.

#include <string>
#include <string_view>

namespace vz {

template <typename C>
constexpr C AsciiLower(C c) {
  return c >= C('A') && c <= C('Z') ? static_cast<C>(c + 32) : c;
}

template <typename C>
constexpr C AsciiUpper(C c) {
  return c >= C('a') && c <= C('z') ? static_cast<C>(c - 32) : c;
}

// The value of a hexadecimal digit of either case; -1 for any other character.
constexpr int AsciiHexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

inline std::string AsciiLowerCopy(std::string text) {
  for (char& c : text) {
    c = AsciiLower(c);
  }
  return text;
}

// Byte-wise comparison without regard to ASCII case.
inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace vz

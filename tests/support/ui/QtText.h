#pragma once

// Chinese texts of the screen tests, written in UTF-8 in the source.

#include <QString>

namespace vz::test {

inline QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

}  // namespace vz::test

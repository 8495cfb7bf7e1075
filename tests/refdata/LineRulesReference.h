#pragma once

// The line rules of the reference files spelled out with the common routines, as the oracle for
// the fast loaders: lines by ForEachLine, comment lines skipped, pieces by StrToStrings with
// empty pieces kept, too few pieces the list-index error.

#include <string>
#include <string_view>
#include <vector>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"

namespace vz::test {

using Records = std::vector<std::vector<std::string>>;

struct Parsed {
  Records records;
  std::string error;  // what() of the load error, empty when none
  size_t line = 0;    // the line (from 1) of the error
  bool operator==(const Parsed&) const = default;
};

// Each record holds its first N pieces.
template <size_t N>
Parsed ReferenceParse(std::string_view text) {
  Parsed out;
  try {
    ForEachLine(text, [&](std::string_view line) {
      ++out.line;
      if (!line.empty() && line[0] == '#') {
        return;
      }
      std::vector<std::string> pieces;
      StrToStrings(line, "|", pieces, true);
      if (pieces.size() < N) {
        RaiseListIndex(static_cast<long long>(pieces.size()));
      }
      pieces.resize(N);
      out.records.push_back(pieces);
    });
  } catch (const Error& e) {
    out.error = e.what();
    return out;
  }
  out.line = 0;
  return out;
}

}  // namespace vz::test

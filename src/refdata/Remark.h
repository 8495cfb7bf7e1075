#pragma once

#include <deque>
#include <filesystem>
#include <string>

#include "refdata/RefList.h"

namespace vz {

// The standard payment purposes of Remark.ini: every line is one entry, byte for byte, with no
// record (Record is nullptr). No comment lines, no fields; a blank line is an empty remark.
class TRemarkList : public TRefList<void> {
 public:
  // Appends every line of the file; raises "Cannot open file ..." when it cannot be read.
  void LoadFile(const std::filesystem::path& path);

 private:
  std::deque<std::string> texts_;  // the files' text; elements never move
};

}  // namespace vz

/*
 * Each file's text stays in the deque, so every entry's line view stays valid.
 */
#include "refdata/Remark.h"

#include "common/TextFile.h"

namespace vz {

void TRemarkList::LoadFile(const std::filesystem::path& path) {
  const std::string& text = texts_.emplace_back(ReadTextFileBytes(path));
  ForEachLine(text, [&](std::string_view line) { entries_.push_back({line, nullptr}); });
}

}  // namespace vz

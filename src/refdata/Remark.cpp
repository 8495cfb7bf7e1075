#include "refdata/Remark.h"

#include "common/TextFile.h"

namespace vz {

void TRemarkList::LoadFile(const std::filesystem::path& path) {
  std::string_view text = texts_.Adopt(ReadFileBytes(path));
  ForEachLine(text, [&](std::string_view line) { entries_.push_back({line, nullptr}); });
}

}  // namespace vz

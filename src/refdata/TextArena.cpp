#include "refdata/TextArena.h"

#include <algorithm>

namespace vz {

void TTextArena::NewChunk(size_t atLeast) {
  // Chunks grow from small, for the short lists, to 1 MiB.
  constexpr size_t kMaxChunk = 1024 * 1024;
  const size_t size = std::max(nextSize_, atLeast);
  nextSize_ = std::min(2 * nextSize_, kMaxChunk);
  chunks_.push_back(std::make_unique_for_overwrite<char[]>(size + kSlack));
  free_ = chunks_.back().get();
  end_ = free_ + size;
}

void TTextArena::Clear() {
  chunks_.clear();
  free_ = nullptr;
  end_ = nullptr;
  nextSize_ = 4096;
}

}  // namespace vz

#pragma once

// Storage for the texts of the reference lists.

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace vz {

// Copies of texts, kept in chunks that never move, so views of them stay valid until Clear.
// Texts appended one after another lie next to each other while they fit in the chunk.
class TTextArena {
 public:
  // How far a copy may write, and read from a source that allows it, past a text's end.
  static constexpr size_t kSlack = 16;

  // Copies the n bytes at text and returns where the copy starts. With sourceSlack, the source
  // may be read up to kSlack bytes past its end (it lies in a buffer with room to spare), which
  // lets short texts be copied in whole 16-byte steps.
  const char* Append(const char* text, size_t n, bool sourceSlack) {
    if (free_ == nullptr || n > static_cast<size_t>(end_ - free_)) [[unlikely]] {
      NewChunk(n);
    }
    char* const copy = free_;
    if (sourceSlack) {
      for (size_t i = 0; i < n; i += kSlack) {
        std::memcpy(copy + i, text + i, kSlack);
      }
    } else if (n > 0) {
      std::memcpy(copy, text, n);
    }
    free_ += n;
    return copy;
  }
  void Clear();

 private:
  void NewChunk(size_t atLeast);

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* free_ = nullptr;  // next free byte of the last chunk
  char* end_ = nullptr;   // end of the last chunk, less the slack
  size_t nextSize_ = 4096;
};

}  // namespace vz

#include "refdata/RefList.h"

#include <algorithm>
#include <cstring>

#include "common/ConstValues.h"
#include "common/Gbk.h"

namespace vz {

bool IsCommentLine(std::string_view line) {
  return !line.empty() && line[0] == CommentMark[0];
}

size_t SplitFields(std::string_view line, std::string_view* pieces, size_t capacity) {
  const char separator = FieldSeparator[0];
  const size_t n = line.size();
  size_t count = 0;
  size_t start = 0;
  size_t i = 0;
  while (i < n && count < capacity) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == static_cast<unsigned char>(separator)) {
      pieces[count++] = line.substr(start, i - start);
      start = ++i;
    } else if (IsGbkLeadByte(c) && i + 1 < n) {
      i += 2;  // the trail byte may be 0x7C but never separates
    } else {
      ++i;
    }
  }
  if (count < capacity && start < n) {
    pieces[count++] = line.substr(start);
  }
  return count;
}

std::string_view TTextStore::Adopt(std::string&& bytes) {
  buffers_.push_back(std::make_unique<std::string>(std::move(bytes)));
  return *buffers_.back();
}

std::string_view TTextStore::Copy(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  if (text.size() > chunkSize_ - chunkUsed_) {
    constexpr size_t kChunk = 64 * 1024;
    if (chunk_) {
      chunks_.push_back(std::move(chunk_));
    }
    chunkSize_ = std::max(kChunk, text.size());
    chunk_ = std::make_unique<char[]>(chunkSize_);
    chunkUsed_ = 0;
  }
  char* copy = chunk_.get() + chunkUsed_;
  std::memcpy(copy, text.data(), text.size());
  chunkUsed_ += text.size();
  return {copy, text.size()};
}

void TTextStore::Clear() {
  buffers_.clear();
  chunks_.clear();
  chunk_.reset();
  chunkUsed_ = 0;
  chunkSize_ = 0;
}

}  // namespace vz

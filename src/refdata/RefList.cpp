/*
 * Holds the out-of-line parts of the reference lists: the comment test and field cutter, chunk
 * allocation for the text arena, and the file reader. Arena chunks double in size up to 1 MiB,
 * starting again from 4096 bytes after Clear, and each has kSlack readable bytes past its end. The
 * reader streams a regular file whose size it can learn; otherwise the file is read whole into
 * memory, and Read serves both sources the same way.
 */
#include "refdata/RefList.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"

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

void TTextArena::NewChunk(size_t atLeast) {
  // Chunks grow from small, for the short lists, to 1 MiB.
  constexpr size_t kMaxChunk = 1024 * 1024;
  // A request above the planned size gets exactly its size while the plan still doubles: with 4096
  // planned and 10000 asked, the chunk holds 10000 and the next chunk plans 8192.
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

TFileReader::TFileReader(const std::filesystem::path& path) : path_(path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    const uintmax_t size = std::filesystem::file_size(path, error);
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!error && in->is_open()) {
      size_ = static_cast<size_t>(std::min<uintmax_t>(size, SIZE_MAX));
      in_ = std::move(in);
      return;
    }
  }
  // The common reader raises the program's error with the system's reason, and reads what has
  // no size of its own.
  whole_ = ReadFileBytes(path);
  size_ = whole_.size();
}

TFileReader::~TFileReader() = default;

size_t TFileReader::Read(char* to, size_t most) {
  if (!in_) {
    // Copies what is left, at most most bytes, and returns 0 once everything has been read.
    const size_t n = std::min(most, whole_.size() - wholeRead_);
    std::memcpy(to, whole_.data() + wholeRead_, n);
    wholeRead_ += n;
    return n;
  }
  in_->read(to, static_cast<std::streamsize>(most));
  if (in_->bad()) {
    RaiseCannotOpen(path_, EIO);
  }
  return static_cast<size_t>(in_->gcount());
}

}  // namespace vz

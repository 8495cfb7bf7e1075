#include "refdata/RefList.h"

#include <algorithm>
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

char* TTextStore::Allocate(size_t size) {
  chunks_.push_back(std::make_unique_for_overwrite<char[]>(size == 0 ? 1 : size));
  return chunks_.back().get();
}

void TTextStore::Clear() {
  buffers_.clear();
  chunks_.clear();
  chunk_.reset();
  chunkUsed_ = 0;
  chunkSize_ = 0;
}

void ReadFileInPieces(const std::filesystem::path& path, TTextStore& store,
                      const std::function<bool(std::string_view, size_t, bool)>& consume) {
  std::error_code error;
  const bool regular = std::filesystem::is_regular_file(path, error);
  const uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
  std::ifstream in;
  if (regular && !error) {
    in.open(path, std::ios::binary);
  }
  if (!in.is_open() || size > SIZE_MAX / 2) {
    // The common reader raises the program's error with the system's reason, and reads what
    // has no size of its own.
    std::string_view text = store.Adopt(ReadFileBytes(path));
    consume(text, text.size(), true);
    return;
  }
  // A piece fits the cache, so cutting it into fields finds it there.
  constexpr size_t kPiece = 256 * 1024;
  const size_t total = static_cast<size_t>(size);
  char* buffer = store.Allocate(total);
  size_t have = 0;
  bool atEnd = total == 0;
  while (true) {
    if (!atEnd) {
      in.read(buffer + have, static_cast<std::streamsize>(std::min(kPiece, total - have)));
      if (in.bad()) {
        RaiseCannotOpen(path, EIO);
      }
      const size_t got = static_cast<size_t>(in.gcount());
      have += got;
      // A file that shrank while being read ends where it ends; one that grew is read up to
      // the size it had when it was opened.
      atEnd = have == total || got == 0;
    }
    if (!consume(std::string_view(buffer, have), total, atEnd) || atEnd) {
      return;
    }
  }
}

}  // namespace vz

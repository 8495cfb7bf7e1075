#include "refdata/FileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "common/Errors.h"
#include "common/TextFile.h"

namespace vz {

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

TFileReader::TFileReader(const std::filesystem::path& path, size_t from, size_t to) : path_(path) {
  auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!in->is_open()) {
    RaiseCannotOpen(path, errno);
  }
  in->seekg(static_cast<std::streamoff>(from));
  if (!*in) {
    RaiseCannotOpen(path, EIO);
  }
  in_ = std::move(in);
  size_ = to > from ? to - from : 0;
  left_ = size_;
}

TFileReader::~TFileReader() = default;

size_t TFileReader::Read(char* to, size_t most) {
  if (!in_) {
    const size_t n = std::min(most, whole_.size() - wholeRead_);
    std::memcpy(to, whole_.data() + wholeRead_, n);
    wholeRead_ += n;
    return n;
  }
  most = std::min(most, left_);
  if (most == 0) {
    return 0;
  }
  in_->read(to, static_cast<std::streamsize>(most));
  if (in_->bad()) {
    RaiseCannotOpen(path_, EIO);
  }
  const size_t got = static_cast<size_t>(in_->gcount());
  if (left_ != SIZE_MAX) {
    left_ -= got;
  }
  return got;
}

}  // namespace vz

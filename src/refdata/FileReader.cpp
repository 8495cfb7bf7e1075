/*
 * Opens a data file once and hands out its bytes, either whole or limited to a byte range. The
 * range limit lives in left_, which stays SIZE_MAX for a whole file, so reads then stop only at
 * the real end.
 */
#include "refdata/FileReader.h"

#include <algorithm>
#include <cerrno>

#include "common/Errors.h"
#include "platform/Files.h"

namespace vz {

TFileReader::TFileReader(const std::filesystem::path& path) : path_(path) {
  if (int err = platform::OpenRegularFile(path, fd_, &size_)) {
    RaiseCannotOpen(path, err);
  }
  // The same cap as every other input: a data file is never that large.
  if (size_ > platform::MaxInputFileBytes) {
    platform::CloseInputFile(fd_);
    fd_ = -1;
    RaiseCannotOpen(path, EFBIG);
  }
}

// Clamping example: size 100, from 60 and to 200 give the part 60..100 of 40 bytes; from 150 gives
// an empty part at 100.
TFileReader::TFileReader(const std::filesystem::path& path, size_t from, size_t to)
    : TFileReader(path) {
  const size_t end = std::min(to, size_);
  from_ = std::min(from, end);
  size_ = end - from_;
  left_ = size_;
  if (int err = platform::SeekFile(fd_, from_)) {
    RaiseCannotOpen(path_, err);
  }
}

TFileReader::~TFileReader() {
  if (fd_ >= 0) {
    platform::CloseInputFile(fd_);
  }
}

size_t TFileReader::Read(char* to, size_t most) {
  most = std::min(most, left_);
  if (most == 0) {
    return 0;
  }
  size_t got = 0;
  if (int err = platform::ReadFromFile(fd_, to, most, got)) {
    RaiseCannotOpen(path_, err);
  }
  if (left_ != SIZE_MAX) {
    left_ -= got;
  }
  return got;
}

// A whole file is read to its current end, which may differ from the size seen when it was opened.
std::string TFileReader::ReadAgain() {
  std::string bytes;
  int err = platform::SeekFile(fd_, from_);
  if (err == 0) {
    err = platform::ReadOpenFile(fd_, bytes);
  }
  if (err != 0) {
    RaiseCannotOpen(path_, err);
  }
  if (left_ != SIZE_MAX) {
    bytes.resize(std::min(bytes.size(), size_));  // a part is read again up to its end only
  }
  return bytes;
}

}  // namespace vz

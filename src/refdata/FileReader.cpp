#include "refdata/FileReader.h"

#include "common/Errors.h"
#include "platform/Files.h"

namespace vz {

TFileReader::TFileReader(const std::filesystem::path& path) : path_(path) {
  if (int err = platform::OpenRegularFile(path, fd_, &size_)) {
    RaiseCannotOpen(path, err);
  }
}

TFileReader::~TFileReader() {
  if (fd_ >= 0) {
    platform::CloseInputFile(fd_);
  }
}

size_t TFileReader::Read(char* to, size_t most) {
  size_t got = 0;
  if (int err = platform::ReadFromFile(fd_, to, most, got)) {
    RaiseCannotOpen(path_, err);
  }
  return got;
}

std::string TFileReader::ReadAgain() {
  std::string bytes;
  int err = platform::RewindFile(fd_);
  if (err == 0) {
    err = platform::ReadOpenFile(fd_, bytes);
  }
  if (err != 0) {
    RaiseCannotOpen(path_, err);
  }
  return bytes;
}

}  // namespace vz

#pragma once

// Reading a reference data file in pieces.

#include <cstddef>
#include <filesystem>
#include <string>

namespace vz {

// A regular file read piece by piece, opened once. Raises "Cannot open file ..." when it cannot
// be opened or read, or is no regular file (a FIFO or a device).
class TFileReader {
 public:
  explicit TFileReader(const std::filesystem::path& path);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // The file's size when it was opened.
  size_t Size() const { return size_; }
  // Reads up to most bytes into to; 0 at the end of the file.
  size_t Read(char* to, size_t most);
  // The whole file again, from its start (for a second look after a fault).
  std::string ReadAgain();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  size_t size_ = 0;
};

}  // namespace vz

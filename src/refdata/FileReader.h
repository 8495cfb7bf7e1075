#pragma once

// Reading a reference data file in pieces.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vz {

// A regular file read piece by piece, opened once. Raises "Cannot open file ..." when it cannot
// be opened or read, or is no regular file (a FIFO or a device).
class TFileReader {
 public:
  explicit TFileReader(const std::filesystem::path& path);
  // Reads the part of the file from offset from on, up to offset to or its end (its size when
  // opened), whichever is first.
  TFileReader(const std::filesystem::path& path, size_t from, size_t to);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The file's size when it was opened (of the part, for a part).
  size_t Size() const { return size_; }
  // Reads up to most bytes into to; 0 at the end of the file.
  size_t Read(char* to, size_t most);
  // The whole file (or part) again, from its start (for a second look after a fault).
  std::string ReadAgain();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  size_t size_ = 0;
  size_t from_ = 0;
  size_t left_ = SIZE_MAX;  // what a part may still read
};

}  // namespace vz

#pragma once

// Reading a reference data file in pieces.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace vz {

// A file read piece by piece. Raises "Cannot open file ..." when it cannot be opened or read.
class TFileReader {
 public:
  explicit TFileReader(const std::filesystem::path& path);
  // Reads the part of the file from offset from on, up to offset to or its end, whichever is
  // first. The file must have a size of its own (a regular file).
  TFileReader(const std::filesystem::path& path, size_t from, size_t to);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // The file's size when it was opened (of the part, for a part).
  size_t Size() const { return size_; }
  // Reads up to most bytes into to; 0 at the end of the file.
  size_t Read(char* to, size_t most);

 private:
  std::filesystem::path path_;
  std::unique_ptr<std::ifstream> in_;
  std::string whole_;  // a file without a size of its own, read at once
  size_t wholeRead_ = 0;
  size_t size_ = 0;
  size_t left_ = SIZE_MAX;  // what a part may still read
};

}  // namespace vz

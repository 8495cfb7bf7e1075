#pragma once

// Reading a reference data file in pieces.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace vz {

// A file read piece by piece. Raises "Cannot open file ..." when it cannot be opened or read.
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

 private:
  std::filesystem::path path_;
  std::unique_ptr<std::ifstream> in_;
  std::string whole_;  // a file without a size of its own, read at once
  size_t wholeRead_ = 0;
  size_t size_ = 0;
};

}  // namespace vz

#pragma once

// OLE2 compound files, the container of .xls workbooks (and of password-protected Office files):
// a small file system of fixed-size sectors chained through an allocation table, with a
// directory tree of storages and streams and a "mini stream" holding the small streams.
//
// The file comes from outside, so every sector number, length and chain read from it is checked
// against the file before use, and a chain is followed at most as many steps as the file has
// sectors: a damaged or hostile file ends in a TCompoundFileError, never in a read past the
// buffer or an endless loop.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

// what() is a short GBK reason ("扇区链损坏").
class TCompoundFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TCompoundFile {
 public:
  // True when bytes begin with the compound file signature.
  static bool HasSignature(std::string_view bytes);

  // Reads the header, the allocation tables and the directory. bytes must outlive the object.
  explicit TCompoundFile(std::string_view bytes);

  // Whether the root storage holds a stream of that name (ASCII letters compared without case,
  // as the format does).
  bool HasStream(std::string_view name) const;

  // The content of the root storage's stream name. When its sectors lie one after another in
  // the file the result points into the file's bytes; otherwise they are copied into storage.
  // Raises when there is no such stream or its chain is damaged.
  std::string_view ReadStream(std::string_view name, std::string& storage) const;

 private:
  struct Entry {
    std::u16string name;
    std::uint8_t type = 0;  // 1 storage, 2 stream, 5 root
    std::uint32_t left = 0, right = 0, child = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
  };

  // The steps of reading the file, in order.
  void ReadHeader();
  void ReadAllocationTable();
  void ReadDirectory();
  void ReadMiniAllocationTable();

  std::string_view Sector(std::uint32_t sector) const;
  std::vector<std::uint32_t> Chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                   size_t needed) const;
  const Entry* FindInRoot(std::string_view name) const;

  std::string_view bytes_;
  std::uint32_t sectorSize_ = 512;
  std::uint32_t miniCutoff_ = 4096;
  bool wideSizes_ = false;
  size_t sectorCount_ = 0;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::vector<Entry> entries_;
};

}  // namespace vz

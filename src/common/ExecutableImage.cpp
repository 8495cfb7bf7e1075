/*
 * Finds the version block of an ELF or PE executable held in a file or a memory buffer. Both kinds
 * of input reach the parsers through ByteSource, whose range-checked reads fail rather than run
 * past the end. FindVersionBlock looks at the leading magic bytes and hands the source to
 * ElfImage, which looks for the section named VersionSectionName, or to PeImage, which follows the
 * RT_VERSION resource. Reader turns bytes into integers in the image's byte order. Any malformed
 * or missing structure gives nullopt, and a found block is cut to MaxVersionBlockSize.
 */
#include "common/ExecutableImage.h"

#include <algorithm>
#include <fstream>

#include "common/LittleEndian.h"
#include "common/VersionInfo.h"

namespace vz {
namespace {

// Random access to the bytes of a file or of a buffer. Every read names its range, which must
// lie wholly inside the source; nothing is read past the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies size bytes from offset into out; false when the range is not wholly in the source.
  virtual bool Read(uint64_t offset, uint64_t size, std::string& out) = 0;

  // The test is written as a subtraction so that offset plus size cannot overflow: with Size 100,
  // offset 90 and size 20 it gives 20 > 10, which is false.
  bool Contains(uint64_t offset, uint64_t size) const {
    return offset <= Size() && size <= Size() - offset;
  }
};

class MemorySource : public ByteSource {
 public:
  // Only a view is kept, so the bytes must outlive the source; the block that Read returns is a
  // copy.
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool Read(uint64_t offset, uint64_t size, std::string& out) override {
    if (!Contains(offset, size)) {
      return false;
    }
    out.assign(bytes_.substr(static_cast<size_t>(offset), static_cast<size_t>(size)));
    return true;
  }

 private:
  std::string_view bytes_;
};

// Reads a file through a window of 64 KiB, so walking headers costs few system calls and a large
// executable is never read whole.
class FileSource : public ByteSource {
 public:
  bool Open(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      return false;  // a missing file, a folder, or a pipe that would block
    }
    in_.open(path, std::ios::binary);
    if (!in_) {
      return false;
    }
    // The size is taken once here; a later read past what the file still holds fails through the
    // gcount check.
    in_.seekg(0, std::ios::end);
    std::streamoff end = in_.tellg();
    if (end < 0) {
      return false;
    }
    size_ = static_cast<uint64_t>(end);
    return true;
  }
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, uint64_t size, std::string& out) override {
    if (!Contains(offset, size)) {
      return false;
    }
    // A read wholly inside the current window is served from memory. Otherwise the window is
    // reloaded at offset with at least 64 KiB but no more than the rest of the file: in a
    // 100000-byte file, a read at 90000 loads 10000 bytes.
    if (offset < windowStart_ || offset + size > windowStart_ + window_.size()) {
      uint64_t want = std::min<uint64_t>(std::max<uint64_t>(size, 1 << 16), size_ - offset);
      window_.resize(static_cast<size_t>(want));
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(offset));
      in_.read(window_.data(), static_cast<std::streamsize>(want));
      if (static_cast<uint64_t>(in_.gcount()) < size) {
        // Clearing the window makes the next read reload instead of trusting stale bytes.
        window_.clear();
        return false;  // the file shrank under us
      }
      // Only the bytes actually read are kept, so the window test above never covers bytes that
      // are not there.
      window_.resize(static_cast<size_t>(in_.gcount()));
      windowStart_ = offset;
    }
    out.assign(window_, static_cast<size_t>(offset - windowStart_), static_cast<size_t>(size));
    return true;
  }

 private:
  std::ifstream in_;
  uint64_t size_ = 0;
  uint64_t windowStart_ = 0;
  std::string window_;
};

// Little- or big-endian integers read from a source.
class Reader {
 public:
  Reader(ByteSource& source, bool bigEndian) : source_(source), bigEndian_(bigEndian) {}
  ByteSource& source() { return source_; }

  // width is at most 8. Little-endian input takes its last byte first, so the bytes 50 45 00 00
  // read as 0x00004550.
  bool Get(uint64_t offset, size_t width, uint64_t& value) {
    if (!source_.Read(offset, width, scratch_)) {
      return false;
    }
    value = 0;
    for (size_t i = 0; i < width; ++i) {
      size_t index = bigEndian_ ? i : width - 1 - i;
      value = (value << 8) | static_cast<unsigned char>(scratch_[index]);
    }
    return true;
  }

 private:
  ByteSource& source_;
  bool bigEndian_;
  std::string scratch_;
};

// ---------------------------------------------------------------- PE version resource

constexpr uint32_t RtVersion = 16;
// In a resource directory entry this bit marks a named entry in the name field and a sub-directory
// in the link field; the low bits of the link hold the offset.
constexpr uint32_t HighBit = 0x80000000u;

// These are taken from bytes 12, 16 and 20 of each 40-byte section table entry; the virtual size
// is not used.
struct PeSection {
  uint64_t virtualAddress = 0;
  uint64_t rawSize = 0;
  uint64_t rawOffset = 0;
};

class PeImage {
 public:
  explicit PeImage(ByteSource& source) : reader_(source, false) {}

  std::optional<std::string> VersionBlock() {
    uint64_t resourceRva = 0;
    if (!ReadHeaders(resourceRva)) {
      return std::nullopt;
    }
    // Type RT_VERSION, then the first name, then the first language.
    uint64_t nameDir = 0;
    uint64_t languageDir = 0;
    uint64_t dataEntry = 0;
    // The first FindEntry starts at the root of the resource directory, so resourceRva is both the
    // base and the directory.
    if (!FindEntry(resourceRva, resourceRva, RtVersion, true, nameDir) ||
        !FindEntry(resourceRva, nameDir, std::nullopt, true, languageDir) ||
        !FindEntry(resourceRva, languageDir, std::nullopt, false, dataEntry)) {
      return std::nullopt;
    }
    uint64_t dataRva = 0;
    uint64_t dataSize = 0;
    // A resource data entry starts with the data's RVA and then its size, four bytes each.
    if (!GetAtRva(dataEntry, 4, dataRva) || !GetAtRva(dataEntry + 4, 4, dataSize)) {
      return std::nullopt;
    }
    uint64_t size = std::min<uint64_t>(dataSize, MaxVersionBlockSize);
    uint64_t offset = 0;
    std::string block;
    if (!MapRva(dataRva, size, offset) || !reader_.source().Read(offset, size, block)) {
      return std::nullopt;
    }
    return block;
  }

 private:
  bool ReadHeaders(uint64_t& resourceRva) {
    uint64_t peOffset = 0;
    uint64_t signature = 0;
    // The offset of the PE header is stored at 0x3C. Behind its 4-byte signature, the section
    // count is at +6, the optional header size at +20 and the optional header itself at +24.
    if (!reader_.Get(0x3C, 4, peOffset) || !reader_.Get(peOffset, 4, signature) ||
        signature != 0x00004550) {  // "PE\0\0"
      return false;
    }
    uint64_t sectionCount = 0;
    uint64_t optionalSize = 0;
    uint64_t magic = 0;
    const uint64_t optional = peOffset + 24;
    if (!reader_.Get(peOffset + 6, 2, sectionCount) ||
        !reader_.Get(peOffset + 20, 2, optionalSize) || !reader_.Get(optional, 2, magic)) {
      return false;
    }
    // Where the data directories start: PE32 and PE32+ differ in the fields before them.
    uint64_t countField = 0;
    // The count of data directories sits at offset 92 in a PE32 optional header (magic 0x10B) and
    // at 108 in PE32+ (magic 0x20B).
    if (magic == 0x10B) {
      countField = 92;
    } else if (magic == 0x20B) {
      countField = 108;
    } else {
      return false;
    }
    // Data directories follow the 4-byte count at 8 bytes each, so index 2 is at count + 4 + 16,
    // which is 112 for PE32. The checks below require that entry to lie inside the optional
    // header, to be counted, and to be nonzero.
    const uint64_t resourceEntry = countField + 4 + 2 * 8;  // directory 2: resources
    uint64_t directoryCount = 0;
    if (resourceEntry + 8 > optionalSize ||
        !reader_.Get(optional + countField, 4, directoryCount) || directoryCount <= 2 ||
        !reader_.Get(optional + resourceEntry, 4, resourceRva) || resourceRva == 0) {
      return false;
    }
    std::string table;
    // The section table follows the optional header. sectionCount is at most 65535, so the table
    // size cannot overflow.
    if (!reader_.source().Read(optional + optionalSize, sectionCount * 40, table)) {
      return false;
    }
    for (uint64_t i = 0; i < sectionCount; ++i) {
      const size_t at = static_cast<size_t>(i * 40);
      sections_.push_back(
          {LoadLe(table, at + 12, 4), LoadLe(table, at + 16, 4), LoadLe(table, at + 20, 4)});
    }
    return true;
  }

  // File offset of size bytes at rva; they must lie in one section's data in the file.
  bool MapRva(uint64_t rva, uint64_t size, uint64_t& offset) {
    for (const auto& s : sections_) {
      // The range must fall in the section's raw data and is compared without sums to avoid
      // overflow. A section at VA 0x1000 with 0x200 raw bytes at 0x400 maps RVA 0x1010, size 0x10,
      // to offset 0x410, which must also lie in the file.
      if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize &&
          size <= s.rawSize - (rva - s.virtualAddress)) {
        offset = s.rawOffset + (rva - s.virtualAddress);
        return reader_.source().Contains(offset, size);
      }
    }
    return false;
  }

  bool GetAtRva(uint64_t rva, size_t width, uint64_t& value) {
    uint64_t offset = 0;
    return MapRva(rva, width, offset) && reader_.Get(offset, width, value);
  }

  // In the resource directory at dirRva, the entry with the given numeric id (or the first
  // entry when id is empty). It must lead to a sub-directory when wantDirectory is set, to a
  // data entry otherwise; target gets that one's RVA.
  bool FindEntry(uint64_t resourceRva, uint64_t dirRva, std::optional<uint32_t> id,
                 bool wantDirectory, uint64_t& target) {
    uint64_t named = 0;
    uint64_t numbered = 0;
    // A directory header is 16 bytes, with the count of named entries at 12 and of numbered
    // entries at 14; the 8-byte entries follow.
    if (!GetAtRva(dirRva + 12, 2, named) || !GetAtRva(dirRva + 14, 2, numbered)) {
      return false;
    }
    const uint64_t count = named + numbered;
    std::string entries;
    uint64_t offset = 0;
    if (count == 0 || !MapRva(dirRva + 16, count * 8, offset) ||
        !reader_.source().Read(offset, count * 8, entries)) {
      return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
      const uint32_t name = LoadLe(entries, static_cast<size_t>(i * 8), 4);
      const uint32_t link = LoadLe(entries, static_cast<size_t>(i * 8 + 4), 4);
      // With an id, named entries and other numbers are passed over; without one, the first entry
      // is taken whatever it is.
      if (id && ((name & HighBit) != 0 || name != *id)) {
        continue;
      }
      // The first matching entry decides: if its kind is wrong the lookup fails rather than
      // searching on.
      if (((link & HighBit) != 0) != wantDirectory) {
        return false;
      }
      target = resourceRva + (link & ~HighBit);
      return true;
    }
    return false;
  }

  Reader reader_;
  std::vector<PeSection> sections_;
};

// ---------------------------------------------------------------- ELF section

class ElfImage {
 public:
  ElfImage(ByteSource& source, bool is64, bool bigEndian)
      : reader_(source, bigEndian), is64_(is64) {}

  std::optional<std::string> VersionBlock() {
    uint64_t tableOffset = 0;
    uint64_t entrySize = 0;
    uint64_t count = 0;
    uint64_t namesIndex = 0;
    // These read the section header table offset, entry size, entry count and name table index at
    // their standard header offsets for 64-bit and 32-bit ELF.
    const bool ok = is64_ ? reader_.Get(0x28, 8, tableOffset) && reader_.Get(0x3A, 2, entrySize) &&
                                reader_.Get(0x3C, 2, count) && reader_.Get(0x3E, 2, namesIndex)
                          : reader_.Get(0x20, 4, tableOffset) && reader_.Get(0x2E, 2, entrySize) &&
                                reader_.Get(0x30, 2, count) && reader_.Get(0x32, 2, namesIndex);
    // The minimum entry size covers every field ReadSection reads, up to sh_link.
    if (!ok || tableOffset == 0 || entrySize < (is64_ ? 64u : 40u)) {
      return std::nullopt;
    }
    tableOffset_ = tableOffset;
    entrySize_ = entrySize;
    // Extended numbering: the real count and name table index sit in section 0.
    Section first;
    if ((count == 0 || namesIndex == 0xFFFF) && !ReadSection(0, first)) {
      return std::nullopt;
    }
    if (count == 0) {
      count = first.size;
    }
    if (namesIndex == 0xFFFF) {
      namesIndex = first.link;
    }
    ByteSource& source = reader_.source();
    // Capping count at Size / entrySize bounds the loop by what the file could hold and keeps
    // count * entrySize from overflowing.
    if (count == 0 || count > source.Size() / entrySize ||
        !source.Contains(tableOffset, count * entrySize) || namesIndex >= count) {
      return std::nullopt;
    }
    Section names;
    if (!ReadSection(namesIndex, names) || !source.Contains(names.offset, names.size)) {
      return std::nullopt;
    }
    // The terminating NUL is part of the name compared, so a longer section name that begins with
    // the same text does not match.
    const std::string_view wanted(VersionSectionName,
                                  std::char_traits<char>::length(VersionSectionName) + 1);
    std::string name;
    for (uint64_t i = 0; i < count; ++i) {
      Section s;
      if (!ReadSection(i, s)) {
        return std::nullopt;
      }
      if (s.type == 8 || s.name >= names.size) {  // SHT_NOBITS has no bytes in the file
        continue;
      }
      // Near the end of the string table the read is shorter than wanted, so the comparison simply
      // fails.
      uint64_t length = std::min<uint64_t>(wanted.size(), names.size - s.name);
      if (!source.Read(names.offset + s.name, length, name) || name != wanted) {
        continue;
      }
      std::string block;
      // A section named correctly whose bytes do not fit in the file ends the search with nullopt.
      if (!source.Read(s.offset, std::min<uint64_t>(s.size, MaxVersionBlockSize), block)) {
        return std::nullopt;
      }
      return block;
    }
    return std::nullopt;
  }

 private:
  struct Section {
    uint64_t name = 0;
    uint64_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t link = 0;
  };

  bool ReadSection(uint64_t index, Section& s) {
    // This guard keeps tableOffset_ + index * entrySize_ from overflowing before the range check
    // in Get.
    if (index > (UINT64_MAX - tableOffset_) / entrySize_) {
      return false;
    }
    const uint64_t at = tableOffset_ + index * entrySize_;
    return is64_ ? reader_.Get(at, 4, s.name) && reader_.Get(at + 4, 4, s.type) &&
                       reader_.Get(at + 24, 8, s.offset) && reader_.Get(at + 32, 8, s.size) &&
                       reader_.Get(at + 40, 4, s.link)
                 : reader_.Get(at, 4, s.name) && reader_.Get(at + 4, 4, s.type) &&
                       reader_.Get(at + 16, 4, s.offset) && reader_.Get(at + 20, 4, s.size) &&
                       reader_.Get(at + 24, 4, s.link);
  }

  Reader reader_;
  bool is64_;
  uint64_t tableOffset_ = 0;
  uint64_t entrySize_ = 0;
};

std::optional<std::string> FindVersionBlock(ByteSource& source) {
  std::string magic;
  if (source.Read(0, 6, magic) && magic.compare(0, 4,
                                                "\x7F"
                                                "ELF") == 0) {
    // Byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 the data encoding (1
    // little-endian, 2 big-endian); any other value is rejected.
    const char elfClass = magic[4];
    const char data = magic[5];
    if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2)) {
      return std::nullopt;
    }
    return ElfImage(source, elfClass == 2, data == 2).VersionBlock();
  }
  // Input shorter than 6 bytes fails the ELF read and still gets this 2-byte test.
  if (source.Read(0, 2, magic) && magic == "MZ") {
    return PeImage(source).VersionBlock();
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::string> FindVersionBlockInBytes(std::string_view bytes) {
  // bytes must stay alive only for this call, since the returned block is a copy.
  MemorySource source(bytes);
  return FindVersionBlock(source);
}

std::optional<std::string> FindVersionBlockInFile(const std::filesystem::path& path) {
  FileSource source;
  // A missing file, a directory or a file that will not open gives nullopt, the same as a file
  // without a block.
  if (!source.Open(path)) {
    return std::nullopt;
  }
  return FindVersionBlock(source);
}

}  // namespace vz

#include "common/VersionInfo.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "common/Gbk.h"
#include "common/UtilLib.h"

namespace vz {
namespace {

// A VS_VERSIONINFO block is at most 64 KiB: its length is a 16-bit field.
constexpr size_t MaxBlockSize = 0xFFFF;
// Real blocks nest four deep (root, StringFileInfo, StringTable, String).
constexpr int MaxDepth = 8;
constexpr uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr size_t FixedInfoSize = 52;

size_t Align4(size_t offset) {
  return (offset + 3) & ~size_t{3};
}

uint32_t LoadLe(std::string_view bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = width; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  }
  return value;
}

// UTF-16LE code units to UTF-8; a broken surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes) {
  std::string out;
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    char32_t c = static_cast<char32_t>(LoadLe(bytes, 2 * i, 2));
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      char32_t low = static_cast<char32_t>(LoadLe(bytes, 2 * i + 2, 2));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    out += CodePointToUtf8(c);
  }
  return out;
}

// UTF-16LE text up to its first zero unit, as GBK; '?' for what GBK cannot hold.
std::string Utf16ToGbk(std::string_view bytes) {
  size_t units = 0;
  while (2 * units + 1 < bytes.size() && (bytes[2 * units] != 0 || bytes[2 * units + 1] != 0)) {
    ++units;
  }
  std::string utf8 = Utf16ToUtf8(bytes.substr(0, 2 * units));
  std::string gbk;
  if (TryUtf8ToGbk(utf8, gbk)) {
    return gbk;
  }
  // Rare: go character by character so one stray character does not lose the rest.
  gbk.clear();
  size_t pos = 0;
  while (pos < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[pos]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::string piece;
    gbk += TryUtf8ToGbk(std::string_view(utf8).substr(pos, length), piece) ? piece : "?";
    pos += length;
  }
  return gbk;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z')
      x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z')
      y = static_cast<unsigned char>(y + 32);
    if (x != y) {
      return false;
    }
  }
  return true;
}

// Random access to the bytes of a file or of a buffer. Every read names its range, which must
// lie wholly inside the source; nothing is read past the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies size bytes from offset into out; false when the range is not wholly in the source.
  virtual bool Read(uint64_t offset, uint64_t size, std::string& out) = 0;

  bool Contains(uint64_t offset, uint64_t size) const {
    return offset <= Size() && size <= Size() - offset;
  }
};

class MemorySource : public ByteSource {
 public:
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
    if (offset < windowStart_ || offset + size > windowStart_ + window_.size()) {
      uint64_t want = std::min<uint64_t>(std::max<uint64_t>(size, 1 << 16), size_ - offset);
      window_.resize(static_cast<size_t>(want));
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(offset));
      in_.read(window_.data(), static_cast<std::streamsize>(want));
      if (static_cast<uint64_t>(in_.gcount()) < size) {
        window_.clear();
        return false;  // the file shrank under us
      }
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
constexpr uint32_t HighBit = 0x80000000u;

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
    if (!FindEntry(resourceRva, resourceRva, RtVersion, true, nameDir) ||
        !FindEntry(resourceRva, nameDir, std::nullopt, true, languageDir) ||
        !FindEntry(resourceRva, languageDir, std::nullopt, false, dataEntry)) {
      return std::nullopt;
    }
    uint64_t dataRva = 0;
    uint64_t dataSize = 0;
    if (!GetAtRva(dataEntry, 4, dataRva) || !GetAtRva(dataEntry + 4, 4, dataSize)) {
      return std::nullopt;
    }
    uint64_t size = std::min<uint64_t>(dataSize, MaxBlockSize);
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
    if (magic == 0x10B) {
      countField = 92;
    } else if (magic == 0x20B) {
      countField = 108;
    } else {
      return false;
    }
    const uint64_t resourceEntry = countField + 4 + 2 * 8;  // directory 2: resources
    uint64_t directoryCount = 0;
    if (resourceEntry + 8 > optionalSize ||
        !reader_.Get(optional + countField, 4, directoryCount) || directoryCount <= 2 ||
        !reader_.Get(optional + resourceEntry, 4, resourceRva) || resourceRva == 0) {
      return false;
    }
    std::string table;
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
      if (id && ((name & HighBit) != 0 || name != *id)) {
        continue;
      }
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
    const bool ok = is64_ ? reader_.Get(0x28, 8, tableOffset) && reader_.Get(0x3A, 2, entrySize) &&
                                reader_.Get(0x3C, 2, count) && reader_.Get(0x3E, 2, namesIndex)
                          : reader_.Get(0x20, 4, tableOffset) && reader_.Get(0x2E, 2, entrySize) &&
                                reader_.Get(0x30, 2, count) && reader_.Get(0x32, 2, namesIndex);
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
    if (count == 0 || count > source.Size() / entrySize ||
        !source.Contains(tableOffset, count * entrySize) || namesIndex >= count) {
      return std::nullopt;
    }
    Section names;
    if (!ReadSection(namesIndex, names) || !source.Contains(names.offset, names.size)) {
      return std::nullopt;
    }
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
      uint64_t length = std::min<uint64_t>(wanted.size(), names.size - s.name);
      if (!source.Read(names.offset + s.name, length, name) || name != wanted) {
        continue;
      }
      std::string block;
      if (!source.Read(s.offset, std::min<uint64_t>(s.size, MaxBlockSize), block)) {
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
    const char elfClass = magic[4];
    const char data = magic[5];
    if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2)) {
      return std::nullopt;
    }
    return ElfImage(source, elfClass == 2, data == 2).VersionBlock();
  }
  if (source.Read(0, 2, magic) && magic == "MZ") {
    return PeImage(source).VersionBlock();
  }
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- the block

std::optional<VersionInfo::Node> VersionInfo::ParseNode(std::string_view block, size_t offset,
                                                        size_t limit, int depth) {
  // wLength, wValueLength, wType, then the zero-terminated UTF-16 key.
  if (offset > limit || limit - offset < 6) {
    return std::nullopt;
  }
  const size_t length = LoadLe(block, offset, 2);
  const size_t valueLength = LoadLe(block, offset + 2, 2);
  const uint32_t type = LoadLe(block, offset + 4, 2);
  if (length < 6 || length > limit - offset) {
    return std::nullopt;
  }
  const size_t end = offset + length;
  size_t keyEnd = offset + 6;
  while (keyEnd + 1 < end && (block[keyEnd] != 0 || block[keyEnd + 1] != 0)) {
    keyEnd += 2;
  }
  if (keyEnd + 1 >= end) {
    return std::nullopt;  // the key runs past the structure
  }
  Node node;
  node.key = Utf16ToUtf8(block.substr(offset + 6, keyEnd - offset - 6));
  node.text = type == 1;
  const size_t valueStart = std::min(Align4(keyEnd + 2), end);
  const size_t valueSize = std::min(node.text ? 2 * valueLength : valueLength, end - valueStart);
  node.value.assign(block.substr(valueStart, valueSize));
  if (depth >= MaxDepth) {
    return node;
  }
  // Children follow the value, each on a 32-bit boundary; a malformed one ends the list.
  size_t child = Align4(valueStart + valueSize);
  while (child < end) {
    auto parsed = ParseNode(block, child, end, depth + 1);
    if (!parsed) {
      break;
    }
    child = Align4(child + LoadLe(block, child, 2));
    node.children.push_back(std::move(*parsed));
  }
  return node;
}

std::optional<VersionInfo> VersionInfo::Parse(std::string_view block) {
  if (block.size() > MaxBlockSize) {
    block = block.substr(0, MaxBlockSize);
  }
  auto root = ParseNode(block, 0, block.size(), 0);
  if (!root || root->key != "VS_VERSION_INFO") {
    return std::nullopt;
  }
  VersionInfo info;
  info.root_ = std::move(*root);
  return info;
}

std::optional<VersionInfo> VersionInfo::FromFileBytes(std::string_view bytes) {
  MemorySource source(bytes);
  auto block = FindVersionBlock(source);
  return block ? Parse(*block) : std::nullopt;
}

std::optional<VersionInfo> VersionInfo::FromFile(const std::filesystem::path& path) {
  FileSource source;
  if (!source.Open(path)) {
    return std::nullopt;
  }
  auto block = FindVersionBlock(source);
  return block ? Parse(*block) : std::nullopt;
}

const VersionInfo::Node* VersionInfo::Find(std::string_view subBlock) const {
  const Node* node = &root_;
  size_t pos = subBlock.find_first_not_of('\\');
  while (pos != std::string_view::npos && pos < subBlock.size()) {
    size_t next = subBlock.find('\\', pos);
    std::string_view name =
        subBlock.substr(pos, next == std::string_view::npos ? next : next - pos);
    auto found = std::find_if(node->children.begin(), node->children.end(), [&](const Node& child) {
      return EqualsIgnoreAsciiCase(child.key, name);
    });
    if (found == node->children.end()) {
      return nullptr;
    }
    node = &*found;
    pos = next == std::string_view::npos ? next : next + 1;
  }
  return node;
}

std::optional<std::string> VersionInfo::QueryValue(std::string_view subBlock) const {
  const Node* node = Find(subBlock);
  return node ? std::optional<std::string>(node->value) : std::nullopt;
}

std::optional<std::string> VersionInfo::QueryText(std::string_view subBlock) const {
  const Node* node = Find(subBlock);
  return node ? std::optional<std::string>(Utf16ToGbk(node->value)) : std::nullopt;
}

std::string VersionInfo::TranslationKey() const {
  auto value = QueryValue("\\VarFileInfo\\Translation");
  if (!value || value->size() < 4) {
    return {};
  }
  const uint32_t translation = LoadLe(*value, 0, 4);
  char key[9];
  std::snprintf(key, sizeof key, "%04X%04X", static_cast<unsigned>(translation & 0xFFFF),
                static_cast<unsigned>(translation >> 16));
  return key;
}

std::optional<FileVersionNumber> VersionInfo::FixedNumber(size_t offset) const {
  const std::string& fixed = root_.value;
  if (fixed.size() < FixedInfoSize || LoadLe(fixed, 0, 4) != FixedInfoSignature) {
    return std::nullopt;
  }
  const uint32_t high = LoadLe(fixed, offset, 4);
  const uint32_t low = LoadLe(fixed, offset + 4, 4);
  return FileVersionNumber{static_cast<uint16_t>(high >> 16), static_cast<uint16_t>(high),
                           static_cast<uint16_t>(low >> 16), static_cast<uint16_t>(low)};
}

std::optional<FileVersionNumber> VersionInfo::FixedFileVersion() const {
  return FixedNumber(8);  // dwFileVersionMS, dwFileVersionLS
}

std::optional<FileVersionNumber> VersionInfo::FixedProductVersion() const {
  return FixedNumber(16);  // dwProductVersionMS, dwProductVersionLS
}

// ---------------------------------------------------------------- GetFileVersion

std::string GetFileVersion(const std::filesystem::path& path) {
  auto info = VersionInfo::FromFile(path);
  if (!info) {
    return {};
  }
  const std::string key = info->TranslationKey();
  if (key.empty()) {
    return {};  // without a translation there is no table to look in
  }
  return info->QueryText("\\StringFileInfo\\" + key + "\\FileVersion").value_or("");
}

}  // namespace vz

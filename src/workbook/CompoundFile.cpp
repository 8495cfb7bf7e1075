/*
 * Reads an OLE2 compound document from a byte view. The constructor checks signature and header,
 * then reads the allocation table, the directory and the mini allocation table, in that order. The
 * order matters because the directory and the mini table are found through chains of the first
 * table. HasStream and ReadStream look a stream up among the root storage's children. ReadStream
 * returns a view either into the document bytes or into the caller's storage. Every malformed
 * input throws TCompoundFileError through Fail.
 */
#include "workbook/CompoundFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/AsciiCase.h"
#include "common/Gbk.h"
#include "common/LittleEndian.h"

namespace vz {
namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Sector n lives at byte (n + 1) * sector size: the header takes the place of sector -1, padded to
// a full sector when sectors are 4096 bytes.
constexpr size_t kHeaderSize = 512;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
// Numbers above this one mark chain ends and free or special sectors, never a real sector.
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr size_t kEntrySize = 128;
constexpr std::uint32_t kMiniSectorSize = 64;

// Where the header keeps its fields.
namespace header {
constexpr size_t kMajorVersion = 26;
constexpr size_t kByteOrder = 28;
constexpr size_t kSectorShift = 30;
constexpr size_t kMiniSectorShift = 32;
constexpr size_t kFatSectorCount = 44;
constexpr size_t kFirstDirectorySector = 48;
constexpr size_t kMiniStreamCutoff = 56;
constexpr size_t kFirstMiniFatSector = 60;
constexpr size_t kFirstFatListSector = 68;
constexpr size_t kFatSectorList = 76;
constexpr size_t kFatSectorsListed = 109;
}  // namespace header

// Where a directory entry keeps its fields.
namespace directory {
constexpr size_t kName = 0;
constexpr size_t kNameSize = 64;
constexpr size_t kNameBytes = 64;
constexpr size_t kType = 66;
constexpr size_t kLeft = 68;
constexpr size_t kRight = 72;
constexpr size_t kChild = 76;
constexpr size_t kStartSector = 116;
constexpr size_t kSize = 120;
}  // namespace directory

[[noreturn]] void Fail(const std::string& reason) {
  throw TCompoundFileError(reason);
}

[[noreturn]] void FailIncomplete() {
  Fail(VZ_GBK("文件不完整"));
}

[[noreturn]] void FailChain() {
  Fail(VZ_GBK("扇区链损坏"));
}

// Rounds up: 1000 bytes in 512-byte sectors need 2.
size_t SectorsFor(std::uint64_t size, std::uint32_t sectorSize) {
  return static_cast<size_t>((size + sectorSize - 1) / sectorSize);
}

// Lengths are compared in code units. Each name byte is widened as unsigned, so bytes from 0x80
// compare as U+0080 to U+00FF, and only ASCII letters ignore case.
bool SameName(const std::u16string& stored, std::string_view name) {
  if (stored.size() != name.size()) {
    return false;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t b = static_cast<unsigned char>(name[i]);
    if (AsciiUpper(stored[i]) != AsciiUpper(b)) {
      return false;
    }
  }
  return true;
}

// Appends the little-endian numbers of a table sector to table.
void AppendTable(std::string_view sector, std::vector<std::uint32_t>& table) {
  // A 512-byte sector adds 128 entries; a 4096-byte one adds 1024.
  for (size_t i = 0; i + 4 <= sector.size(); i += 4) {
    table.push_back(LoadU32(sector.data() + i));
  }
}

}  // namespace

bool TCompoundFile::HasSignature(std::string_view bytes) {
  return bytes.size() >= sizeof kSignature &&
         std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

TCompoundFile::TCompoundFile(std::string_view bytes) : bytes_(bytes) {
  if (!HasSignature(bytes)) {
    Fail(VZ_GBK("不是OLE2复合文档"));
  }
  if (bytes.size() < kHeaderSize) {
    FailIncomplete();
  }
  // ReadHeader must come first, since every later step needs the sector size and sector count it
  // sets.
  ReadHeader();
  ReadAllocationTable();
  ReadDirectory();
  ReadMiniAllocationTable();
}

void TCompoundFile::ReadHeader() {
  const char* h = bytes_.data();
  const std::uint16_t sectorShift = LoadU16(h + header::kSectorShift);
  // Only byte order 0xFFFE, 512- or 4096-byte sectors and 64-byte mini sectors are accepted; the
  // last matches kMiniSectorSize.
  if (LoadU16(h + header::kByteOrder) != 0xFFFE || (sectorShift != 9 && sectorShift != 12) ||
      LoadU16(h + header::kMiniSectorShift) != 6) {
    Fail(VZ_GBK("文件头无效"));
  }
  sectorSize_ = 1u << sectorShift;
  // Major version 4 and up keeps a 64-bit stream size in each directory entry.
  wideSizes_ = LoadU16(h + header::kMajorVersion) >= 4;
  miniCutoff_ = LoadU32(h + header::kMiniStreamCutoff);
  // Counts the sectors after the header, rounding up a partial last one: a 2560-byte file with
  // 512-byte sectors has 4.
  sectorCount_ =
      bytes_.size() > sectorSize_ ? SectorsFor(bytes_.size() - sectorSize_, sectorSize_) : 0;
}

// The sectors of the allocation table: the first 109 listed in the header, the rest in a chain
// of list sectors, each ending with the number of the next.
void TCompoundFile::ReadAllocationTable() {
  const char* h = bytes_.data();
  const std::uint32_t fatCount = LoadU32(h + header::kFatSectorCount);
  // Every table sector must be a sector of the file, and this also bounds the reserve below.
  if (fatCount > sectorCount_) {
    FailChain();
  }
  std::vector<std::uint32_t> fatSectors;
  fatSectors.reserve(fatCount);
  for (size_t i = 0; i < header::kFatSectorsListed && fatSectors.size() < fatCount; ++i) {
    fatSectors.push_back(LoadU32(h + header::kFatSectorList + 4 * i));
  }
  std::uint32_t listSector = LoadU32(h + header::kFirstFatListSector);
  // Example: fatCount 200 with 512-byte sectors takes 109 from the header and 91 of the first list
  // sector's 127. More steps than sectorCount_ mean the list chain loops.
  for (size_t steps = 0; fatSectors.size() < fatCount; ++steps) {
    if (steps >= sectorCount_) {
      FailChain();
    }
    std::string_view list = Sector(listSector);
    const size_t perSector = sectorSize_ / 4 - 1;
    for (size_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i) {
      fatSectors.push_back(LoadU32(list.data() + 4 * i));
    }
    listSector = LoadU32(list.data() + 4 * perSector);
  }
  fat_.reserve(size_t{fatCount} * (sectorSize_ / 4));
  for (std::uint32_t sector : fatSectors) {
    AppendTable(Sector(sector), fat_);
  }
}

void TCompoundFile::ReadDirectory() {
  const std::uint32_t first = LoadU32(bytes_.data() + header::kFirstDirectorySector);
  // No length is demanded: the chain runs until its end marker, and Chain fails on loops or bad
  // links.
  for (std::uint32_t sector : Chain(first, fat_, std::numeric_limits<size_t>::max())) {
    std::string_view data = Sector(sector);
    for (size_t at = 0; at + kEntrySize <= data.size(); at += kEntrySize) {
      const char* e = data.data() + at;
      Entry entry;
      const std::uint16_t nameBytes = LoadU16(e + directory::kNameBytes);
      // The stored byte count includes the terminating zero: "Workbook" has 18 bytes, giving 8
      // code units. A count outside 2 to 64 leaves the name empty.
      if (nameBytes >= 2 && nameBytes <= directory::kNameSize) {
        for (size_t i = 0; i + 1 < nameBytes / 2u; ++i) {
          entry.name += static_cast<char16_t>(LoadU16(e + directory::kName + 2 * i));
        }
      }
      entry.type = static_cast<std::uint8_t>(e[directory::kType]);
      entry.left = LoadU32(e + directory::kLeft);
      entry.right = LoadU32(e + directory::kRight);
      entry.child = LoadU32(e + directory::kChild);
      entry.start = LoadU32(e + directory::kStartSector);
      // Version 3 files may leave garbage in the upper half of the size.
      entry.size = LoadU32(e + directory::kSize) |
                   (wideSizes_ ? std::uint64_t{LoadU32(e + directory::kSize + 4)} << 32 : 0);
      entries_.push_back(std::move(entry));
    }
  }
  // Entry 0 must be the root storage, type 5, since FindInRoot and the mini streams start from it.
  if (entries_.empty() || entries_[0].type != 5) {
    Fail(VZ_GBK("目录损坏"));
  }
}

void TCompoundFile::ReadMiniAllocationTable() {
  const std::uint32_t miniFatStart = LoadU32(bytes_.data() + header::kFirstMiniFatSector);
  // With no mini table, miniFat_ stays empty, and any mini stream later fails in Chain.
  if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector) {
    for (std::uint32_t sector : Chain(miniFatStart, fat_, std::numeric_limits<size_t>::max())) {
      AppendTable(Sector(sector), miniFat_);
    }
  }
}

std::string_view TCompoundFile::Sector(std::uint32_t sector) const {
  // Rejects the end, free and other special numbers. The offset is computed in 64 bits, so a large
  // sector number cannot wrap.
  if (sector > kLastRegularSector) {
    FailChain();
  }
  const std::uint64_t offset = (std::uint64_t{sector} + 1) * sectorSize_;
  if (offset + sectorSize_ > bytes_.size()) {
    FailIncomplete();
  }
  return bytes_.substr(static_cast<size_t>(offset), sectorSize_);
}

std::vector<std::uint32_t> TCompoundFile::Chain(std::uint32_t start,
                                                const std::vector<std::uint32_t>& table,
                                                size_t needed) const {
  std::vector<std::uint32_t> chain;
  std::uint32_t at = start;
  // A needed of the maximum follows the chain to its end marker; any other value stops after that
  // many sectors.
  while (chain.size() < needed && at != kEndOfChain) {
    // A chain longer than the table has entries runs in a circle.
    if (at >= table.size() || chain.size() >= table.size()) {
      FailChain();
    }
    chain.push_back(at);
    at = table[at];
  }
  // A fixed-length request that ended early means the stream claims more bytes than its chain
  // holds.
  if (needed != std::numeric_limits<size_t>::max() && chain.size() < needed) {
    FailChain();
  }
  return chain;
}

const TCompoundFile::Entry* TCompoundFile::FindInRoot(std::string_view name) const {
  // The children of a storage form a binary tree through left and right; visited guards against
  // a tree that points back into itself.
  std::vector<bool> visited(entries_.size());
  // Only the root's direct children are searched, not streams inside other storages. Entries come
  // off a stack, so the walk is depth first.
  std::vector<std::uint32_t> pending{entries_[0].child};
  while (!pending.empty()) {
    std::uint32_t id = pending.back();
    pending.pop_back();
    if (id == kNoEntry || id >= entries_.size() || visited[id]) {
      continue;
    }
    visited[id] = true;
    const Entry& entry = entries_[id];
    // Type 2 is a stream; a storage with the same name is passed over.
    if (entry.type == 2 && SameName(entry.name, name)) {
      return &entry;
    }
    pending.push_back(entry.left);
    pending.push_back(entry.right);
  }
  return nullptr;
}

bool TCompoundFile::HasStream(std::string_view name) const {
  return FindInRoot(name) != nullptr;
}

std::string_view TCompoundFile::ReadStream(std::string_view name, std::string& storage) const {
  const Entry* entry = FindInRoot(name);
  if (!entry) {
    Fail(VZ_GBK("没有") + std::string(name) + VZ_GBK("流"));
  }
  const std::uint64_t size = entry->size;
  // No stream can be longer than the whole document, which also keeps the casts to size_t below in
  // range.
  if (size > bytes_.size()) {
    FailIncomplete();
  }
  storage.clear();
  // An empty stream returns an empty view and leaves storage empty.
  if (size == 0) {
    return {};
  }
  // Streams below the header's cutoff are read through the mini table; those at or above it are
  // read as whole sectors.
  if (size < miniCutoff_) {
    // Small streams live in 64-byte pieces of the root entry's stream.
    std::string containerStorage;
    const Entry& root = entries_[0];
    if (root.size > bytes_.size()) {
      FailIncomplete();
    }
    std::string_view container;
    {
      // The container is the root's full sectors, so it may run past root.size up to the next
      // sector boundary.
      std::vector<std::uint32_t> sectors =
          Chain(root.start, fat_, SectorsFor(root.size, sectorSize_));
      containerStorage.reserve(sectors.size() * sectorSize_);
      for (std::uint32_t sector : sectors) {
        containerStorage += Sector(sector);
      }
      container = containerStorage;
    }
    storage.reserve(static_cast<size_t>(size));
    for (std::uint32_t mini : Chain(entry->start, miniFat_, SectorsFor(size, kMiniSectorSize))) {
      // Mini sector n lies at byte n * 64 of the container.
      const std::uint64_t offset = std::uint64_t{mini} * kMiniSectorSize;
      if (offset + kMiniSectorSize > container.size()) {
        FailChain();
      }
      storage.append(container.substr(static_cast<size_t>(offset), kMiniSectorSize));
    }
    // Trims the last piece: a 100-byte stream takes two pieces, 128 bytes, cut to 100. The
    // returned view points into storage, so storage must outlive it.
    storage.resize(static_cast<size_t>(size));
    return storage;
  }

  std::vector<std::uint32_t> sectors = Chain(entry->start, fat_, SectorsFor(size, sectorSize_));
  bool adjacent = true;
  for (size_t i = 1; i < sectors.size() && adjacent; ++i) {
    // Adjacent means consecutive numbers: 5, 6, 7 qualifies, while 5, 7 does not.
    adjacent = sectors[i] == sectors[0] + i;
  }
  const std::uint64_t first = (std::uint64_t{sectors[0]} + 1) * sectorSize_;
  // A contiguous stream that fits in the document is returned as a view into the document bytes
  // with no copy, leaving storage empty.
  if (adjacent && first + size <= bytes_.size()) {
    return bytes_.substr(static_cast<size_t>(first), static_cast<size_t>(size));
  }
  storage.reserve(sectors.size() * sectorSize_);
  for (size_t i = 0; i < sectors.size(); ++i) {
    // The last sector may end the file early when the stream does not fill it.
    const std::uint64_t offset = (std::uint64_t{sectors[i]} + 1) * sectorSize_;
    // Example: a 1000-byte stream in 512-byte sectors takes 512 bytes, then 488.
    const std::uint64_t want = std::min<std::uint64_t>(sectorSize_, size - storage.size());
    if (sectors[i] > kLastRegularSector || offset + want > bytes_.size()) {
      FailIncomplete();
    }
    storage.append(bytes_.substr(static_cast<size_t>(offset), static_cast<size_t>(want)));
  }
  return storage;
}

}  // namespace vz

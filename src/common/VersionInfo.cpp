/*
 * Parses a VS_VERSIONINFO block into a tree of Nodes and answers path queries on it. Parse trims
 * the block, then ParseNode walks it recursively, each node bounded by its parent's end; the root
 * is kept only when its key is VS_VERSION_INFO. Find walks a backslash path through child keys.
 * QueryValue returns the found value raw and QueryText converts it to GBK. FixedNumber reads
 * version numbers from the root's value. GetFileVersion combines these: the first translation
 * names the string table whose FileVersion text it returns.
 */
#include "common/VersionInfo.h"

#include <algorithm>
#include <cstdio>

#include "common/AsciiCase.h"
#include "common/ExecutableImage.h"
#include "common/Gbk.h"
#include "common/LittleEndian.h"
#include "common/UtilLib.h"

namespace vz {
namespace {

// Real blocks nest four deep (root, StringFileInfo, StringTable, String).
constexpr int MaxDepth = 8;
constexpr uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr size_t FixedInfoSize = 52;

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8.
size_t Align4(size_t offset) {
  return (offset + 3) & ~size_t{3};
}

// UTF-16LE text up to its first zero unit, as GBK; '?' for what GBK cannot hold.
std::string Utf16ToGbk(std::string_view bytes) {
  size_t units = 0;
  // Counts whole 2-byte units before the first zero unit; an odd trailing byte is never read.
  while (2 * units + 1 < bytes.size() && (bytes[2 * units] != 0 || bytes[2 * units + 1] != 0)) {
    ++units;
  }
  std::string utf8 = Utf16LeToUtf8(bytes.substr(0, 2 * units));
  std::string gbk;
  if (TryUtf8ToGbk(utf8, gbk)) {
    return gbk;
  }
  // Rare: go character by character so one stray character does not lose the rest.
  gbk.clear();
  size_t pos = 0;
  while (pos < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[pos]);
    // The byte length comes from the lead byte alone; substr clamps a piece that runs past the
    // end.
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::string piece;
    // Each piece that fails to convert becomes a single '?'.
    gbk += TryUtf8ToGbk(std::string_view(utf8).substr(pos, length), piece) ? piece : "?";
    pos += length;
  }
  return gbk;
}

}  // namespace

// ---------------------------------------------------------------- the block

std::optional<VersionInfo::Node> VersionInfo::ParseNode(std::string_view block, size_t offset,
                                                        size_t limit, int depth) {
  // wLength, wValueLength, wType, then the zero-terminated UTF-16 key.
  if (offset > limit || limit - offset < 6) {
    // Fewer than 6 bytes cannot hold the three 16-bit header fields.
    return std::nullopt;
  }
  const size_t length = LoadLe(block, offset, 2);
  const size_t valueLength = LoadLe(block, offset + 2, 2);
  const uint32_t type = LoadLe(block, offset + 4, 2);
  // A length below the header size or past limit rejects the node, which keeps every child inside
  // its parent.
  if (length < 6 || length > limit - offset) {
    return std::nullopt;
  }
  const size_t end = offset + length;
  size_t keyEnd = offset + 6;
  // Scans 2-byte units from offset 6 for the zero unit that ends the key, staying below end.
  while (keyEnd + 1 < end && (block[keyEnd] != 0 || block[keyEnd + 1] != 0)) {
    keyEnd += 2;
  }
  if (keyEnd + 1 >= end) {
    return std::nullopt;  // the key runs past the structure
  }
  Node node;
  node.key = Utf16LeToUtf8(block.substr(offset + 6, keyEnd - offset - 6));
  node.text = type == 1;
  // The value starts at the next 4-byte boundary after the key's zero unit, clamped to end.
  const size_t valueStart = std::min(Align4(keyEnd + 2), end);
  // For text, wValueLength counts 16-bit units, so it is doubled: 6 gives 12 bytes, cut to what
  // remains of the node.
  const size_t valueSize = std::min(node.text ? 2 * valueLength : valueLength, end - valueStart);
  node.value.assign(block.substr(valueStart, valueSize));
  // Past MaxDepth the node keeps its value, but its children are not parsed.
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
    // Advances by the child's own wLength. ParseNode accepted it only at 6 or more, so child
    // always grows and the loop ends.
    child = Align4(child + LoadLe(block, child, 2));
    node.children.push_back(std::move(*parsed));
  }
  return node;
}

std::optional<VersionInfo> VersionInfo::Parse(std::string_view block) {
  // Bytes past MaxVersionBlockSize are never looked at.
  if (block.size() > MaxVersionBlockSize) {
    block = block.substr(0, MaxVersionBlockSize);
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
  auto block = FindVersionBlockInBytes(bytes);
  return block ? Parse(*block) : std::nullopt;
}

std::optional<VersionInfo> VersionInfo::FromFile(const std::filesystem::path& path) {
  auto block = FindVersionBlockInFile(path);
  return block ? Parse(*block) : std::nullopt;
}

const VersionInfo::Node* VersionInfo::Find(std::string_view subBlock) const {
  const Node* node = &root_;
  // Leading backslashes are skipped, so "\" or an empty path returns the root.
  size_t pos = subBlock.find_first_not_of('\\');
  while (pos != std::string_view::npos && pos < subBlock.size()) {
    size_t next = subBlock.find('\\', pos);
    std::string_view name =
        subBlock.substr(pos, next == std::string_view::npos ? next : next - pos);
    // The first child whose key matches is taken, so a later duplicate key cannot be reached.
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
  // The low half is the language and the high half the code page. The bytes 04 08 A8 03 give
  // 0x03A80804, printed as "080403A8".
  const uint32_t translation = LoadLe(*value, 0, 4);
  // Eight hex digits plus the terminating zero.
  char key[9];
  std::snprintf(key, sizeof key, "%04X%04X", static_cast<unsigned>(translation & 0xFFFF),
                static_cast<unsigned>(translation >> 16));
  return key;
}

std::optional<FileVersionNumber> VersionInfo::FixedNumber(size_t offset) const {
  const std::string& fixed = root_.value;
  // The root's value must be the 52-byte fixed part and start with its signature. The offsets 8
  // and 16, plus 8 bytes each, lie inside it.
  if (fixed.size() < FixedInfoSize || LoadLe(fixed, 0, 4) != FixedInfoSignature) {
    return std::nullopt;
  }
  const uint32_t high = LoadLe(fixed, offset, 4);
  const uint32_t low = LoadLe(fixed, offset + 4, 4);
  // The MS dword gives major (high half) and minor; the LS dword gives release and build.
  // 0x00020003 and 0x00040005 give 2.3.4.5.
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
  // A table without a FileVersion string also gives empty text.
  return info->QueryText("\\StringFileInfo\\" + key + "\\FileVersion").value_or("");
}

}  // namespace vz

/*
 * Builds the version information block that VersionInfo::Parse reads, and parses dotted version
 * text. BuildVersionInfoBlock nests AppendNode calls in one buffer. Each call writes its header
 * with a zero wLength, then its key and value, lets its callback append the children, and then
 * patches wLength with the size written since its start. The fixed part comes from FixedInfo only
 * when a file version is given. StringFileInfo appears only for non-empty string tables, and
 * VarFileInfo only when translations are set. ParseFileVersionNumber turns "a.b.c.d" into a
 * FileVersionNumber.
 */
#include "common/VersionInfoBuilder.h"

#include <functional>
#include <stdexcept>

namespace vz {
namespace {

// Writes the low width bytes, least significant first: 0x0102 with width 2 gives 02 01.
void PutLe(std::string& out, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// Every node shares one buffer that starts at the block's start, so these boundaries match the
// reader's Align4 on absolute offsets.
void Pad4(std::string& out) {
  while (out.size() % 4 != 0) {
    out += '\0';
  }
}

// UTF-8 to UTF-16LE code units; a broken sequence becomes U+FFFD.
std::string Utf8ToUtf16(const std::string& utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[pos]);
    // Lead patterns 110xxxxx, 1110xxxx and 11110xxx give 2, 3 and 4 bytes; a continuation or other
    // byte gives 0.
    size_t length = lead < 0x80         ? 1
                    : (lead >> 5) == 6  ? 2
                    : (lead >> 4) == 14 ? 3
                    : (lead >> 3) == 30 ? 4
                                        : 0;
    char32_t c = 0xFFFD;
    // An invalid lead, or a sequence cut by the end, becomes U+FFFD and uses up one byte.
    if (length == 0 || pos + length > utf8.size()) {
      length = 1;
    } else {
      c = length == 1   ? lead
          : length == 2 ? (lead & 0x1F)
          : length == 3 ? (lead & 0x0F)
                        : (lead & 0x07);
      for (size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(utf8[pos + i]);
        if ((next & 0xC0) != 0x80) {
          c = 0xFFFD;
          // Only one byte is consumed, so the byte that broke the sequence is read again as a
          // lead.
          length = 1;
          break;
        }
        c = (c << 6) | (next & 0x3F);
      }
    }
    pos += length;
    // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, giving D83D then
    // DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      PutLe(out, 0xD800 + (c >> 10), 2);
      PutLe(out, 0xDC00 + (c & 0x3FF), 2);
    } else {
      PutLe(out, c, 2);
    }
  }
  return out;
}

// One structure: wLength, wValueLength, wType, key, padding, value, padding, children. Each
// child starts on a 32-bit boundary; wLength covers up to the end of the last child.
void AppendNode(std::string& out, const std::string& key, bool text, const std::string& value,
                size_t valueLength, const std::function<void(std::string&)>& children = {}) {
  // Pads before recording start, so each node begins on a 4-byte boundary.
  Pad4(out);
  const size_t start = out.size();
  PutLe(out, 0, 2);  // wLength, filled in below
  PutLe(out, static_cast<uint32_t>(valueLength), 2);
  PutLe(out, text ? 1 : 0, 2);
  out += Utf8ToUtf16(key);
  // The key's terminating zero unit.
  PutLe(out, 0, 2);
  Pad4(out);
  out += value;
  if (children) {
    children(out);
  }
  const size_t length = out.size() - start;
  // wLength is 16 bits, so a larger node raises length_error instead of wrapping.
  if (length > 0xFFFF) {
    throw std::length_error("version information \"" + key + "\" is larger than 64 KiB");
  }
  // Patches the placeholder wLength, low byte first.
  out[start] = static_cast<char>(length & 0xFF);
  out[start + 1] = static_cast<char>((length >> 8) & 0xFF);
}

std::string FixedInfo(const VersionInfoContents& c) {
  std::string fixed;
  auto put = [&](uint32_t v) { PutLe(fixed, v, 4); };
  // BuildVersionInfoBlock calls this only when fileVersion holds a value.
  const FileVersionNumber& f = *c.fileVersion;
  const FileVersionNumber& p = c.productVersion;
  put(0xFEEF04BD);  // signature
  put(0x00010000);  // structure version 1.0
  put((uint32_t{f.major} << 16) | f.minor);
  put((uint32_t{f.release} << 16) | f.build);
  put((uint32_t{p.major} << 16) | p.minor);
  put((uint32_t{p.release} << 16) | p.build);
  put(0x3F);  // file flags mask
  put(0);     // file flags
  put(c.fileOs);
  put(c.fileType);
  put(0);  // subtype
  put(0);  // date, high
  put(0);  // date, low
  // Thirteen dwords, 52 bytes, the size the reader requires of the fixed part.
  return fixed;
}

}  // namespace

std::string BuildVersionInfoBlock(const VersionInfoContents& contents) {
  std::string block;
  // Without a file version the root has no value, so the reader's FixedFileVersion gives nullopt.
  const std::string fixed = contents.fileVersion ? FixedInfo(contents) : std::string();
  // Each node's children are appended to the node's own buffer: root, StringFileInfo, table.
  AppendNode(block, "VS_VERSION_INFO", false, fixed, fixed.size(), [&](std::string& root) {
    if (!contents.stringTables.empty()) {
      AppendNode(root, "StringFileInfo", true, {}, 0, [&](std::string& fileInfo) {
        for (const auto& table : contents.stringTables) {
          AppendNode(fileInfo, table.key, true, {}, 0, [&](std::string& strings) {
            for (const auto& [name, text] : table.strings) {
              std::string value = Utf8ToUtf16(text);
              PutLe(value, 0, 2);  // the terminating zero counts in wValueLength
              // The count is in 16-bit units: "1.0" plus its zero is 4 units, 8 bytes.
              AppendNode(strings, name, true, value, value.size() / 2);
            }
          });
        }
      });
    }
    if (contents.translations) {
      AppendNode(root, "VarFileInfo", true, {}, 0, [&](std::string& varInfo) {
        std::string value;
        for (uint32_t translation : *contents.translations) {
          PutLe(value, translation, 4);
        }
        // Translation is binary (wType 0), so wValueLength counts bytes, 4 per entry.
        AppendNode(varInfo, "Translation", false, value, value.size());
      });
    }
  });
  return block;
}

std::optional<FileVersionNumber> ParseFileVersionNumber(const std::string& text) {
  uint32_t parts[4] = {};
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != '.') {
        return std::nullopt;
      }
      ++pos;
    }
    size_t digits = 0;
    // At most 6 digits per part keeps the uint32 from overflowing; values above 65535 are refused
    // just after. "1234567" stops at 6 digits, and the seventh then fails the '.' check.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 6) {
      parts[i] = parts[i] * 10 + static_cast<uint32_t>(text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || parts[i] > 0xFFFF) {
      return std::nullopt;
    }
  }
  if (pos != text.size()) {
    return std::nullopt;
  }
  return FileVersionNumber{static_cast<uint16_t>(parts[0]), static_cast<uint16_t>(parts[1]),
                           static_cast<uint16_t>(parts[2]), static_cast<uint16_t>(parts[3])};
}

}  // namespace vz

#include "update/Szdd.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vz {
namespace {

constexpr char Signature[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
constexpr size_t WindowSize = 4096;
constexpr size_t FirstWrite = WindowSize - 16;
constexpr size_t MinMatch = 3;
constexpr size_t MaxMatch = 18;
constexpr size_t ChainDepth = 128;

size_t Hash3(const unsigned char* p) {
  return ((p[0] << 8) ^ (p[1] << 4) ^ p[2]) & 0xFFF;
}

}  // namespace

std::optional<SzddHeader> ParseSzddHeader(std::string_view bytes) {
  if (bytes.size() < SzddHeaderSize || bytes.substr(0, 8) != std::string_view(Signature, 8) ||
      bytes[8] != 'A') {
    return std::nullopt;
  }
  SzddHeader header;
  header.missingChar = bytes[9];
  for (int i = 3; i >= 0; --i) {
    header.length = (header.length << 8) | static_cast<unsigned char>(bytes[10 + i]);
  }
  return header;
}

std::string CompressSzdd(std::string_view data, char missingChar) {
  if (data.size() > 0xFFFFFFFFu) {
    throw std::length_error("SZDD cannot hold more than 4 GiB");
  }
  std::string out(Signature, 8);
  out += 'A';
  out += missingChar;
  for (int i = 0; i < 4; ++i) {
    out += static_cast<char>((data.size() >> (8 * i)) & 0xFF);
  }

  // The expander's window starts as blanks and its first write goes to FirstWrite. Laying those
  // blanks in front of the data makes the window position of every byte its index here, and lets
  // runs of blanks refer to the initial window like any earlier text.
  std::vector<unsigned char> text(FirstWrite, ' ');
  text.insert(text.end(), data.begin(), data.end());
  const size_t end = text.size();

  std::vector<int64_t> head(0x1000, -1);
  std::vector<int64_t> previous(end, -1);
  auto insert = [&](size_t pos) {
    if (pos + MinMatch <= end) {
      size_t h = Hash3(&text[pos]);
      previous[pos] = head[h];
      head[h] = static_cast<int64_t>(pos);
    }
  };
  for (size_t pos = 0; pos < FirstWrite; ++pos) {
    insert(pos);
  }

  std::string group;
  unsigned char flags = 0;
  int items = 0;
  auto flush = [&] {
    out += static_cast<char>(flags);
    out += group;
    group.clear();
    flags = 0;
    items = 0;
  };

  size_t pos = FirstWrite;
  while (pos < end) {
    size_t bestLength = 0;
    size_t bestStart = 0;
    const size_t limit = std::min(MaxMatch, end - pos);
    if (limit >= MinMatch) {
      size_t depth = 0;
      for (int64_t c = head[Hash3(&text[pos])]; c >= 0 && depth < ChainDepth;
           c = previous[static_cast<size_t>(c)], ++depth) {
        const size_t candidate = static_cast<size_t>(c);
        // Further back than the window reaches, the expander has overwritten those bytes.
        if (pos - candidate >= WindowSize) {
          break;
        }
        size_t length = 0;
        // The expander copies byte by byte, so a match may run into the bytes it produces.
        while (length < limit && text[candidate + length] == text[pos + length]) {
          ++length;
        }
        if (length > bestLength) {
          bestLength = length;
          bestStart = candidate;
          if (length == limit) {
            break;
          }
        }
      }
    }
    if (bestLength >= MinMatch) {
      const size_t where = bestStart % WindowSize;
      group += static_cast<char>(where & 0xFF);
      group += static_cast<char>(((where >> 4) & 0xF0) | (bestLength - MinMatch));
    } else {
      bestLength = 1;
      flags |= static_cast<unsigned char>(1u << items);
      group += static_cast<char>(text[pos]);
    }
    for (size_t i = 0; i < bestLength; ++i) {
      insert(pos + i);
    }
    pos += bestLength;
    if (++items == 8) {
      flush();
    }
  }
  if (items > 0) {
    flush();
  }
  return out;
}

std::string SzddExpandedName(std::string_view compressedName, char missingChar) {
  std::string name(compressedName);
  if (missingChar != 0 && !name.empty() && name.back() == '_') {
    name.back() = missingChar;
  }
  return name;
}

}  // namespace vz

#include "common/Gbk.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "common/AsciiCase.h"
#include "common/Errors.h"

namespace vz {
namespace {

// One conversion descriptor per direction and thread, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(cd_);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Available() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can. Returns 0 when all input was converted, otherwise the errno of
  // the stop (EILSEQ or EINVAL) with in/inLeft at the offending input.
  int Run(const char*& in, size_t& inLeft, std::string& out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw Error("GBK conversion is not available on this system");
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[4096];
    while (inLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t rc = iconv(cd_, const_cast<char**>(&in), &inLeft, &dst, &dstLeft);
      int err = errno;
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc == static_cast<size_t>(-1) && err != E2BIG) {
        return err;
      }
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

Converter& GbkToUtf8Converter() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}

Converter& Utf8ToGbkConverter() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}

// Decodes one UTF-8 character at the front of text; U+FFFD and length 1 when broken.
char32_t DecodeUtf8(std::string_view text, size_t& length) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  length = 1;
  if (text.empty()) {
    return 0xFFFD;
  }
  unsigned char c = b(0);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > text.size()) {
    return 0xFFFD;
  }
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) {
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  length = n;
  return cp;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  const char* in = gbk.data();
  size_t left = gbk.size();
  while (left > 0) {
    if (GbkToUtf8Converter().Run(in, left, out) == 0) {
      break;
    }
    out += "\xEF\xBF\xBD";  // U+FFFD for the byte that is not GBK
    ++in;
    --left;
  }
  return out;
}

bool TryUtf8ToGbk(std::string_view utf8, std::string& out, char32_t* badChar, size_t* badOffset) {
  out.clear();
  const char* in = utf8.data();
  size_t left = utf8.size();
  if (Utf8ToGbkConverter().Run(in, left, out) == 0) {
    return true;
  }
  size_t offset = static_cast<size_t>(in - utf8.data());
  size_t length = 0;
  char32_t c = DecodeUtf8(utf8.substr(offset), length);
  if (badChar) {
    *badChar = c;
  }
  if (badOffset) {
    *badOffset = offset;
  }
  return false;
}

// Entries: 0 not looked up yet, otherwise the answer. Atomic, so imports on several threads may
// fill it at once; they write the same values.
std::uint16_t GbkCodeOf(char32_t c) {
  static std::atomic<std::uint16_t> known[0x10000];
  if (c >= 0x10000) {
    return NoGbkCode;
  }
  if (c < 0x80 && c != 0) {
    return static_cast<std::uint16_t>(c);
  }
  std::uint16_t code = known[c].load(std::memory_order_relaxed);
  if (code != 0) {
    return code;
  }
  std::string gbk;
  if (c == 0 || (c >= 0xD800 && c < 0xE000) || !TryUtf8ToGbk(CodePointToUtf8(c), gbk) ||
      gbk.empty() || gbk.size() > 2) {
    code = NoGbkCode;
  } else if (gbk.size() == 1) {
    code = static_cast<unsigned char>(gbk[0]);
  } else {
    code = static_cast<std::uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 |
                                      static_cast<unsigned char>(gbk[1]));
  }
  known[c].store(code, std::memory_order_relaxed);
  return code;
}

std::string Utf8ToGbk(std::string_view utf8) {
  std::string out;
  char32_t bad = 0;
  if (!TryUtf8ToGbk(utf8, out, &bad)) {
    throw Error("The character " + CodePointLabel(bad) + " has no GBK form");
  }
  return out;
}

bool TryCodePageToUtf8(unsigned codePage, std::string_view bytes, std::string& out) {
  out.clear();
  // One converter per thread for the last code page asked for: a workbook has one.
  thread_local unsigned lastCodePage = 0;
  thread_local std::unique_ptr<Converter> converter;
  if (!converter || lastCodePage != codePage) {
    std::string name = codePage == 1200    ? "UTF-16LE"
                       : codePage == 10000 ? "MACINTOSH"
                       : codePage == 367   ? "ASCII"
                                           : "CP" + std::to_string(codePage);
    converter = std::make_unique<Converter>("UTF-8", name.c_str());
    lastCodePage = codePage;
  }
  if (!converter->Available()) {
    return false;
  }
  const char* in = bytes.data();
  size_t left = bytes.size();
  return converter->Run(in, left, out) == 0;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  auto unit = [&](size_t i) -> char32_t {
    return static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1])
                                                          << 8;
  };
  std::string out;
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    out += CodePointToUtf8(c);
  }
  return out;
}

std::string CodePointToUtf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string CodePointLabel(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

std::string PathToGbk(const std::filesystem::path& path) {
  // Native paths are UTF-8 here; a character GBK cannot hold shows as '?' in the message.
  std::string utf8 = path.string();
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    std::string piece;
    size_t badOffset = 0;
    std::string_view rest = std::string_view(utf8).substr(pos);
    if (TryUtf8ToGbk(rest, piece, nullptr, &badOffset)) {
      out += piece;
      break;
    }
    std::string good;
    TryUtf8ToGbk(rest.substr(0, badOffset), good);
    out += good;
    out += '?';
    size_t length = 0;
    DecodeUtf8(rest.substr(badOffset), length);
    pos += badOffset + length;
  }
  return out;
}

std::filesystem::path GbkToPath(std::string_view gbk) {
  std::string utf8 = GbkToUtf8(gbk);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

size_t GbkFind(std::string_view hay, std::string_view needle, size_t from) {
  size_t boundary = 0;
  while (boundary < from && boundary < hay.size()) {
    boundary += GbkCharLength(hay, boundary);
  }
  return GbkFindFromBoundary(hay, needle, boundary);
}

size_t GbkFindFromBoundary(std::string_view hay, std::string_view needle, size_t from) {
  size_t boundary = from;  // a known character boundary at or before the candidate
  size_t pos = from;
  while (true) {
    size_t candidate = hay.find(needle, pos);
    if (candidate == std::string_view::npos) {
      return candidate;
    }
    while (boundary < candidate) {
      boundary += GbkCharLength(hay, boundary);
    }
    if (boundary == candidate) {
      return candidate;
    }
    pos = boundary;  // the candidate began inside a character; go on from the next boundary
  }
}

std::string GbkUpperAscii(std::string_view text) {
  std::string out(text);
  for (size_t pos = 0; pos < out.size(); pos += GbkCharLength(out, pos)) {
    out[pos] = AsciiUpper(out[pos]);
  }
  return out;
}

bool GbkEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  size_t i = 0;
  while (i < a.size()) {
    size_t length = GbkCharLength(a, i);
    if (length == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
        return false;
      }
    } else {
      if (AsciiLower(a[i]) != AsciiLower(b[i])) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
    ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
    --end;
  return text.substr(begin, end - begin);
}

// Appends the GBK form of utf8 to out, one character at a time through GbkCodeOf: a payroll uses
// a few thousand distinct characters, and the codec per cell (or over one joined text) costs more
// than the rest of the import. False (out then partly written) for anything the table does not
// answer: a character beyond U+FFFF, one GBK cannot hold, malformed UTF-8; the caller
// then converts the slow way, which also finds the exact fault.
bool FastUtf8ToGbk(std::string_view utf8, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    unsigned char b = *p;
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++p;
      continue;
    }
    char32_t c;
    size_t length;
    if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      c = static_cast<char32_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
      length = 2;
    } else if (b >= 0xE0 && b < 0xF0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
               (p[2] & 0xC0) == 0x80) {
      c = static_cast<char32_t>((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
      if (c < 0x800 || (c >= 0xD800 && c < 0xE000)) {
        return false;  // overlong or a surrogate: not UTF-8
      }
      length = 3;
    } else {
      return false;
    }
    std::uint16_t code = GbkCodeOf(c);
    if (code == NoGbkCode) {
      return false;
    }
    if (code >= 0x100) {
      out += static_cast<char>(code >> 8);
    }
    out += static_cast<char>(code & 0xFF);
    p += length;
  }
  return true;
}

}  // namespace vz

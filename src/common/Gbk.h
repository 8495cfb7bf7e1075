#pragma once

// The one GBK (code page 936) codec of the program, and byte-wise helpers that respect GBK
// character boundaries: a lead byte 0x81-0xFE starts a two-byte character whose trail byte
// (0x40-0xFE) is never a character of its own.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vz {

inline bool IsGbkLeadByte(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

// True when every byte is below 0x80: the same text in GBK, UTF-8 and any code page.
inline bool IsAscii(std::string_view text) {
  unsigned char any = 0;
  for (char c : text) {
    any |= static_cast<unsigned char>(c);
  }
  return any < 0x80;
}

// Length in bytes of the character starting at text[pos]: 2 for a lead byte followed by a
// byte, else 1.
inline size_t GbkCharLength(std::string_view text, size_t pos) {
  return (IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

// GBK to UTF-8 for display. Bytes that are not valid GBK become U+FFFD; never fails.
std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to GBK, strict. On success returns true and fills out. When a character has no GBK form
// (or the input is not valid UTF-8) returns false, leaves badChar set to that character (U+FFFD
// for broken UTF-8) and badOffset to its byte offset in the input.
bool TryUtf8ToGbk(std::string_view utf8, std::string& out, char32_t* badChar = nullptr,
                  size_t* badOffset = nullptr);

// The GBK form of one character of the Basic Multilingual Plane: the byte itself for ASCII, the
// two bytes as lead << 8 | trail otherwise, NoGbkCode when GBK cannot hold it (also for U+0000
// and the surrogates). Each character is looked up through the codec once and then remembered,
// so converting many short texts, as an import does, costs a table lookup per character.
inline constexpr std::uint16_t NoGbkCode = 0xFFFF;
std::uint16_t GbkCodeOf(char32_t c);

// UTF-8 to GBK for the program's own constants; raises vz::Error on a character GBK cannot hold.
std::string Utf8ToGbk(std::string_view utf8);

// A GBK text constant written in UTF-8 in the source, converted once at its first use.
#define VZ_GBK(utf8)                                              \
  ([]() -> const std::string& {                                   \
    static const std::string vz_gbk_text = ::vz::Utf8ToGbk(utf8); \
    return vz_gbk_text;                                           \
  }())

// Text in a Windows code page (1252, 950, ...; 1200 is UTF-16) to UTF-8, strict: false when the
// system knows no such code page or the bytes are not text in it. Old Excel files keep their
// texts so.
bool TryCodePageToUtf8(unsigned codePage, std::string_view bytes, std::string& out);

// UTF-16LE code units (an odd last byte is ignored) to UTF-8; a surrogate without its partner
// becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

// The character as UTF-8 text and as U+XXXX, for messages about characters GBK cannot hold.
std::string CodePointToUtf8(char32_t c);
std::string CodePointLabel(char32_t c);

// Paths: the GBK text of a path for messages (lossy: unmappable characters become '?', messages
// only), and the path of a GBK file name.
std::string PathToGbk(const std::filesystem::path& path);
std::filesystem::path GbkToPath(std::string_view gbk);

// Byte offset of the first occurrence of needle in hay at or after from that starts on a
// character boundary, or npos. An empty needle is found at from.
size_t GbkFind(std::string_view hay, std::string_view needle, size_t from = 0);
// The same when from is already known to be a character boundary: nothing before it is
// rescanned, so repeated searches along a text stay linear.
size_t GbkFindFromBoundary(std::string_view hay, std::string_view needle, size_t from);

// Equality with ASCII letter case ignored; only single-byte characters are folded.
bool GbkEqualsIgnoreCase(std::string_view a, std::string_view b);
// ASCII letters in upper case; the bytes of double-byte characters stay as they are.
std::string GbkUpperAscii(std::string_view text);

// Removes leading and trailing spaces and control characters (bytes up to 0x20).
std::string_view TrimBlanks(std::string_view text);

// Appends the GBK form of utf8 to out, one character at a time through GbkCodeOf: a payroll uses
// a few thousand distinct characters, and the codec per cell (or over one joined text) costs more
// than the rest of the import. False (out then partly written) for anything the table does not
// answer: a character beyond U+FFFF, one GBK cannot hold, malformed UTF-8; the caller
// then converts the slow way, which also finds the exact fault.
bool FastUtf8ToGbk(std::string_view utf8, std::string& out);

}  // namespace vz

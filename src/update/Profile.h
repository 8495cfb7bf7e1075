#pragma once

// The reader of the update control file: a profile (INI) text of sections and keys, read with
// the rules the engine relies on.
//
// - "[name]" opens a section; "key=value" gives a key in the current section; other lines, and
//   keys before the first section, are ignored. Lines end at CR LF, LF or CR.
// - Section and key names match without regard to ASCII letter case (a GBK trail byte is never
//   a letter); blanks around them do not count. The first occurrence of a section, and of a key
//   within it, counts; a later section of the same name is not read at all.
// - A value is the text after the first "=", cut at a zero byte, blanks around it dropped, one
//   pair of double or single quotes enclosing the whole of it removed, and cut to 2047 bytes
//   (never inside a double-byte character).
// - Text is GBK and passes through byte for byte.
//
// The whole text is kept once and indexed; lookups cost a binary search and a walk over one
// section's keys, so reading a file costs time and memory in proportion to its size.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

inline constexpr size_t MaxProfileValueLength = 2047;

class TProfile;

// One section of a profile, found once and read key by key; valid while its profile lives
// where it is (not moved).
class TProfileSection {
 public:
  std::string_view Name() const;
  // As TProfile's readers, within this section.
  std::string ReadString(std::string_view key, std::string_view def = {}) const;
  int32_t ReadInteger(std::string_view key, int32_t def) const;
  bool ReadFlag(std::string_view key) const;

 private:
  friend class TProfile;
  TProfileSection(const TProfile& profile, uint32_t index) : profile_(&profile), index_(index) {}
  std::optional<std::string_view> RawValue(std::string_view key) const;

  const TProfile* profile_;
  uint32_t index_;
};

class TProfile {
 public:
  TProfile() = default;
  // Reads profile text; anything that is not a profile gives no sections.
  static TProfile Parse(std::string bytes);
  // Reads a file; raises "Cannot open file ..." when it cannot be read.
  static TProfile Load(const std::filesystem::path& path);

  bool HasSection(std::string_view section) const;
  // The first section of that name; nullopt when there is none.
  std::optional<TProfileSection> Section(std::string_view name) const;
  // The names of the sections, each once (its first spelling), in the order of the file.
  std::vector<std::string> SectionNames() const;
  // The same sections handed to visit one by one, without a copy of them.
  void ForEachSection(const std::function<void(const TProfileSection& section)>& visit) const;

  // The key's value; def when the section or the key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def = {}) const;
  // The value as a signed 32-bit integer: decimal with an optional sign, or hexadecimal after
  // "$" or "0x" (up to FFFFFFFF, read as the 32-bit pattern, so $FFFFFFFF is -1). Anything
  // else, out-of-range numbers included, gives def.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // A flag: true exactly when the integer value is 1.
  bool ReadFlag(std::string_view section, std::string_view key) const;

 private:
  friend class TProfileSection;
  // Offsets into text_; the file is kept once and read through them.
  struct Span {
    uint32_t Offset = 0;
    uint32_t Length = 0;
  };
  struct Key {
    Span Name;
    Span Value;  // raw: after the "=", up to the line end
  };
  struct SectionSpan {
    Span Name;
    uint32_t FirstKey = 0;
    uint32_t KeyCount = 0;
  };

  std::string_view View(Span span) const {
    return std::string_view(text_).substr(span.Offset, span.Length);
  }
  const uint32_t* FindSection(std::string_view name) const;

  std::string text_;
  std::vector<SectionSpan> sections_;  // in file order, duplicates included
  std::vector<Key> keys_;              // in file order
  std::vector<uint32_t> byName_;       // first occurrences of the sections, sorted by folded name
};

// A value as the reader gives it from the raw text after "=": see the rules above.
std::string ProfileValue(std::string_view raw);
// A whole signed 32-bit number in the forms ReadInteger takes; false when text is not one.
bool ParseProfileInteger(std::string_view text, int32_t& value);

}  // namespace vz

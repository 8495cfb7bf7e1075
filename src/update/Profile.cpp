/*
 * Parses INI-style control text into one owned buffer plus offset spans, and answers section and
 * key lookups without regard to ASCII case. Parse records each section header with the contiguous
 * range of keys that follow it. It then builds byName_, a folded-order index holding the first
 * section of each name, which FindSection binary-searches. TProfileSection searches its own key
 * range linearly. ProfileValue and ParseProfileInteger turn a raw value into a text or a number.
 */
#include "update/Profile.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "common/AsciiCase.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Files.h"

namespace vz {
namespace {

// Walks a GBK text byte by byte, giving each byte with ASCII capitals made small, except the
// trail bytes of double-byte characters.
class FoldedBytes {
 public:
  explicit FoldedBytes(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Call only when not AtEnd. A lead byte that has a following byte passes through unfolded and
  // marks that byte as its trail, so a trail byte in 'A'..'Z' is never folded. A lead byte at the
  // very end is folded like a single byte.
  unsigned char Next() {
    unsigned char c = static_cast<unsigned char>(text_[pos_++]);
    if (trail_) {
      trail_ = false;
      return c;
    }
    if (IsGbkLeadByte(c) && pos_ < text_.size()) {
      trail_ = true;
      return c;
    }
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool trail_ = false;
};

// Bytes compare unsigned, so double-byte characters sort after ASCII. When one text is a prefix of
// the other, the shorter comes first ("file" before "file1").
int CompareFolded(std::string_view a, std::string_view b) {
  FoldedBytes x(a);
  FoldedBytes y(b);
  while (!x.AtEnd() && !y.AtEnd()) {
    const unsigned char cx = x.Next();
    const unsigned char cy = y.Next();
    if (cx != cy) {
      return cx < cy ? -1 : 1;
    }
  }
  return x.AtEnd() ? (y.AtEnd() ? 0 : -1) : 1;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Only spaces and tabs count; line ends are split off before this is used.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

// A hex form ("$" or "0x") takes no sign and accepts up to 0xFFFFFFFF, reinterpreted as 32-bit:
// "$FFFFFFFF" gives -1. On any failure value is left unchanged.
bool ParseProfileInteger(std::string_view text, int32_t& value) {
  if (text.empty()) {
    return false;
  }
  std::string_view hex;
  if (text.front() == '$') {
    hex = text.substr(1);
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = text.substr(2);
  }
  // A non-null data pointer marks that a hex prefix was seen, even when nothing follows it, so "$"
  // or "0x" alone fails.
  if (hex.data() != nullptr) {
    if (hex.empty()) {
      return false;
    }
    uint64_t magnitude = 0;
    for (char c : hex) {
      const int digit = AsciiHexValue(c);
      if (digit < 0) {
        return false;
      }
      magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
      // Checking after each digit keeps the accumulator from wrapping, while leading zeros
      // ("$000000FF") still pass.
      if (magnitude > 0xFFFFFFFFu) {
        return false;
      }
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    return true;
  }
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  // A negative number may reach 2^31, so "-2147483648" is accepted while "2147483648" is not.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) {
      return false;
    }
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// The quotes are taken off once, only when both ends carry the same mark: "'abc'" gives abc, while
// "'abc\"" stays as it is. Spaces inside the quotes stay.
std::string ProfileValue(std::string_view raw) {
  // The profile functions hand values over as zero-terminated texts.
  const auto zero = raw.find('\0');
  if (zero != std::string_view::npos) {
    raw = raw.substr(0, zero);
  }
  raw = TrimSpaces(raw);
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
    raw = raw.substr(1, raw.size() - 2);
  }
  if (raw.size() > MaxProfileValueLength) {
    size_t end = 0;
    while (end < raw.size()) {
      const size_t length = GbkCharLength(raw, end);
      // A double-byte character that would cross the limit is dropped whole, so the result may be
      // one byte short of MaxProfileValueLength.
      if (end + length > MaxProfileValueLength) {
        break;
      }
      end += length;
    }
    raw = raw.substr(0, end);
  }
  return std::string(raw);
}

// Span holds 32-bit offsets, hence the cut at 4 GiB minus one.
TProfile TProfile::Parse(std::string bytes) {
  TProfile profile;
  // Offsets are 32-bit; nothing of a control file lies that far out.
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
    bytes.resize(std::numeric_limits<uint32_t>::max());
  }
  profile.text_ = std::move(bytes);
  const std::string_view text = profile.text_;
  // Spans are offsets into text_ rather than pointers, so they stay valid when the profile and its
  // string are moved on return.
  auto span = [&](std::string_view part) {
    return Span{static_cast<uint32_t>(part.data() - text.data()),
                static_cast<uint32_t>(part.size())};
  };

  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = TrimSpaces(text.substr(pos, end - pos));
    // CR LF counts as one line end, and a lone CR or LF as one each.
    pos = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);

    // A "[" line without "]" is dropped whole; any text after "]" is ignored. A repeated name
    // still opens a new section, but the index below reaches only the first one.
    if (!line.empty() && line.front() == '[') {
      const auto close = line.find(']');
      if (close != std::string_view::npos) {
        // Keys are appended in file order, so each section owns keys_[FirstKey, FirstKey +
        // KeyCount).
        profile.sections_.push_back({span(TrimSpaces(line.substr(1, close - 1))),
                                     static_cast<uint32_t>(profile.keys_.size()), 0});
      }
      continue;
    }
    const auto equals = line.find('=');
    // Lines without "=" and key lines before the first header are dropped.
    if (equals == std::string_view::npos || profile.sections_.empty()) {
      continue;
    }
    const std::string_view name = TrimSpaces(line.substr(0, equals));
    if (name.empty()) {
      continue;
    }
    // The value keeps its spaces and quotes; ProfileValue handles them on each read.
    profile.keys_.push_back({span(name), span(line.substr(equals + 1))});
    ++profile.sections_.back().KeyCount;
  }

  // The index keeps the first section of each name: a stable sort puts it first among equals.
  std::vector<uint32_t> order(profile.sections_.size());
  for (uint32_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  auto nameOf = [&profile](uint32_t i) { return profile.View(profile.sections_[i].Name); };
  // The stable sort keeps equal folded names in file order. unique then drops the later ones:
  // "[Files]" at 0 and "[FILES]" at 3 leave only 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return CompareFolded(nameOf(a), nameOf(b)) < 0; });
  order.erase(
      std::unique(order.begin(), order.end(),
                  [&](uint32_t a, uint32_t b) { return CompareFolded(nameOf(a), nameOf(b)) == 0; }),
      order.end());
  profile.byName_ = std::move(order);
  return profile;
}

TProfile TProfile::Load(const std::filesystem::path& path) {
  std::string bytes;
  if (int error = platform::ReadWholeFile(path, bytes); error != 0) {
    RaiseCannotOpen(path, error);
  }
  return Parse(std::move(bytes));
}

const uint32_t* TProfile::FindSection(std::string_view name) const {
  name = TrimSpaces(name);
  const auto found = std::lower_bound(
      byName_.begin(), byName_.end(), name, [this](uint32_t index, std::string_view wanted) {
        return CompareFolded(View(sections_[index].Name), wanted) < 0;
      });
  // lower_bound finds the first name not below the wanted one; it is a hit only when it compares
  // equal.
  if (found == byName_.end() || CompareFolded(View(sections_[*found].Name), name) != 0) {
    return nullptr;
  }
  return &*found;
}

std::optional<TProfileSection> TProfile::Section(std::string_view name) const {
  const uint32_t* index = FindSection(name);
  return index ? std::optional<TProfileSection>(TProfileSection(*this, *index)) : std::nullopt;
}

bool TProfile::HasSection(std::string_view section) const {
  return FindSection(section) != nullptr;
}

void TProfile::ForEachSection(
    const std::function<void(const TProfileSection& section)>& visit) const {
  // Sorting the indexes visits the sections in file order, each name once.
  std::vector<uint32_t> firsts = byName_;
  std::sort(firsts.begin(), firsts.end());
  for (uint32_t index : firsts) {
    visit(TProfileSection(*this, index));
  }
}

std::vector<std::string> TProfile::SectionNames() const {
  std::vector<std::string> names;
  ForEachSection([&names](const TProfileSection& section) { names.emplace_back(section.Name()); });
  return names;
}

std::string TProfile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  const auto found = Section(section);
  return found ? found->ReadString(key, def) : std::string(def);
}

int32_t TProfile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const auto found = Section(section);
  return found ? found->ReadInteger(key, def) : def;
}

bool TProfile::ReadFlag(std::string_view section, std::string_view key) const {
  return ReadInteger(section, key, 0) == 1;
}

// ---------------------------------------------------------------- one section

std::string_view TProfileSection::Name() const {
  return profile_->View(profile_->sections_[index_].Name);
}

// The first key with a matching folded name wins when a key repeats.
std::optional<std::string_view> TProfileSection::RawValue(std::string_view key) const {
  const auto& section = profile_->sections_[index_];
  key = TrimSpaces(key);
  for (uint32_t i = section.FirstKey; i < section.FirstKey + section.KeyCount; ++i) {
    const auto& entry = profile_->keys_[i];
    if (CompareFolded(profile_->View(entry.Name), key) == 0) {
      return profile_->View(entry.Value);
    }
  }
  return std::nullopt;
}

std::string TProfileSection::ReadString(std::string_view key, std::string_view def) const {
  const auto raw = RawValue(key);
  return raw ? ProfileValue(*raw) : std::string(def);
}

// The text passes through ProfileValue first, so "  $1F  " gives 31. A key that is present but
// does not parse still gives def.
int32_t TProfileSection::ReadInteger(std::string_view key, int32_t def) const {
  const auto raw = RawValue(key);
  int32_t value = 0;
  if (raw && ParseProfileInteger(ProfileValue(*raw), value)) {
    return value;
  }
  return def;
}

// Only exactly 1 counts as set: "2" or "yes" reads as false.
bool TProfileSection::ReadFlag(std::string_view key) const {
  return ReadInteger(key, 0) == 1;
}

}  // namespace vz

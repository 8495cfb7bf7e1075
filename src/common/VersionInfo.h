#pragma once

// Our own reader of version information: the VS_VERSIONINFO block that Windows keeps as the
// RT_VERSION resource of a PE file, and that our build embeds in the ".vz_version" section of
// our own ELF executables. Queries are addressed like VerQueryValue's sub-blocks.
//
// Everything read from a file is bounds-checked: a truncated or hostile file gives no version
// information, never a crash or a read past its end.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

// The ELF section that carries the version information of our own executables.
inline constexpr const char* VersionSectionName = ".vz_version";

// A numeric version of the fixed part: four 16-bit numbers, most significant first.
struct FileVersionNumber {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t release = 0;
  uint16_t build = 0;
  auto operator<=>(const FileVersionNumber&) const = default;
};

class VersionInfo {
 public:
  // Parses a VS_VERSIONINFO block; nullopt when it is not one or is malformed.
  static std::optional<VersionInfo> Parse(std::string_view block);
  // Finds the block in the bytes of a whole file (PE version resource or ELF section) and
  // parses it; nullopt when the file carries none.
  static std::optional<VersionInfo> FromFileBytes(std::string_view bytes);
  // The same from a file on disk, reading only the parts it needs; nullopt for a missing,
  // unreadable or non-regular file.
  static std::optional<VersionInfo> FromFile(const std::filesystem::path& path);

  // Raw value bytes of a sub-block such as "\VarFileInfo\Translation" ("\" is the root, whose
  // value is the fixed part). Keys compare with ASCII letter case ignored. nullopt when there
  // is no such sub-block.
  std::optional<std::string> QueryValue(std::string_view subBlock) const;
  // A text value such as "\StringFileInfo\080403A8\FileVersion", up to its terminating zero,
  // converted to GBK (a character GBK cannot hold becomes '?').
  std::optional<std::string> QueryText(std::string_view subBlock) const;

  // The first translation as eight upper-case hex digits, language first, then code page
  // (0804 and 03A8 give "080403A8"); empty when there is no translation entry.
  std::string TranslationKey() const;

  // The numeric file and product versions of the fixed part, when it is present and valid.
  std::optional<FileVersionNumber> FixedFileVersion() const;
  std::optional<FileVersionNumber> FixedProductVersion() const;

 private:
  struct Node {
    std::string key;    // UTF-8
    bool text = false;  // wType 1: the value is UTF-16 text
    std::string value;  // raw bytes
    std::vector<Node> children;
  };
  static std::optional<Node> ParseNode(std::string_view block, size_t offset, size_t limit,
                                       int depth);
  const Node* Find(std::string_view subBlock) const;
  std::optional<FileVersionNumber> FixedNumber(size_t offset) const;

  Node root_;
};

}  // namespace vz

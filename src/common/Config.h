#pragma once

// The salary file's field layout, read from the configuration file.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

// One field definition: key, type letter ("N" digits, "M" amount, else no content check) and
// column title. Texts are kept exactly as read.
struct TField {
  std::string Name;
  std::string FieldType;
  std::string Caption;
};

class TConfig {
 public:
  std::string DataVersion;
  std::vector<std::unique_ptr<TField>> Fields;

  // Appends the file's field layout to the current one; raises "Cannot open file ..." when the
  // file cannot be read.
  void LoadFile(const std::filesystem::path& path);
  // LoadFile for the layout a salary file is built from, which must not lose a column silently:
  // raises an error naming the file and the definition for a definition AddField would drop (an
  // empty part, a caption holding ","), and one naming the file when the layout would have no
  // field. On error nothing is added.
  void LoadFieldLayout(const std::filesystem::path& path);
  // Appends a "name,type,caption" definition; anything but exactly three non-empty parts is
  // dropped.
  void AddField(std::string_view definition);
  // The type letter of field index, or empty text past the last field.
  std::string GetFieldType(size_t index) const;
  // Index of the first field named exactly name, or -1.
  int IndexOfField(std::string_view name) const;
};

}  // namespace vz

#include "common/Config.h"

#include <map>

#include "common/AsciiCase.h"
#include "common/ConstValues.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"

namespace vz {
namespace {

std::string NameOf(std::string_view line) {
  size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string() : std::string(line.substr(0, eq));
}

}  // namespace

void TConfig::LoadFile(const std::filesystem::path& path) {
  std::vector<std::string> lines = ReadLines(path);
  // A name's value is the value of the first line of that name, letter case ignored, so a
  // repeated Fields line brings the first line's fields again.
  std::map<std::string, std::string> firstValues;
  for (const auto& line : lines) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
      firstValues.emplace(AsciiLowerCopy(line.substr(0, eq)), line.substr(eq + 1));
    }
  }
  std::vector<std::string> definitions;
  for (const auto& line : lines) {
    std::string name = NameOf(line);
    if (name != KeyDataVersion && name != KeyFields) {
      continue;
    }
    const std::string& value = firstValues[AsciiLowerCopy(name)];
    if (name == KeyDataVersion) {
      DataVersion = value;
    } else {
      StrToStrings(value, FieldSeparator, definitions, false);
      for (const auto& definition : definitions) {
        AddField(definition);
      }
    }
  }
}

void TConfig::AddField(std::string_view definition) {
  std::vector<std::string> parts;
  StrToStrings(definition, FieldPartSeparator, parts, false);
  if (parts.size() == 3) {
    Fields.push_back(std::make_unique<TField>(TField{parts[0], parts[1], parts[2]}));
  }
}

std::string TConfig::GetFieldType(size_t index) const {
  return index < Fields.size() ? Fields[index]->FieldType : std::string();
}

int TConfig::IndexOfField(std::string_view name) const {
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (Fields[i]->Name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace vz

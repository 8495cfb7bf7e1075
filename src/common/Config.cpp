/*
 * Reads the field layout from configuration lines. ReadLayoutText gathers the DataVersion value
 * and the definitions of the Fields lines, and TConfig appends them as TField entries. LoadFile
 * adds whatever parses. LoadFieldLayout checks every definition and the field count before it
 * changes DataVersion or Fields, so a failed load leaves both as they were.
 */
#include "common/Config.h"

#include <map>

#include "common/AsciiCase.h"
#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"

namespace vz {
namespace {

// The text before the first "=", with its case kept; a line without "=" yields an empty name that
// matches no key.
std::string NameOf(std::string_view line) {
  size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string() : std::string(line.substr(0, eq));
}

// The DataVersion value and the field definitions of a configuration file's lines. A name's value
// is the value of the first line of that name, letter case ignored, so a repeated Fields line
// brings the first line's fields again.
struct LayoutText {
  bool hasVersion = false;
  std::string version;
  std::vector<std::string> definitions;
};

LayoutText ReadLayoutText(const std::vector<std::string>& lines) {
  // emplace keeps the first value of each lowercased name, so with "fields=a" before "Fields=b"
  // the Fields line reads "a".
  std::map<std::string, std::string> firstValues;
  for (const auto& line : lines) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
      firstValues.emplace(AsciiLowerCopy(line.substr(0, eq)), line.substr(eq + 1));
    }
  }
  LayoutText text;
  std::vector<std::string> pieces;
  for (const auto& line : lines) {
    std::string name = NameOf(line);
    // Names are matched here with case kept, so only lines spelled exactly DataVersion or Fields
    // count, each as often as it appears.
    if (name != KeyDataVersion && name != KeyFields) {
      continue;
    }
    const std::string& value = firstValues[AsciiLowerCopy(name)];
    if (name == KeyDataVersion) {
      text.hasVersion = true;
      text.version = value;
    } else {
      StrToStrings(value, FieldSeparator, pieces, false);
      text.definitions.insert(text.definitions.end(), pieces.begin(), pieces.end());
    }
  }
  return text;
}

// Exactly three non-empty parts: what AddField takes.
bool IsFieldDefinition(std::string_view definition) {
  std::vector<std::string> parts;
  StrToStrings(definition, FieldPartSeparator, parts, false);
  return parts.size() == 3;
}

}  // namespace

void TConfig::LoadFile(const std::filesystem::path& path) {
  LayoutText text = ReadLayoutText(ReadLines(path));
  if (text.hasVersion) {
    DataVersion = text.version;
  }
  for (const auto& definition : text.definitions) {
    AddField(definition);
  }
}

void TConfig::LoadFieldLayout(const std::filesystem::path& path) {
  LayoutText text = ReadLayoutText(ReadLines(path));
  for (const auto& definition : text.definitions) {
    // Every definition is checked before anything is added, so one bad definition leaves Fields
    // and DataVersion untouched.
    if (!IsFieldDefinition(definition)) {
      throw Error(VZ_GBK("配置文件\"") + PathToGbk(path) + VZ_GBK("\"中的字段定义\"") + definition +
                  VZ_GBK("\"有误：应为以\",\"分隔的名称、类型、标题三部分，") +
                  VZ_GBK("各部分都不能为空，标题中不能含有\",\""));
    }
  }
  // This fails only when the file has no definitions and no fields are loaded yet; a file that
  // adds none to an existing layout passes.
  if (text.definitions.empty() && Fields.empty()) {
    throw Error(VZ_GBK("配置文件\"") + PathToGbk(path) + VZ_GBK("\"中没有字段定义：") +
                VZ_GBK("应有一行\"Fields=名称,类型,标题|...\""));
  }
  if (text.hasVersion) {
    DataVersion = text.version;
  }
  for (const auto& definition : text.definitions) {
    AddField(definition);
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
    // Names are compared exactly, letter case included, and the first match wins.
    if (Fields[i]->Name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace vz

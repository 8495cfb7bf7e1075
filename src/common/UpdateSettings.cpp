/*
 * Reads single keys from the update settings file. ReadSetting scans the lines for the first whose
 * text before "=" matches the key. The two public readers load the file with ReadFileBytes and
 * apply their own defaults.
 */
#include "common/UpdateSettings.h"

#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/TextFile.h"

namespace vz {

namespace {

// The value of the first line of key; empty when there is none.
std::string ReadSetting(const std::string& text, std::string_view key) {
  bool found = false;
  std::string value;
  ForEachLine(text, [&](std::string_view line) {
    // After a match, later lines are skipped, so the first matching line wins.
    if (found) {
      return;
    }
    size_t eq = GbkFind(line, "=");
    if (eq == std::string_view::npos || !GbkEqualsIgnoreCase(line.substr(0, eq), key)) {
      return;
    }
    found = true;
    value = TrimBlanks(line.substr(eq + 1));
  });
  return value;
}

}  // namespace

std::string ReadUpdateUrl(const std::filesystem::path& file, std::string_view key) {
  const std::string value = ReadSetting(ReadFileBytes(file), key);
  return value.empty() ? std::string(DefaultUpdateUrl) : value;
}

bool ReadRequireSignature(const std::filesystem::path& file) {
  std::error_code error;
  // Checked first so that a missing file gives false rather than the open error ReadFileBytes
  // raises; an error while checking also counts as missing.
  if (!std::filesystem::exists(file, error)) {
    return false;
  }
  return ReadSetting(ReadFileBytes(file), KeyRequireSignature) == "1";
}

}  // namespace vz

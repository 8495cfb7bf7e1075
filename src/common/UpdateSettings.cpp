#include "common/UpdateSettings.h"

#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/TextFile.h"

namespace vz {

std::string ReadUpdateUrl(const std::filesystem::path& file, std::string_view key) {
  const std::string text = ReadFileBytes(file);
  bool found = false;
  std::string value;
  ForEachLine(text, [&](std::string_view line) {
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
  return value.empty() ? std::string(DefaultUpdateUrl) : value;
}

}  // namespace vz

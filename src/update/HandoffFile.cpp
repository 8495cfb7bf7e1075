#include "update/HandoffFile.h"

#include <unistd.h>

#include "common/TextFile.h"
#include "platform/Files.h"

namespace vz {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) {
      return false;
    }
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<std::string> ReadProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key) {
  std::optional<std::string> found;
  bool inSection = false;
  ForEachLine(text, [&](std::string_view raw) {
    if (found) {
      return;
    }
    std::string_view line = Trim(raw);
    if (!line.empty() && line.front() == '[') {
      size_t close = line.find(']');
      inSection = close != std::string_view::npos &&
                  EqualsIgnoringCase(Trim(line.substr(1, close - 1)), section);
      return;
    }
    size_t eq = line.find('=');
    if (!inSection || eq == std::string_view::npos ||
        !EqualsIgnoringCase(Trim(line.substr(0, eq)), key)) {
      return;
    }
    std::string_view value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    found = std::string(value);
  });
  return found;
}

void WriteHandoffFile(const std::filesystem::path& documentsDir, std::string_view logFileName) {
  WriteLines(documentsDir / HandoffFileName,
             {"[CONFIG]", "LOGFILENAME=" + std::string(logFileName)});
}

std::string TakeHandoffLogFileName(const std::filesystem::path& documentsDir) {
  const std::filesystem::path file = documentsDir / HandoffFileName;
  std::string bytes;
  if (platform::ReadWholeFile(file, bytes) != 0) {
    return DefaultUpdateLogName;
  }
  ::unlink(file.c_str());
  auto value = ReadProfileValue(bytes, "CONFIG", "LOGFILENAME");
  return value && !value->empty() ? *value : std::string(DefaultUpdateLogName);
}

}  // namespace vz

#include "update/UpdateLog.h"

#include <cstdio>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "update/LocalPaths.h"

namespace vz {

std::string FormatStatusLogLine(const DateTime& when, char dateSeparator, char timeSeparator,
                                int number, std::string_view text, int statusCode, int errorCode) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d%c%02d%c%04d %02d%c%02d%c%02d", when.day, dateSeparator,
                when.month, dateSeparator, when.year, when.hour, timeSeparator, when.minute,
                timeSeparator, when.second);
  std::string line = stamp;
  line += " : [" + std::to_string(number) + "] ";
  line += text;
  line += " (Status:" + std::to_string(statusCode) + ") (Error:" + std::to_string(errorCode) + ")";
  return line;
}

std::filesystem::path LogFilePath(std::string_view logFileName) {
  for (size_t pos = 0; pos < logFileName.size(); pos += GbkCharLength(logFileName, pos)) {
    const char c = logFileName[pos];
    if (c == '\\' || c == '/' || c == ':') {
      return ControlPathToLocal(logFileName);
    }
  }
  return platform::DocumentsDirectory() / GbkToPath(logFileName);
}

void AppendLogLine(const std::filesystem::path& path, std::string_view line) {
  std::string bytes(line);
  bytes += "\r\n";
  if (int err = platform::AppendToFile(path, bytes)) {
    RaiseCannotCreate(path, err);
  }
}

}  // namespace vz

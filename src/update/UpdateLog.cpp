/*
 * Builds the update log's path and its dated lines, and appends one line per call. UpdateLogPath
 * resolves the file, FormatLogTime and FormatStatusLogLine build the text, and AppendLogLine adds
 * the line end and writes it. No state is kept between calls.
 */
#include "update/UpdateLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vz {

std::filesystem::path UpdateLogPath(const std::filesystem::path& documentsDir,
                                    std::string_view logFileName) {
  std::string name(logFileName);
  // A name with no slash, backslash or colon lives in documentsDir, e.g. "UPDATE.LOG" becomes
  // documentsDir/UPDATE.LOG.
  if (name.find_first_of("\\/:") == std::string::npos) {
    return documentsDir / name;
  }
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

std::string FormatLogTime(const DateTime& when, char dateSeparator, char timeSeparator) {
  char text[32];
  // Day first, every field but the year padded to two digits and the year to four; snprintf
  // truncates anything beyond 31 characters.
  std::snprintf(text, sizeof text, "%02d%c%02d%c%04d %02d%c%02d%c%02d", when.day, dateSeparator,
                when.month, dateSeparator, when.year, when.hour, timeSeparator, when.minute,
                timeSeparator, when.second);
  return text;
}

std::string FormatStatusLogLine(const DateTime& when, char dateSeparator, char timeSeparator,
                                int number, std::string_view text, int statusCode, int errorCode) {
  std::string line = FormatLogTime(when, dateSeparator, timeSeparator);
  line += " : [" + std::to_string(number) + "] ";
  line += text;
  // After the time, number 3, text "Done", status 1 and error 0 give " : [3] Done (Status:1)
  // (Error:0)".
  line += " (Status:" + std::to_string(statusCode) + ") (Error:" + std::to_string(errorCode) + ")";
  return line;
}

int AppendLogLine(const std::filesystem::path& logFile, std::string_view line) {
  // O_APPEND puts each write at the current end even while another process appends; the 0666 mode
  // is reduced by the umask.
  int fd = ::open(logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    return errno;
  }
  std::string bytes(line);
  // The CR LF is added here, so callers pass lines without a line end.
  bytes += "\r\n";
  int err = 0;
  // One write per line, so lines of two writers never interleave.
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    // A short write may leave errno at 0, so EIO is returned to keep the result nonzero.
    err = errno != 0 ? errno : EIO;
  }
  ::close(fd);
  return err;
}

}  // namespace vz

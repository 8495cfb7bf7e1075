/*
 * Writes and takes back the handoff file that carries the log file name. WriteHandoffFile stores
 * the name under CONFIG; TakeHandoffLogFileName parses it with TProfile and deletes the file.
 */
#include "update/HandoffFile.h"

#include <unistd.h>

#include "common/TextFile.h"
#include "platform/Files.h"
#include "update/Profile.h"

namespace vz {

void WriteHandoffFile(const std::filesystem::path& documentsDir, std::string_view logFileName) {
  WriteLines(documentsDir / HandoffFileName,
             {"[CONFIG]", "LOGFILENAME=" + std::string(logFileName)});
}

std::string TakeHandoffLogFileName(const std::filesystem::path& documentsDir) {
  const std::filesystem::path file = documentsDir / HandoffFileName;
  std::string bytes;
  // A file that cannot be read stays where it is and yields the default name.
  if (platform::ReadWholeFile(file, bytes) != 0) {
    return DefaultUpdateLogName;
  }
  ::unlink(file.c_str());
  const std::string name = TProfile::Parse(std::move(bytes)).ReadString("CONFIG", "LOGFILENAME");
  return name.empty() ? std::string(DefaultUpdateLogName) : name;
}

}  // namespace vz

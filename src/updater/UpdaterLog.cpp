/*
 * Writes one timestamped line per message, and nothing when logging was off at construction.
 */
#include "updater/UpdaterLog.h"

#include "common/UtilLib.h"
#include "update/UpdateLog.h"

namespace vz::updater {

void UpdaterLog::Write(std::string_view message) const {
  if (on_) {
    AppendLogLine(file_, FormatLogTime(Now()) + " : [000] " + std::string(message));
  }
}

}  // namespace vz::updater

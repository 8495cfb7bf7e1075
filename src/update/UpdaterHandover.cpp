/*
 * Checks that the program directory can take new files and starts the updater.
 * CheckProgramDirectory probes the directory by creating and deleting a uniquely named file. When
 * that fails, it builds a message with the system reason and a way to rerun the program as root,
 * suggesting pkexec only when it is on the path. StartUpdater splits the parameter line the way
 * the updater reads it and passes the pieces to a detached start.
 */
#include "update/UpdaterHandover.h"

#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/MoveIntoPlace.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "update/UpdaterCommandLine.h"

namespace vz {
namespace {

// Whether a file can really be created there: access() does not see every reason (ACLs, a
// read-only mount seen through a bind, quotas).
int TryCreateFileIn(const std::filesystem::path& dir) {
  std::filesystem::path probe;
  int fd = -1;
  // The creation error is returned unchanged and becomes the reason shown to the user.
  const int err = platform::CreateUniqueFile(dir, ".vz-write-test.", probe, fd);
  if (err == 0) {
    platform::CloseFile(fd);
    // The removal result is ignored; only whether creation worked matters.
    platform::RemoveFile(probe);
  }
  return err;
}

}  // namespace

std::optional<std::string> CheckProgramDirectory(const std::filesystem::path& programDir) {
  const int err = TryCreateFileIn(programDir);
  if (err == 0) {
    return std::nullopt;
  }
  const std::string program = PathToGbk(platform::ExecutablePath());
  std::string message = "The update cannot install the new program files in \"" +
                        PathToGbk(programDir) + "\": " + SystemReason(err) +
                        ". Nothing has been changed.\n\nRun the update as an administrator: ";
  if (platform::IsOnPath("pkexec")) {
    message +=
        "close the program, start it with \"pkexec env DISPLAY=$DISPLAY "
        "XAUTHORITY=$XAUTHORITY '" +
        program + "'\" and choose the update again.";
  } else {
    message += "close the program, start it as root (for example with \"sudo '" + program +
               "'\") and choose the update again, or ask your administrator to install the "
               "update.";
  }
  return message;
}

int StartUpdater(const std::filesystem::path& updater, const std::string& parameters,
                 const std::filesystem::path& programDir) {
  return platform::StartDetached(updater, SplitCommandLine(parameters), programDir);
}

}  // namespace vz

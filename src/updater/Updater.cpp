#include "updater/Updater.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Platform.h"
#include "platform/Processes.h"
#include "update/HandoffFile.h"
#include "update/UpdateLog.h"
#include "update/UpdaterCommandLine.h"
#include "updater/InstallComponent.h"
#include "updater/SafePath.h"
#include "updater/UpdaterLog.h"

namespace vz::updater {
namespace {

std::string AsDirectory(std::string dir) {
  dir = WithSlashes(dir);
  if (dir.empty() || dir.back() != '/') {
    dir += '/';
  }
  return dir;
}

std::string Param(const std::vector<std::string>& params, size_t number) {
  return number <= params.size() ? params[number - 1] : std::string();
}

}  // namespace

int RunUpdater(const std::vector<std::string>& params) {
  // 1. The program's process id; anything else ends the updater before it touches anything.
  const std::string id = Param(params, 1);
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), pid);
  if (id.empty() || ec != std::errc() || end != id.data() + id.size() || pid <= 0) {
    return 1;
  }
  // 2. Held from here on, so a process that takes the id later is never waited for.
  platform::ProcessWatch program(pid);
  program.WaitForExit();

  // 3., 4. The log file the program named.
  const std::filesystem::path documents = platform::DocumentsDirectory();
  const std::filesystem::path logFile = UpdateLogPath(documents, TakeHandoffLogFileName(documents));

  // 5. Let the system let go of the program's files.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // 6.
  std::error_code cwdError;
  const std::string workingDir = std::filesystem::current_path(cwdError).string();
  const UpdaterLog log(logFile, Param(params, 2) == "L");
  log.Write("upd v2.0.3.4");
  log.Write("Upd cur dir : " + workingDir);

  // 7.
  const std::string source = AsDirectory(Param(params, 5));
  const std::string destination = AsDirectory(workingDir);
  for (size_t i = 6; i <= params.size(); ++i) {
    InstallComponent(params[i - 1], source, destination, log);
  }

  // 8.
  const std::string restart = Param(params, 3);
  if (!restart.empty() && restart != "null") {
    const std::string appParams = params.size() >= 4 ? params[3] : std::string(" ");
    log.Write("Upd restart " + restart + " " + appParams);
    if (int err = platform::StartDetached(restart, RestartParameters(appParams)); err != 0) {
      log.Write("Upd restart failed " + restart);
    }
  }
  return 0;
}

}  // namespace vz::updater

// Stand-in for the program in the hand-over tests: it hands over to the updater the way the
// engine's RestartApplication does, and records how it was started again.
//
//   HandoverStandIn --hand-over <L|X> <appparam> <appcomps>
//       checks the program directory, writes the updater and the handoff file, starts the
//       updater, waits a while and exits; exit status 4 when "x" in its directory was replaced
//       while it was still running.
//   HandoverStandIn [params...]
//       (started again by the updater) writes its parameters and whether "setup-ran" exists to
//       "restarted.txt" in its directory.

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "common/TextFile.h"
#include "common/UtilLib.h"
#include "platform/Platform.h"
#include "update/HandoffFile.h"
#include "update/UpdaterCommandLine.h"
#include "update/UpdaterHandover.h"
#include "update/UpdaterImage.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = vz::GetAppDir();
  if (argc == 5 && std::string(argv[1]) == "--hand-over") {
    if (auto problem = vz::CheckProgramDirectory(dir)) {
      std::cerr << *problem << "\n";
      return 3;
    }
    const std::filesystem::path temp = vz::platform::TempDirectory();
    const std::filesystem::path updater = vz::WriteUpdater(temp);
    vz::WriteHandoffFile(vz::platform::DocumentsDirectory(), "UPDATE.LOG");
    const std::string params = vz::BuildUpdaterParameters(
        {::getpid(), std::string(argv[2]) == "L", dir.string(),
         vz::platform::ExecutablePath().filename().string(), argv[3], temp.string(), argv[4]});
    std::cout << params << std::endl;
    if (int err = vz::StartUpdater(updater, params, dir); err != 0) {
      return 5;
    }
    // Still running: the updater must not have touched anything yet.
    const std::string before = vz::ReadFileBytes(dir / "x");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return vz::ReadFileBytes(dir / "x") == before ? 0 : 4;
  }
  std::vector<std::string> lines;
  for (int i = 1; i < argc; ++i) {
    lines.push_back("param=" + std::string(argv[i]));
  }
  lines.push_back(std::string("setup-ran=") +
                  (std::filesystem::exists(dir / "setup-ran") ? "yes" : "no"));
  vz::WriteLines(dir / "restarted.txt", lines);
  return 0;
}

// Stand-in for the program in the hand-over tests: it hands over to the updater the way the
// engine's RestartApplication does, and records how it was started again.
//
//   HandoverStandIn --hand-over <L|X> <control file address>
//       reads the control file through the update engine and hands over to the updater with
//       RestartApplication, then waits a while and exits; exit status 4 when "x" in its directory
//       was replaced while it was still running.
//   HandoverStandIn [params...]
//       (started again by the updater) writes its parameters and whether "setup-ran" exists to
//       "restarted.txt" in its directory.

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "common/TextFile.h"
#include "common/UtilLib.h"
#include "update/UpdateEngine.h"
#include "update/UpdateEngineSetup.h"
#include "update/UpdaterRestart.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = vz::GetAppDir();
  if (argc == 4 && std::string(argv[1]) == "--hand-over") {
    vz::TUpdateEngine engine;
    vz::SetupMainUpdateEngine(engine, dir);
    engine.Logging = std::string(argv[2]) == "L";
    engine.URL = argv[3];
    bool ended = false;
    vz::UseUpdaterHandOver(engine, {dir, true, [&] { ended = true; }});
    if (engine.StartConnection() != 0 || engine.GetUpdateControlFile() != 0) {
      return 6;
    }
    engine.StopConnection();
    try {
      if (!engine.RestartApplication() || !ended) {
        return 5;
      }
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 3;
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

#pragma once

// The engine's hand-over to the updater as the program and the command-line companion use it:
// write the updater, the handoff file and the job, start the updater and end the program.

#include <filesystem>
#include <functional>

#include "update/UpdateEngine.h"

namespace vz {

struct UpdaterHandOverSettings {
  // Where the updater installs the program's files; its working directory.
  std::filesystem::path programDir;
  // false: the updater starts nothing when it is done (program path "null").
  bool restartProgram = true;
  // Ends the program once the updater runs; the updater waits for this process to end.
  std::function<void()> endProgram;
};

// Sets engine.CheckHandOver (the program directory must take new files, checked before the
// restart question) and engine.HandOver: WriteUpdater into the engine's temporary directory,
// UPDATER.INI in the documents folder, the parameters with this process's id, status 958, the
// updater started detached, then endProgram. A vz::Error from writing the updater propagates:
// nothing is started and the program goes on.
void UseUpdaterHandOver(TUpdateEngine& engine, UpdaterHandOverSettings settings);

}  // namespace vz

#include "update/UpdaterRestart.h"

#include <unistd.h>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Platform.h"
#include "update/HandoffFile.h"
#include "update/UpdateStatus.h"
#include "update/UpdaterCommandLine.h"
#include "update/UpdaterHandover.h"
#include "update/UpdaterImage.h"

namespace vz {

void UseUpdaterHandOver(TUpdateEngine& engine, UpdaterHandOverSettings settings) {
  engine.CheckHandOver = [programDir = settings.programDir] {
    return CheckProgramDirectory(programDir);
  };
  engine.HandOver = [settings = std::move(settings)](TUpdateEngine& e) {
    // The engine's texts are GBK; the updater takes native paths and names.
    const std::filesystem::path tempDir = GbkToPath(e.TempDir());
    const std::filesystem::path updater = WriteUpdater(tempDir);
    WriteHandoffFile(platform::DocumentsDirectory(), e.LogFileName);
    UpdaterJob job;
    job.processId = ::getpid();
    job.logging = e.Logging;
    job.programDir = settings.programDir.string();
    job.restartProgram = settings.restartProgram;
    job.appName = GbkToPath(e.AppName()).string();
    job.appParams = GbkToPath(e.AppParams()).string();
    job.componentDir = tempDir.string();
    job.appComponents = GbkToPath(e.AppComponents()).string();
    const std::string params = BuildUpdaterParameters(job);
    // The log is GBK like every status line; the parameters are native text.
    e.LogStatus(StatusSpawn, PathToGbk(std::filesystem::path(params)), 0, 0);
    // A failed start is only logged: the components wait in the temporary directory for the
    // next update, and the program ends as the user agreed.
    if (int err = StartUpdater(updater, params, settings.programDir); err != 0 && e.Logging) {
      try {
        e.WriteLogLine("Cannot start the updater: " + SystemReason(err));
      } catch (const Error&) {
      }
    }
    if (settings.endProgram) {
      settings.endProgram();
    }
  };
}

}  // namespace vz

// The program's main routine: title, windows, the reference data loaded under the progress
// window, the event loop, teardown.

#include "app/Application.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "app/StartupTiming.h"
#include "common/UtilLib.h"
#include "common/ui/Guard.h"

int main(int argc, char* argv[]) {
  vz::TStartupTiming timing;  // VZ_STARTUP_TIMING: times the start-up, quits after the first paint
  timing.Mark("main");
  vz::TApplication app(argc, argv);
  timing.Mark("application");
  vz::InitApplication(app);
  timing.Mark("initialised");
  int status = 1;
  vz::Guard([&] {
    vz::TStartup startup;
    status = startup.Start(vz::GetAppDir());
    if (status == 0) {
      timing.Mark("loaded");
      timing.QuitAfterFirstPaint(vz::frmMain);
      status = startup.Run();
    }
  });
  return status;
}

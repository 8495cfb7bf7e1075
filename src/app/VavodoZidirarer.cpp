// The program's main routine: title, windows, the reference data loaded under the progress
// window, the event loop, teardown.

#include "app/Application.h"
#include "app/Startup.h"
#include "common/UtilLib.h"
#include "common/ui/Guard.h"

int main(int argc, char* argv[]) {
  vz::TApplication app(argc, argv);
  vz::InitApplication(app);
  int status = 1;
  vz::Guard([&] {
    vz::TStartup startup;
    status = startup.Start(vz::GetAppDir());
    if (status == 0) {
      status = startup.Run();
    }
  });
  return status;
}

#pragma once

// The one update engine of the program is set up the same way wherever it is made (the main
// window, the command line).

#include <filesystem>

#include "update/UpdateEngine.h"

namespace vz {

// Gives the engine the property values of the main window's engine: agent "TUpdateEngine",
// dates "dd/mm/yyyy" with "/", times "hh:nn" with ":", log file "UPDATE.LOG", no post after an
// update, signature "UpdateEngine", temporary directory ".", and asking before every download
// (dpPromptAll) until the wizard makes a run silent; every other property at its default.
// "{APP}" of the control files names appDir, the directory of the program's data files.
// RequireSignature comes from the update settings file in appDir; the public keys are read
// from the program directory when a control file arrives.
void SetupMainUpdateEngine(TUpdateEngine& engine, const std::filesystem::path& appDir);

}  // namespace vz

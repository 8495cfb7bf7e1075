#pragma once

// Handing the program's own files over to the updater, the separate program that installs them
// after the program has ended and then starts it again.
//
// How the engine's RestartApplication puts the pieces together (programDir is GetAppDir(), the
// directory the updater treats as its working directory; tempDir is where the components were
// downloaded, platform::TempDirectory()):
//
//   1. LogStatus(959, programDir).
//   2. Poll the cancel event; cancelled: return, nothing changed.
//   3. if (auto problem = CheckProgramDirectory(programDir)) { show *problem as an error through
//      the prompts; return; }  -- nothing is handed over when the files could not be installed.
//   4. OnAppRestart decides when set; otherwise, unless SilentRestart, ask "Shutdown application
//      to update executable files ?" (Yes/No); anything but Yes: return, nothing changed.
//   5. path updater = WriteUpdater();  -- the engine's overridable operation; by default
//      vz::WriteUpdater(tempDir). A vz::Error propagates to the error box: no updater is started
//      and the program goes on.
//   6. WriteHandoffFile(platform::DocumentsDirectory(), LogFileName);
//   7. std::string params = BuildUpdaterParameters({getpid(), Logging, programDir, AppName,
//      AppParams, tempDir, AppComponents});
//   8. LogStatus(958, params).
//   9. StartUpdater(updater, params, programDir);  -- a failure is only logged: the program ends
//      all the same and the components wait in tempDir for the next update.
//  10. End the program: OnAppDoClose when set, else the close callback the GUI supplied.

#include <filesystem>
#include <optional>
#include <string>

namespace vz {

// nullopt when the updater will be able to install files in programDir; otherwise the message
// that tells the user why not and how to run the update with the rights it needs.
std::optional<std::string> CheckProgramDirectory(const std::filesystem::path& programDir);

// Starts the updater detached, without a shell, in programDir, with the parameters of the
// command line parameters (split as the updater's command line is read). Returns 0 or the errno
// value of the failed start.
int StartUpdater(const std::filesystem::path& updater, const std::string& parameters,
                 const std::filesystem::path& programDir);

}  // namespace vz

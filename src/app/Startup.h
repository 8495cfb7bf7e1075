#pragma once

// The program's main routine, in steps a test can drive: Start creates the windows and loads the
// context from a program directory; Run shows the main window and runs the event loop; the
// destructor tears everything down (the context first).

#include <filesystem>
#include <memory>

class QApplication;

namespace vz {

class TContext;

// Step 1: the application title, the program's font and Qt's Chinese texts.
void InitApplication(QApplication& app);
// Installs Qt's Chinese translation of its own texts; false when it is not installed.
bool LoadQtTranslation(QApplication& app);

// Puts freshly loaded reference lists in place of the context's: Context points to them, and the
// lists the run owned before are freed. Only while no screen holds records of the old lists.
void ReplaceContext(std::unique_ptr<TContext> fresh);

class TStartup {
 public:
  TStartup() = default;
  ~TStartup();
  TStartup(const TStartup&) = delete;
  TStartup& operator=(const TStartup&) = delete;

  // Steps 2 to 5: main window (hidden), progress window, About box, Context loaded from appDir
  // under the progress window. Returns 0, or 1 after an error box naming the file that failed;
  // the main window is then never shown.
  int Start(const std::filesystem::path& appDir);
  // Step 6: shows the main window and runs the event loop until it closes; returns its status.
  int Run();
};

}  // namespace vz

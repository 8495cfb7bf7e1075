#pragma once

// Start-up timing for scripts and benchmarks. With the environment variable VZ_STARTUP_TIMING
// set, the program notes when each start-up step ends, quits once its main window has been
// painted for the first time, and prints on standard output one line:
//   startup timing (ms since launch): main=3.1 application=21.0 initialised=24.5 loaded=60.2
//   painted=95.7
// The variable's value is the moment the times count from, in seconds since the epoch with a
// fraction, as the shell's $EPOCHREALTIME gives it just before starting the program; with any
// other value (say 1) they count from the start of main. Without the variable nothing changes.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vz {

class TStartupTiming {
 public:
  // Reads the variable; made first thing in main.
  TStartupTiming();
  TStartupTiming(const TStartupTiming&) = delete;
  TStartupTiming& operator=(const TStartupTiming&) = delete;

  bool Enabled() const { return enabled_; }
  // Notes that a step ended now.
  void Mark(const char* step);
  // Once window or one of its children has been painted for the first time and the event loop
  // has come back: notes "painted", prints the line and quits the event loop with status 0.
  void QuitAfterFirstPaint(QWidget* window);
  // The line as printed.
  std::string Line() const;

 private:
  bool enabled_ = false;
  bool fromLaunch_ = false;
  std::chrono::system_clock::time_point origin_;
  std::vector<std::pair<std::string, double>> marks_;
};

}  // namespace vz

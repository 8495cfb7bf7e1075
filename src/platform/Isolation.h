#pragma once

// Running a piece of work in a process of its own, so that a fault inside it (a third-party
// parser crashing or looping on a hostile file) cannot harm the program: the fault only ends
// that process, and the caller reports a failure.

#include <cstddef>
#include <functional>
#include <string>

namespace vz::platform {

struct IsolationLimits {
  size_t memoryBytes = size_t{1} << 30;  // address space the work may add
  int cpuSeconds = 20;                   // processor time
  int wallSeconds = 60;                  // time until the process is ended
  size_t outputBytes = size_t{1} << 30;  // largest result accepted
};

enum class IsolatedResult {
  Ok,      // output holds the work's return value
  Failed,  // the process crashed, threw, hit a limit or could not be started
};

// Runs work in a child process and hands back what it returned. The work sees a copy of the
// program's memory; nothing it changes there comes back.
IsolatedResult RunIsolated(const std::function<std::string()>& work, const IsolationLimits& limits,
                           std::string& output);

}  // namespace vz::platform

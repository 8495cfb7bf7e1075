#pragma once

// Starting other programs and waiting for processes. Programs are started directly, never
// through a shell, so no character of a path or parameter has a meaning of its own.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vz::platform {

// Starts program with the given parameters in a session of its own and does not wait for it.
// With workingDir set the program starts there, otherwise in ours. Its standard input, output and
// error are /dev/null; it inherits no other open file. Returns 0 or the errno value of the
// failed start.
int StartDetached(const std::filesystem::path& program, const std::vector<std::string>& params,
                  const std::filesystem::path& workingDir = {});

// Starts program and waits, without a time limit, until it has ended. Returns 0 or the errno
// value of the failed start; exitStatus (when given) gets the wait status.
int RunAndWait(const std::filesystem::path& program, const std::vector<std::string>& params,
               int* exitStatus = nullptr);

// True when an executable of that name is in one of the PATH directories.
bool IsOnPath(const std::string& program);

// A process to wait for, held from the moment it is opened: a process id that is reused after
// the process has ended is never taken for it. Uses a process descriptor where the kernel has
// them; otherwise polls the process and compares its start time.
class ProcessWatch {
 public:
  // useDescriptor false takes the polling way even where descriptors exist (for tests).
  explicit ProcessWatch(pid_t pid, bool useDescriptor = true);
  ~ProcessWatch();
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // Returns once the process has ended (at once when it had ended before it was opened).
  void WaitForExit();

 private:
  bool Running() const;

  pid_t pid_;
  int pidfd_ = -1;
  bool gone_ = false;
  unsigned long long startTime_ = 0;
};

}  // namespace vz::platform

/*
 * Starts programs with posix_spawn and waits for processes. Spawn builds the argument list from
 * the program path and the parameters. For a detached start it adds a new session and /dev/null as
 * standard input, output and error. Where glibc allows, it also closes every descriptor from 3
 * upward in the child. StartDetached reaps its child on a background thread, while RunAndWait
 * blocks until the child ends. ProcessWatch pins one process, through a pidfd when the kernel
 * offers one. Otherwise it records the process's start time from /proc and polls every 100 ms,
 * treating a changed start time or a zombie state as ended.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Processes.h"

extern char** environ;

namespace vz::platform {
namespace {

// argv[0] is the program path itself. The pointers point into `program` and `params`, so the
// result is valid only while both live, as they do throughout Spawn.
std::vector<char*> Argv(const std::filesystem::path& program,
                        const std::vector<std::string>& params) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& p : params) {
    argv.push_back(const_cast<char*>(p.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

int Spawn(pid_t& pid, const std::filesystem::path& program, const std::vector<std::string>& params,
          const std::filesystem::path& workingDir, bool detached) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  int err = 0;
  if (!workingDir.empty()) {
    // The change of directory is done in the child before exec; our own working directory is never
    // touched.
    err = posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
  if (err == 0) {
    // Without this action only descriptors opened with O_CLOEXEC are kept from the child.
    err = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
#endif
  if (err == 0 && detached) {
    // A new session puts the program outside our process group, so signals from our terminal do
    // not reach it.
    err = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  }
  // A detached program must not hold our standard streams: whoever reads our output through a
  // pipe (a cron job, "$(...)") would wait for it to end as well.
  for (int fd = 0; detached && err == 0 && fd <= 2; ++fd) {
    err = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                           0);
  }
  if (err == 0) {
    std::vector<char*> argv = Argv(program, params);
    // posix_spawn does no PATH search, so `program` must be a path; failure comes back as an errno
    // value, not -1 with errno set.
    err = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return err;
}

// Field 22 of /proc/<pid>/stat (start time) and field 3 (state); false when there is no such
// process.
bool ReadProcStat(pid_t pid, unsigned long long& startTime, char& state) {
  // A missing process gives an empty text, no ")" and thus false.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in field 2 may hold blanks and parentheses: start after its last ")".
  size_t close = text.rfind(')');
  if (close == std::string::npos) {
    return false;
  }
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  // After the last ")" comes field 3 (the state); the loop skips fields 4 to 21, so the next read
  // is field 22.
  fields >> state;
  for (int i = 4; i < 22 && fields >> field; ++i) {
  }
  return static_cast<bool>(fields >> startTime);
}

}  // namespace

int StartDetached(const std::filesystem::path& program, const std::vector<std::string>& params,
                  const std::filesystem::path& workingDir) {
  pid_t pid = 0;
  const int err = Spawn(pid, program, params, workingDir, true);
  if (err == 0) {
    // Nobody waits for a detached program: reap it when it ends so it does not linger as a
    // zombie for as long as this process lives.
    std::thread([pid] {
      // Retried on EINTR; the status is discarded.
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return err;
}

int RunAndWait(const std::filesystem::path& program, const std::vector<std::string>& params,
               int* exitStatus) {
  pid_t pid = 0;
  int err = Spawn(pid, program, params, {}, false);
  if (err != 0) {
    return err;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The status is the raw wait status (decode with WIFEXITED and similar); the return value only
  // says whether the start succeeded.
  if (exitStatus) {
    *exitStatus = status;
  }
  return 0;
}

bool IsOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::istringstream list(dirs);
  std::string dir;
  // Empty PATH entries are skipped.
  while (std::getline(list, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

ProcessWatch::ProcessWatch(pid_t pid, bool useDescriptor) : pid_(pid) {
  // A pid of 0 or less names process groups for kill, so it is treated as already ended.
  if (pid <= 0) {
    gone_ = true;
    return;
  }
#ifdef SYS_pidfd_open
  if (useDescriptor) {
    // The descriptor refers to this exact process, so a later reuse of the pid cannot be mistaken
    // for it.
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
      pidfd_ = static_cast<int>(fd);
      return;
    }
    // ESRCH means the process is already gone; any other failure falls through to the polling way.
    if (errno == ESRCH) {
      gone_ = true;
      return;
    }
  }
#else
  (void)useDescriptor;
#endif
  char state = 0;
  // The start time recorded here is what Running compares against; a zombie already counts as
  // ended.
  if ((::kill(pid, 0) != 0 && errno == ESRCH) || !ReadProcStat(pid, startTime_, state) ||
      state == 'Z') {
    gone_ = true;
  }
}

ProcessWatch::~ProcessWatch() {
  if (pidfd_ >= 0) {
    ::close(pidfd_);
  }
}

bool ProcessWatch::Running() const {
  if (::kill(pid_, 0) != 0 && errno == ESRCH) {
    return false;
  }
  unsigned long long start = 0;
  char state = 0;
  // A different start time means the pid now belongs to another process.
  return ReadProcStat(pid_, start, state) && start == startTime_ && state != 'Z';
}

void ProcessWatch::WaitForExit() {
  if (gone_) {
    return;
  }
  if (pidfd_ >= 0) {
    pollfd p{pidfd_, POLLIN, 0};
    // The descriptor becomes readable when the process ends; a timeout of -1 waits without limit.
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
  } else {
    while (Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // Later calls then return at once.
  gone_ = true;
}

}  // namespace vz::platform

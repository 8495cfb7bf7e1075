#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "platform/Isolation.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VZ_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VZ_SANITIZED 1
#endif
#ifdef VZ_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace vz::platform {
namespace {

#ifndef VZ_SANITIZED
// Size of the process's address space now, from /proc/self/statm (pages), or 0.
size_t AddressSpaceBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) {
    return 0;
  }
  unsigned long pages = 0;
  int got = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  return got == 1 ? pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}
#endif

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

[[noreturn]] void RunChild(int fd, const std::function<std::string()>& work,
                           const IsolationLimits& limits) {
#ifdef VZ_SANITIZED
  // A fault the sanitizers catch here belongs to the isolated work; the parent reports it.
  __sanitizer_set_death_callback(nullptr);
  if (int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC); quiet >= 0) {
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(quiet)));
  }
#endif
  rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
  rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 1)};
  setrlimit(RLIMIT_CPU, &cpu);
#ifndef VZ_SANITIZED
  // The sanitizers reserve terabytes of address space up front; a limit would starve them.
  if (size_t now = AddressSpaceBytes(); now > 0) {
    rlimit memory{static_cast<rlim_t>(now + limits.memoryBytes),
                  static_cast<rlim_t>(now + limits.memoryBytes)};
    setrlimit(RLIMIT_AS, &memory);
  }
#endif
#if defined(__GLIBC__) && !defined(VZ_SANITIZED)
  // The program's freed heap pages are shared with this process until written; the work would
  // reuse them and have each copied. Handed back, they come again as fresh zeroed pages, which
  // are cheaper (FreeXL reading a payroll .xls here takes a quarter less time).
  malloc_trim(0);
#endif
  int status = 0;
  try {
    std::string output = work();
    status = WriteAll(fd, output.data(), output.size()) ? 0 : 2;
  } catch (...) {
    status = 3;
  }
  ::close(fd);
  ::_exit(status);  // no exit handlers, no flushing of the parent's buffers
}

}  // namespace

IsolatedResult RunIsolated(const std::function<std::string()>& work, const IsolationLimits& limits,
                           std::string& output) {
  output.clear();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return IsolatedResult::Failed;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return IsolatedResult::Failed;
  }
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(fds[1], work, limits);
  }
  ::close(fds[1]);
  // A larger pipe lets the child hand over a big result in fewer turns (the kernel may refuse;
  // the default then serves).
  ::fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(limits.wallSeconds);
  bool ok = true;
  constexpr size_t kChunk = size_t{1} << 20;
  size_t got = 0;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      ok = false;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0) {
      ok = false;
      break;
    }
    // Read straight into the result: no copy through a buffer of our own.
    if (output.size() - got < kChunk / 4) {
      output.resize(std::min(std::max(got + kChunk, output.size() * 2), limits.outputBytes + 1));
    }
    ssize_t n = ::read(fds[0], output.data() + got, output.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
    if (got > limits.outputBytes) {
      ok = false;
      break;
    }
  }
  ::close(fds[0]);
  output.resize(got);
  if (!ok) {
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    output.clear();
    return IsolatedResult::Failed;
  }
  return IsolatedResult::Ok;
}

}  // namespace vz::platform

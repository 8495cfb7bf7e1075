#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/DetachedProcess.h"

namespace vz::platform {
namespace {

// The file that execv would run for `program`: itself when it has a "/", else the first
// executable of that name on PATH. Resolved before forking, where allocating is safe.
std::string ResolveProgram(const std::string& program, int& err) {
  err = 0;
  if (program.empty()) {
    err = ENOENT;
    return {};
  }
  if (program.find('/') != std::string::npos)
    return program;
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/bin:/bin";
  err = ENOENT;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos)
      end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (::access(candidate.c_str(), F_OK) == 0)
      err = EACCES;
    start = end + 1;
  }
  return {};
}

}  // namespace

int StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  int err = 0;
  const std::string file = ResolveProgram(program.string(), err);
  if (err != 0)
    return err;
  std::vector<std::string> args;
  args.push_back(program.string());
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through the pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
    return errno;
  const pid_t middle = ::fork();
  if (middle < 0) {
    err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return err;
  }
  if (middle == 0) {
    // The middle child starts the program and ends at once, so the program is adopted by init
    // and never becomes a zombie of ours.
    ::close(report[0]);
    ::setsid();
    const pid_t child = ::fork();
    if (child == 0) {
      ::execv(file.c_str(), argv.data());
      int execErr = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &execErr, sizeof execErr);
      ::_exit(127);
    }
    if (child < 0) {
      int forkErr = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &forkErr, sizeof forkErr);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int childErr = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  return n == static_cast<ssize_t>(sizeof childErr) ? childErr : 0;
}

}  // namespace vz::platform

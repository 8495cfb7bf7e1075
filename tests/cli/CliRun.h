#pragma once

// Runs the staged command-line companion as a child process and captures what it wrote and how
// it ended.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vz::test {

struct CliResult {
  std::string Out;
  std::string Err;
  int Status = -1;  // the exit status; 128 + signal number when a signal ended it
};

inline std::filesystem::path CliExecutable() {
  return std::filesystem::path(VZ_STAGE_DIR) / "vavodozidirarer-cli";
}

// program run with args (without the program name); cwd empty: the test's own working
// directory.
inline CliResult RunProgram(const std::filesystem::path& programPath,
                            const std::vector<std::string>& args,
                            const std::filesystem::path& cwd = {}) {
  CliResult result;
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    return result;
  }
  const std::string program = programPath.string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  const std::string dir = cwd.string();

  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.Out, &result.Err};
  int open = 2;
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[4096];
        ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<size_t>(n));
        } else {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        }
      }
    }
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return result;
}

// The companion run with args (without the program name); cwd empty: the test's own working
// directory.
inline CliResult RunCli(const std::vector<std::string>& args,
                        const std::filesystem::path& cwd = {}) {
  return RunProgram(CliExecutable(), args, cwd);
}

}  // namespace vz::test

#include "platform/Processes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/TestSupport.h"

namespace vz::platform {
namespace {

// A child that writes marker after a pause and exits; it is not reaped before the wait, so the
// wait must see a process that has ended but is still listed.
pid_t StartChild(const std::filesystem::path& marker) {
  pid_t pid = fork();
  if (pid == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream(marker) << "done";
    _exit(0);
  }
  return pid;
}

TEST(ProcessWatch, WaitsUntilTheProcessHasEndedByDescriptorAndByPolling) {
  test::ScratchDir dir;
  for (bool descriptor : {true, false}) {
    const auto marker = dir / (descriptor ? "by-descriptor" : "by-polling");
    const pid_t pid = StartChild(marker);
    ProcessWatch watch(pid, descriptor);
    watch.WaitForExit();
    EXPECT_TRUE(std::filesystem::exists(marker)) << (descriptor ? "descriptor" : "polling");
    waitpid(pid, nullptr, 0);
    // Ended before it was opened: no wait at all.
    ProcessWatch ended(pid, descriptor);
    ended.WaitForExit();
  }
}

TEST(Processes, RunAndWaitAndDetachedStartsTakeParametersAsTheyAre) {
  test::ScratchDir dir;
  const auto out = dir / "out file";
  int status = -1;
  ASSERT_EQ(
      RunAndWait("/bin/sh",
                 {"-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), "a b", "$HOME", "\"q\""},
                 &status),
      0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFileBytes(out), "a b|$HOME|\"q\"|");
  EXPECT_EQ(RunAndWait(dir / "no such program", {}), ENOENT);

  // The detached program does not hold our standard streams.
  ASSERT_EQ(StartDetached("/bin/sh",
                          {"-c",
                           "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); "
                           "pwd > w.tmp && echo \"$fds\" >> w.tmp && mv w.tmp where.txt"},
                          dir.path()),
            0);
  for (int i = 0; i < 300 && !std::filesystem::exists(dir / "where.txt"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(ReadFileBytes(dir / "where.txt"),
            dir.path().string() + "\n/dev/null\n/dev/null\n/dev/null\n");
}

}  // namespace
}  // namespace vz::platform

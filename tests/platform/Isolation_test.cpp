/*
 * Checks that RunIsolated hands back only the work's returned string, leaving the caller's
 * variables untouched. It reports Failed and an empty output when the work throws, aborts, is
 * killed, exceeds its CPU or wall-clock limit, or returns more than the output limit.
 */
#include "platform/Isolation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace vz::platform {
namespace {

TEST(Isolation, ReturnsTheWorksResultAndNothingElse) {
  int changed = 0;
  std::string output = "old";
  EXPECT_EQ(RunIsolated(
                [&] {
                  changed = 1;  // only in the child's copy
                  // 200003 bytes check that a large result arrives whole; the trailing "end" shows
                  // nothing was cut off.
                  return std::string(200000, 'x') + "end";
                },
                {}, output),
            IsolatedResult::Ok);
  EXPECT_EQ(output.size(), 200003u);
  EXPECT_EQ(output.substr(output.size() - 3), "end");
  EXPECT_EQ(changed, 0);
}

TEST(Isolation, AFaultInTheWorkIsAFailure) {
  IsolationLimits quick;
  quick.cpuSeconds = 1;
  quick.wallSeconds = 2;
  const std::pair<const char*, std::function<std::string()>> cases[] = {
      {"throws", []() -> std::string { throw std::runtime_error("x"); }},
      {"aborts", []() -> std::string { std::abort(); }},
      {"killed",
       []() -> std::string {
         std::raise(SIGKILL);
         return "";
       }},
      {"spins",
       []() -> std::string {
         // volatile keeps the loop from being optimized away, so only the one-second CPU limit can
         // stop it.
         volatile unsigned long spins = 0;
         while (true) {
           spins = spins + 1;
         }
       }},
      {"sleeps",
       []() -> std::string {
         ::sleep(30);
         // Sleeping uses no CPU, so here only the two-second wall-clock limit ends the work.
         return "late";
       }},
  };
  for (const auto& [name, work] : cases) {
    std::string output = "old";
    EXPECT_EQ(RunIsolated(work, quick, output), IsolatedResult::Failed) << name;
    EXPECT_EQ(output, "") << name;
  }
  IsolationLimits small;
  // A 5000-byte result exceeds the 1000-byte limit, so the run fails.
  small.outputBytes = 1000;
  std::string output;
  EXPECT_EQ(RunIsolated([] { return std::string(5000, 'x'); }, small, output),
            IsolatedResult::Failed);
}

}  // namespace
}  // namespace vz::platform

#include "cli/SalaryCommands.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Config.h"
#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Files.h"
#include "salary/Data.h"
#include "salary/SalaryInput.h"
#include "salary/Sheet.h"

namespace vz::cli {
namespace {

// A salary command reads one input into some tens of megabytes of small blocks and ends. The
// memory is taken from the system in one large step that the kernel may back with huge pages
// (a fault per 2 MB instead of per 4 KB), and is not handed back before the end.
void PrepareMemory() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  constexpr size_t kStep = size_t{64} << 20;
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, static_cast<int>(kStep));
  auto* const before = static_cast<char*>(sbrk(0));
  void* volatile grow = std::malloc(256 * 1024);  // more than the heap has free: it grows
  auto* const after = static_cast<char*>(sbrk(0));
  std::free(grow);
  const uintptr_t from = (reinterpret_cast<uintptr_t>(before) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(after) & ~(kHuge - 1);
  if (to > from) {
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
#endif
}

// Check, then (for a build) save, in the order of the salary editor's commands: the summary is
// made before anything is written, so a total that cannot be made writes no file.
int RunSalary(const TCliEnv& env, const std::filesystem::path& input, bool build,
              const std::filesystem::path& output, bool force, bool all = false) {
  if (build && !output.empty()) {
    // The payment file would replace the very rows it is made of: refused before anything is
    // read, whatever path names the input.
    bool same = false;
    if (int err = platform::IsSameFile(input, output, same)) {
      RaiseCannotOpen(output, err);
    }
    if (same) {
      throw Error("Cannot create file \"" + PathToGbk(output) +
                  "\". It is the input file; the payment file needs a name of its own");
    }
  }
  PrepareMemory();
  TConfig layout;
  layout.LoadFieldLayout(env.DataDir / ConfigFileName);
  std::vector<std::string> lines = ReadSalaryInput(input, layout);

  TSalarySheet sheet(layout);
  sheet.LoadLines(lines);
  if (all) {
    std::vector<TCellFault> faults = sheet.CheckAll();
    for (const TCellFault& fault : faults) {
      env.Out.Line(fault.Message);
    }
    if (!faults.empty()) {
      return ExitCheckFailed;
    }
  }
  TCheckResult check = sheet.CheckData();
  if (!check.Ok) {
    env.Out.Line(check.Message);
    return ExitCheckFailed;
  }
  std::string summary = sheet.SummaryText();
  if (!build) {
    env.Out.Line(summary);
    return ExitOk;
  }
  // The default name changes once a second: two builds in the same second must not leave only
  // the second payment file, so an existing file is replaced only when asked to.
  std::filesystem::path target = output.empty() ? GbkToPath(DefaultSalaryFileName()) : output;
  WriteSalaryFile(target, sheet.BuildLines(), !output.empty() || force);
  env.Out.Line(summary);
  env.Out.PathLine(target);
  return ExitOk;
}

}  // namespace

int SalaryCheck(const TCliEnv& env, const std::filesystem::path& input, bool all) {
  return RunSalary(env, input, false, {}, false, all);
}

int SalaryBuild(const TCliEnv& env, const std::filesystem::path& input,
                const std::filesystem::path& output, bool force) {
  return RunSalary(env, input, true, output, force);
}

}  // namespace vz::cli

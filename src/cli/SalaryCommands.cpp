#include "cli/SalaryCommands.h"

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

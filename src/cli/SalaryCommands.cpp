#include "cli/SalaryCommands.h"

#include <string>
#include <vector>

#include "common/Config.h"
#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "salary/Data.h"
#include "salary/SalaryInput.h"
#include "salary/Sheet.h"

namespace vz::cli {
namespace {

// Check, then (for a build) save, in the order of the salary editor's commands: the summary is
// made before anything is written, so a total that cannot be made writes no file.
int RunSalary(const TCliEnv& env, const std::filesystem::path& input, bool build,
              const std::filesystem::path& output, bool all = false) {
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
  std::filesystem::path target = output.empty() ? GbkToPath(DefaultSalaryFileName()) : output;
  WriteSalaryFile(target, sheet.BuildLines());
  env.Out.Line(summary);
  env.Out.PathLine(target);
  return ExitOk;
}

}  // namespace

int SalaryCheck(const TCliEnv& env, const std::filesystem::path& input, bool all) {
  return RunSalary(env, input, false, {}, all);
}

int SalaryBuild(const TCliEnv& env, const std::filesystem::path& input,
                const std::filesystem::path& output) {
  return RunSalary(env, input, true, output);
}

}  // namespace vz::cli

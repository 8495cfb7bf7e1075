#include "cli/UpdateCommands.h"

#include <string>

#include "common/Gbk.h"
#include "update/FileList.h"
#include "update/LocalPaths.h"
#include "update/Profile.h"
#include "update/UpdateChecks.h"
#include "update/UrlNames.h"

namespace vz::cli {

int UpdateCheck(const TCliEnv& env, const std::filesystem::path& controlFile, bool statusLines) {
  const TProfile profile = TProfile::Load(controlFile);

  TUpdateCheckSettings settings;
  settings.Prefixes = StandardPrefixes(env.DataDir);
  if (statusLines) {
    settings.Status = [&env](int number, const std::string& param) {
      env.Out.Error("status\t" + std::to_string(number) + "\t" + StatusText(number, param));
    };
  }

  const TUpdateCheck check = CheckForUpdate(profile, settings);
  TFileList files;
  GetFileList(profile, settings.Prefixes, files, settings.Status);
  CheckFileList(files, settings);

  std::string current;
  std::string next;
  if (check.NewVersionText || check.CurrentVersionText) {
    current = check.CurrentVersionText.value_or("");
    next = check.NewVersionText.value_or("");
  } else if (check.LocalDate && check.ServerDate) {
    current = FormatDateTimeIso(*check.LocalDate);
    next = FormatDateTimeIso(*check.ServerDate);
  }
  env.Out.Fields({"update", UpdateCheckResultName(check.Result)});
  env.Out.Fields({"current", current});
  env.Out.Fields({"new", next});
  env.Out.Fields({"description", check.UpdateDescription});
  for (const TFileDescription& file : files.Items) {
    const std::string name = FileNameFromURL(file.URL);
    const std::string target = file.TargetDir.empty()
                                   ? std::string()
                                   : PathToGbk(ControlPathToLocal(file.TargetDir + name));
    std::string flags = std::string(file.Mandatory ? "M" : "") + (file.Hidden ? "H" : "");
    env.Out.Fields({"file", name, target, file.Description, flags.empty() ? "-" : flags});
  }
  return check.Result == UpdateCheckResult::ucNoUpdate ? ExitCheckFailed : ExitOk;
}

}  // namespace vz::cli

/*
 * Sets the one update engine to fixed values: agent, date and time formats with their separators,
 * log file name, signature text, temporary directory ".", and prompting before every download. Its
 * directory prefixes and signature requirement are then derived from appDir.
 */
#include "update/UpdateEngineSetup.h"

#include "common/ConstValues.h"
#include "common/UpdateSettings.h"

namespace vz {

void SetupMainUpdateEngine(TUpdateEngine& engine, const std::filesystem::path& appDir) {
  engine.Agent = "TUpdateEngine";
  engine.DateFormat = "dd/mm/yyyy";
  engine.DateSeparator = '/';
  engine.LogFileName = "UPDATE.LOG";
  engine.PostUpdateInfo.Enabled = false;
  engine.Signature = "UpdateEngine";
  engine.TempDirectory = ".";
  engine.TimeFormat = "hh:nn";
  engine.TimeSeparator = ':';
  engine.UpdateUpdate = TUpdateUpdate::dpPromptAll;
  engine.Prefixes = StandardPrefixes(appDir);
  engine.RequireSignature = ReadRequireSignature(appDir / UpdateFileName);
}

}  // namespace vz

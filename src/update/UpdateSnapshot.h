#pragma once

// A copy of the files a run of DownloadFiles may replace, so that a run that fails part way
// leaves every target file as it was instead of a mix of old and new files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vz {

class TUpdateEngine;

class TUpdateSnapshot {
 public:
  // Reads every existing target of the engine's file entries (TargetDir + the name of the
  // download, found as DownloadFiles finds it; not the program's own components, which wait for
  // the updater). Raises vz::Error when a target cannot be read: an update that could not be
  // undone is not started. The data files are small: the copies are kept in memory.
  explicit TUpdateSnapshot(const TUpdateEngine& engine);
  TUpdateSnapshot(const TUpdateSnapshot&) = delete;
  TUpdateSnapshot& operator=(const TUpdateSnapshot&) = delete;

  // Puts every target back as it was: the copied files in place again, files that were not there
  // before removed. Returns the number of targets that could not be put back.
  int Restore();

 private:
  struct Target {
    std::filesystem::path directory;
    std::filesystem::path name;
    std::optional<std::string> bytes;  // none: there was no file
    std::filesystem::perms perms = std::filesystem::perms::none;
  };
  std::vector<Target> targets_;
};

}  // namespace vz

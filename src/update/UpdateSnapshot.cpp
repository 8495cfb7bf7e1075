/*
 * Copies the engine's target files into memory when constructed and puts them back when Restore is
 * called. The constructor walks the engine's file entries, skipping program components and
 * downloads that stay in the temporary directory. For each remaining entry it records the
 * directory and name, plus the bytes and permissions when a regular file is there. Restore
 * resolves each path again and either writes the saved bytes back through a staged file or removes
 * a file that had not existed.
 */
#include "update/UpdateSnapshot.h"

#include <system_error>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Files.h"
#include "platform/MoveIntoPlace.h"
#include "update/LocalPaths.h"
#include "update/UpdateEngine.h"
#include "update/UrlNames.h"

namespace vz {

namespace fs = std::filesystem;

namespace {

// Writes bytes beside the target and puts them in its place in one step.
int PutBack(const fs::path& target, const std::string& bytes, fs::perms perms) {
  fs::path staged;
  int fd = -1;
  // The staged file is created in the target's own directory; on any later failure it is removed
  // below, so no staged copy is left behind.
  if (int err = platform::CreateUniqueFile(target.parent_path(), ".restore-", staged, fd)) {
    return err;
  }
  int err = platform::WriteToFile(fd, bytes.data(), bytes.size());
  if (err != 0) {
    platform::CloseFile(fd);
  } else {
    err = platform::SyncAndClose(fd);
  }
  if (err == 0) {
    std::error_code ignored;
    // A failure to set permissions is ignored; the file is moved in with whatever bits it was
    // created with.
    fs::permissions(staged, perms, ignored);
    err = platform::MoveIntoPlace(staged, target);
  }
  if (err != 0) {
    platform::RemoveFile(staged);
  }
  return err;
}

}  // namespace

TUpdateSnapshot::TUpdateSnapshot(const TUpdateEngine& engine) {
  for (const TFileDescription& entry : engine.Files.Items) {
    const std::string name = FileNameFromURL(entry.URL);
    // What DownloadFiles leaves where it was downloaded is not the snapshot's.
    if (name.empty() || engine.IsAppComponent(name) || TUpdateEngine::StaysInTempDir(entry, name)) {
      continue;
    }
    Target target{ControlPathToLocal(entry.TargetDir), GbkToPath(name), std::nullopt};
    // The same resolution runs again in Restore, so both look at the same file.
    const fs::path existing = ResolveLetterCase(target.directory / target.name);
    std::error_code error;
    if (fs::is_regular_file(existing, error)) {
      std::string bytes;
      if (int err = platform::ReadWholeFile(existing, bytes)) {
        RaiseCannotOpen(existing, err);
      }
      target.bytes = std::move(bytes);
      target.perms = fs::status(existing, error).permissions();
    }
    targets_.push_back(std::move(target));
  }
}

int TUpdateSnapshot::Restore() {
  int failures = 0;
  for (const Target& target : targets_) {
    const fs::path now = ResolveLetterCase(target.directory / target.name);
    std::error_code error;
    if (target.bytes) {
      // A failed target is counted and the loop goes on, so every target is attempted; three
      // targets with one failing return 1.
      failures += PutBack(now, *target.bytes, target.perms) != 0 ? 1 : 0;
    } else if (fs::is_regular_file(now, error)) {
      failures += platform::RemoveFile(now) != 0 ? 1 : 0;
    }
  }
  return failures;
}

}  // namespace vz

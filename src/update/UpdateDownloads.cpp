// DownloadFiles: every file entry fetched into the temporary directory and put in place.

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "common/Gbk.h"
#include "platform/MoveIntoPlace.h"
#include "update/LocalPaths.h"
#include "update/UpdateEngine.h"
#include "update/UpdateSigning.h"
#include "update/UrlNames.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

// True when the text still holds a directory prefix between braces that expansion left
// unresolved ("{PF}\App\").
bool HoldsUnexpandedPrefix(std::string_view text) {
  const std::string upper = GbkUpperAscii(text);
  for (const char* name : {"{WIN}", "{SYS}", "{APP}", "{TMP}", "{DOC}", "{PF}"}) {
    if (GbkFind(upper, name) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

int TUpdateEngine::DownloadFiles() {
  int result = 0;
  for (size_t i = 0; i < Files.Items.size(); ++i) {
    const std::string name = FileNameFromURL(Files.Items[i].URL);
    if (UpdateUpdate == TUpdateUpdate::dpPromptAll) {
      if (!Ask(std::string(FindStatusMessage(StatusPromptDownloadFile)->Text) + name)) {
        continue;
      }
    } else if (UpdateUpdate == TUpdateUpdate::dpPromptOnce) {
      if (!Ask(std::string(FindStatusMessage(StatusPromptDownloadFiles)->Text))) {
        return result;
      }
    }
    DownloadEntry(i, result);
    if (UpdateUpdate == TUpdateUpdate::dpPromptOnce) {
      UpdateUpdate = TUpdateUpdate::dpSilent;
    }
  }
  return result;
}

bool TUpdateEngine::DownloadEntry(size_t index, int& result) {
  Files.ActiveIndex = index;
  // A copy: an event handler may change the list while this entry is under way.
  const TFileDescription entry = Files.Items[index];
  std::string url = entry.URL;
  if (OnBeforeFileDownload) {
    OnBeforeFileDownload(index, entry, url);
  }
  auto fail = [&] {
    result = -1;
    Status(StatusCannotDownloadFile, url);
    appUpdate_ = false;
    return false;
  };

  // A digest that is given must be one: a typing error may not switch the check off.
  std::optional<TSha256> digest;
  if (!entry.Sha256.empty()) {
    digest = ParseSha256(entry.Sha256);
    if (!digest) {
      return fail();
    }
  }

  // A target directory must be a whole absolute path: a relative one, or one whose prefix could
  // not be expanded, would be created wherever the working directory happens to be.
  fs::path targetDir;
  if (!entry.TargetDir.empty()) {
    targetDir = ControlPathToLocal(entry.TargetDir);
    if (!targetDir.is_absolute() || HoldsUnexpandedPrefix(entry.TargetDir)) {
      return fail();
    }
    std::error_code error;
    fs::create_directories(targetDir, error);
    if (!fs::is_directory(targetDir, error)) {
      return fail();
    }
  }

  const std::string tempDir = TempDir();
  const std::string name = FileNameFromURL(url);
  // The digest is checked on the temporary file, so a file that is not the one announced never
  // replaces anything, not even a component waiting for the updater.
  std::function<bool(const std::string&)> accept;
  if (digest) {
    accept = [&digest](const std::string& tempPath) {
      const std::optional<TSha256> actual = FileSha256(tempPath);
      return actual && *actual == *digest;
    };
  }
  if (!Download(url, tempDir, std::move(accept))) {
    return fail();
  }
  // Named as the downloader names it.
  const fs::path downloaded = fs::path(tempDir) / name;

  // Files of the running program wait in the temporary directory for the updater.
  if (IsAppComponent(name)) {
    appComponentFound_ = true;
    Status(StatusApplicationComponent, name);
    return true;
  }
  if (StaysInTempDir(entry, name)) {
    return true;
  }
  // Replaces a file whose name differs only in letter case under its existing name.
  const fs::path target = ResolveLetterCase(targetDir / GbkToPath(name));
  if (platform::MoveIntoPlace(downloaded, target) != 0) {
    WriteLogLine("Unable to rename file " + downloaded.string() + " to " + target.string());
    platform::RemoveFile(downloaded);
    return fail();
  }
  return true;
}

bool TUpdateEngine::IsAppComponent(const std::string& name) const {
  return GbkFind(GbkUpperAscii(AppComponents()), GbkUpperAscii(name)) != std::string::npos;
}

bool TUpdateEngine::StaysInTempDir(const TFileDescription& entry, const std::string& name) {
  const std::string upper = GbkUpperAscii(name);
  return entry.TargetDir.empty() || upper.ends_with(".CAB") || upper.ends_with(".PAT");
}

}  // namespace vz

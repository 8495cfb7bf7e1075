/*
 * Installs one component from the source directory into the destination, choosing the handler by
 * the name's ending. A _NEW file is copied over its base name, a cabinet is extracted, a program
 * is run and an install list is followed. A patch is only logged, and anything else is expanded as
 * SZDD. Handlers find files through FindIgnoringCase and build targets through TargetPath. Each
 * failure is written to the log and ends only that component.
 */
#include "updater/InstallComponent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "common/Errors.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Processes.h"
#include "platform/StagedFile.h"
#include "update/Profile.h"
#include "update/Szdd.h"
#include "update/SzddExpand.h"
#include "updater/CabinetExtract.h"
#include "updater/SafePath.h"

namespace vz::updater {
namespace {

// Caps on what an install list can ask for: each FILE or TARGET value is cut to 128 characters,
// and COUNT to 10000 entries.
constexpr size_t MaxInfValue = 128;
constexpr long MaxInfEntries = 10000;

// The upper-cased text from the last dot on: "setup.exe" gives ".EXE". A name with no dot gives an
// empty string, which InstallComponent sends to ExpandCompressed.
std::string Extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : Upper(name.substr(dot));
}

bool MakeParent(const std::filesystem::path& target) {
  std::error_code ec;
  // The error from create_directories is not looked at. Success is judged by whether the parent is
  // a directory afterwards, so an existing one passes.
  std::filesystem::create_directories(target.parent_path(), ec);
  return std::filesystem::is_directory(target.parent_path(), ec);
}

void InstallNew(const std::string& name, const std::string& source, const std::string& destination,
                const UpdaterLog& log) {
  // The caller guarantees the name ends in the four letters _NEW: "app.dll_NEW" gives base
  // "app.dll", and the file looked up is "app.dll_new".
  const std::string base = name.substr(0, name.size() - 4);
  auto from = FindIgnoringCase(source, base + "_new");
  if (!from || !std::filesystem::is_regular_file(*from)) {
    return;  // nothing was offered under that name
  }
  const std::string what = source + base + "_NEW to " + destination + base;
  log.Write("Upd copying file : " + what);
  const std::filesystem::path target = TargetPath(destination, base);
  if (!MakeParent(target) || platform::CopyFileStaged(*from, target) != 0) {
    log.Write("Upd copy error " + what);
  }
}

void InstallCabinet(const std::string& name, const std::string& source,
                    const std::string& destination, const UpdaterLog& log) {
  log.Write("Upd cab extract " + name + " " + destination);
  auto cab = FindIgnoringCase(source, name);
  // The cabinet is deleted only when ExtractCabinet reports the whole cabinet unpacked; otherwise
  // it stays in the source.
  if (cab && ExtractCabinet(*cab, destination)) {
    ::unlink(cab->c_str());
  } else {
    log.Write("Upd cabextract failed");
  }
}

void RunProgram(const std::string& name, const std::string& source, const std::string& destination,
                const UpdaterLog& log) {
  log.Write("Upd execute " + name + " " + destination);
  auto program = FindIgnoringCase(source, name);
  if (!program || !std::filesystem::is_regular_file(*program)) {
    log.Write("Upd execute failed " + name);
    return;
  }
  // A downloaded file carries no execute permission.
  std::error_code ec;
  std::filesystem::permissions(*program, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add, ec);
  // A program that could not be run, or that ended with a non-zero status, is left in the source
  // directory.
  if (platform::RunAndWait(*program, {}) != 0) {
    log.Write("Upd execute failed " + name);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::unlink(program->c_str());
}

// A target of an install list: {APP} and {TMP} (any letter case) give the destination and the
// temporary directory; a plain relative path is taken in the destination. Others (Windows
// folders, absolute paths, "..") have no place here: nullopt.
std::optional<std::filesystem::path> InfTarget(const std::string& target,
                                               const std::string& destination) {
  std::filesystem::path base = destination;
  std::string rest = target;
  const std::string upper = Upper(target);
  // Example: "{app}\sub" upper-cases to "{APP}\SUB", leaving rest "\sub", which is stripped below
  // to "sub" and placed under the destination. Any other brace prefix, such as "{WIN}", gives
  // nullopt.
  if (upper.rfind("{APP}", 0) == 0) {
    rest = target.substr(5);
  } else if (upper.rfind("{TMP}", 0) == 0) {
    base = platform::TempDirectory();
    rest = target.substr(5);
  } else if (upper.rfind("{", 0) == 0) {
    return std::nullopt;
  }
  while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) {
    rest.erase(0, 1);
  }
  // A bare "{APP}" or "{TMP}" names the directory itself.
  if (rest.empty()) {
    return base;
  }
  if (!IsSafeRelativeName(rest)) {
    return std::nullopt;
  }
  return TargetPath(base, rest);
}

void InstallList(const std::string& name, const std::string& source, const std::string& destination,
                 const UpdaterLog& log) {
  log.Write("Upd inf file " + name);
  auto file = FindIgnoringCase(source, name);
  std::string text;
  if (!file || platform::ReadWholeFile(*file, text) != 0) {
    log.Write("Upd inf failed " + name);
    return;
  }
  const TProfile list = TProfile::Parse(std::move(text));
  auto value = [&](const std::string& key) {
    return list.ReadString("FILES", key).substr(0, MaxInfValue);
  };
  // A missing or negative COUNT runs no entries.
  const long count = std::min<long>(list.ReadInteger("FILES", "COUNT", 0), MaxInfEntries);
  for (long i = 1; i <= count; ++i) {
    const std::string entry = value("FILE" + std::to_string(i));
    const std::string target = value("TARGET" + std::to_string(i));
    log.Write("upd inf: " + entry + " " + target);
    // The entry is checked before the lookup, so a name with ".." or a drive never reaches the
    // file system.
    auto from = IsSafeRelativeName(entry) ? FindIgnoringCase(source, entry) : std::nullopt;
    auto dir = InfTarget(target, destination);
    const std::string what = source + entry + " to " + target;
    if (!from || !dir || !std::filesystem::is_regular_file(*from)) {
      log.Write("Upd copy error " + what);
      // A failed entry is logged and the list goes on with the next one.
      continue;
    }
    // The copy keeps the source file's own last name inside the target directory: entry
    // "sub\a.dll" with target "{APP}" goes to destination/a.dll.
    const std::filesystem::path to = TargetPath(*dir, from->filename().string());
    if (!MakeParent(to) || platform::CopyFileStaged(*from, to) != 0) {
      log.Write("Upd copy error " + what);
    }
  }
}

void ExpandCompressed(const std::string& name, const std::string& source,
                      const std::string& destination, const UpdaterLog& log) {
  log.Write("Upd lzexpand " + name + " " + destination);
  auto file = FindIgnoringCase(source, name);
  std::string head;
  if (file) {
    platform::ReadWholeFile(*file, head);
  }
  auto header = ParseSzddHeader(head);
  if (!header) {
    // Not what it claims to be: nothing in the destination is created or truncated from it.
    log.Write("Upd lzexpand failed " + name);
    return;
  }
  const std::string expanded = SzddExpandedName(file->filename().string(), header->missingChar);
  log.Write("Upd lzexpand dest. filename " + expanded);
  // The expanded name takes a character from the file's header, so it is checked again. With no
  // separator, no colon, and not "." or "..", it stays a single entry in the destination.
  if (expanded.find_first_of("/\\:") != std::string::npos || expanded == "." || expanded == "..") {
    log.Write("Upd lzexpand failed " + name);
    return;
  }
  try {
    const std::filesystem::path target = TargetPath(destination, expanded);
    ExpandSzddFile(*file, target);
  } catch (const Error&) {
    log.Write("Upd lzexpand failed " + name);
  }
}

}  // namespace

void InstallComponent(const std::string& name, const std::string& source,
                      const std::string& destination, const UpdaterLog& log) {
  // The name is checked once here, before any handler builds a path from it.
  if (!IsSafeRelativeName(name)) {
    log.Write("Upd invalid component name " + name);
    return;
  }
  const std::string upper = Upper(name);
  const size_t firstNew = upper.find("_NEW");
  // Only a name whose first "_NEW" is its end counts. "x.dll_new" qualifies, while "a_NEW_NEW"
  // finds "_NEW" at 1 and falls through to the extension checks.
  if (firstNew != std::string::npos && firstNew + 4 == upper.size()) {
    InstallNew(name, source, destination, log);
    return;
  }
  const std::string ext = Extension(name);
  if (ext == ".CAB") {
    InstallCabinet(name, source, destination, log);
  } else if (ext == ".EXE") {
    RunProgram(name, source, destination, log);
  } else if (ext == ".INF") {
    InstallList(name, source, destination, log);
  } else if (ext == ".PAT") {
    log.Write("Upd patch not applied " + name);
  } else {
    ExpandCompressed(name, source, destination, log);
  }
}

}  // namespace vz::updater

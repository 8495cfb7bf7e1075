/*
 * Picks the data directory. It is the executable's directory when that is writable; otherwise it
 * is a private per-user directory, created on demand and seeded with the shipped data files it
 * lacks.
 */
#include "common/DataDir.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/CopyIfMissing.h"

namespace vz {

namespace fs = std::filesystem;

std::span<const char* const> ShippedDataFileNames() {
  static constexpr std::array<const char*, 9> names = {
      ProvinceFileName, CityFileName,         BankTypeFileName, BankCodeFileName, RemarkFileName,
      ConfigFileName,   PayeeAccountFileName, HelpFileName,     UpdateFileName};
  return names;
}

namespace {

[[noreturn]] void RaiseCannotCreateDirectory(const fs::path& dir, int errnoValue) {
  throw Error("Cannot create directory \"" + PathToGbk(dir) + "\". " + SystemReason(errnoValue));
}

void CreateDataDir(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) {
    return;
  }
  // Parents are made first with their errors ignored, because mkdir below reports any failure.
  if (fs::path parent = dir.parent_path(); !parent.empty()) {
    fs::create_directories(parent, ec);
  }
  // The payee list is the user's own business: the directory is private.
  if (::mkdir(dir.c_str(), 0700) != 0 && !(errno == EEXIST && fs::is_directory(dir, ec))) {
    RaiseCannotCreateDirectory(dir, errno);
  }
}

}  // namespace

fs::path ChooseDataDir(const fs::path& exeDir, bool exeDirWritable, const fs::path& userDataHome) {
  if (exeDirWritable) {
    return exeDir;
  }
  const fs::path dir = userDataHome / UserDataFolderName;
  CreateDataDir(dir);
  for (const char* name : ShippedDataFileNames()) {
    std::error_code ec;
    const fs::path shipped = exeDir / name;
    // A shipped name that is absent or is not a regular file is skipped.
    if (!fs::is_regular_file(shipped, ec)) {
      continue;
    }
    if (int error = platform::CopyFileIfMissing(shipped, dir / name); error != 0) {
      RaiseCannotCreate(dir / name, error);
    }
  }
  return dir;
}

}  // namespace vz

#include "common/UtilLib.h"

#include <ctime>

#include "common/DataDir.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Files.h"
#include "platform/Platform.h"

namespace vz {

DateTime Now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::filesystem::path GetAppDir() {
  // Decided once a run: the directory is made and seeded by the first caller, and every later
  // caller must see the same one. A failure is not kept, so the next call tries again.
  static const std::filesystem::path dir = [] {
    const std::filesystem::path exeDir = GetProgramDir();
    return ChooseDataDir(exeDir, platform::IsWritableDirectory(exeDir),
                         platform::UserDataDirectory());
  }();
  return dir;
}

std::filesystem::path GetProgramDir() {
  return platform::ExecutablePath().parent_path();
}

void EnsureFile(const std::filesystem::path& path, bool create) {
  if (!create) {
    return;
  }
  // The real reason, not the "No such file" of the read that would follow.
  if (int err = platform::CreateEmptyFileIfMissing(path)) {
    RaiseCannotCreate(path, err);
  }
}

std::string DateDigits(const DateTime& value) {
  return std::to_string(value.year) + std::to_string(value.month) + std::to_string(value.day);
}

std::string TimeDigits(const DateTime& value) {
  return std::to_string(value.hour) + std::to_string(value.minute) + std::to_string(value.second);
}

void StrToStrings(std::string_view text, std::string_view separator,
                  std::vector<std::string>& target, bool keepEmpty) {
  target.clear();
  if (separator.empty()) {
    if (!text.empty()) {
      target.emplace_back(text);
    }
    return;
  }
  size_t pos = 0;  // always a character boundary: pieces end where a separator starts
  while (true) {
    size_t found = GbkFindFromBoundary(text, separator, pos);
    if (found == std::string_view::npos) {
      break;
    }
    if (keepEmpty || found > pos) {
      target.emplace_back(text.substr(pos, found - pos));
    }
    pos = found + separator.size();
  }
  if (pos < text.size()) {
    target.emplace_back(text.substr(pos));
  }
}

}  // namespace vz

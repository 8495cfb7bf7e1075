#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Platform.h"

extern char** environ;

namespace vz::platform {

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

std::filesystem::path TempDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return (tmp && *tmp) ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
}

namespace {

std::filesystem::path HomeDirectory() {
  const char* home = std::getenv("HOME");
  return (home && *home) ? std::filesystem::path(home) : std::filesystem::path("/");
}

// XDG_DOCUMENTS_DIR from the environment or from ~/.config/user-dirs.dirs.
std::string XdgDocumentsSetting() {
  if (const char* dir = std::getenv("XDG_DOCUMENTS_DIR"); dir && *dir) {
    return dir;
  }
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path config = (configHome && *configHome)
                                     ? std::filesystem::path(configHome)
                                     : HomeDirectory() / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) {
      continue;
    }
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) {
      value = HomeDirectory().string() + value.substr(5);
    }
    return value;
  }
  return {};
}

}  // namespace

std::filesystem::path DocumentsDirectory() {
  std::error_code ec;
  std::string setting = XdgDocumentsSetting();
  if (!setting.empty() && std::filesystem::is_directory(setting, ec)) {
    return setting;
  }
  auto documents = HomeDirectory() / "Documents";
  if (std::filesystem::is_directory(documents, ec)) {
    return documents;
  }
  return HomeDirectory();
}

bool OpenWithDesktop(const std::string& addressOrPath) {
  const char* argv[] = {"xdg-open", addressOrPath.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv),
                   environ) != 0) {
    return false;
  }
  // xdg-open returns once it has handed the address to the desktop; waiting reaps it.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vz::platform

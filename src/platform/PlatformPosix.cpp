#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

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
  if (const char* home = std::getenv("HOME"); home && *home) {
    return home;
  }
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir) {
    return user->pw_dir;
  }
  return "/";
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs line (XDG_DOCUMENTS_DIR="$HOME/Docs" or an
// absolute path in quotes, blanks allowed around the name and "="); empty for any other line.
std::string DocumentsSettingOfLine(std::string_view line) {
  auto skipBlanks = [&] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      line.remove_prefix(1);
    }
  };
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  skipBlanks();
  constexpr std::string_view name = "XDG_DOCUMENTS_DIR";
  if (line.substr(0, name.size()) != name) {
    return {};
  }
  line.remove_prefix(name.size());
  skipBlanks();
  if (line.empty() || line.front() != '=') {
    return {};
  }
  line.remove_prefix(1);
  skipBlanks();
  size_t close = line.rfind('"');
  if (line.empty() || line.front() != '"' || close == 0) {
    return {};
  }
  std::string value(line.substr(1, close - 1));
  if (value.rfind("$HOME", 0) == 0) {
    std::string rest = value.substr(5);
    return rest.empty() || rest == "/" ? HomeDirectory().string()
                                       : (HomeDirectory() / rest.substr(rest[0] == '/')).string();
  }
  return value;
}

// XDG_DOCUMENTS_DIR from the environment, else from user-dirs.dirs. Only an absolute path counts:
// nothing may depend on the working directory.
std::string XdgDocumentsSetting() {
  if (const char* dir = std::getenv("XDG_DOCUMENTS_DIR"); dir && *dir == '/') {
    return dir;
  }
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path config = (configHome && *configHome == '/')
                                     ? std::filesystem::path(configHome)
                                     : HomeDirectory() / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  std::string setting;
  while (std::getline(in, line)) {
    // The file is shell syntax: a later assignment overrides an earlier one.
    if (std::string value = DocumentsSettingOfLine(line); !value.empty() && value.front() == '/') {
      setting = value;
    }
  }
  return setting;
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

std::filesystem::path UserDataDirectory() {
  // Only an absolute setting counts, as the base directory rules say; nothing may depend on the
  // working directory.
  if (const char* dir = std::getenv("XDG_DATA_HOME"); dir && *dir == '/') {
    return dir;
  }
  return HomeDirectory() / ".local" / "share";
}

bool IsWritableDirectory(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

namespace {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool OpenWithDesktop(const std::string& addressOrPath) {
  if (!OnPath("xdg-open")) {
    return false;
  }
  // "setsid -f" starts the opener in a session of its own and returns at once, so a browser
  // that xdg-open runs in the foreground never blocks us and is never our child.
  const char* argv[] = {"setsid", "-f", "xdg-open", addressOrPath.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "setsid", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
      0) {
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vz::platform

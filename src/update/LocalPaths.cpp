#include "update/LocalPaths.h"

#include <optional>
#include <string>
#include <system_error>

#include "common/Gbk.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  // Native names are UTF-8: the bytes of a multi-byte character are all above 0x7F, so folding
  // ASCII capitals byte by byte never touches them.
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x + ('a' - 'A'));
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y + ('a' - 'A'));
    if (x != y) {
      return false;
    }
  }
  return true;
}

// The entry of dir whose name matches name without regard to ASCII case; the first in byte
// order when several do.
std::optional<std::string> FindIgnoringCase(const fs::path& dir, const std::string& name) {
  std::error_code error;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, error);
  std::optional<std::string> best;
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string candidate = it->path().filename().string();
    if (EqualsIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) {
      best = std::move(candidate);
    }
  }
  return best;
}

}  // namespace

fs::path ResolveLetterCase(const fs::path& path) {
  std::error_code error;
  if (path.empty() || fs::exists(fs::symlink_status(path, error))) {
    return path;
  }
  fs::path resolved;
  bool matching = true;
  for (const fs::path& component : path) {
    const std::string name = component.string();
    if (!matching || component == path.root_name() || component == path.root_directory() ||
        name == "." || name == ".." || name.empty()) {
      resolved /= component;
      continue;
    }
    fs::path exact = resolved / component;
    if (fs::exists(fs::symlink_status(exact, error))) {
      resolved = std::move(exact);
      continue;
    }
    if (auto found = FindIgnoringCase(resolved, name)) {
      resolved /= *found;
    } else {
      matching = false;
      resolved /= component;
    }
  }
  return resolved;
}

fs::path ControlPathToLocal(std::string_view gbkPath) {
  std::string text(gbkPath);
  for (size_t pos = 0; pos < text.size(); pos += GbkCharLength(text, pos)) {
    if (text[pos] == '\\') {
      text[pos] = '/';
    }
  }
  if (text.empty()) {
    return {};
  }
  // The "." that prefix expansion leaves after a directory ("/opt/vz\.\x.ini") says nothing.
  fs::path plain;
  for (const fs::path& component : GbkToPath(text)) {
    if (component != ".") {
      plain /= component;
    }
  }
  return ResolveLetterCase(plain.empty() ? fs::path(".") : plain);
}

}  // namespace vz

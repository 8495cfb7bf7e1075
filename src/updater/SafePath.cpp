#include "updater/SafePath.h"

#include <sstream>
#include <vector>

namespace vz::updater {
namespace {

std::vector<std::string> Parts(std::string_view name) {
  std::vector<std::string> parts;
  std::istringstream in(WithSlashes(name));
  std::string part;
  while (std::getline(in, part, '/')) {
    if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  return parts;
}

}  // namespace

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::string WithSlashes(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') {
      c = '/';
    }
  }
  return out;
}

bool IsSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' ||
      (name.size() >= 2 && name[1] == ':')) {
    return false;
  }
  auto parts = Parts(name);
  if (parts.empty()) {
    return false;
  }
  for (const auto& part : parts) {
    if (part == ".." || part.find(':') != std::string::npos) {
      return false;
    }
  }
  return true;
}

std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& dir,
                                                      std::string_view name) {
  std::filesystem::path at = dir;
  std::error_code ec;
  for (const auto& part : Parts(name)) {
    if (std::filesystem::exists(at / part, ec)) {
      at /= part;
      continue;
    }
    const std::string wanted = Upper(part);
    std::optional<std::filesystem::path> match;
    for (std::filesystem::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
      if (Upper(it->path().filename().string()) == wanted) {
        match = it->path();
        break;
      }
    }
    if (!match) {
      return std::nullopt;
    }
    at = *match;
  }
  return at;
}

std::filesystem::path TargetPath(const std::filesystem::path& dir, std::string_view name) {
  if (auto found = FindIgnoringCase(dir, name)) {
    return *found;
  }
  return dir / WithSlashes(name);
}

}  // namespace vz::updater

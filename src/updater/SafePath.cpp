/*
 * Name handling for the updater. Names are split on both separators into parts, with empty and "."
 * parts dropped. They are then checked for ways out of their directory and rebuilt under a
 * directory through ResolveLetterCase.
 */
#include "updater/SafePath.h"

#include <sstream>
#include <vector>

#include "common/Gbk.h"
#include "update/LocalPaths.h"

namespace vz::updater {
namespace {

// Example: "a\.\b//c" gives {"a", "b", "c"}.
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
    // Only ASCII letters change; bytes of GBK characters stay as they are.
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::string WithSlashes(std::string_view name) {
  std::string out(name);
  // Names are GBK: the trail byte of a double-byte character may be a backslash and stays.
  for (size_t pos = 0; pos < out.size(); pos += GbkCharLength(out, pos)) {
    if (out[pos] == '\\') {
      out[pos] = '/';
    }
  }
  return out;
}

bool IsSafeRelativeName(std::string_view name) {
  // The drive check looks at the second byte, so "C:x" is refused even without a separator.
  if (name.empty() || name.front() == '/' || name.front() == '\\' ||
      (name.size() >= 2 && name[1] == ':')) {
    return false;
  }
  auto parts = Parts(name);
  // A name made only of separators and "." parts, such as "./", names nothing and is refused.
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
  std::error_code ec;
  std::filesystem::path found = TargetPath(dir, name);
  // Only existence is tested; the match may be a file or a directory.
  if (!std::filesystem::exists(found, ec)) {
    return std::nullopt;
  }
  return found;
}

std::filesystem::path TargetPath(const std::filesystem::path& dir, std::string_view name) {
  std::filesystem::path relative;
  for (const auto& part : Parts(name)) {
    relative /= part;
  }
  return ResolveLetterCase(dir / relative);
}

}  // namespace vz::updater

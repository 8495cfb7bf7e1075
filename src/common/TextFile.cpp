#include "common/TextFile.h"

#include "common/Errors.h"
#include "platform/Files.h"

namespace vz {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::string bytes;
  if (int err = platform::ReadWholeFile(path, bytes)) {
    RaiseCannotOpen(path, err);
  }
  return bytes;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  return SplitLines(ReadFileBytes(path));
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  size_t size = 0;
  for (const auto& line : lines) {
    size += line.size() + 2;
  }
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  if (int err = platform::ReplaceFileContent(path, bytes)) {
    RaiseCannotCreate(path, err);
  }
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  WriteFileAtomic(path, JoinLines(lines));
}

}  // namespace vz

/*
 * Reads, splits, joins and writes the program's text files. Reading goes through
 * platform::ReadWholeFile. For files where each line is a record, LineOfZeroByte finds the line
 * holding a zero byte so that RaiseZeroByte can refuse the file, rather than ForEachLine quietly
 * stopping there. SplitLines and ReadLines collect ForEachLine's lines. JoinLines and WriteLines
 * put CR LF after each line, and WriteFileAtomic hands the bytes to platform::ReplaceFileContent.
 */
#include "common/TextFile.h"

#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Files.h"

namespace vz {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::string bytes;
  if (int err = platform::ReadWholeFile(path, bytes)) {
    RaiseCannotOpen(path, err);
  }
  return bytes;
}

std::string ReadTextFileBytes(const std::filesystem::path& path) {
  std::string bytes = ReadFileBytes(path);
  // A zero result means no zero byte; a real line number is never 0 because lines count from 1.
  if (size_t line = LineOfZeroByte(bytes)) {
    RaiseZeroByte(path, line);
  }
  return bytes;
}

size_t LineOfZeroByte(std::string_view text) {
  const size_t zero = text.find('\0');
  if (zero == std::string_view::npos) {
    return 0;
  }
  size_t line = 1;
  // Starts at 1 and adds one per line before the zero. "a\nb\0": the prefix "a\nb" gives two
  // lines, so 3, then 2 below because 'b' precedes the zero. "a\n\0" stays 2. A zero at position 0
  // gives 1.
  ForEachLine(text.substr(0, zero), [&](std::string_view) { ++line; });
  // The zero byte continues the last line unless a line end came right before it.
  if (zero > 0 && text[zero - 1] != '\r' && text[zero - 1] != '\n') {
    --line;
  }
  return line;
}

void RaiseZeroByte(const std::filesystem::path& path, size_t line) {
  throw Error(VZ_GBK("文件\"") + PathToGbk(path) + VZ_GBK("\"第") + std::to_string(line) +
              VZ_GBK("行含有零字节，不是可以读入的文本文件；文件中的内容都没有读入"));
}

void RaiseAtLine(const std::exception& fault, const std::filesystem::path& path, size_t line) {
  // The fault's own text comes first, then the file and line after a CR LF.
  throw Error(std::string(fault.what()) + "\r\n" + VZ_GBK("文件\"") + PathToGbk(path) +
              VZ_GBK("\"第") + std::to_string(line) + VZ_GBK("行"));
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
  // Sums every line plus 2 for its CR LF, so the text is allocated once.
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

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, bool replace) {
  if (int err = platform::ReplaceFileContent(path, bytes, replace)) {
    RaiseCannotCreate(path, err);
  }
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                bool replace) {
  WriteFileAtomic(path, JoinLines(lines), replace);
}

}  // namespace vz

#pragma once

// Text files of the program: GBK bytes, read and written unchanged. Reading takes CR LF, a lone
// LF or a lone CR as a line end, keeps empty lines, makes no empty line of a final line end and
// stops at a zero byte (the files whose records count refuse one: ReadTextFileBytes). Writing
// puts CR LF after every line, the last one too.

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

// Whole file as bytes; raises "Cannot open file ..." when it cannot be read, is no regular file
// or holds more than platform::MaxInputFileBytes.
std::string ReadFileBytes(const std::filesystem::path& path);

// ReadFileBytes for a text file whose every line counts (salary, transfer and data files): a zero
// byte in it is refused as RaiseZeroByte says, so that no record after it is dropped in silence.
std::string ReadTextFileBytes(const std::filesystem::path& path);

// The line (from 1) that holds the first zero byte of text, or 0 when there is none.
size_t LineOfZeroByte(std::string_view text);

// The file holds a zero byte in the given line (from 1): no text file of the program does.
[[noreturn]] void RaiseZeroByte(const std::filesystem::path& path, size_t line);

// A fault found in a line of a file, raised again with the file and the line (from 1) after its
// own text, on a line of its own.
[[noreturn]] void RaiseAtLine(const std::exception& fault, const std::filesystem::path& path,
                              size_t line);

// Calls f(std::string_view line) for each line of text, by the reading rules above.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  size_t zero = text.find('\0');
  if (zero != std::string_view::npos) {
    text = text.substr(0, zero);
  }
  size_t pos = 0;
  const size_t n = text.size();
  while (pos < n) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      f(text.substr(pos));
      return;
    }
    f(text.substr(pos, end - pos));
    pos = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
  }
}

std::vector<std::string> SplitLines(std::string_view text);
std::vector<std::string> ReadLines(const std::filesystem::path& path);

// Lines joined, each followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// Writes bytes through a temporary file in the same directory and a rename, so the target holds
// either its old or its new content (platform::ReplaceFileContent: a link is written through, a
// directory, device, FIFO or socket refused). Raises "Cannot create file ..." (the target keeps
// its old content) when the directory is not writable or the target is a read-only file; with
// replace false also when the target exists.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     bool replace = true);
void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                bool replace = true);

}  // namespace vz

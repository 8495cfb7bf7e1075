#pragma once

// What the command-line companion writes. The core's texts are GBK; they leave as UTF-8, or as
// the GBK bytes themselves with --gbk. Results go to standard output, errors to standard error.

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vz::cli {

// Exit statuses of the companion.
enum ExitStatus : int {
  ExitOk = 0,           // done; the check passed
  ExitCheckFailed = 1,  // the input was read but fails the check (or the code is unknown)
  ExitError = 2,        // a file cannot be read or written, a malformed line, bad usage
};

// The GBK text of a command-line argument (UTF-8); raises vz::Error naming a character that GBK
// cannot hold.
std::string ArgumentToGbk(std::string_view utf8);

class TCliOutput {
 public:
  explicit TCliOutput(bool gbk, std::FILE* out = stdout, std::FILE* err = stderr)
      : gbk_(gbk), out_(out), err_(err) {}

  // A GBK text as one line of standard output.
  void Line(std::string_view gbk);
  // GBK fields on one line of standard output, a tab between them.
  void Fields(std::initializer_list<std::string_view> gbk);
  // A file path (native, UTF-8 on Linux) as one line of standard output; in GBK with --gbk.
  void PathLine(const std::filesystem::path& path);
  // A GBK message as one line of standard error.
  void Error(std::string_view gbk);
  // A GBK text on standard error as it is, no line end added, at once (a progress bar that
  // redraws its line).
  void Progress(std::string_view gbk);
  // An ASCII or UTF-8 text of the companion itself (usage, version) as it is, no line end added.
  void Plain(std::FILE* stream, std::string_view text);

  // Flushes standard output; false when anything written to it was lost (a full disk, a closed
  // pipe), so the caller can report the failure instead of success.
  bool Finish();

 private:
  std::string Convert(std::string_view gbk) const;
  void Write(std::FILE* stream, std::string_view bytes);

  bool gbk_;
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace vz::cli

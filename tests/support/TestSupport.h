#pragma once

// Helpers shared by the core tests: a scratch directory per test and GBK literals.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Gbk.h"
#include "common/TextFile.h"

namespace vz::test {

// A fresh empty directory under the build's temp area, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // Writes bytes as they are (no line end added).
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// GBK bytes of a UTF-8 literal.
inline std::string G(std::string_view utf8) {
  return Utf8ToGbk(utf8);
}

// What a fault found in a line of a file gets after its own text: the file and the line.
inline std::string AtLineText(const std::filesystem::path& file, size_t line) {
  return "\r\n" + G("文件\"") + PathToGbk(file) + G("\"第") + std::to_string(line) + G("行");
}

// The error for a zero byte in a line of a text file.
inline std::string ZeroByteText(const std::filesystem::path& file, size_t line) {
  return G("文件\"") + PathToGbk(file) + G("\"第") + std::to_string(line) +
         G("行含有零字节，不是可以读入的文本文件；文件中的内容都没有读入");
}

// The source tree's data/ folder.
inline std::filesystem::path SourceDataDir() {
  return std::filesystem::path(VZ_SOURCE_DIR) / "data";
}

}  // namespace vz::test

// Fuzzes the .xls path (FreeXL behind our reader) and the conversion into salary lines. FreeXL
// reads only from a file, so each input is written to one temporary file first.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "SalaryFuzzLayout.h"
#include "common/Errors.h"
#include "common/TextFile.h"
#include "salary/Data.h"
#include "salary/XlsReader.h"

namespace {

const std::filesystem::path& InputFile() {
  static const std::filesystem::path file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_xls_XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
      std::abort();
    ::close(fd);
    std::atexit([] { std::filesystem::remove(InputFile()); });
    return std::filesystem::path(pattern);
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vz::TConfig& layout = vz::fuzz::SalaryLayout();
  vz::WriteFileAtomic(InputFile(), std::string_view(reinterpret_cast<const char*>(data), size));
  vz::TWorksheet sheet(layout.Fields.size());
  try {
    // Tighter limits than the program's, so a spinning FreeXL ends well within the fuzzer's
    // own time limit per input.
    vz::platform::IsolationLimits limits;
    limits.cpuSeconds = 2;
    limits.wallSeconds = 5;
    vz::ReadXlsFile(InputFile(), sheet, limits);
  } catch (const vz::Error&) {
    return 0;
  }
  vz::fuzz::ConvertToLines(sheet);
  return 0;
}

#include "salary/SalaryInput.h"

#include <array>
#include <string_view>

namespace vz {

bool IsWorkbookFile(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  static constexpr std::array<std::string_view, 4> kWorkbooks = {".xls", ".xlsx", ".csv", ".tsv"};
  for (std::string_view known : kWorkbooks) {
    if (ext == known) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> ReadSalaryInput(const std::filesystem::path& path, const TConfig& config,
                                         const TImportProgress& progress) {
  if (IsWorkbookFile(path)) {
    return ImportExcelFile(path, config, progress);
  }
  return ReadSalaryFile(path);
}

}  // namespace vz

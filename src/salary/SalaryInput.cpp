/*
 * Picks the reader for a salary input file by its extension: workbooks go through the workbook
 * import with the layout and progress, and any other file is read as a standard salary file.
 */
#include "salary/SalaryInput.h"

#include <array>
#include <string_view>

#include "common/AsciiCase.h"

namespace vz {

bool IsWorkbookFile(const std::filesystem::path& path) {
  // Lowercased so ".XLSX" matches; a name without an extension gives an empty text that matches
  // none.
  const std::string ext = AsciiLowerCopy(path.extension().string());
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
  // The layout and progress are not used here.
  return ReadSalaryFile(path);
}

}  // namespace vz

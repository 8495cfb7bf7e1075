// Fuzzes the salary line reader and the sheet operations on what it read: the lines of a
// standard salary file loaded into a sheet, checked, totalled and saved as lines again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "SalaryFuzzLayout.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "salary/Data.h"
#include "salary/Sheet.h"

namespace {

// Every lead byte followed by a trail byte. A broken pair (a lead byte before a blank, say) is
// kept as read, but trimming can then change where the next separator is seen.
bool IsWellFormedGbk(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && c <= 0xFE) {
      if (i + 1 >= text.size())
        return false;
      auto t = static_cast<unsigned char>(text[++i]);
      if (t < 0x40 || t == 0x7F || t == 0xFF)
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vz::TConfig& layout = vz::fuzz::SalaryLayout();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = vz::SplitLines(bytes);

  vz::TSalarySheet sheet(layout);
  sheet.LoadLines(lines);
  if (sheet.RowCount() != (lines.empty() ? 1 : lines.size()))
    std::abort();
  for (size_t r = 1; r <= sheet.RowCount() && r <= lines.size(); ++r) {
    std::vector<std::string> texts = vz::SplitSalaryLine(lines[r - 1], 3);
    for (size_t c = 1; c <= 3; ++c) {
      if (sheet.Cell(r, c) != texts[c - 1])
        std::abort();
    }
  }
  vz::TCheckResult check = sheet.CheckData();
  try {
    (void)sheet.SummaryText();
  } catch (const vz::Error&) {
  }
  std::vector<std::string> built = sheet.BuildLines();
  if (built.size() != sheet.RowCount())
    std::abort();
  bool wellFormed = true;
  for (size_t r = 1; r <= sheet.RowCount(); ++r) {
    for (size_t c = 1; c <= 3; ++c)
      wellFormed = wellFormed && IsWellFormedGbk(sheet.Cell(r, c));
  }
  if (check.Ok && wellFormed) {
    // A sheet that passes the check saves lines that load back into the same cells, trimmed.
    vz::TSalarySheet again(layout);
    again.LoadLines(built);
    for (size_t r = 1; r <= sheet.RowCount(); ++r) {
      for (size_t c = 1; c <= 3; ++c) {
        if (again.Cell(r, c) != vz::TrimBlanks(sheet.Cell(r, c)))
          std::abort();
      }
    }
  }
  return 0;
}

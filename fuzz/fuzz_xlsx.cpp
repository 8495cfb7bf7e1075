// Fuzzes the .xlsx reader (zip package, relationships, styles, sheet and shared strings) on
// whole file bytes, and the conversion of what it read into salary lines.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SalaryFuzzLayout.h"
#include "common/Errors.h"
#include "salary/Data.h"
#include "workbook/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vz::TConfig& layout = vz::fuzz::SalaryLayout();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vz::TWorksheet sheet(layout.Fields.size());
  try {
    vz::ReadXlsxBytes(bytes, "fuzz.xlsx", sheet);
  } catch (const vz::Error&) {
    return 0;
  }
  // A far-away cell makes a legitimately long sheet; converting a million blank rows only
  // spends the fuzzer's time.
  if (sheet.RowCount() <= 10000) {
    vz::fuzz::ConvertToLines(sheet);
  }
  return 0;
}

// Fuzzes the reader of text tables (comma or tab separated; UTF-8, UTF-16 or GBK) and the
// conversion of what it read into salary lines.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SalaryFuzzLayout.h"
#include "common/Errors.h"
#include "salary/Data.h"
#include "workbook/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vz::TConfig& layout = vz::fuzz::SalaryLayout();
  if (size == 0)
    return 0;
  // The first byte picks the separator, as the file name would.
  char separator = (data[0] & 1) ? '\t' : ',';
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  vz::TWorksheet sheet(layout.Fields.size());
  try {
    vz::ReadTextTable(bytes, separator, "fuzz.csv", sheet);
  } catch (const vz::Error&) {
    return 0;
  }
  vz::fuzz::ConvertToLines(sheet);
  return 0;
}

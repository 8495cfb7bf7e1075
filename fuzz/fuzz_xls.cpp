// Fuzzes the .xls reader (compound file and BIFF records) and the conversion into salary lines.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SalaryFuzzLayout.h"
#include "common/Errors.h"
#include "workbook/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vz::TConfig& layout = vz::fuzz::SalaryLayout();
  vz::TWorksheet sheet(layout.Fields.size());
  try {
    vz::ReadXlsBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xls",
                     sheet);
  } catch (const vz::Error&) {
    return 0;
  }
  vz::fuzz::ConvertToLines(sheet);
  return 0;
}

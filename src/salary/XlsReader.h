#pragma once

// Excel 97-2003 workbooks (.xls, BIFF in an OLE2 compound file), read through FreeXL.

#include <filesystem>

#include "salary/Workbook.h"

namespace vz {

// Fills sheet from the first worksheet of the .xls file at path. Raises a message naming the
// file when the file is damaged, encrypted or holds no worksheet. Booleans come out as the
// numbers 1 and 0 and error values as numbers too: FreeXL does not tell them apart.
void ReadXlsFile(const std::filesystem::path& path, TWorksheet& sheet);

}  // namespace vz

#pragma once

// Excel 97-2003 workbooks (.xls, BIFF in an OLE2 compound file), read through FreeXL.
//
// FreeXL trusts the lengths and counts inside the file: a hostile workbook makes it read past
// its buffers or spin for minutes (dates are counted one day at a time). So it runs in a
// process of its own with memory and time limits, and hands back only the kept cells; a fault
// there ends that process and becomes an error naming the file.

#include <filesystem>

#include "platform/Isolation.h"
#include "salary/Workbook.h"

namespace vz {

// Fills sheet from the first worksheet of the .xls file at path. Raises a message naming the
// file when the file is damaged, encrypted or holds no worksheet. Booleans come out as the
// numbers 1 and 0 and error values as numbers too: FreeXL does not tell them apart.
void ReadXlsFile(const std::filesystem::path& path, TWorksheet& sheet,
                 const platform::IsolationLimits& limits = {});

}  // namespace vz

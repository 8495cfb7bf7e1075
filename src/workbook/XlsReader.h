#pragma once

// Excel 97-2003 workbooks (.xls): BIFF8 records in the "Workbook" stream of an OLE2 compound
// file; also Excel 5.0/95 workbooks (BIFF5, stream "Book", texts in the workbook's code page). Our
// own reader, in the program's process: every length, count and index is checked against the record
// it comes from, so a damaged or hostile workbook ends in an error naming the file, with memory
// bounded by the file's size and the kept columns.
//
// Read: shared strings (also split across CONTINUE records, with rich text and phonetic runs),
// inline labels, numbers, RK and MULRK numbers, booleans, error values, the cached results of
// formulas, and dates recognised by the cell's number format (1900 and 1904 date systems).

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "workbook/Workbook.h"

namespace vz {

// The largest .xls file read: text offsets are 32-bit, and no payroll comes near this size.
inline constexpr size_t MaxXlsBytes = size_t{1} << 30;

// Fills sheet from the first worksheet of the .xls file at path. Raises "Cannot open file ..."
// when it cannot be read, otherwise a message naming the file when the workbook is damaged,
// encrypted, of an older Excel version or holds no worksheet.
void ReadXlsFile(const std::filesystem::path& path, TWorksheet& sheet);

// The same for a workbook held in memory; path only names it in messages.
void ReadXlsBytes(std::string_view bytes, const std::filesystem::path& path, TWorksheet& sheet);

}  // namespace vz

#pragma once

// Excel 2007 and later workbooks (.xlsx: Office Open XML in a zip archive), read with libzip and
// expat: the first worksheet's cells with shared and inline strings, numbers, booleans, error
// values, formula results and dates (recognised by their number format).
//
// Workbooks come from outside, so reading is bounded: every part is inflated in pieces and no
// more than MaxXlsxPartBytes of it is read (a zip bomb ends there), only the kept columns'
// cells and the shared strings they use are held, cell references past XFD1048576 and document
// type declarations are refused, and encrypted entries are reported as such.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "workbook/Workbook.h"

namespace vz {

inline constexpr size_t MaxXlsxPartBytes = size_t{256} << 20;
// The largest .xlsx file read (it is held in memory while its parts are inflated).
inline constexpr size_t MaxXlsxFileBytes = size_t{256} << 20;

// Fills sheet from the first worksheet of the .xlsx file at path; raises a message naming the
// file when it cannot be read.
void ReadXlsxFile(const std::filesystem::path& path, TWorksheet& sheet);

// The same for a workbook held in memory; path only names it in messages.
void ReadXlsxBytes(std::string_view bytes, const std::filesystem::path& path, TWorksheet& sheet);

}  // namespace vz

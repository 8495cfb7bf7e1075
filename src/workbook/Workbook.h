#pragma once

// Reading a workbook file into a worksheet, the format found from the content.

#include <cstddef>
#include <filesystem>
#include <string>

#include "workbook/DateFormats.h"
#include "workbook/Worksheet.h"

namespace vz {

// Reads the first worksheet of the workbook at path, keeping columnCount columns. The format is
// found from the content: an OLE2 compound file is an .xls workbook, a zip archive an .xlsx
// workbook; other files are text tables when their name ends in .csv (comma separated) or .txt /
// .tsv (tab separated), and so is a text named .xls, as business systems export them (a web
// page under that name is refused with a message saying what it is). Raises "Cannot open file ..."
// when the file cannot be read, otherwise a message naming the file for anything that cannot be
// read as a workbook.
TWorksheet ReadWorkbook(const std::filesystem::path& path, size_t columnCount);

// "无法导入文件"<path>"：" + reason (GBK).
[[noreturn]] void RaiseWorkbookError(const std::filesystem::path& path, const std::string& reason);
// The same for a password-protected (encrypted) workbook of either Excel format.
[[noreturn]] void RaiseWorkbookEncrypted(const std::filesystem::path& path);

}  // namespace vz

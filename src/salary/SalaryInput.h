#pragma once

// The salary lines of an input file, read by the import that fits it: a workbook (.xls, .xlsx,
// .csv, .tsv) through the workbook import, anything else (.txt above all) as a standard salary
// file. The command-line companion uses it; a screen that takes either kind of file can too.

#include <filesystem>
#include <string>
#include <vector>

#include "common/Config.h"
#include "salary/Data.h"

namespace vz {

// True when the file name ends in a workbook extension (.xls, .xlsx, .csv, .tsv; letter case
// ignored). A .txt file is a standard salary file, never a tab-separated table.
bool IsWorkbookFile(const std::filesystem::path& path);

// ImportExcelFile for a workbook, ReadSalaryFile for any other file. Errors pass to the caller.
std::vector<std::string> ReadSalaryInput(const std::filesystem::path& path, const TConfig& config,
                                         const TImportProgress& progress = {});

}  // namespace vz

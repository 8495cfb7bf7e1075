#pragma once

// Text tables that spreadsheets export: comma separated (.csv) or tab separated (.txt, .tsv),
// one record per line, fields in double quotes where they hold the separator, a quote or a line
// end. Encodings: UTF-8 with or without byte-order mark, UTF-16 with byte-order mark (Excel's
// "Unicode text"), otherwise GBK. Every field is text, taken as written.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "workbook/Workbook.h"

namespace vz {

inline constexpr size_t MaxTextTableBytes = size_t{256} << 20;

void ReadTextTableFile(const std::filesystem::path& path, char separator, TWorksheet& sheet);

// The same for bytes in memory; path only names the file in messages.
void ReadTextTable(std::string_view bytes, char separator, const std::filesystem::path& path,
                   TWorksheet& sheet);

}  // namespace vz

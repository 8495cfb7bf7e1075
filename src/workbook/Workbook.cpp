#include "workbook/Workbook.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

#include "common/AsciiCase.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "workbook/CompoundFile.h"
#include "workbook/CsvReader.h"
#include "workbook/XlsReader.h"
#include "workbook/XlsxReader.h"

namespace vz {
namespace {

const TCellValue& EmptyCell() {
  static const TCellValue empty;
  return empty;
}

std::string LowerExtension(const std::filesystem::path& path) {
  return AsciiLowerCopy(path.extension().string());
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long doe = days - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

bool StartsWithIgnoreCase(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) {
    return false;
  }
  for (size_t i = 0; i < word.size(); ++i) {
    if (AsciiUpper(text[pos + i]) != word[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

TWorksheetTooLarge::TWorksheetTooLarge()
    : Error(VZ_GBK("工作表中的文字超过256MB，不是可以导入的工资表")) {}

void TWorksheet::CountText(size_t bytes) {
  if (bytes > MaxTextBytes - textBytes_) {
    throw TWorksheetTooLarge();
  }
  textBytes_ += bytes;
}

const TCellValue& TWorksheet::Cell(size_t row, size_t column) const {
  if (column == 0 || column > columnCount_ || row == 0 || row > TWorksheet::MaxRow) {
    return EmptyCell();
  }
  const TCellValue* cells = FindRow(static_cast<std::uint32_t>(row));
  return cells ? cells[column - 1] : EmptyCell();
}

TCellValue* TWorksheet::FindRow(std::uint32_t row) const {
  if (rows_.empty()) {
    return nullptr;
  }
  if (rows_.back().number == row) {
    return rows_.back().cells;
  }
  if (!inOrder_) {
    auto it = rowIndex_.find(row);
    return it == rowIndex_.end() ? nullptr : rows_[it->second].cells;
  }
  auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                             [](const Row& r, std::uint32_t number) { return r.number < number; });
  return it != rows_.end() && it->number == row ? it->cells : nullptr;
}

TCellValue* TWorksheet::AddRow(std::uint32_t row) {
  if (blocks_.empty() || blockUsed_ + columnCount_ > blockSize_) {
    // About 4096 cells to a block: few allocations for a payroll, little waste for a small sheet.
    blockSize_ = columnCount_ * std::max<size_t>(1, 4096 / columnCount_);
    blocks_.push_back(std::make_unique<TCellValue[]>(blockSize_));
    blockUsed_ = 0;
  }
  TCellValue* cells = blocks_.back().get() + blockUsed_;
  blockUsed_ += columnCount_;
  if (inOrder_ && !rows_.empty() && rows_.back().number > row) {
    inOrder_ = false;
    rowIndex_.reserve(rows_.size() + 1);
    for (size_t i = 0; i < rows_.size(); ++i) {
      rowIndex_.emplace(rows_[i].number, i);
    }
  }
  if (!inOrder_) {
    rowIndex_.emplace(row, rows_.size());
  }
  rows_.push_back({row, cells});
  return cells;
}

TCellValue* TWorksheet::Set(std::uint32_t row, std::uint32_t column, TCellValue value) {
  if (row == 0 || column == 0) {
    return nullptr;
  }
  if (value.Kind != TCellKind::Empty && row > rowCount_) {
    rowCount_ = row;
  }
  if (column > columnCount_) {
    return nullptr;
  }
  CountText(value.Text.size());
  TCellValue* cells = FindRow(row);
  if (!cells) {
    cells = AddRow(row);
  }
  cells[column - 1] = std::move(value);
  return &cells[column - 1];
}

void TWorksheet::ExtendUsedRange(std::uint32_t row) {
  if (row > rowCount_) {
    rowCount_ = row;
  }
}

void RaiseWorkbookError(const std::filesystem::path& path, const std::string& reason) {
  throw Error(VZ_GBK("无法导入文件\"") + PathToGbk(path) + VZ_GBK("\"：") + reason);
}

void RaiseWorkbookEncrypted(const std::filesystem::path& path) {
  RaiseWorkbookError(path, VZ_GBK("文件受密码保护（已加密），请先在Excel中取消密码再导入"));
}

namespace {

// Many business systems export "Excel" files that are text: a tab-separated table or a web page
// under an .xls name. True when head (the file's first bytes) begins such a text: a byte-order
// mark, or no zero byte.
bool LooksLikeText(std::string_view head) {
  return head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF" ||
         head.find('\0') == std::string_view::npos;
}

// True when the text in head begins with "<" (after a byte-order mark and blanks): a web page.
bool LooksLikeMarkup(std::string_view head) {
  for (std::string_view bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    if (head.substr(0, bom.size()) == bom) {
      head.remove_prefix(bom.size());
      break;
    }
  }
  for (char c : head) {
    if (c == '<')
      return true;
    if (c != '\0' && c != ' ' && c != '\t' && c != '\r' && c != '\n')
      return false;
  }
  return false;
}

[[noreturn]] void RaiseUnknownFormat(const std::filesystem::path& path) {
  RaiseWorkbookError(path, VZ_GBK("不是可以识别的工作簿格式（可导入.xls、.xlsx、.csv和以制表符"
                                  "分隔的.txt文件）"));
}

// The reader for the file's format, found from its first bytes.
void ReadByContent(const std::filesystem::path& path, std::string_view head, TWorksheet& sheet) {
  if (TCompoundFile::HasSignature(head)) {
    ReadXlsFile(path, sheet);
    return;
  }
  if (head.substr(0, 4) == std::string_view("PK\3\4", 4)) {
    ReadXlsxFile(path, sheet);
    return;
  }
  const std::string ext = LowerExtension(path);
  if (ext == ".csv") {
    ReadTextTableFile(path, ',', sheet);
  } else if (ext == ".txt" || ext == ".tsv") {
    ReadTextTableFile(path, '\t', sheet);
  } else if (ext == ".xls" && LooksLikeText(head)) {
    if (LooksLikeMarkup(head)) {
      RaiseWorkbookError(path, VZ_GBK("是网页（HTML）格式的表格，不是Excel工作簿；请在Excel中打开后"
                                      "另存为Excel工作簿（.xlsx）再导入"));
    }
    ReadTextTableFile(path, '\t', sheet);
  } else {
    RaiseUnknownFormat(path);
  }
}

}  // namespace

TWorksheet ReadWorkbook(const std::filesystem::path& path, size_t columnCount) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    RaiseCannotOpen(path, errno);
  }
  char head[512] = {};
  size_t got = std::fread(head, 1, sizeof head, file.get());
  if (got < sizeof head && std::ferror(file.get())) {
    RaiseCannotOpen(path, errno);
  }
  file.reset();

  TWorksheet sheet(columnCount);
  try {
    ReadByContent(path, std::string_view(head, got), sheet);
  } catch (const TWorksheetTooLarge& e) {
    RaiseWorkbookError(path, e.what());
  }
  return sheet;
}

TDateKind DateKindOfBuiltinFormat(unsigned id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
      id == 57 || id == 58) {
    return TDateKind::Date;
  }
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 ||
      id == 56) {
    return TDateKind::Time;
  }
  return id == 22 ? TDateKind::DateTime : TDateKind::None;
}

TDateKind DateKindOfFormat(std::string_view code) {
  bool dateLetter = false;  // y or d
  bool month = false;       // m: month, or minutes next to hours or seconds
  bool timeLetter = false;  // h or s
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == '"') {
      size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) {
        break;
      }
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is literal text or padding
    } else if (c == '[') {
      size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) {
        break;
      }
      // [h], [mm], [ss]: elapsed time; anything else (colours, conditions, locales) is skipped.
      std::string_view inner = code.substr(i + 1, close - i - 1);
      if (!inner.empty() && inner.find_first_not_of("hHmMsS") == std::string_view::npos) {
        timeLetter = true;
      }
      i = close;
    } else if (StartsWithIgnoreCase(code, i, "AM/PM")) {
      i += 4;
    } else if (StartsWithIgnoreCase(code, i, "A/P")) {
      i += 2;
    } else if (StartsWithIgnoreCase(code, i, "GENERAL")) {
      i += 6;
    } else {
      switch (c) {
        case 'y':
        case 'Y':
        case 'd':
        case 'D':
          dateLetter = true;
          break;
        case 'm':
        case 'M':
          month = true;
          break;
        case 'h':
        case 'H':
        case 's':
        case 'S':
          timeLetter = true;
          break;
        default:
          break;
      }
    }
  }
  bool date = dateLetter || (month && !timeLetter);
  if (date && timeLetter) {
    return TDateKind::DateTime;
  }
  return date ? TDateKind::Date : timeLetter ? TDateKind::Time : TDateKind::None;
}

std::string SerialDateText(double serial, bool date1904, TDateKind kind) {
  // 2958465 is 9999-12-31 in the 1900 system.
  if (kind == TDateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466) {
    return {};
  }
  long long seconds = std::llround(serial * 86400.0);
  long long days = seconds / 86400;
  long long secondOfDay = seconds % 86400;
  // Days since 1970-01-01. The 1900 system counts a 29 February 1900 that never was, so serials
  // before 61 are one day later than the 1899-12-30 base suggests.
  long long unixDays;
  if (date1904) {
    unixDays = days - 24107;  // 1904-01-01
  } else {
    unixDays = days - 25569 + (days < 61 ? 1 : 0);  // 1899-12-30
  }
  int year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(unixDays, year, month, day);
  char buffer[32];
  int hour = static_cast<int>(secondOfDay / 3600);
  int minute = static_cast<int>(secondOfDay / 60 % 60);
  int second = static_cast<int>(secondOfDay % 60);
  switch (kind) {
    case TDateKind::Date:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
      break;
    case TDateKind::Time:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                    minute, second);
      break;
  }
  return buffer;
}

}  // namespace vz

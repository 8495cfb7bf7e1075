#include "salary/Data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/LongNumber.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "salary/Sheet.h"

namespace vz {
namespace {

[[noreturn]] void RaiseErrorValue(const TCellValue& value, size_t row, size_t column) {
  throw Error(CellPositionText(row, column) + VZ_GBK("单元格是错误值") + value.Text +
              VZ_GBK("，不能转换为文本"));
}

[[noreturn]] void RaiseNoGbkForm(char32_t bad, size_t row, size_t column) {
  // Never a silent "?": the salary file would pay a different name.
  throw Error(CellPositionText(row, column) + VZ_GBK("含有GBK编码不能表示的字符") +
              CodePointLabel(bad) + VZ_GBK("，请改用GBK字符后再导入"));
}

[[noreturn]] void RaiseLongNumber(size_t row, size_t column) {
  throw Error(CellPositionText(row, column) + VZ_GBK("是超过15位的数字，末尾几位已经丢失。") +
              VZ_GBK("请在工作簿中把这一列设为文本格式，重新输入完整的号码后再导入"));
}

bool NeedsConversion(const TCellValue& value, bool textIsGbk) {
  return !textIsGbk && (value.Kind == TCellKind::Text || value.Kind == TCellKind::Date) &&
         !IsAscii(value.Text);
}

struct ConvertedTexts {
  std::vector<const TCellValue*> cells;
  std::vector<std::string> texts;
};

// The texts of the sheet's columns 1..columns that need converting, and their GBK forms, in
// row order. Raises for the first cell, in row order, that has an error value, the field
// separator or a character GBK cannot hold.
ConvertedTexts ConvertTexts(const TWorksheet& sheet, size_t columns) {
  ConvertedTexts result;
  std::vector<std::pair<size_t, size_t>> positions;
  // The first cell, in row order, that cannot become a salary line field: an error value, a
  // whole number of more than 15 digits (its last digits are lost), or a text holding the field
  // separator (its line would read back with the fields shifted).
  const TCellValue* fault = nullptr;
  size_t faultRow = 0;
  size_t faultColumn = 0;
  bool fast = true;  // every text so far converted through the table
  sheet.ForEachRow([&](size_t r, const TCellValue* cells) {
    for (size_t c = 1; c <= columns && !fault; ++c) {
      const TCellValue& value = cells[c - 1];
      bool text = value.Kind == TCellKind::Text || value.Kind == TCellKind::Date;
      if (value.Kind == TCellKind::Error ||
          (value.Kind == TCellKind::Number && IsLongWholeNumber(value.Number)) ||
          (text && (sheet.TextIsGbk ? HoldsFieldSeparator(value.Text)
                                    : value.Text.find(FieldSeparator[0]) != std::string::npos))) {
        fault = &value;
        faultRow = r;
        faultColumn = c;
      } else if (NeedsConversion(value, sheet.TextIsGbk)) {
        positions.emplace_back(r, c);
        result.cells.push_back(&value);
        if (fast) {
          std::string& gbk = result.texts.emplace_back();
          gbk.reserve(value.Text.size());
          fast = FastUtf8ToGbk(value.Text, gbk);
        }
      }
    }
  });
  if (!fast) {
    // Some text needs iconv itself: convert them all at once, which also names the first
    // character GBK cannot hold.
    std::string joined;
    std::vector<size_t> starts;
    starts.reserve(result.cells.size());
    for (const TCellValue* value : result.cells) {
      starts.push_back(joined.size());
      joined += value->Text;
      joined += '\0';  // no text holds one; GBK keeps it as it is
    }
    std::string converted;
    char32_t bad = 0;
    size_t badOffset = 0;
    if (!TryUtf8ToGbk(joined, converted, &bad, &badOffset)) {
      size_t k = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), badOffset) -
                                     starts.begin()) -
                 1;
      RaiseNoGbkForm(bad, positions[k].first, positions[k].second);
    }
    result.texts.clear();
    result.texts.reserve(starts.size());
    size_t pos = 0;
    while (pos < converted.size()) {
      size_t zero = converted.find('\0', pos);
      result.texts.emplace_back(converted, pos, zero - pos);
      pos = zero + 1;
    }
  }
  if (fault && fault->Kind == TCellKind::Error) {
    RaiseErrorValue(*fault, faultRow, faultColumn);
  }
  if (fault && fault->Kind == TCellKind::Number) {
    RaiseLongNumber(faultRow, faultColumn);
  }
  if (fault) {
    throw Error(CellPositionText(faultRow, faultColumn) + VZ_GBK("不能含有分隔符|"));
  }
  return result;
}

// Hides the progress window when the read ends, also by an exception.
class ProgressScope {
 public:
  explicit ProgressScope(const TImportProgress& progress) : progress_(progress) {
    if (progress_.Show)
      progress_.Show();
  }
  ~ProgressScope() {
    try {
      if (progress_.Hide)
        progress_.Hide();
    } catch (...) {
      // Hiding a window must not replace the error being reported.
    }
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  const TImportProgress& progress_;
};

// Walks rows 1 to sheet.LastKeptRow() in order, calling emit(texts) with the texts of the row's
// columns fields (see TDataList::ReadSheet), and the progress window after each. texts views the
// sheet's own texts where they need no change, so that a payroll's texts are copied once, into
// whatever emit stores. Blank rows are what the check drops, so they are not made in bulk: none
// after the last kept value, and at most MaxBlankRowRun in a row before a kept one (a value far
// down a 2 KB workbook must not make a million empty lines).
template <typename Emit>
void ConvertRows(const TWorksheet& sheet, size_t columns, const TImportProgress& progress,
                 Emit&& emit) {
  const size_t rows = sheet.LastKeptRow();
  const size_t kept = std::min(columns, sheet.ColumnCount());
  ProgressScope scope(progress);
  ConvertedTexts converted = ConvertTexts(sheet, kept);
  const size_t convertedCount = std::min(converted.cells.size(), converted.texts.size());
  std::vector<std::string_view> texts(columns);
  std::vector<std::string> numbers(kept);  // the texts of the row's numbers
  size_t next = 0;
  size_t r = 0;  // the worksheet row last emitted
  auto addRow = [&] {
    ++r;
    emit(texts);
    if (progress.Set) {
      int percent = static_cast<int>(r * 100 / rows);
      progress.Set(std::to_string(percent), percent);
    }
  };
  auto addEmptyRow = [&] {
    std::fill(texts.begin(), texts.end(), std::string_view());
    addRow();
  };
  sheet.ForEachRow([&](size_t row, const TCellValue* cells) {
    if (row > rows) {
      return;
    }
    for (size_t blank = 0; r + 1 < row; ++blank) {
      if (blank == MaxBlankRowRun) {
        r = row - 1;  // the rest of the run is left out
        break;
      }
      addEmptyRow();
    }
    for (size_t c = 0; c < kept; ++c) {
      const TCellValue& value = cells[c];
      std::string_view& text = texts[c];
      text = {};
      switch (value.Kind) {
        case TCellKind::Empty:
        case TCellKind::Error:  // ConvertTexts raised for it
          break;
        case TCellKind::Number:
          numbers[c].clear();
          AppendFloatToStr15(value.Number, numbers[c]);
          text = numbers[c];
          break;
        case TCellKind::Boolean:
          text = value.Number != 0 ? "TRUE" : "FALSE";
          break;
        case TCellKind::Text:
        case TCellKind::Date:
          if (next < convertedCount && converted.cells[next] == &value) {
            text = converted.texts[next++];
          } else {
            text = value.Text;
          }
          break;
      }
    }
    addRow();
  });
}

}  // namespace

std::vector<std::string> SplitSalaryLine(std::string_view line, size_t fieldCount) {
  std::vector<std::string> fields(fieldCount);
  SplitSalaryLine(line, fields.data(), fieldCount);
  return fields;
}

// StrToStrings with the keep-empty flag and the one-byte separator "|", written out: loading
// and checking a payroll splits and scans every field.
void SplitSalaryLine(std::string_view line, std::string* fields, size_t fieldCount) {
  const char separator = FieldSeparator[0];
  size_t count = 0;
  size_t start = 0;
  const size_t n = line.size();
  for (size_t i = 0; i < n && count < fieldCount;) {
    if (IsGbkLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < n) {
      i += 2;
    } else if (line[i] == separator) {
      fields[count++].assign(line.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  if (count < fieldCount && start < n) {
    fields[count++].assign(line.substr(start));
  }
  for (; count < fieldCount; ++count) {
    fields[count].clear();
  }
}

bool HoldsFieldSeparator(std::string_view text) {
  const char separator = FieldSeparator[0];
  if (text.find(separator) == std::string_view::npos) {
    return false;
  }
  for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) {
    if (text[i] == separator)
      return true;
  }
  return false;
}

std::string JoinSalaryLine(const std::vector<std::string>& texts) {
  std::string line;
  for (const auto& text : texts) {
    line += text;
    line += FieldSeparator;
  }
  return line;
}

std::string DefaultSalaryFileName(const DateTime& now) {
  return VZ_GBK("代发工资_") + DateDigits(now) + "_" + TimeDigits(now) + ".txt";
}

std::string DefaultSalaryFileName() {
  return DefaultSalaryFileName(Now());
}

std::vector<std::string> ReadSalaryFile(const std::filesystem::path& path) {
  return SplitLines(ReadTextFileBytes(path));
}

void WriteSalaryFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                     bool replace) {
  WriteLines(path, lines, replace);
}

const std::string& TDataList::Name(size_t index) const {
  if (index >= entries_.size()) {
    RaiseListIndex(static_cast<long long>(index));
  }
  return entries_[index].name;
}

const TData& TDataList::Data(size_t index) const {
  if (index >= entries_.size()) {
    RaiseListIndex(static_cast<long long>(index));
  }
  return *entries_[index].data;
}

void TDataList::ImportExcel(const std::filesystem::path& path, const TImportProgress& progress) {
  TWorksheet sheet = ReadWorkbook(path, Layout.Fields.size());
  try {
    ReadSheet(sheet, progress);
  } catch (const Error& e) {
    RaiseWorkbookError(path, e.what());
  }
}

void TDataList::ReadSheet(const TWorksheet& sheet, const TImportProgress& progress) {
  std::vector<Entry> entries;
  entries.reserve(sheet.LastKeptRow());
  ConvertRows(sheet, Layout.Fields.size(), progress,
              [&](const std::vector<std::string_view>& texts) {
                entries.push_back({std::to_string(entries.size() + 1),
                                   std::make_unique<TData>(texts.begin(), texts.end())});
              });
  entries_ = std::move(entries);
}

std::vector<std::string> TDataList::ToLines(std::string_view separator) const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const auto& entry : entries_) {
    size_t size = 0;
    for (const auto& text : *entry.data) {
      size += text.size() + separator.size();
    }
    std::string line;
    line.reserve(size);
    for (const auto& text : *entry.data) {
      line += text;
      line += separator;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void TDataList::ClearRows() {
  entries_.clear();
}

// ImportExcel and ToLines(FieldSeparator) in one walk: the lines come straight from the rows.
std::vector<std::string> ImportExcelFile(const std::filesystem::path& path, const TConfig& config,
                                         const TImportProgress& progress) {
  TWorksheet sheet = ReadWorkbook(path, config.Fields.size());
  std::vector<std::string> lines;
  lines.reserve(sheet.LastKeptRow());
  const std::string_view separator = FieldSeparator;
  try {
    ConvertRows(sheet, config.Fields.size(), progress,
                [&](const std::vector<std::string_view>& texts) {
                  size_t size = 0;
                  for (const auto& text : texts) {
                    size += text.size() + separator.size();
                  }
                  std::string& line = lines.emplace_back();
                  line.reserve(size);
                  for (const auto& text : texts) {
                    line += text;
                    line += separator;
                  }
                });
  } catch (const Error& e) {
    RaiseWorkbookError(path, e.what());
  }
  return lines;
}

}  // namespace vz

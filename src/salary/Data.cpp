#include "salary/Data.h"

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "salary/Sheet.h"

namespace vz {
namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  }
  return true;
}

// The text of a cell value, in GBK.
std::string CellText(const TCellValue& value, bool textIsGbk, size_t row, size_t column) {
  switch (value.Kind) {
    case TCellKind::Empty:
      return {};
    case TCellKind::Number:
      return FloatToStr15(value.Number);
    case TCellKind::Boolean:
      return value.Number != 0 ? "TRUE" : "FALSE";
    case TCellKind::Error:
      throw Error(CellPositionText(row, column) + VZ_GBK("单元格是错误值") + value.Text +
                  VZ_GBK("，不能转换为文本"));
    case TCellKind::Text:
    case TCellKind::Date:
      break;
  }
  if (textIsGbk || IsAscii(value.Text)) {
    return value.Text;
  }
  std::string gbk;
  char32_t bad = 0;
  if (!TryUtf8ToGbk(value.Text, gbk, &bad)) {
    // Never a silent "?": the salary file would pay a different name.
    throw Error(CellPositionText(row, column) + VZ_GBK("含有GBK编码不能表示的字符") +
                CodePointLabel(bad) + VZ_GBK("，请改用GBK字符后再导入"));
  }
  return gbk;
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

}  // namespace

std::vector<std::string> SplitSalaryLine(std::string_view line, size_t fieldCount) {
  std::vector<std::string> pieces;
  StrToStrings(line, FieldSeparator, pieces, true);
  pieces.resize(fieldCount);
  return pieces;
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
  return ReadLines(path);
}

void WriteSalaryFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  WriteLines(path, lines);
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
  const size_t rows = sheet.RowCount();
  const size_t columns = Layout.Fields.size();
  std::vector<Entry> entries;
  entries.reserve(rows);
  {
    ProgressScope scope(progress);
    for (size_t r = 1; r <= rows; ++r) {
      auto data = std::make_unique<TData>();
      data->reserve(columns);
      for (size_t c = 1; c <= columns; ++c) {
        data->push_back(CellText(sheet.Cell(r, c), sheet.TextIsGbk, r, c));
      }
      entries.push_back({std::to_string(r), std::move(data)});
      if (progress.Set) {
        int percent = static_cast<int>(r * 100 / rows);
        progress.Set(std::to_string(percent), percent);
      }
    }
  }
  entries_ = std::move(entries);
}

std::vector<std::string> TDataList::ToLines(std::string_view separator) const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const auto& entry : entries_) {
    std::string line;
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

std::vector<std::string> ImportExcelFile(const std::filesystem::path& path, const TConfig& config,
                                         const TImportProgress& progress) {
  TDataList list(config);
  list.ImportExcel(path, progress);
  return list.ToLines(FieldSeparator);
}

}  // namespace vz

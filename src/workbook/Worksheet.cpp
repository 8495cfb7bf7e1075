#include "workbook/Worksheet.h"

#include "common/Gbk.h"

namespace vz {
namespace {

const TCellValue& EmptyCell() {
  static const TCellValue empty;
  return empty;
}

}  // namespace

TWorksheetTooLarge::TWorksheetTooLarge()
    : Error(VZ_GBK("工作表中的文字超过256MB，不是可以导入的工资表")) {}

TCellTooLong::TCellTooLong(std::uint32_t row, std::uint32_t column)
    : TWorksheetTooLarge(VZ_GBK("第") + std::to_string(row) + VZ_GBK("行,") +
                         std::to_string(column) + VZ_GBK("列,文字超过") +
                         std::to_string(TWorksheet::MaxCellChars) +
                         VZ_GBK("个字符，不是工资表中的内容")) {}

void TWorksheet::CheckCellText(std::uint32_t row, std::uint32_t column,
                               std::string_view text) const {
  if (text.size() <= MaxCellChars) {
    return;  // never more characters than bytes
  }
  size_t chars = 0;
  if (TextIsGbk) {
    for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) {
      ++chars;
    }
  } else {
    for (unsigned char c : text) {
      chars += (c & 0xC0) != 0x80 ? 1 : 0;
    }
  }
  if (chars > MaxCellChars) {
    throw TCellTooLong(row, column);
  }
}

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
  CheckCellText(row, column, value.Text);
  CountText(value.Text.size());
  if (value.Kind != TCellKind::Empty && row > lastKeptRow_) {
    lastKeptRow_ = row;
  }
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

}  // namespace vz

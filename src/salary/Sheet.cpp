#include "salary/Sheet.h"

#include <algorithm>

#include "common/BankAmount.h"
#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/Numbers.h"
#include "salary/Data.h"

namespace vz {
namespace {

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// find_first_of("\r\n") searches the pair once per character; this is one pass.
bool HoldsLineBreak(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

bool IsBlankRow(const std::vector<std::string>& row) {
  return std::all_of(row.begin() + 1, row.end(),
                     [](const std::string& cell) { return TrimBlanks(cell).empty(); });
}

}  // namespace

std::string CellPositionText(size_t row, size_t column) {
  return VZ_GBK("第") + std::to_string(row) + VZ_GBK("行,") + std::to_string(column) +
         VZ_GBK("列,");
}

std::string SummaryText(size_t rowCount, double total) {
  return VZ_GBK("共 ") + std::to_string(rowCount) + VZ_GBK(" 条记录") + VZ_GBK(",总金额: ") +
         FormatMoney(total);
}

TSalarySheet::TSalarySheet(const TConfig& layout)
    : layout_(layout), columns_(layout.Fields.size()) {
  NewSheet();
}

std::vector<std::string>& TSalarySheet::RowAt(size_t row) {
  if (row == 0 || row > rows_.size()) {
    RaiseListIndex(static_cast<long long>(row));
  }
  return rows_[row - 1];
}

const std::vector<std::string>& TSalarySheet::RowAt(size_t row) const {
  if (row == 0 || row > rows_.size()) {
    RaiseListIndex(static_cast<long long>(row));
  }
  return rows_[row - 1];
}

const std::string& TSalarySheet::Caption(size_t column) const {
  if (column == 0 || column > columns_) {
    RaiseListIndex(static_cast<long long>(column));
  }
  return layout_.Fields[column - 1]->Caption;
}

const std::string& TSalarySheet::Cell(size_t row, size_t column) const {
  const auto& cells = RowAt(row);
  if (column > columns_) {
    RaiseListIndex(static_cast<long long>(column));
  }
  return cells[column];
}

void TSalarySheet::SetCell(size_t row, size_t column, std::string_view text) {
  auto& cells = RowAt(row);
  if (column == 0 || column > columns_) {
    RaiseListIndex(static_cast<long long>(column));
  }
  cells[column].assign(text);
}

void TSalarySheet::NewSheet() {
  LoadLines({});
}

void TSalarySheet::LoadLines(const std::vector<std::string>& lines) {
  // Rows that stay keep their row-number cell, as grid rows do.
  rows_.resize(std::max<size_t>(1, lines.size()));
  for (size_t r = 0; r < rows_.size(); ++r) {
    auto& cells = rows_[r];
    cells.resize(columns_ + 1);
    if (r < lines.size()) {
      SplitSalaryLine(lines[r], cells.data() + 1, columns_);
    } else {
      std::fill(cells.begin() + 1, cells.end(), std::string());
    }
  }
}

void TSalarySheet::InsertRow(size_t row) {
  if (row == 0 || row > rows_.size() + 1) {
    RaiseListIndex(static_cast<long long>(row));
  }
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row - 1),
               std::vector<std::string>(columns_ + 1));
}

bool TSalarySheet::DeleteRow(size_t row) {
  RowAt(row);
  if (rows_.size() <= 1) {
    return false;
  }
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row - 1));
  return true;
}

void TSalarySheet::RemoveBlankRows() {
  // One pass keeping row 1 and every row with content: the same rows as removing blank rows
  // one by one from the bottom, without moving the rest once per removed row.
  auto keep = std::remove_if(rows_.begin() + 1, rows_.end(), IsBlankRow);
  rows_.erase(keep, rows_.end());
}

std::vector<TSalarySheet::TColumnKind> TSalarySheet::ColumnKinds() const {
  const int money = layout_.IndexOfField(FieldMoney);
  std::vector<TColumnKind> kinds(columns_);
  for (size_t c = 0; c < columns_; ++c) {
    const std::string type(TrimBlanks(layout_.GetFieldType(c)));
    // The Money column is the total's: whatever its type letter, its cells must be amounts, and
    // ones the total can read as they stand (the number syntax skips spaces, not tabs).
    kinds[c].Money = static_cast<int>(c) == money;
    kinds[c].Digits = type == "N";
    kinds[c].Amount = type == "M" || kinds[c].Money;
  }
  return kinds;
}

const std::string* TSalarySheet::CellFault(const std::string& cell, const TColumnKind& kind) {
  std::string_view v = TrimBlanks(cell);
  // The last fault found is the one named, so later checks come after earlier ones.
  const std::string* fault = nullptr;
  if (v.empty()) {
    fault = &VZ_GBK("不能为空");
  }
  if (kind.Digits && !IsDigits(v)) {
    fault = &VZ_GBK("不是有效数字");
  }
  // An amount with no blanks around it reads as it stands: only a trimmed one is read again.
  if (kind.Amount &&
      (!IsBankAmount(v) || (kind.Money && v.size() != cell.size() && !IsFloat(cell)))) {
    fault = &VZ_GBK("不是有效金额");
  }
  if (HoldsFieldSeparator(v)) {
    fault = &VZ_GBK("不能含有分隔符|");
  }
  if (HoldsLineBreak(v)) {
    fault = &VZ_GBK("不能含有换行符");  // it would split the salary line
  }
  return fault;
}

TCheckResult TSalarySheet::CheckData() {
  RemoveBlankRows();
  const std::vector<TColumnKind> kinds = ColumnKinds();
  for (size_t r = 1; r <= rows_.size(); ++r) {
    auto& cells = rows_[r - 1];
    cells[0] = std::to_string(r);
    for (size_t c = 1; c <= columns_; ++c) {
      if (const std::string* fault = CellFault(cells[c], kinds[c - 1])) {
        return {false, CellPositionText(r, c) + *fault, r, c};
      }
    }
  }
  return {};
}

std::vector<TCellFault> TSalarySheet::CheckAll() {
  RemoveBlankRows();
  const std::vector<TColumnKind> kinds = ColumnKinds();
  std::vector<TCellFault> faults;
  for (size_t r = 1; r <= rows_.size(); ++r) {
    auto& cells = rows_[r - 1];
    cells[0] = std::to_string(r);
    for (size_t c = 1; c <= columns_; ++c) {
      if (const std::string* fault = CellFault(cells[c], kinds[c - 1])) {
        faults.push_back({r, c, CellPositionText(r, c) + *fault});
      }
    }
  }
  return faults;
}

double TSalarySheet::TotalMoney() const {
  int money = layout_.IndexOfField(FieldMoney);
  if (money < 0 || static_cast<size_t>(money) >= columns_) {
    return 0;
  }
  double total = 0;
  for (const auto& cells : rows_) {
    total += StrToFloat(cells[static_cast<size_t>(money) + 1]);
  }
  return total;
}

std::string TSalarySheet::SummaryText() const {
  return vz::SummaryText(rows_.size(), TotalMoney());
}

std::vector<std::string> TSalarySheet::BuildLines() const {
  std::vector<std::string> lines;
  lines.reserve(rows_.size());
  for (const auto& cells : rows_) {
    std::string line;
    for (size_t c = 1; c <= columns_; ++c) {
      line += TrimBlanks(cells[c]);
      line += FieldSeparator;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace vz

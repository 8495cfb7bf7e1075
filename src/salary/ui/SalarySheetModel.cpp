/*
 * Presents a TSalarySheet as a Qt table: model row r and column c read and write the sheet's cell
 * (r + 1, c + 1), and headers show captions and the row-number column. Faults of the last check
 * live in a vector, with a map from (row, column) to their index that IndexFaults rebuilds after
 * every change, so data() finds a cell's mark without a scan. Whole-sheet changes go through
 * ChangeSheet as one reset. Row insertions and removals shift the fault rows so marks stay on
 * their cells.
 */
#include "salary/ui/SalarySheetModel.h"

#include <QBrush>
#include <QColor>
#include <string>

#include "common/ui/QtText.h"
#include "salary/Sheet.h"

namespace vz {

TSalarySheetModel::TSalarySheetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Resets even when given nullptr, so views drop every cached index of the old sheet.
void TSalarySheetModel::SetSheet(TSalarySheet* sheet) {
  beginResetModel();
  sheet_ = sheet;
  endResetModel();
}

// endResetModel also runs when change raises, keeping begin and end paired; without it the view
// would stay in its reset state. With no sheet, change is not run.
void TSalarySheetModel::ChangeSheet(const std::function<void(TSalarySheet&)>& change) {
  if (!sheet_) {
    return;
  }
  beginResetModel();
  try {
    change(*sheet_);
  } catch (...) {
    endResetModel();
    throw;
  }
  endResetModel();
}

void TSalarySheetModel::SetFaults(const std::vector<TCellFault>& faults) {
  faults_ = faults;
  IndexFaults();
  // One dataChanged over the whole grid, limited to background and tooltip, repaints old and new
  // marks alike.
  if (rowCount() > 0 && columnCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                     {Qt::BackgroundRole, Qt::ToolTipRole});
  }
}

void TSalarySheetModel::IndexFaults() {
  faultAt_.clear();
  for (size_t i = 0; i < faults_.size(); ++i) {
    // emplace keeps the first fault when two name the same cell.
    faultAt_.emplace(std::make_pair(faults_[i].Row, faults_[i].Column), i);
  }
}

const std::string* TSalarySheetModel::FaultAt(int row, int column) const {
  if (row < 0 || column < 0) {
    return nullptr;
  }
  // Keys count from 1: model cell (0, 2) looks up (1, 3).
  const auto it = faultAt_.find({static_cast<size_t>(row) + 1, static_cast<size_t>(column) + 1});
  return it == faultAt_.end() ? nullptr : &faults_[it->second].Message;
}

int TSalarySheetModel::rowCount(const QModelIndex& parent) const {
  return sheet_ && !parent.isValid() ? static_cast<int>(sheet_->RowCount()) : 0;
}

int TSalarySheetModel::columnCount(const QModelIndex& parent) const {
  return sheet_ && !parent.isValid() ? static_cast<int>(sheet_->ColumnCount()) : 0;
}

QVariant TSalarySheetModel::data(const QModelIndex& index, int role) const {
  if (!sheet_ || !index.isValid()) {
    return {};
  }
  if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
    const std::string* fault = FaultAt(index.row(), index.column());
    if (!fault) {
      return {};
    }
    return role == Qt::ToolTipRole ? QVariant(GbkToQString(*fault))
                                   : QVariant(QBrush(QColor(255, 214, 214)));
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) {
    return {};
  }
  return GbkToQString(
      sheet_->Cell(static_cast<size_t>(index.row()) + 1, static_cast<size_t>(index.column()) + 1));
}

QVariant TSalarySheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!sheet_ || section < 0) {
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  const auto n = static_cast<size_t>(section) + 1;
  if (orientation == Qt::Horizontal) {
    return n <= sheet_->ColumnCount() ? GbkToQString(sheet_->Caption(n)) : QVariant();
  }
  // The vertical header shows sheet column 0, the row numbers written by the check.
  return n <= sheet_->RowCount() ? GbkToQString(sheet_->Cell(n, 0)) : QVariant();
}

Qt::ItemFlags TSalarySheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TSalarySheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!sheet_ || !index.isValid() || role != Qt::EditRole || index.row() >= rowCount() ||
      index.column() >= columnCount()) {
    return false;
  }
  std::string gbk;
  QString bad;
  if (!TryQStringToGbk(value.toString(), gbk, &bad)) {
    emit Refused(index, bad);
    return false;
  }
  sheet_->SetCell(static_cast<size_t>(index.row()) + 1, static_cast<size_t>(index.column()) + 1,
                  gbk);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

// Every InsertRow goes to the same place, so count empty rows end up together. Marks on sheet rows
// past row shift down: inserting one at model row 2 moves a mark on sheet row 3 to 4 and leaves
// one on row 2 in place.
bool TSalarySheetModel::insertRows(int row, int count, const QModelIndex& parent) {
  if (!sheet_ || parent.isValid() || row < 0 || row > rowCount() || count < 1) {
    return false;
  }
  beginInsertRows(parent, row, row + count - 1);
  for (int i = 0; i < count; ++i) {
    sheet_->InsertRow(static_cast<size_t>(row) + 1);
  }
  for (TCellFault& fault : faults_) {
    if (fault.Row > static_cast<size_t>(row)) {
      fault.Row += static_cast<size_t>(count);
    }
  }
  IndexFaults();
  endInsertRows();
  return true;
}

// Removing model row 1 deletes sheet row 2, drops that row's marks and moves a mark on row 5 to
// row 4. count >= rowCount() refuses to remove every row.
bool TSalarySheetModel::removeRows(int row, int count, const QModelIndex& parent) {
  // The sheet always keeps one data row.
  if (!sheet_ || parent.isValid() || row < 0 || count < 1 || row + count > rowCount() ||
      count >= rowCount()) {
    return false;
  }
  beginRemoveRows(parent, row, row + count - 1);
  for (int i = 0; i < count; ++i) {
    sheet_->DeleteRow(static_cast<size_t>(row) + 1);
  }
  const auto first = static_cast<size_t>(row) + 1;
  const auto last = static_cast<size_t>(row + count);
  std::erase_if(faults_, [&](const TCellFault& f) { return f.Row >= first && f.Row <= last; });
  for (TCellFault& fault : faults_) {
    if (fault.Row > last) {
      fault.Row -= static_cast<size_t>(count);
    }
  }
  IndexFaults();
  endRemoveRows();
  return true;
}

}  // namespace vz

#pragma once

// The salary sheet as the grid grdDatas shows it: a thin view over TSalarySheet, so a sheet of
// a hundred thousand rows costs the grid only the cells on screen. Model row r and column c are
// the sheet's data row r + 1 and data column c + 1; the vertical header is the fixed row-number
// column (the sheet's column 0) and the horizontal header the fixed row of field captions.

#include <QAbstractTableModel>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "common/CellFault.h"

namespace vz {

class TSalarySheet;

class TSalarySheetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TSalarySheetModel(QObject* parent = nullptr);

  // The sheet shown (not owned; nullptr shows nothing).
  void SetSheet(TSalarySheet* sheet);
  TSalarySheet* Sheet() const { return sheet_; }

  // Runs change on the sheet as one reset of the view (new sheet, loaded lines, the check that
  // removes rows and writes row numbers); the view is told even when change raises.
  void ChangeSheet(const std::function<void(TSalarySheet&)>& change);

  // The faults of the last check, shown on their cells (a background colour and the message as
  // tooltip) until the next check. They move with their rows as rows are inserted and deleted;
  // a deleted row takes its marks along.
  void SetFaults(const std::vector<TCellFault>& faults);
  const std::vector<TCellFault>& Faults() const { return faults_; }
  // The message marked on a cell (model row and column), or nullptr.
  const std::string* FaultAt(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Stores the text as GBK. A text with a character GBK cannot hold is refused whole (false,
  // the cell unchanged, Refused emitted), so no cell ever holds what the file cannot.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Empty rows inserted at row (0..rowCount()) / rows removed; the sheet keeps its last row.
  bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

 signals:
  // A text for index was refused: badChar is the first character GBK cannot hold.
  void Refused(const QModelIndex& index, const QString& badChar);

 private:
  void IndexFaults();

  TSalarySheet* sheet_ = nullptr;
  std::vector<TCellFault> faults_;
  std::map<std::pair<size_t, size_t>, size_t> faultAt_;  // (row, column) from 1 -> faults_
};

}  // namespace vz

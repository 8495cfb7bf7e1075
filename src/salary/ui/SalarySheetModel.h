#pragma once

// The salary sheet as the grid grdDatas shows it: a thin view over TSalarySheet, so a sheet of
// a hundred thousand rows costs the grid only the cells on screen. Model row r and column c are
// the sheet's data row r + 1 and data column c + 1; the vertical header is the fixed row-number
// column (the sheet's column 0) and the horizontal header the fixed row of field captions.

#include <QAbstractTableModel>
#include <functional>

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
  TSalarySheet* sheet_ = nullptr;
};

}  // namespace vz

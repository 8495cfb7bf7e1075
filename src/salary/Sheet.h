#pragma once

// The salary sheet: the table that the salary editor's grid shows, with the operations that
// read and write it (new sheet, loading salary lines, inserting and deleting rows, removing
// blank rows, the check, the total, the summary and the salary lines to save).
//
// Rows and columns are counted as the grid counts them: data rows 1 to RowCount() (there is
// always at least one), data columns 1 to ColumnCount() (column c shows field c - 1 of the
// layout), and column 0 holding the row number, which only CheckData writes. A grid can be a
// thin view: its cell (column c, row r) for r >= 1 is Cell(r, c); its header row shows
// Caption(c). Cells hold GBK texts exactly as typed or loaded.

#include <string>
#include <string_view>
#include <vector>

#include "common/CellFault.h"
#include "common/Config.h"

namespace vz {

// The first fault CheckData found; Ok when there is none.
struct TCheckResult {
  bool Ok = true;
  std::string Message;  // "第3行,2列,不能为空" and the like (GBK)
  size_t Row = 0;
  size_t Column = 0;
};

class TSalarySheet {
 public:
  // A new sheet (NewSheet) for the layout, which must outlive the sheet.
  explicit TSalarySheet(const TConfig& layout);

  const TConfig& Layout() const { return layout_; }
  size_t ColumnCount() const { return columns_; }
  size_t RowCount() const { return rows_.size(); }

  // Caption of data column 1..ColumnCount().
  const std::string& Caption(size_t column) const;

  // Cell of data row 1..RowCount(), column 0..ColumnCount(); column 0 is the row number.
  // Out-of-range positions raise "List index out of bounds".
  const std::string& Cell(size_t row, size_t column) const;
  // Sets a data cell (column 1..ColumnCount()).
  void SetCell(size_t row, size_t column, std::string_view text);

  // Empties every data cell and leaves one data row.
  void NewSheet();

  // Fills the sheet from salary lines: every data cell emptied, line i split into row i (pieces
  // beyond the last column dropped), one row per line and at least one. Row numbers are left to
  // the check, which the editor runs next.
  void LoadLines(const std::vector<std::string>& lines);

  // Inserts an empty row at position row (1..RowCount() + 1); the rows from there move down
  // with their row numbers.
  void InsertRow(size_t row);
  // Removes data row row unless it is the only one; returns whether it did.
  bool DeleteRow(size_t row);

  // Removes every data row after the first whose data cells are all empty after trimming
  // spaces and control characters.
  void RemoveBlankRows();

  // RemoveBlankRows, then row by row: writes the row number, then checks each cell (trimmed):
  // empty -> "不能为空"; in an "N" column not a run of digits -> "不是有效数字"; in an "M" column
  // or the Money column not an amount for the bank (IsBankAmount; in the Money column also
  // nothing but spaces around it, so that the total can read it) -> "不是有效金额"; the last
  // failing test names the fault. Cells a salary line
  // cannot hold are reported too: the field separator ("不能含有分隔符|") and, inside the text,
  // a line break ("不能含有换行符"; workbook cells can bring one). Stops at the first faulty
  // cell; later rows keep their old row numbers.
  TCheckResult CheckData();

  // Every fault of the sheet in order, row by row and column by column, each with the message
  // CheckData would give for it: RemoveBlankRows, then every row numbered and every cell checked.
  // Empty when the sheet passes; otherwise its first entry is CheckData's fault.
  std::vector<TCellFault> CheckAll();

  // Sum of the "Money" column's cells (untrimmed) by the program's number syntax; 0 when no
  // field is named Money. Raises "'%s' is not a valid floating point value" for a cell that
  // is no number.
  double TotalMoney() const;

  // "共 " + RowCount() + " 条记录" + ",总金额: " + FormatMoney(TotalMoney()).
  std::string SummaryText() const;

  // One salary line per data row: each cell trimmed of spaces and control characters, followed
  // by "|".
  std::vector<std::string> BuildLines() const;

 private:
  // What a column's cells must hold, worked out once per check rather than once per cell.
  struct TColumnKind {
    bool Digits = false;  // type letter N
    bool Amount = false;  // type letter M, or the Money column
    bool Money = false;   // the Money column: the total reads it as it stands
  };
  std::vector<TColumnKind> ColumnKinds() const;
  // What is wrong with a data cell of a column of that kind, as CheckData names it, or nullptr.
  static const std::string* CellFault(const std::string& cell, const TColumnKind& kind);
  std::vector<std::string>& RowAt(size_t row);
  const std::vector<std::string>& RowAt(size_t row) const;

  const TConfig& layout_;
  size_t columns_;
  // Each row: the row number, then the data cells.
  std::vector<std::vector<std::string>> rows_;
};

// "第" + row + "行," + column + "列," (GBK): the start of every cell message.
std::string CellPositionText(size_t row, size_t column);

// "共 " + rowCount + " 条记录" + ",总金额: " + FormatMoney(total) (GBK).
std::string SummaryText(size_t rowCount, double total);

}  // namespace vz

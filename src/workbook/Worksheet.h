#pragma once

// The first worksheet of a workbook as the salary import sees it: rows and columns counted from
// 1, the used range running from row 1 to the last row that holds a value in any column (an
// empty text counts as a value; a blank cell does not), and each cell a typed value. The readers
// (.xls, .xlsx, text tables) fill it; only the first ColumnCount() columns are kept, so a far-away
// cell costs nothing but its row number.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Errors.h"

namespace vz {

enum class TCellKind : std::uint8_t {
  Empty,
  Text,     // Text holds the characters (UTF-8, or GBK when the sheet says so)
  Number,   // Number holds the value
  Boolean,  // Number is 1 or 0
  Date,     // Text holds the date and/or time form ("2024-03-05", "09:05:07", both)
  Error,    // Text holds the error code ("#N/A"); such a value has no text form
};

struct TCellValue {
  TCellKind Kind = TCellKind::Empty;
  double Number = 0;
  std::string Text;
};

// The text of the kept cells passed TWorksheet::MaxTextBytes. what() is the reason (GBK);
// ReadWorkbook puts the file's name in front of it.
class TWorksheetTooLarge : public Error {
 public:
  TWorksheetTooLarge();

 protected:
  explicit TWorksheetTooLarge(const std::string& reason) : Error(reason) {}
};

// A kept cell's text is longer than TWorksheet::MaxCellChars; what() names row and column.
class TCellTooLong : public TWorksheetTooLarge {
 public:
  TCellTooLong(std::uint32_t row, std::uint32_t column);
};

class TWorksheet {
 public:
  // Largest row and column number a workbook can address.
  static constexpr std::uint32_t MaxRow = 1048576;
  static constexpr std::uint32_t MaxColumn = 16384;

  explicit TWorksheet(size_t columnCount) : columnCount_(columnCount) {}

  // Rows of the used range: 0 when no cell holds a value.
  size_t RowCount() const { return rowCount_; }
  // The last row whose kept cells hold a value: rows after it are blank as far as the kept
  // columns go, however far the used range runs.
  size_t LastKeptRow() const { return lastKeptRow_; }
  // Columns kept, counted from 1.
  size_t ColumnCount() const { return columnCount_; }

  // Cell (row, column), counted from 1; empty outside the kept range.
  const TCellValue& Cell(size_t row, size_t column) const;
  // Calls f(row, cells) in row order for each row of the used range that holds kept cells;
  // cells points to its ColumnCount() cells.
  template <typename F>
  void ForEachRow(F&& f) const {
    if (inOrder_) {
      for (const Row& row : rows_) {
        if (row.number > rowCount_)
          break;
        f(static_cast<size_t>(row.number), static_cast<const TCellValue*>(row.cells));
      }
      return;
    }
    std::vector<Row> sorted(rows_);
    std::sort(sorted.begin(), sorted.end(),
              [](const Row& a, const Row& b) { return a.number < b.number; });
    for (const Row& row : sorted) {
      if (row.number > rowCount_)
        break;
      f(static_cast<size_t>(row.number), static_cast<const TCellValue*>(row.cells));
    }
  }

  // Readers store each cell here. A value that is not Empty, in any column, extends the used
  // range; only columns up to ColumnCount() are kept. Returns the stored cell, or nullptr when the
  // column is not kept. A stored cell stays where it is until the sheet goes. A kept text longer
  // than MaxCellChars raises TCellTooLong.
  TCellValue* Set(std::uint32_t row, std::uint32_t column, TCellValue value);

  // The longest text a kept cell may hold, in characters. A salary field (account, name, amount,
  // purpose) is far shorter; a longer text is a damaged or hostile file, which must not end up
  // in the payment file.
  static constexpr size_t MaxCellChars = 4096;
  // The most bytes a reader collects for one kept cell before the text is known to be too long,
  // whatever its encoding or escapes (an escape "_x0041_" spells one character in seven bytes).
  static constexpr size_t MaxCellCollectBytes = 8 * MaxCellChars;
  // Raises TCellTooLong when text (UTF-8, or GBK when TextIsGbk) is longer than MaxCellChars.
  void CheckCellText(std::uint32_t row, std::uint32_t column, std::string_view text) const;

  // The most text the kept cells may hold together. A payroll's is a few megabytes; a workbook
  // that repeats one long shared string in every cell must not fill the memory.
  static constexpr size_t MaxTextBytes = size_t{256} << 20;
  // Counts text about to be stored in a kept cell (Set counts its own). Raises
  // TWorksheetTooLarge past MaxTextBytes.
  void CountText(size_t bytes);

  // Extends the used range to row (a value the caller knows of but does not store).
  void ExtendUsedRange(std::uint32_t row);

  // Text cells hold GBK bytes as read (a GBK text table) instead of UTF-8.
  bool TextIsGbk = false;

 private:
  struct Row {
    std::uint32_t number;
    TCellValue* cells;
  };
  // The cells of the row, or nullptr.
  TCellValue* FindRow(std::uint32_t row) const;
  TCellValue* AddRow(std::uint32_t row);

  size_t columnCount_;
  size_t rowCount_ = 0;
  size_t lastKeptRow_ = 0;
  size_t textBytes_ = 0;
  // Rows in the order they turned up; readers go row by row, so that is nearly always row order.
  std::vector<Row> rows_;
  bool inOrder_ = true;
  // Row number to its place in rows_, kept once a row turned up out of order.
  std::unordered_map<std::uint32_t, size_t> rowIndex_;
  // The cells, in blocks that never move, each holding whole rows.
  std::vector<std::unique_ptr<TCellValue[]>> blocks_;
  size_t blockUsed_ = 0;
  size_t blockSize_ = 0;
};

}  // namespace vz

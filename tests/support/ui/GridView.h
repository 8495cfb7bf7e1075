#pragma once

// What a grid shows of its texts, as the user sees it: whether a cell's value and a column's
// caption fit whole (not elided), and whether the columns leave free space beside them.

#include <QModelIndex>

class QTableView;

namespace vz::test {

// The cell's text fits inside the cell's text area (its rectangle less the delegate's margins).
bool ShowsWhole(const QTableView& view, const QModelIndex& index);
// Every cell of the model and every caption fits; on failure, names the first that does not.
bool AllShowWhole(const QTableView& view, QString* firstCut = nullptr);
// The columns reach at least to the right edge of the grid's viewport.
bool ColumnsFillTheGrid(const QTableView& view);

}  // namespace vz::test

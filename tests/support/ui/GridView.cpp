/*
 * Measures, with the view's own font, whether a table view shows texts uncut: each cell's text
 * against its rectangle less margins, each caption against its header size hint, and the header's
 * total length against the viewport width.
 */
#include "support/ui/GridView.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace vz::test {

bool ShowsWhole(const QTableView& view, const QModelIndex& index) {
  const QString text = index.data(Qt::DisplayRole).toString();
  // The margin is one pixel more than the style's focus-frame margin and is taken on both sides:
  // with a metric of 2, a 100-pixel cell leaves 94 pixels for text.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  const QRect cell = view.visualRect(index);
  return view.fontMetrics().horizontalAdvance(text) <= cell.width() - 2 * margin;
}

bool AllShowWhole(const QTableView& view, QString* firstCut) {
  const QAbstractItemModel* model = view.model();
  const QHeaderView* header = view.horizontalHeader();
  for (int c = 0; c < model->columnCount(); ++c) {
    // A caption counts as cut when the header asks for more width than the column has; each
    // column's caption is checked before its cells, left to right.
    if (header->sectionSizeHint(c) > header->sectionSize(c)) {
      if (firstCut) {
        *firstCut = QStringLiteral("caption %1").arg(c);
      }
      return false;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
      if (!ShowsWhole(view, model->index(r, c))) {
        if (firstCut) {
          *firstCut = model->index(r, c).data().toString();
        }
        return false;
      }
    }
  }
  return true;
}

bool ColumnsFillTheGrid(const QTableView& view) {
  const QHeaderView* header = view.horizontalHeader();
  return header->length() >= view.viewport()->width();
}

}  // namespace vz::test

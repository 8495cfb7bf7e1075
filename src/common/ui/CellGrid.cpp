#include "common/ui/CellGrid.h"

#include <QApplication>
#include <QTimerEvent>

namespace vz {

TCellGrid::TCellGrid(QWidget* parent) : QTableView(parent) {}

bool TCellGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (trigger == SelectedClicked) {
    if (!(editTriggers() & SelectedClicked) || state() == EditingState || indexWidget(index)) {
      return false;
    }
    clickIndex_ = index;
    clickEdit_.start(QApplication::doubleClickInterval(), this);
    return true;
  }
  // Any other way of starting an edit (a key, a double click, F2) supersedes the waiting click.
  if (trigger != NoEditTriggers) {
    clickEdit_.stop();
  }
  return QTableView::edit(index, trigger, event);
}

void TCellGrid::timerEvent(QTimerEvent* event) {
  if (event->timerId() != clickEdit_.timerId()) {
    QTableView::timerEvent(event);
    return;
  }
  clickEdit_.stop();
  // Only when the clicked cell is still current and no editor has been opened in the meantime.
  if (clickIndex_.isValid() && clickIndex_ == currentIndex() && state() != EditingState &&
      !indexWidget(clickIndex_)) {
    QTableView::edit(clickIndex_, AllEditTriggers, nullptr);
  }
}

}  // namespace vz

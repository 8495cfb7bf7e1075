#pragma once

// A grid whose cells are edited in place without losing a key. A click on the cell that is
// already current opens its editor after the double-click interval (a double click must be
// able to come first); a key typed meanwhile starts the editor at once and keeps every key,
// and the delayed opening then finds that editor and leaves it alone. Qt's own delayed edit
// would instead swallow the keys typed in that interval and open a fresh editor over them.

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTableView>

namespace vz {

class TCellGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TCellGrid(QWidget* parent = nullptr);

  // True while a click on the current cell waits to open its editor.
  bool ClickEditPending() const { return clickEdit_.isActive(); }

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QBasicTimer clickEdit_;
  QPersistentModelIndex clickIndex_;
};

}  // namespace vz

#pragma once

// The faults of a check that goes through every cell, below an editor's grid: a header that
// counts them and folds the list away and back, and one line per fault, in order, each a link
// to its cell. Hidden while there is no fault.

#include <QWidget>
#include <vector>

#include "common/CellFault.h"

class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace vz {

class TFaultPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TFaultPanel(QWidget* parent = nullptr);

  // Shows these faults (none hides the panel); the list unfolds.
  void SetFaults(const std::vector<TCellFault>& faults);

  QListWidget* List() const { return list_; }
  QToolButton* Header() const { return header_; }

 signals:
  // A line was clicked or activated: its fault's row and column, from 1.
  void FaultChosen(int row, int column);

 private:
  void Choose(QListWidgetItem* item);

  QToolButton* header_;
  QListWidget* list_;
};

}  // namespace vz

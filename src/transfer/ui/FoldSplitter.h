#pragma once

// A horizontal splitter whose bar carries a small button that folds the left pane away and
// brings it back at the width it had; dragging the bar still widens or narrows the pane.

#include <QSplitter>

class QToolButton;

namespace vz {

class TFoldSplitter : public QSplitter {
 public:
  explicit TFoldSplitter(QWidget* parent = nullptr);

  bool IsFolded() const;
  // Folds the left pane away, or brings it back at its last width.
  void ToggleFold();
  // The button on the bar (after the second pane was added).
  QToolButton* FoldButton() const { return button_; }

 protected:
  QSplitterHandle* createHandle() override;

 private:
  void UpdateButton();

  QToolButton* button_ = nullptr;
  int unfoldedWidth_ = 0;
};

}  // namespace vz

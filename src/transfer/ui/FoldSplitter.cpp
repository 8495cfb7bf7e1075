/*
 * Adds a fold button to the bar of a two-pane horizontal splitter. createHandle makes a
 * TFoldHandle for each pane but wires only the second pane's button to ToggleFold. ToggleFold
 * stores the left pane's width in unfoldedWidth_ and shrinks the pane to zero, or restores it.
 * UpdateButton sets the arrow and tooltip after each fold or drag.
 */
#include "transfer/ui/FoldSplitter.h"

#include <QList>
#include <QResizeEvent>
#include <QSplitterHandle>
#include <QToolButton>

namespace vz {

namespace {

constexpr int kBarWidth = 10;
constexpr int kButtonHeight = 48;

// The bar, with the fold button in its middle.
class TFoldHandle : public QSplitterHandle {
 public:
  TFoldHandle(Qt::Orientation orientation, QSplitter* parent, QToolButton*& button)
      : QSplitterHandle(orientation, parent) {
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("btnFold"));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    button = button_;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QSplitterHandle::resizeEvent(event);
    // Centres the button on the bar at full bar width; a bar 500 high puts it at y = (500 - 48) /
    // 2 = 226.
    button_->setGeometry(0, (height() - kButtonHeight) / 2, width(), kButtonHeight);
  }

 private:
  QToolButton* button_;
};

}  // namespace

TFoldSplitter::TFoldSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
  setHandleWidth(kBarWidth);
  setChildrenCollapsible(false);
}

QSplitterHandle* TFoldSplitter::createHandle() {
  QToolButton* button = nullptr;
  auto* handle = new TFoldHandle(orientation(), this, button);
  // Only the bar between the two panes carries a button (the first handle is never shown).
  if (count() == 1) {
    button_ = button;
    connect(button_, &QToolButton::clicked, this, [this] { ToggleFold(); });
    connect(this, &QSplitter::splitterMoved, this, [this] { UpdateButton(); });
    UpdateButton();
  } else {
    button->hide();
  }
  return handle;
}

bool TFoldSplitter::IsFolded() const {
  return count() == 2 && sizes().value(0) == 0;
}

void TFoldSplitter::ToggleFold() {
  if (count() != 2) {
    return;
  }
  QList<int> now = sizes();
  const int total = now[0] + now[1];
  if (now[0] > 0) {
    unfoldedWidth_ = now[0];
    // The pane is collapsible only while folded, so dragging can never fold it. For example, sizes
    // {384, 600} fold to {0, 984} and come back as {384, 600}.
    setCollapsible(0, true);
    setSizes({0, total});
  } else {
    // Before any fold there is no remembered width, so the pane's size hint is used instead.
    const int width = unfoldedWidth_ > 0 ? unfoldedWidth_ : widget(0)->sizeHint().width();
    setSizes({width, total - width});
    setCollapsible(0, false);
  }
  UpdateButton();
}

void TFoldSplitter::UpdateButton() {
  if (button_) {
    const bool folded = IsFolded();
    button_->setArrowType(folded ? Qt::RightArrow : Qt::LeftArrow);
    button_->setToolTip(folded ? QString::fromUtf8("展开") : QString::fromUtf8("折叠"));
  }
}

}  // namespace vz

/*
 * Shows cell faults in a list that folds away under a checkable header button. Toggling the button
 * shows or hides the list and flips its arrow. Each item carries its fault's row and column in
 * Qt::UserRole and Qt::UserRole + 1. SetFaults rebuilds the whole list, and a click or activation
 * on an item sends those two numbers out through FaultChosen.
 */
#include "common/ui/FaultPanel.h"

#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ui/QtText.h"

namespace vz {

namespace {

constexpr int kListHeight = 120;

}  // namespace

TFaultPanel::TFaultPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlFaults"));
  header_ = new QToolButton(this);
  header_->setObjectName(QStringLiteral("btnFaults"));
  header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header_->setAutoRaise(true);
  header_->setCheckable(true);
  header_->setChecked(true);
  header_->setArrowType(Qt::DownArrow);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lstFaults"));
  list_->setMaximumHeight(kListHeight);
  list_->setUniformItemSizes(true);
  list_->setCursor(Qt::PointingHandCursor);
  connect(header_, &QToolButton::toggled, this, [this](bool unfolded) {
    list_->setVisible(unfolded);
    header_->setArrowType(unfolded ? Qt::DownArrow : Qt::RightArrow);
  });
  connect(list_, &QListWidget::itemClicked, this, &TFaultPanel::Choose);
  connect(list_, &QListWidget::itemActivated, this, &TFaultPanel::Choose);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_, 0, Qt::AlignLeft);
  layout->addWidget(list_);
  // The panel stays hidden until SetFaults is given at least one fault.
  hide();
}

void TFaultPanel::SetFaults(const std::vector<TCellFault>& faults) {
  list_->clear();
  QFont link = list_->font();
  link.setUnderline(true);
  const QBrush linkColour = list_->palette().link();
  for (const TCellFault& fault : faults) {
    auto* item = new QListWidgetItem(GbkToQString(fault.Message), list_);
    // The row and column are stored as int, and Choose reads them back with toInt.
    item->setData(Qt::UserRole, static_cast<int>(fault.Row));
    item->setData(Qt::UserRole + 1, static_cast<int>(fault.Column));
    item->setFont(link);
    item->setForeground(linkColour);
  }
  header_->setText(Text("检验发现 %1 处错误").arg(faults.size()));
  // Checking the header again unfolds the list even when the user had folded it.
  header_->setChecked(true);
  setVisible(!faults.empty());
}

void TFaultPanel::Choose(QListWidgetItem* item) {
  if (item) {
    // A null item sends nothing.
    emit FaultChosen(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
  }
}

}  // namespace vz

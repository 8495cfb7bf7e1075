/*
 * Sets up, sizes and selects the transfer editor's drop-downs: the Fit functions work from lengths
 * the caller already knows instead of measuring rows, and SetRow selects without firing change
 * handlers.
 */
#include "transfer/ui/ListBoxes.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QListView>
#include <QSignalBlocker>
#include <algorithm>

namespace vz {

void PrepareList(QComboBox* box, QAbstractItemModel* model) {
  box->setModel(model);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(4);
  if (auto* view = qobject_cast<QListView*>(box->view())) {
    view->setUniformItemSizes(true);
  }
}

void FitListWidth(QComboBox* box, size_t longestText) {
  const QFontMetrics metrics(box->view()->font());
  const int perByte = metrics.horizontalAdvance(QLatin1Char('0'));
  // One digit's width per byte, at most 160 bytes, plus 32 pixels: 30 bytes at 7 pixels give 242,
  // and the open list is never made narrower than the closed box.
  const int wanted = static_cast<int>(std::min<size_t>(longestText, 160)) * perByte + 32;
  box->view()->setMinimumWidth(std::max(wanted, box->width()));
}

void FitBoxToEntries(QComboBox* box, int textWidth, int minimumWidth) {
  const int perChar = std::max(1, box->fontMetrics().horizontalAdvance(QLatin1Char('X')));
  box->setMinimumContentsLength(std::max(1, (textWidth + perChar - 1) / perChar));
  box->setMinimumWidth(std::max(minimumWidth, box->sizeHint().width()));
}

void SetRow(QComboBox* box, int row) {
  const QSignalBlocker block(box);
  box->setCurrentIndex(row);
}

}  // namespace vz

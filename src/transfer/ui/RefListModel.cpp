/*
 * Serves GBK byte texts to Qt views: ResetTexts swaps the whole list in one model reset, and Text
 * converts a row only when it is first asked for, caching the result in the mutable shown_ and
 * converted_ vectors.
 */
#include "transfer/ui/RefListModel.h"

#include <algorithm>

#include "common/ui/QtText.h"

namespace vz {

int TEntryTextModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(texts_.size());
}

QVariant TEntryTextModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() ||
      (role != Qt::DisplayRole && role != Qt::EditRole)) {
    return {};
  }
  return Text(index.row());
}

QString TEntryTextModel::Text(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= texts_.size()) {
    return {};
  }
  const auto i = static_cast<size_t>(row);
  if (!converted_[i]) {
    shown_[i] = GbkToQString(texts_[i]);
    converted_[i] = true;
  }
  return shown_[i];
}

void TEntryTextModel::ResetTexts(std::vector<std::string_view> texts) {
  beginResetModel();
  texts_ = std::move(texts);
  // The caches are resized along with texts_, so any row Text accepts has a slot, and conversions
  // of the old texts are dropped.
  shown_.assign(texts_.size(), QString());
  converted_.assign(texts_.size(), false);
  longest_ = 0;
  for (std::string_view text : texts_) {
    longest_ = std::max(longest_, text.size());
  }
  endResetModel();
}

}  // namespace vz

#pragma once

// The entries of a drop-down filled from a reference list: display texts (GBK views into the
// list's storage) and the records they stand for. A big city can have thousands of branches, so
// a refill is one model reset and a text is converted for display only when its row is shown.

#include <QAbstractListModel>
#include <QString>
#include <string_view>
#include <vector>

#include "refdata/RefList.h"

namespace vz {

class TEntryTextModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The display text of a row (converted once, then kept).
  QString Text(int row) const;
  // Length in bytes of the longest display text, to size the open list without measuring
  // every entry.
  size_t LongestText() const { return longest_; }

 protected:
  // Replaces all texts in one reset.
  void ResetTexts(std::vector<std::string_view> texts);

 private:
  std::vector<std::string_view> texts_;
  mutable std::vector<QString> shown_;
  mutable std::vector<bool> converted_;
  size_t longest_ = 0;
};

template <class T>
class TRefListModel : public TEntryTextModel {
 public:
  using TEntryTextModel::TEntryTextModel;

  void SetEntries(const std::vector<TEntry<T>>& entries) {
    std::vector<std::string_view> texts;
    texts.reserve(entries.size());
    records_.clear();
    records_.reserve(entries.size());
    for (const TEntry<T>& entry : entries) {
      texts.push_back(entry.Text);
      records_.push_back(entry.Record);
    }
    ResetTexts(std::move(texts));
  }
  void Clear() { SetEntries({}); }

  // The record of a row; nullptr for a row outside the list (-1: no selection).
  T* Record(int row) const {
    return row >= 0 && static_cast<size_t>(row) < records_.size()
               ? records_[static_cast<size_t>(row)]
               : nullptr;
  }
  // The first row holding the record, or -1.
  int RowOf(const T* record) const {
    for (size_t i = 0; i < records_.size(); ++i) {
      if (records_[i] == record) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

 private:
  std::vector<T*> records_;
};

}  // namespace vz

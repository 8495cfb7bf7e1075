/*
 * Sizes a table view's columns to their contents. TWidestText ranks GBK texts by a per-byte width
 * estimate and measures only the top few exactly in Width. TColumnFitter keeps a wanted width per
 * column, set by Fit, Grow or a user drag. Apply sets each column to the larger of that width and
 * its floor, and stretches the last column over the viewport width that is left. Apply runs again
 * on viewport resizes and after drags, and applying_ stops its own setColumnWidth calls from
 * feeding back into it.
 */
#include "common/ui/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

#include "common/ui/QtText.h"

namespace vz {

namespace {

// Only this many texts, those with the largest estimates, are measured exactly by Width.
constexpr size_t kCandidates = 8;

}  // namespace

TWidestText::TWidestText(const QFontMetrics& metrics) : metrics_(metrics) {
  for (int c = 0; c < 128; ++c) {
    // Control characters are estimated at the width of a space.
    ascii_[c] = metrics_.horizontalAdvance(QChar(c < 0x20 ? 0x20 : c));
  }
  wide_ = metrics_.horizontalAdvance(QChar(0x4E2D));
}

int TWidestText::Estimate(std::string_view gbk) const {
  int width = 0;
  for (size_t i = 0; i < gbk.size(); ++i) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    if (byte < 0x80) {
      width += ascii_[byte];
    } else {
      // A double-byte character: one full-width glyph.
      width += wide_;
      // A lead byte 0x81-0xFE also takes its trail byte; 0x80, 0xFF or a lead byte in last place
      // counts as one full-width glyph on its own.
      if (byte >= 0x81 && byte <= 0xFE && i + 1 < gbk.size()) {
        ++i;
      }
    }
  }
  return width;
}

void TWidestText::Add(std::string_view gbk) {
  if (gbk.empty()) {
    return;
  }
  const int estimate = Estimate(gbk);
  // When the list is full, a text that is not wider than the smallest kept one is dropped, so on a
  // tie the earlier text stays.
  if (candidates_.size() == kCandidates && estimate <= candidates_.back().first) {
    return;
  }
  // Inserting before the first smaller estimate keeps the list in descending order, and equal
  // estimates keep the order they arrived in.
  auto at = std::find_if(candidates_.begin(), candidates_.end(),
                         [estimate](const auto& c) { return c.first < estimate; });
  // Only the view is stored, so the bytes it points to must live until Width is called.
  candidates_.insert(at, {estimate, gbk});
  if (candidates_.size() > kCandidates) {
    candidates_.pop_back();
  }
}

void TWidestText::Add(const QString& text) {
  exact_ = std::max(exact_, metrics_.horizontalAdvance(text));
}

int TWidestText::Width() const {
  int width = exact_;
  for (const auto& candidate : candidates_) {
    width = std::max(width, metrics_.horizontalAdvance(GbkToQString(candidate.second)));
  }
  return width;
}

TColumnFitter::TColumnFitter(QTableView* view, std::vector<int> minimums)
    : QObject(view), view_(view), minimums_(std::move(minimums)) {
  view_->horizontalHeader()->setStretchLastSection(false);
  view_->viewport()->installEventFilter(this);
  // A column the user drags keeps its new width; the last one still fills what is left.
  connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int size) {
            // Resizes that Apply itself makes are ignored here; only the user's resizes are
            // recorded.
            if (applying_ || column < 0) {
              return;
            }
            if (static_cast<size_t>(column) >= wanted_.size()) {
              wanted_.resize(static_cast<size_t>(column) + 1, 0);
            }
            wanted_[static_cast<size_t>(column)] = size;
            Apply();
          });
}

int TColumnFitter::CellWidth(int textWidth) const {
  // As the item delegate lays a cell out: a text margin on each side and the grid line.
  const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
  return textWidth + 2 * margin + 2;
}

int TColumnFitter::Floor(int column) const {
  const int minimum = static_cast<size_t>(column) < minimums_.size()
                          ? minimums_[static_cast<size_t>(column)]
                          : view_->horizontalHeader()->defaultSectionSize();
  return std::max(minimum, view_->horizontalHeader()->sectionSizeHint(column));
}

int TColumnFitter::Wanted(int column) const {
  if (column < 0) {
    return 0;
  }
  const auto c = static_cast<size_t>(column);
  return std::max(Floor(column), c < wanted_.size() ? wanted_[c] : 0);
}

void TColumnFitter::Fit(int column, int textWidth) {
  if (column < 0) {
    return;
  }
  if (static_cast<size_t>(column) >= wanted_.size()) {
    wanted_.resize(static_cast<size_t>(column) + 1, 0);
  }
  // A width of zero or less clears the fit, so the column falls back to its floor.
  wanted_[static_cast<size_t>(column)] = textWidth > 0 ? CellWidth(textWidth) : 0;
  Apply();
}

void TColumnFitter::Grow(int column, int textWidth) {
  if (column >= 0 && CellWidth(textWidth) > view_->columnWidth(column)) {
    Fit(column, std::max(textWidth, 0));
  }
}

void TColumnFitter::Reset() {
  wanted_.clear();
  Apply();
}

void TColumnFitter::Apply() {
  const int columns = view_->model() ? view_->model()->columnCount() : 0;
  if (columns == 0 || applying_) {
    return;
  }
  applying_ = true;
  int used = 0;
  // Every column but the last gets exactly its wanted width.
  for (int c = 0; c + 1 < columns; ++c) {
    const int width = Wanted(c);
    if (view_->columnWidth(c) != width) {
      view_->setColumnWidth(c, width);
    }
    used += width;
  }
  const int last = columns - 1;
  // With a 600-pixel viewport and 450 used by the others, a last column that wants 100 gets 150;
  // if the others used 550, it keeps 100 and the view scrolls.
  const int width = std::max(Wanted(last), view_->viewport()->width() - used);
  if (view_->columnWidth(last) != width) {
    view_->setColumnWidth(last, width);
  }
  applying_ = false;
}

bool TColumnFitter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::Resize) {
    Apply();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vz

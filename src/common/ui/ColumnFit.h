#pragma once

// Grid columns that show their values whole. A column is never narrower than the width the
// layout gives it, than its caption, or than the widest value it was fitted to; the last
// column also takes whatever room the grid has left, so no free space sits beside a cut value.
// Values are GBK texts measured in the grid's font: a long list is estimated byte by byte and
// only its widest few texts are measured exactly, so fitting a column of a hundred thousand
// cells stays cheap.

#include <QFontMetrics>
#include <QObject>
#include <string_view>
#include <utility>
#include <vector>

class QTableView;

namespace vz {

// The width of the widest of many GBK texts in one font.
class TWidestText {
 public:
  explicit TWidestText(const QFontMetrics& metrics);

  void Add(std::string_view gbk);
  void Add(const QString& text);
  // The exact width of the widest text added (0 when none).
  int Width() const;

 private:
  int Estimate(std::string_view gbk) const;

  QFontMetrics metrics_;
  int ascii_[128];
  int wide_;
  // The texts of the largest estimates, widest first.
  std::vector<std::pair<int, std::string_view>> candidates_;
  int exact_ = 0;  // texts given as QString are measured at once
};

class TColumnFitter : public QObject {
 public:
  // minimums: the layout's width of each column (missing ones: the view's default size).
  TColumnFitter(QTableView* view, std::vector<int> minimums);

  // The column as wide as its minimum, its caption and a value of textWidth pixels need.
  void Fit(int column, int textWidth);
  // Widens the column when a value of textWidth pixels does not fit; never narrows it.
  void Grow(int column, int textWidth);
  // Every column back to its minimum and its caption.
  void Reset();

  // The width a column wants (before the last one stretches).
  int Wanted(int column) const;
  // Lays the columns out again (after the captions changed).
  void Apply();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int CellWidth(int textWidth) const;
  int Floor(int column) const;

  QTableView* view_;
  std::vector<int> minimums_;
  std::vector<int> wanted_;
  bool applying_ = false;
};

}  // namespace vz

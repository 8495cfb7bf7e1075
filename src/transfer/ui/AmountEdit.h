#pragma once

// The amount box of the transfer editor. It takes only the characters of a decimal number (an
// optional minus, at most 12 integer digits, a decimal point and decimals), so an amount keeps
// its fen exactly. Out of focus it shows the amount rounded to two decimals with thousands
// separators ("1,234.50"), a negative amount in parentheses ("(1,234.50)"); while the user edits
// it, the plain number ("1234.5", nothing for 0). An empty box reads as 0.

#include <QLineEdit>
#include <QString>

namespace vz {

class TAmountEdit : public QLineEdit {
 public:
  explicit TAmountEdit(QWidget* parent = nullptr);

  // The amount the box holds, rounded to two decimals; 0 for an empty box or a lone sign.
  double Value() const;
  // Shows the amount in the form that fits the box's focus.
  void SetValue(double value);

  // "1,234.50"; a negative amount in parentheses: "(1,234.50)".
  static QString ScreenText(double value);
  // The plain number for editing: "1234.5"; empty for 0.
  static QString EditText(double value);
  // Reads either form; 0 for an empty or unreadable text. Rounded to two decimals.
  static double ParseText(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace vz

#include "transfer/ui/AmountEdit.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "common/Numbers.h"

namespace vz {

TAmountEdit::TAmountEdit(QWidget* parent) : QLineEdit(parent) {
  // Twelve integer digits keep every amount of fen within the 15 digits a double holds exactly.
  static const QRegularExpression number(QStringLiteral("-?[0-9]{0,12}(\\.[0-9]{0,12})?"));
  setValidator(new QRegularExpressionValidator(number, this));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setText(ScreenText(0));
}

double TAmountEdit::ParseText(const QString& text) {
  QString plain = text.trimmed();
  bool negative = false;
  if (plain.startsWith(QLatin1Char('(')) && plain.endsWith(QLatin1Char(')'))) {
    negative = true;
    plain = plain.mid(1, plain.size() - 2);
  }
  plain.remove(QLatin1Char(','));
  double value = 0;
  if (plain.isEmpty() || !TryStrToFloat(plain.toStdString(), value)) {
    return 0;
  }
  return RoundTo2(negative ? -value : value);
}

QString TAmountEdit::ScreenText(double value) {
  value = RoundTo2(value);
  if (value < 0) {
    return QLatin1Char('(') + QString::fromStdString(FormatMoney(-value)) + QLatin1Char(')');
  }
  return QString::fromStdString(FormatMoney(value));
}

QString TAmountEdit::EditText(double value) {
  value = RoundTo2(value);
  return value == 0 ? QString() : QString::fromStdString(FloatToStr15(value));
}

double TAmountEdit::Value() const {
  return ParseText(text());
}

void TAmountEdit::SetValue(double value) {
  setText(hasFocus() ? EditText(value) : ScreenText(value));
}

void TAmountEdit::focusInEvent(QFocusEvent* event) {
  // Back from the box's own context menu the text stays as the user left it.
  if (event->reason() != Qt::PopupFocusReason) {
    setText(EditText(Value()));
  }
  QLineEdit::focusInEvent(event);  // selects all when reached by the Tab key
}

void TAmountEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) {
    setText(ScreenText(Value()));
  }
}

}  // namespace vz

#pragma once

// The message box for a text taller than the screen (a long help text, a long list of
// faults): the text, plain and unchanged, in a scrolling read-only area, and its OK button
// always on screen. The box is never taller than the screen's available area.

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QPlainTextEdit;

namespace vz {

class TLongTextBox : public QDialog {
  Q_OBJECT

 public:
  TLongTextBox(const QString& caption, const QString& text, QWidget* parent = nullptr);

  QPlainTextEdit* TextArea() const { return text_; }
  QDialogButtonBox* Buttons() const { return buttons_; }

  // True when a message box would show text taller than the available screen area.
  static bool TooTall(const QSize& boxSize, const QWidget* near);

 private:
  QPlainTextEdit* text_;
  QDialogButtonBox* buttons_;
};

}  // namespace vz

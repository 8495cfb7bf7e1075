/*
 * Builds a modal dialog that shows a read-only text and sizes itself from that text. Its width
 * follows the widest line and its height the number of lines, both limited by the available area
 * of the parent's screen. That is the primary screen when there is no parent, or 800x600 when
 * there is no screen at all. TooTall checks a box size against the same area and frame allowance.
 */
#include "common/ui/LongTextBox.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

namespace vz {

namespace {

// Room the window system's title bar and frame take around a box.
constexpr int kFrameAllowance = 48;

QRect AvailableArea(const QWidget* near) {
  QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

}  // namespace

TLongTextBox::TLongTextBox(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("LongTextBox"));
  setWindowTitle(caption);
  setModal(true);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("txtText"));
  text_->setReadOnly(true);
  text_->setPlainText(text);
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons_->setCenterButtons(true);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  buttons_->button(QDialogButtonBox::Ok)->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addWidget(buttons_);

  // As wide as the longest line wants, as tall as the text wants, both within the screen.
  const QRect area = AvailableArea(parent);
  const QFontMetrics metrics = text_->fontMetrics();
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  // Lines are counted by '\n' only, so wrapped lines are not counted and the scroll bar covers
  // them.
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  const QMargins margins = layout->contentsMargins();
  const int chrome = margins.top() + margins.bottom() + layout->spacing() +
                     buttons_->sizeHint().height() + 2 * text_->frameWidth() + 8;
  // The height cap never drops below 200 pixels, even on a smaller screen.
  const int maxHeight = std::max(200, area.height() - kFrameAllowance);
  const int height = std::min(maxHeight, lines * metrics.lineSpacing() + chrome);
  // With a widest line of 900 and margins of 9 on each side on a 1920-wide area: 900 + 18 + 48 =
  // 966, which lies within 320 to 1536.
  const int width = std::clamp(widest + margins.left() + margins.right() + 48, 320,
                               std::max(320, area.width() * 4 / 5));
  // The user cannot enlarge the box past the same cap.
  setMaximumHeight(maxHeight);
  resize(width, height);
}

bool TLongTextBox::TooTall(const QSize& boxSize, const QWidget* near) {
  return boxSize.height() + kFrameAllowance > AvailableArea(near).height();
}

}  // namespace vz

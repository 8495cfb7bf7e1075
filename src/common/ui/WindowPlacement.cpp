/*
 * Sizes and places top-level windows in outer terms by adding or removing the frame margins the
 * window system reports. A window not yet framed counts as having no frame.
 */
#include "common/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace vz {

namespace {

QMargins FrameMargins(QWidget* window) {
  QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

}  // namespace

void ResizeOuter(QWidget* window, QSize outer) {
  const QMargins frame = FrameMargins(window);
  window->resize(outer.width() - frame.left() - frame.right(),
                 outer.height() - frame.top() - frame.bottom());
}

void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    return;
  }
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins(window);
  const QSize outer = window->size().grownBy(frame);
  // Example: a 400x300 window with 1-pixel side and bottom frames and a 30-pixel top, on a
  // 1920x1040 area at (0,0), has an outer size of 402x331 and moves to (759, 354).
  window->move(area.x() + (area.width() - outer.width()) / 2,
               area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace vz

#pragma once

// Window sizes and places as the program's layout gives them: outer sizes (frame included) and
// centring on the screen.

#include <QSize>

class QWidget;

namespace vz {

// Resizes a top-level window so that its outer size, frame included, is outer. Before the
// window system has framed the window the frame counts as nothing.
void ResizeOuter(QWidget* window, QSize outer);

// Moves a top-level window to the centre of the available area of its screen.
void CentreOnScreen(QWidget* window);

}  // namespace vz

#pragma once

// A work screen hosted in the main window's client area (salary payment, batch transfer, payee
// maintenance). The main window creates it at its first opening, runs InitFrame once, and
// RefreshFrame at every opening; the screen stays alive to the end of the run and hides itself
// with its "返回" command (ReturnFrame), which reveals what lies beneath it.

#include <QWidget>

#include "common/ui/WorkFrameHost.h"

namespace vz {

class WorkFrame : public QWidget {
  Q_OBJECT

 public:
  // The host owns the screen and places it on its panel; a screen without host stands alone.
  explicit WorkFrame(WorkFrameHost* host);

  // Run once right after creation. May raise vz::Error: the main window reports it and does
  // not show the screen.
  virtual void InitFrame() = 0;
  // Run at every opening of the screens that refresh (transfer and payee screens).
  virtual void RefreshFrame() {}

  WorkFrameHost* Host() const { return host_; }

 public slots:
  // The "返回" command: hides the screen.
  void ReturnFrame();

 private:
  WorkFrameHost* host_;
};

}  // namespace vz

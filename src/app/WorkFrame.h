#pragma once

// A work screen hosted in the main window's client area (salary payment, batch transfer, payee
// maintenance). The main window creates it at its first opening, runs InitFrame once, and
// RefreshFrame at every opening; the screen stays alive to the end of the run and hides itself
// with its "返回" command (ReturnFrame), which reveals what lies beneath it.

#include <QWidget>

namespace vz {

class TfrmMain;

class WorkFrame : public QWidget {
  Q_OBJECT

 public:
  // The main window owns the screen; it places it on its client panel.
  explicit WorkFrame(TfrmMain* owner);

  // Run once right after creation. May raise vz::Error: the main window reports it and does
  // not show the screen.
  virtual void InitFrame() = 0;
  // Run at every opening of the screens that refresh (transfer and payee screens).
  virtual void RefreshFrame() {}

  TfrmMain* MainForm() const { return owner_; }

 public slots:
  // The "返回" command: hides the screen.
  void ReturnFrame();

 private:
  TfrmMain* owner_;
};

}  // namespace vz

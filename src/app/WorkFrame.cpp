#include "app/WorkFrame.h"

#include <QFrame>

#include "app/FormMain.h"

namespace vz {

WorkFrame::WorkFrame(TfrmMain* owner) : QWidget(owner ? owner->pnlMain : nullptr), owner_(owner) {
  // A screen covers what lies beneath it on the client panel.
  setAutoFillBackground(true);
  hide();
}

void WorkFrame::ReturnFrame() {
  hide();
}

}  // namespace vz

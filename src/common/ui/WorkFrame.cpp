#include "common/ui/WorkFrame.h"

namespace vz {

WorkFrame::WorkFrame(WorkFrameHost* host)
    : QWidget(host ? host->FramePanel() : nullptr), host_(host) {
  // A screen covers what lies beneath it on the client panel.
  setAutoFillBackground(true);
  hide();
}

void WorkFrame::ReturnFrame() {
  hide();
}

}  // namespace vz

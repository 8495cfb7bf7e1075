/*
 * Holds the single global progress window and the free functions that drive it, each doing nothing
 * while frmProgress is null. ShowStep sets the caption and the bar, emits StepShown and then runs
 * the pending events once.
 */
#include "common/ui/FormProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include "common/ui/QtText.h"
#include "common/ui/WindowPlacement.h"

namespace vz {

TfrmProgress* frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), progressBar_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("frmProgress"));
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(progressBar_);
  ResizeOuter(this, QSize(484, 44));
  CentreOnScreen(this);
}

void TfrmProgress::ShowStep(const QString& text, int position) {
  setWindowTitle(text);
  progressBar_->setValue(position);
  emit StepShown(text, position);
  // Other handlers may run here before ShowStep returns, including ones that show, hide or update
  // this window.
  QCoreApplication::processEvents();
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
  event->ignore();
}

void ShowProgress() {
  if (frmProgress) {
    // The window is centred again each time it is shown, not only when it is built.
    CentreOnScreen(frmProgress);
    frmProgress->show();
    frmProgress->raise();
  }
}

void HideProgress() {
  if (frmProgress) {
    frmProgress->hide();
  }
}

void SetProgress(const QString& text, int position) {
  if (frmProgress) {
    frmProgress->ShowStep(text, position);
  }
}

void SetProgressGbk(const std::string& gbkText, int position) {
  SetProgress(GbkToQString(gbkText), position);
}

}  // namespace vz

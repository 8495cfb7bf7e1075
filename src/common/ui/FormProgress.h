#pragma once

// The progress window frmProgress: a small always-on-top tool window with one progress bar,
// captioned with the current step. Used at start-up and by the workbook import.

#include <QString>
#include <QWidget>
#include <string>

class QProgressBar;

namespace vz {

class TfrmProgress : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmProgress(QWidget* parent = nullptr);

  // Sets the caption and the bar (0..100), then processes pending events once, so the window
  // repaints before the caller's next long step.
  void ShowStep(const QString& text, int position);

  QProgressBar* ProgressBar() const { return progressBar_; }

 signals:
  // Each step as it is shown (caption and position), for whoever follows the progress.
  void StepShown(const QString& text, int position);

 protected:
  // The user cannot dismiss the window; only HideProgress hides it.
  void closeEvent(QCloseEvent* event) override;

 private:
  QProgressBar* progressBar_;
};

// The one progress window, created by the main routine (nullptr before and after).
extern TfrmProgress* frmProgress;

// All act on frmProgress and do nothing while it does not exist.
void ShowProgress();
void HideProgress();
void SetProgress(const QString& text, int position);
// Same, with the caption in GBK (as the core reports its steps).
void SetProgressGbk(const std::string& gbkText, int position);

}  // namespace vz

#pragma once

// The update wizard as the main window holds it: the engine and text set it uses, the flags the
// update commands set, the look of its window; Execute runs one update in the wizard's window.

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include "update/ui/UpdateWizardTexts.h"

namespace vz {

class TUpdateEngine;
class TUpdateWizardForm;

class TUpdateWizard : public QObject {
  Q_OBJECT

 public:
  enum class TBorderStyle { bsDialog, bsNone };
  enum class TPosition { poScreenCenter, poDefault };

  explicit TUpdateWizard(QObject* parent = nullptr);
  ~TUpdateWizard() override;

  // Borrowed; the owner keeps the engine alive as long as the wizard can run.
  TUpdateEngine* Engine = nullptr;
  // The texts; none: the English ones. Cleared when the set is destroyed.
  QPointer<TUpdateWizardLanguage> Language;
  bool AutoStart = false;  // the check begins as soon as the window shows
  bool AutoRun = false;    // every later step follows by itself
  QString Caption;
  TBorderStyle BorderStyle = TBorderStyle::bsDialog;
  TPosition Position = TPosition::poScreenCenter;
  QFont Font;
  QPixmap BillBoard;

  // Shows the wizard's window modally and returns when it has closed. Raises vz::Error
  // "No update engine assigned" without an engine. The engine's progress handlers and message
  // pump are its own again afterwards, also when an error escapes.
  void Execute();

  // The window while Execute runs, else nullptr.
  TUpdateWizardForm* Form() const { return form_; }

  // Verdana bold 12 pixels high where installed, else the program's font with Chinese glyphs in
  // bold at 12 pixels, so that the Chinese texts show.
  static QFont WizardFont();
  // The program's billboard picture, 128 by 188.
  static QPixmap DefaultBillBoard();

 signals:
  // The window of Execute is ready and about to be shown.
  void FormCreated(vz::TUpdateWizardForm* form);

 private:
  TUpdateWizardForm* form_ = nullptr;
};

}  // namespace vz

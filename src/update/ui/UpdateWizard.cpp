/*
 * Runs the update wizard window modally for an assigned engine. Execute creates the form and
 * applies the border style, billboard, font, texts and flags. It then points the engine's
 * progress, cancel and event-pumping callbacks at the form for the duration of exec. A local guard
 * saves the engine's previous callbacks on entry and puts them back, clearing form_, when Execute
 * returns or throws. This keeps the engine from holding callbacks that point at a destroyed form.
 * FormCreated lets a listener adjust the form just before it runs.
 */
#include "update/ui/UpdateWizard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

#include "common/Errors.h"
#include "common/ui/Artwork.h"
#include "common/ui/ProgramFont.h"
#include "common/ui/WindowPlacement.h"
#include "update/UpdateEngine.h"
#include "update/ui/UpdateWizardForm.h"

namespace vz {

TUpdateWizard::TUpdateWizard(QObject* parent) : QObject(parent), Font(WizardFont()) {}

TUpdateWizard::~TUpdateWizard() = default;

QFont TUpdateWizard::WizardFont() {
  const QString verdana = QStringLiteral("Verdana");
  // Verdana is used when installed (matched case-insensitively), otherwise the program font;
  // either way it is bold at 12 pixels.
  QFont font(QFontDatabase::families().contains(verdana, Qt::CaseInsensitive)
                 ? verdana
                 : ProgramFontFamily());
  font.setBold(true);
  font.setPixelSize(12);
  return font;
}

QPixmap TUpdateWizard::DefaultBillBoard() {
  // The SVG is drawn over the whole 128 by 188 transparent picture.
  QPixmap picture(128, 188);
  picture.fill(Qt::transparent);
  QSvgRenderer renderer(ArtworkPath(QStringLiteral("billboard.svg")));
  QPainter painter(&picture);
  renderer.render(&painter);
  return picture;
}

void TUpdateWizard::Execute() {
  if (!Engine) {
    throw Error("No update engine assigned");
  }
  TUpdateEngine& engine = *Engine;

  // Whatever happens, the engine gets its own handlers back and the window goes.
  class Restore {
   public:
    Restore(TUpdateEngine& engine, TUpdateWizard& wizard)
        : engine_(engine),
          wizard_(wizard),
          fileProgress_(engine.OnFileProgress),
          progressCancel_(engine.OnProgressCancel),
          processMessages_(engine.ProcessMessages) {}
    ~Restore() {
      engine_.OnFileProgress = std::move(fileProgress_);
      engine_.OnProgressCancel = std::move(progressCancel_);
      engine_.ProcessMessages = std::move(processMessages_);
      wizard_.form_ = nullptr;
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    // As a member, the form is destroyed after the destructor body has restored the callbacks, so
    // no callback outlives the window.
    std::unique_ptr<TUpdateWizardForm> form;

   private:
    TUpdateEngine& engine_;
    TUpdateWizard& wizard_;
    decltype(TUpdateEngine::OnFileProgress) fileProgress_;
    decltype(TUpdateEngine::OnProgressCancel) progressCancel_;
    decltype(TUpdateEngine::ProcessMessages) processMessages_;
  } restore(engine, *this);

  restore.form = std::make_unique<TUpdateWizardForm>(QApplication::activeWindow());
  TUpdateWizardForm& form = *restore.form;
  form_ = &form;
  if (BorderStyle == TBorderStyle::bsNone) {
    form.setWindowFlag(Qt::FramelessWindowHint, true);
    QPalette palette = form.Shape->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Shadow));
    form.Shape->setPalette(palette);
    // The size is the Shape's right and bottom edges plus a 2-pixel margin: a Shape spanning 0 to
    // 399 by 0 to 299 gives 402 by 302.
    form.setFixedSize(form.Shape->geometry().right() + 1 + 2,
                      form.Shape->geometry().bottom() + 1 + 2);
  }
  if (!BillBoard.isNull()) {
    form.Billboard->setPixmap(BillBoard);
  }
  form.setFont(Font);

  if (Language) {
    form.ApplyTexts(*Language);
  } else {
    // Without an assigned language, a default-constructed one supplies the texts.
    const TUpdateWizardLanguage english;
    form.ApplyTexts(english);
  }
  form.AutoRun = AutoRun;
  form.AutoStart = AutoStart;
  form.Engine = &engine;

  // The lambdas capture a raw pointer that stays valid only while the guard owns the form.
  TUpdateWizardForm* window = &form;
  engine.OnFileProgress = [window](const std::string& fileName, int64_t pos, int64_t size) {
    window->EngineFileProgress(fileName, pos, size);
  };
  engine.OnProgressCancel = [window](bool& cancel) { window->EngineCancel(cancel); };
  // The window repaints and its Cancel button acts while a download runs.
  engine.ProcessMessages = [] { QCoreApplication::processEvents(); };
  // The cancel state is reset before the engine's callbacks can report it.
  form.ResetCancel();

  form.setWindowTitle(Caption);
  form.setModal(true);
  if (Position == TPosition::poScreenCenter) {
    CentreOnScreen(&form);
  }
  emit FormCreated(&form);
  form.exec();
}

}  // namespace vz

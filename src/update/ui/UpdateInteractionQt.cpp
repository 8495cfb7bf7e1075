/*
 * Implements the engine's prompt, page and browser interfaces with Qt. The boxes convert the
 * engine's GBK text and pass it to the program's current prompts. The page dialog shows the HTML
 * in a modal text browser whose document fetches nothing and whose links do nothing. The URL
 * opener hands only valid http and https addresses to the desktop.
 */
#include "update/ui/UpdateInteractionQt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"

namespace vz {

namespace {

// A document that loads nothing a page refers to: the page shows only what it carries itself.
class OfflineDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  // Every resource request returns an empty value, so images and style sheets the page refers to
  // are not shown.
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

void TQtUpdatePrompts::Information(const std::string& text) {
  CurrentPrompts().Information(GbkToQString(text));
}

bool TQtUpdatePrompts::Question(const std::string& text) {
  return CurrentPrompts().Question(GbkToQString(text));
}

void TQtHtmlDialog::ShowHtml(const std::string& html, const std::string& address) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(GbkToQString(address));
  auto* view = new QTextBrowser(&dialog);
  // With both switched off, clicking a link neither navigates the view nor opens a browser.
  view->setOpenLinks(false);
  view->setOpenExternalLinks(false);
  auto* document = new OfflineDocument(view);
  document->setHtml(GbkToQString(html));
  view->setDocument(document);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(view);
  layout->addWidget(buttons);
  dialog.resize(600, 450);
  dialog.exec();
}

bool TQtUrlOpener::OpenUrl(const std::string& address) {
  const QUrl url(GbkToQString(address), QUrl::StrictMode);
  if (!url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    return false;
  }
  return QDesktopServices::openUrl(url);
}

}  // namespace vz

/*
 * Builds the About dialog with fixed, absolute geometry: a raised panel holding the picture,
 * product name, version label and home page link, plus a default OK button that accepts the
 * dialog. The version text comes from the executable's file version. Clicking the link sends focus
 * back to OK, then asks the desktop to open the address, and shows an error box if that fails.
 */
#include "app/FormAbout.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "common/ConstValues.h"
#include "common/UtilLib.h"
#include "common/ui/Artwork.h"
#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"
#include "platform/Platform.h"

namespace vz {

// Shared handle for the single box; the constructor here never assigns it.
TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setModal(true);
  // The fixed size matches the hand-placed child rectangles below, since no layout resizes them.
  setFixedSize(298, 213);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(8, 8, 281, 161);

  ProgramIcon = new ScaledPicture(QStringLiteral("about.svg"), panel);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(8, 8, 265, 105);

  ProductName = new QLabel(GbkToQString(AppTitle()), panel);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  ProductName->setGeometry(8, 116, 265, 14);

  // Read once, when the box is created.
  Version = new QLabel(QStringLiteral("Version ") +
                           QString::fromStdString(GetFileVersion(platform::ExecutablePath())),
                       panel);
  Version->setObjectName(QStringLiteral("Version"));
  Version->setGeometry(8, 130, 265, 14);

  const QString url = QString::fromLatin1(HomePageUrl);
  // The address fills both the href and the visible text of rich text, so it is HTML-escaped
  // first.
  HomePage = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()), panel);
  HomePage->setObjectName(QStringLiteral("HomePage"));
  HomePage->setGeometry(8, 144, 265, 14);
  HomePage->setTextFormat(Qt::RichText);
  HomePage->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Qt does not open the link by itself, so the click reaches HomePageClick, which can report a
  // failure.
  HomePage->setOpenExternalLinks(false);
  HomePage->setCursor(Qt::PointingHandCursor);
  // Reached by Tab, but a click leaves the keys with the default button: Enter must press
  // "OK", not open the page again.
  HomePage->setFocusPolicy(Qt::TabFocus);
  connect(HomePage, &QLabel::linkActivated, this, &TAboutBox::HomePageClick);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(111, 180, 75, 25);
  OKButton->setDefault(true);
  OKButton->setAutoDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::HomePageClick(const QString& link) {
  OKButton->setFocus();
  // The only failure reported is openUrl returning false.
  if (!QDesktopServices::openUrl(QUrl(link))) {
    CurrentPrompts().Error(QStringLiteral("Cannot open \"%1\".").arg(link));
  }
}

}  // namespace vz

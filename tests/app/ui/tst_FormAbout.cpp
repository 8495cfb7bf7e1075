// The About box: its texts, the home page link, and the About command of the main window.

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/FormAbout.h"
#include "app/FormMain.h"
#include "common/ConstValues.h"
#include "common/UtilLib.h"
#include "common/ui/Artwork.h"
#include "platform/Platform.h"
#include "support/ui/ScriptedPrompts.h"

using vz::test::ScriptedPrompts;

namespace {

// Takes the addresses the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Each URL handed to Open, in order of arrival; the tests compare the whole list or only count
  // it.
  QList<QUrl> opened;

 public slots:
  // Qt calls this slot by its name "Open" through QDesktopServices::setUrlHandler, so it must stay
  // a slot taking one const QUrl&; it then runs instead of the desktop's own handler.
  void Open(const QUrl& url) { opened << url; }
};

}  // namespace

class TestFormAbout : public QObject {
  Q_OBJECT

 private slots:
  void showsProductVersionAndHomePage();
  void linkOpensTheHomePage();
  void aboutCommandShowsTheBoxModally();
  void enterAfterAClickOnTheLinkPressesOk();
};

// Checks the box as built, without showing it. The version line must be the word Version followed
// by the executable's file version, and the length check rules out an empty version.
void TestFormAbout::showsProductVersionAndHomePage() {
  vz::TAboutBox box;
  QCOMPARE(box.windowTitle(), QStringLiteral("About"));
  QCOMPARE(box.size(), QSize(298, 213));
  QCOMPARE(box.ProductName->text(), QString::fromUtf8("Tervane银行网上银行助手"));
  QCOMPARE(box.Version->text(),
           "Version " + QString::fromStdString(vz::GetFileVersion(vz::platform::ExecutablePath())));
  QVERIFY(box.Version->text().size() > QStringLiteral("Version ").size());
  QVERIFY(box.HomePage->text().contains(QString::fromLatin1(vz::HomePageUrl)));
  QCOMPARE(box.ProgramIcon->size(), QSize(265, 105));
  QVERIFY(box.ProgramIcon->HasPicture());
  QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
  QVERIFY(box.OKButton->isDefault());
}

// Emits linkActivated directly instead of clicking, so only the path from the label's signal to
// QDesktopServices is tested. The handler is removed before any check, and the empty prompt log
// shows that opening the link raised no message.
void TestFormAbout::linkOpensTheHomePage() {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
  ScriptedPrompts prompts;
  vz::TAboutBox box;
  emit box.HomePage->linkActivated(QString::fromLatin1(vz::HomePageUrl));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(vz::HomePageUrl))});
  QVERIFY(prompts.Log().isEmpty());
}

void TestFormAbout::aboutCommandShowsTheBoxModally() {
  vz::TAboutBox box;
  vz::AboutBox = &box;
  vz::TfrmMain window;
  bool wasModal = false;
  // The timer fires only once an event loop runs, which is inside the modal loop started by
  // actAbout. It records whether the box is the active modal widget, then presses OK so that
  // trigger returns.
  QTimer::singleShot(0, &box, [&] {
    wasModal = box.isVisible() && QApplication::activeModalWidget() == &box;
    QTest::mouseClick(box.OKButton, Qt::LeftButton);
  });
  window.actAbout->trigger();
  // Cleared before the checks, so a failing check does not leave the global pointing at this stack
  // object.
  vz::AboutBox = nullptr;
  QVERIFY(wasModal);
  QVERIFY(!box.isVisible());
  QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestFormAbout::enterAfterAClickOnTheLinkPressesOk() {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
  vz::TAboutBox box;
  box.show();
  box.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&box));
  // The link's text begins at the label's left edge.
  QTest::mouseClick(box.HomePage, Qt::LeftButton, {}, QPoint(6, box.HomePage->height() / 2));
  // A click six pixels from the left edge lands on the link text and opens it exactly once.
  QCOMPARE(catcher.opened.size(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  // The count staying at 1 shows that Return did not open the link again; the hidden box and the
  // Accepted result show that OK took the key.
  QCOMPARE(catcher.opened.size(), 1);
  QVERIFY(!box.isVisible());
  QCOMPARE(box.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestFormAbout)
#include "tst_FormAbout.moc"

// The main window: caption, layout, menus, the hosting of the work screens (with stand-in
// screens), help through F1, the clock.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "app/FormMain.h"
#include "app/Screens.h"
#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/UtilLib.h"
#include "common/ui/Artwork.h"
#include "common/ui/WorkFrame.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "support/ui/QtText.h"
#include "support/ui/ScriptedPrompts.h"

using vz::test::G;
using vz::test::ScratchDir;
using vz::test::ScriptedPrompts;
using vz::test::U;

namespace {

// A work screen that counts its set-up and refreshes; its set-up fails when told to. Its one
// box takes the keys when the screen is opened.
class StandInFrame : public vz::WorkFrame {
 public:
  // failInit is fixed when the frame is built. StandInScreens passes failNext as it stands when
  // the factory runs, so changing failNext affects only screens created afterwards.
  StandInFrame(vz::TfrmMain* owner, bool failInit)
      : WorkFrame(owner), box(new QLineEdit(this)), failInit_(failInit) {
    (new QVBoxLayout(this))->addWidget(box);
    // Focus given to the frame lands in box. This is what lets the keyboard tests type through
    // QApplication::focusWidget into the front screen.
    setFocusProxy(box);
  }
  void InitFrame() override {
    // Counted before the throw, so a failed set-up still counts. Its message is what the window
    // must show as an error prompt.
    ++inits;
    if (failInit_) {
      throw vz::Error(G("配置文件无法读取"));
    }
  }
  // Counting refreshes separately from inits tells reopening an existing screen apart from
  // building a new one.
  void RefreshFrame() override { ++refreshes; }
  QLineEdit* box;
  int inits = 0;
  int refreshes = 0;

 private:
  bool failInit_;
};

// Puts stand-in screens under the three names for the test's lifetime.
class StandInScreens {
 public:
  StandInScreens() {
    for (const char* name : Names) {
      // SetFrameFactory returns the factory it replaced. These are kept in the order of Names so
      // the destructor can restore them index by index. The lambda captures this, so the object
      // must outlive every window that may still build a screen.
      previous_.push_back(vz::SetFrameFactory(
          name, [this](vz::TfrmMain* owner) { return new StandInFrame(owner, failNext); }));
    }
  }
  ~StandInScreens() {
    for (size_t i = 0; i < std::size(Names); ++i) {
      // previous_[i] belongs to Names[i], because both were filled in the same order.
      vz::SetFrameFactory(Names[i], previous_[i]);
    }
  }
  bool failNext = false;
  static constexpr const char* Names[] = {vz::FrameBatchPayName, vz::FrameBatchTransferName,
                                          vz::FrameDictConfigName};

 private:
  std::vector<vz::FrameFactory> previous_;
};

StandInFrame* Stand(vz::WorkFrame* frame) {
  // An unchecked cast; it is valid only for frames made while a StandInScreens is installed.
  return static_cast<StandInFrame*>(frame);
}

// The work screen the user sees in front, or nullptr when the start page shows.
vz::WorkFrame* FrontScreen(vz::TfrmMain& window) {
  // Hit-tests the centre of the panel and climbs the parents to the nearest WorkFrame. The answer
  // is therefore whatever is really on top there, and nullptr when no WorkFrame covers the centre.
  QWidget* w = window.pnlMain->childAt(window.pnlMain->rect().center());
  while (w && !qobject_cast<vz::WorkFrame*>(w)) {
    w = w->parentWidget();
  }
  return qobject_cast<vz::WorkFrame*>(w);
}

}  // namespace

class TestFormMain : public QObject {
  Q_OBJECT

 private slots:
  void captionEndsInTheFileVersion();
  void layoutOfStartPageAndMenus();
  void screensStackAndReturnToWhatLiesBeneath();
  void onlyTheFirstTransferOpeningMaximizes();
  void failedSetUpShowsNothing();
  void f1ShowsTheHelpTextWithOrWithoutAScreen();
  void missingHelpFileIsReported();
  void clockFollowsTheTime();
  void openingAndReturningGiveTheKeysToTheFrontScreen();
  void minimumSizeKeepsTheStartPanelWhole_data();
  void minimumSizeKeepsTheStartPanelWhole();
  void largerWindowKeepsTheGroupsClearOfTheArtwork_data();
  void largerWindowKeepsTheGroupsClearOfTheArtwork();
};

void TestFormMain::captionEndsInTheFileVersion() {
  vz::TfrmMain window;
  window.show();
  const QString version =
      QString::fromStdString(vz::GetFileVersion(vz::platform::ExecutablePath()));
  // The version must be four dotted numbers, such as 1.2.3.4. The caption must end in " v"
  // followed by it. frameGeometry includes the window's frame, so 791x635 is the outer size.
  QVERIFY(
      QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch());
  QCOMPARE(window.windowTitle(), U("Tervane银行网上银行助手 v") + version);
  QCOMPARE(window.frameGeometry().size(), QSize(791, 635));
}

void TestFormMain::layoutOfStartPageAndMenus() {
  vz::TfrmMain window;
  window.show();

  QStringList menus;
  // Each menu becomes "title: item, item", with " (disabled)" after disabled items. One comparison
  // thus covers the titles, their order and which items are enabled.
  for (QAction* menu : window.menuBar()->actions()) {
    QStringList items;
    for (QAction* item : menu->menu()->actions()) {
      items << item->text() + (item->isEnabled() ? "" : " (disabled)");
    }
    menus << menu->text() + ": " + items.join(", ");
  }
  QCOMPARE(menus, QStringList({
                      U("文件(&F): 退出"),
                      U("代发工资(&B): 代发工资文件"),
                      U("批量转账: 生成转账文件, 设置收款人账号"),
                      U("帮助(&H): 关于..., 更新主程序, 更新配置文件"),
                  }));

  QStringList groups;
  for (QGroupBox* box : {window.grpSettings, window.grpBusiness, window.grpHelp}) {
    // Each group becomes "title x,y wxh:" followed by " text@x,y/width" for each tool button. A
    // button without an icon adds " no icon", so the expected strings require an icon on every
    // button.
    QString line = QStringLiteral("%1 %2,%3 %4x%5:")
                       .arg(box->title())
                       .arg(box->x())
                       .arg(box->y())
                       .arg(box->width())
                       .arg(box->height());
    for (QToolButton* button : box->findChildren<QToolButton*>()) {
      line += QStringLiteral(" %1@%2,%3/%4%5")
                  .arg(button->text())
                  .arg(button->x())
                  .arg(button->y())
                  .arg(button->width())
                  .arg(button->icon().isNull() ? " no icon" : "");
    }
    groups << line;
  }
  QCOMPARE(groups, QStringList({
                       U("设置 40,280 217x121: 设置收款人账号@48,24/121 退出@48,64/121"),
                       U("批量业务 280,280 217x121: 代发工资文件@32,24/121 批量转账文件@32,64/121"),
                       U("帮助 520,280 217x121: 关于...@32,24/121 更新配置文件@32,64/121"),
                   }));
  QVERIFY(window.actAutoUpdateConfig->isEnabled());
  QCOMPARE(window.actHelp->shortcut(), QKeySequence(Qt::Key_F1));
  QVERIFY(window.StartPageVisible());
}

void TestFormMain::screensStackAndReturnToWhatLiesBeneath() {
  StandInScreens screens;
  ScriptedPrompts prompts;
  vz::TfrmMain window;
  window.show();

  // Each screen opens over the last one and fills the contents rect of pnlMain. ReturnFrame
  // uncovers the screen below it.
  window.actShowBatchPay->trigger();
  vz::WorkFrame* pay = window.BatchPayFrame;
  QVERIFY(pay);
  QCOMPARE(FrontScreen(window), pay);
  QCOMPARE(pay->geometry(), window.pnlMain->contentsRect());
  QVERIFY(!window.StartPageVisible());

  window.actShowBatchTransfer->trigger();
  vz::WorkFrame* transfer = window.BatchTransferFrame;
  QCOMPARE(FrontScreen(window), transfer);
  QVERIFY(pay->isVisible());  // left visible beneath

  window.actSetPayeeAccount->trigger();
  vz::WorkFrame* payees = window.DictConfigFrame;
  QCOMPARE(FrontScreen(window), payees);

  payees->ReturnFrame();
  QCOMPARE(FrontScreen(window), transfer);
  transfer->ReturnFrame();
  QCOMPARE(FrontScreen(window), pay);

  // Reopening brings the same screen back; only the transfer and payee screens refresh.
  window.actShowBatchTransfer->trigger();
  window.actSetPayeeAccount->trigger();
  window.actShowBatchPay->trigger();
  QCOMPARE(window.BatchTransferFrame, transfer);
  QCOMPARE(FrontScreen(window), pay);
  // Each frame shows one init: reopening reused the same objects instead of building new ones. The
  // pay screen is never refreshed.
  QCOMPARE(Stand(pay)->inits, 1);
  QCOMPARE(Stand(pay)->refreshes, 0);
  QCOMPARE(Stand(transfer)->inits, 1);
  QCOMPARE(Stand(transfer)->refreshes, 2);
  QCOMPARE(Stand(payees)->inits, 1);
  QCOMPARE(Stand(payees)->refreshes, 2);

  // This order pops the stack from the top: pay was opened last, then payees, then transfer. The
  // start page stays hidden until the last screen returns.
  for (vz::WorkFrame* frame : {pay, payees, transfer}) {
    QVERIFY(!window.StartPageVisible());
    frame->ReturnFrame();
  }
  QCOMPARE(FrontScreen(window), nullptr);
  QVERIFY(window.StartPageVisible());

  // An unknown screen name leaves the start page showing and raises no prompt.
  window.ShowFrame("FrameNoSuchScreen");
  QVERIFY(window.StartPageVisible());
  QVERIFY(prompts.Log().isEmpty());
}

void TestFormMain::onlyTheFirstTransferOpeningMaximizes() {
  StandInScreens screens;
  vz::TfrmMain window;
  window.show();
  window.ShowFrame(vz::FrameBatchPayName);
  QVERIFY(!window.isMaximized());
  // Only the first opening of the transfer screen maximizes the window. After showNormal and a
  // return, reopening it leaves the window normal, and the screen still fills the panel.
  window.ShowFrame(vz::FrameBatchTransferName);
  QVERIFY(window.isMaximized());
  window.showNormal();
  window.BatchTransferFrame->ReturnFrame();
  window.ShowFrame(vz::FrameBatchTransferName);
  QVERIFY(!window.isMaximized());
  QCOMPARE(window.BatchTransferFrame->geometry(), window.pnlMain->contentsRect());
}

void TestFormMain::failedSetUpShowsNothing() {
  StandInScreens screens;
  ScriptedPrompts prompts;
  vz::TfrmMain window;
  window.show();
  // failNext is read when the factory runs, so only this opening fails. The thrown vz::Error's
  // text becomes the single error prompt, no frame pointer is kept, and the start page remains.
  screens.failNext = true;
  window.actShowBatchPay->trigger();
  QCOMPARE(prompts.Texts(ScriptedPrompts::Kind::Error), QStringList{U("配置文件无法读取")});
  QVERIFY(!window.BatchPayFrame);
  QVERIFY(window.StartPageVisible());

  // The next opening starts afresh.
  screens.failNext = false;
  window.actShowBatchPay->trigger();
  QVERIFY(window.BatchPayFrame);
  // A single init on the new frame shows it is a fresh object, not the failed one tried again.
  QCOMPARE(Stand(window.BatchPayFrame)->inits, 1);
  QCOMPARE(FrontScreen(window), window.BatchPayFrame);
}

void TestFormMain::f1ShowsTheHelpTextWithOrWithoutAScreen() {
  ScratchDir dir;
  // CR LF, a lone LF and a lone CR end lines; an empty line stays; no line end at the end.
  dir.Write(vz::HelpFileName, G("使用说明\r\n\n1. 代发工资\r2. 批量转账"));
  // Every line ending becomes CR LF, including a final one that is added: "\r\n", "\n" and "\r"
  // each map to "\r\n", and the empty line is kept.
  const QString expected = U("使用说明\r\n\r\n1. 代发工资\r\n2. 批量转账\r\n");

  StandInScreens screens;
  ScriptedPrompts prompts;
  vz::TfrmMain window(dir.path());
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));

  QTest::keyClick(&window, Qt::Key_F1);
  QCOMPARE(prompts.Texts(ScriptedPrompts::Kind::Information), QStringList{expected});

  window.ShowFrame(vz::FrameBatchTransferName);
  QVERIFY(window.BatchTransferFrame->hasFocus());
  // F1 pressed inside a screen still reaches the help action. Each press adds one information
  // prompt with the same converted text.
  QTest::keyClick(window.BatchTransferFrame, Qt::Key_F1);
  QCOMPARE(prompts.Texts(ScriptedPrompts::Kind::Information), QStringList({expected, expected}));
  QVERIFY(prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
}

void TestFormMain::missingHelpFileIsReported() {
  ScratchDir dir;
  ScriptedPrompts prompts;
  vz::TfrmMain window(dir.path());
  window.actHelp->trigger();
  const QStringList errors = prompts.Texts(ScriptedPrompts::Kind::Error);
  QCOMPARE(errors.size(), 1);
  // A missing help file yields one error that begins "Cannot open file" and names Help.txt, and no
  // information prompt follows it.
  QVERIFY2(errors[0].startsWith("Cannot open file") && errors[0].contains("Help.txt"),
           qPrintable(errors[0]));
  QVERIFY(prompts.Texts(ScriptedPrompts::Kind::Information).isEmpty());
}

void TestFormMain::clockFollowsTheTime() {
  vz::TfrmMain window;
  window.show();
  QCOMPARE(window.StatusClock->width(), 150);
  QCOMPARE(window.StatusText->text(), QString());
  const QString first = window.StatusClock->text();
  QVERIFY(!first.isEmpty());
  // The wait polls for up to 3000 ms, so the clock's text must change within three seconds of the
  // first reading.
  QTRY_VERIFY_WITH_TIMEOUT(window.StatusClock->text() != first, 3000);
}

void TestFormMain::openingAndReturningGiveTheKeysToTheFrontScreen() {
  StandInScreens screens;
  vz::TfrmMain window;
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));

  window.actShowBatchPay->trigger();
  // The focus proxy sends keys typed after the screen opens into the pay screen's box.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
  QCOMPARE(Stand(window.BatchPayFrame)->box->text(), QStringLiteral("12"));
  window.actSetPayeeAccount->trigger();
  QCOMPARE(QApplication::focusWidget(), Stand(window.DictConfigFrame)->box);
  // Back from the payee screen: the keys go on into the screen beneath.
  window.DictConfigFrame->ReturnFrame();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("34"));
  // "1234" shows that focus came back to the same box, and typing carried on from the existing
  // text.
  QCOMPARE(Stand(window.BatchPayFrame)->box->text(), QStringLiteral("1234"));
}

// Both sizes are below the designed 791x635. After the resize, all three groups and their buttons
// must still fit inside the panel, so the window must not shrink far enough to cut them.
void TestFormMain::minimumSizeKeepsTheStartPanelWhole_data() {
  QTest::addColumn<QSize>("asked");
  QTest::newRow("640x480") << QSize(640, 480);
  QTest::newRow("400x300") << QSize(400, 300);
}

void TestFormMain::minimumSizeKeepsTheStartPanelWhole() {
  QFETCH(QSize, asked);
  vz::TfrmMain window;
  window.show();
  window.resize(asked);
  // Lets the layout react to the resize before any geometry is read.
  QCoreApplication::processEvents();
  const QRect panel = window.pnlMain->contentsRect();
  for (QGroupBox* box : {window.grpSettings, window.grpBusiness, window.grpHelp}) {
    QVERIFY2(panel.contains(box->geometry()), qPrintable(box->title()));
    for (QToolButton* button : box->findChildren<QToolButton*>()) {
      QVERIFY2(box->rect().contains(button->geometry()), qPrintable(button->text()));
    }
  }
}

void TestFormMain::largerWindowKeepsTheGroupsClearOfTheArtwork_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("designed") << QSize(791, 635);
  QTest::newRow("1366x768 maximized") << QSize(1366, 740);
  QTest::newRow("1280x1024 maximized") << QSize(1280, 1000);
  QTest::newRow("wide and low") << QSize(1800, 560);
}

void TestFormMain::largerWindowKeepsTheGroupsClearOfTheArtwork() {
  QFETCH(QSize, size);
  vz::TfrmMain window;
  window.show();
  window.resize(size);
  QCoreApplication::processEvents();
  // The background's artwork (the building) takes its upper 268 of 600 units; below it is
  // plain ground.
  QRect artwork = window.Image1->PictureRect().translated(window.Image1->pos());
  // Keeps only the upper 268/600 of the picture's height, truncated by integer division. For
  // example, a picture 900 high gives a band 900*268/600 = 402 high.
  artwork.setHeight(artwork.height() * 268 / 600);
  const QRect panel = window.pnlMain->contentsRect();
  for (QGroupBox* box : {window.grpSettings, window.grpBusiness, window.grpHelp}) {
    // Each group must stay clear of that band and still lie wholly inside the panel.
    QVERIFY2(!box->geometry().intersects(artwork), qPrintable(box->title()));
    QVERIFY2(panel.contains(box->geometry()), qPrintable(box->title()));
  }
}

QTEST_MAIN(TestFormMain)
#include "tst_FormMain.moc"

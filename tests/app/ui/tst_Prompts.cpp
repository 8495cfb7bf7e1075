// The prompts (filters, the real boxes' captions), the guard and the text edge.

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "app/Application.h"
#include "app/Startup.h"
#include "common/Errors.h"
#include "common/ui/FormProgress.h"
#include "common/ui/Guard.h"
#include "common/ui/LongTextBox.h"
#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"
#include "support/TestSupport.h"
#include "support/ui/ScriptedPrompts.h"

using vz::test::G;
using vz::test::ScriptedPrompts;

// Exercises the prompt layer under the program's own application object: the Windows-to-Qt filter
// translation, the real message and long-text boxes, the progress window giving way to an error
// box, Qt's translated texts, Guard, and the GBK text edge. Tests that need a real box answer it
// from a zero-delay timer, which fires inside that box's modal loop. Tests that need no real box
// create a ScriptedPrompts, which takes over CurrentPrompts() while it exists and records each
// shown text by kind. The last test checks that a script the calls do not use up, or run past,
// fails the test when the ScriptedPrompts is destroyed.
class TestPrompts : public QObject {
  Q_OBJECT

 private slots:
  void windowsFiltersBecomeQtFilters_data();
  void windowsFiltersBecomeQtFilters();
  void realBoxesCarryTheApplicationTitle();
  void textTallerThanTheScreenScrollsWithItsOkInView();
  void aBoxIsNeverUnderTheProgressWindow();
  void qtsOwnTextsAreChinese();
  void guardShowsTheErrorAndGoesOn();
  void textCrossesTheEdge();
  void errorEscapingAnEventHandlerIsShown();
  void scriptThatDoesNotFitFailsTheTest_data();
  void scriptThatDoesNotFitFailsTheTest();
};

// Each row pairs a Windows filter (description|patterns pairs) with the Qt name filters expected.
// In the Excel row, "*.xls;*.xlsx;*.csv" becomes "*.xls *.xlsx *.csv", and the patterns already
// named in the description are not appended a second time. "*.*" becomes "*", and empty input
// gives no filters.
void TestPrompts::windowsFiltersBecomeQtFilters_data() {
  QTest::addColumn<QString>("windows");
  QTest::addColumn<QStringList>("qt");
  QTest::newRow("described") << "Text files (*.txt)|*.txt|Any files (*.*)|*.*"
                             << QStringList{"Text files (*.txt)", "Any files (*)"};
  // A bare pattern used as its own description still gets the pattern appended in parentheses.
  QTest::newRow("pattern as description") << "*.txt|*.txt" << QStringList{"*.txt (*.txt)"};
  QTest::newRow("description naming its patterns")
      << "Excel files (*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv|Any files (*.*)|*.*"
      << QStringList{"Excel files (*.xls *.xlsx *.csv)", "Any files (*)"};
  // A description without parentheses gets its semicolon-separated patterns appended, separated by
  // spaces.
  QTest::newRow("several patterns")
      << "Workbooks|*.xls;*.xlsx" << QStringList{"Workbooks (*.xls *.xlsx)"};
  QTest::newRow("empty") << "" << QStringList{};
}

void TestPrompts::windowsFiltersBecomeQtFilters() {
  QFETCH(QString, windows);
  QFETCH(QStringList, qt);
  QCOMPARE(vz::ToQtNameFilters(windows), qt);
}

void TestPrompts::realBoxesCarryTheApplicationTitle() {
  // Answer the real question box from inside its own event loop.
  QString caption;
  QString text;
  // The zero-delay timer only fires once Question has entered the box's modal loop, so
  // activeModalWidget is the real QMessageBox. Clicking Yes ends that loop and makes Question
  // return true.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    caption = box->windowTitle();
    text = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  // The text holds both markup and CRLF; the check below expects CRLF turned into LF and the
  // markup passed through untouched.
  QVERIFY(vz::CurrentPrompts().Question(QStringLiteral("<b>a</b>\r\nb")));
  // The caption is the application's title rather than anything passed in, because main builds the
  // program's own TApplication.
  QCOMPARE(caption, QString::fromUtf8("Tervane银行网上银行助手"));
  QCOMPARE(text, QStringLiteral("<b>a</b>\nb"));
}

void TestPrompts::textTallerThanTheScreenScrollsWithItsOkInView() {
  QString text;
  // The 120 CRLF lines make the text taller than the available screen height, which forces the box
  // to limit its own height.
  for (int i = 1; i <= 120; ++i) {
    text += QStringLiteral("%1. <b>plain</b> line of the help text\r\n").arg(i);
  }
  QString shown;
  bool fits = false;
  bool scrolls = false;
  bool okInView = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<vz::TLongTextBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    const QRect screen = box->screen()->availableGeometry();
    // The whole frame, title bar included, must fit within the screen's available height.
    fits = box->frameGeometry().height() <= screen.height();
    shown = box->TextArea()->toPlainText();
    scrolls = box->TextArea()->verticalScrollBar()->maximum() > 0;
    QPushButton* ok = box->Buttons()->button(QDialogButtonBox::Ok);
    // OK counts as in view only if it is visible and its rectangle, mapped into box coordinates,
    // lies wholly inside the box.
    okInView = ok->isVisible() && box->rect().contains(QRect(ok->mapTo(box, QPoint()), ok->size()));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  vz::CurrentPrompts().Information(text);
  QVERIFY(fits);
  QVERIFY(scrolls);
  QVERIFY(okInView);
  // The text area holds the text literally, with <b> kept as characters; only CRLF is folded to
  // LF.
  QCOMPARE(shown, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestPrompts::aBoxIsNeverUnderTheProgressWindow() {
  vz::TfrmProgress progress;
  // The local window is made the global progress window so that the Error call can find it; the
  // global is cleared again before the window goes out of scope.
  vz::frmProgress = &progress;
  vz::ShowProgress();
  // Starts true, so the check fails if the timer never ran.
  bool progressShown = true;
  QTimer::singleShot(0, [&] {
    progressShown = progress.isVisible();
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    box->button(QMessageBox::Ok)->click();
  });
  vz::CurrentPrompts().Error(QStringLiteral("Cannot open file"));
  vz::frmProgress = nullptr;
  QVERIFY(!progressShown);
}

void TestPrompts::qtsOwnTextsAreChinese() {
  // The translation must load into the running qApp before the boxes below are built, or their
  // texts stay English.
  QVERIFY(vz::LoadQtTranslation(*qApp));
  QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No);
  QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QString::fromUtf8("是")),
           qPrintable(box.button(QMessageBox::Yes)->text()));
  QVERIFY(!box.button(QMessageBox::No)->text().contains(QStringLiteral("No")));
  QFileDialog dialog;
  // Only the Qt-drawn dialog has the child label that is looked up by object name.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  QVERIFY(lookIn);
  QVERIFY2(!lookIn->text().contains(QStringLiteral("Look")), qPrintable(lookIn->text()));
}

void TestPrompts::guardShowsTheErrorAndGoesOn() {
  ScriptedPrompts prompts;
  // Guard returns false after showing the error, for a vz::Error and for a std::exception's what()
  // alike. It returns true when the callable finishes normally. The GBK message reaches the
  // prompts as the matching QString.
  QVERIFY(!vz::Guard([] { throw vz::Error(G("收款人账号不能为空")); }));
  QVERIFY(!vz::Guard([] { throw std::runtime_error("plain failure"); }));
  QVERIFY(vz::Guard([] {}));
  QCOMPARE(prompts.Texts(ScriptedPrompts::Kind::Error),
           QStringList({QString::fromUtf8("收款人账号不能为空"), "plain failure"}));
}

void TestPrompts::textCrossesTheEdge() {
  QCOMPARE(vz::GbkToQString(G("代发工资")), QString::fromUtf8("代发工资"));
  QCOMPARE(vz::QStringToGbk(QString::fromUtf8("代发工资")), G("代发工资"));
  std::string gbk;
  QString bad;
  // The non-throwing form reports failure and hands back the first character with no GBK form.
  QVERIFY(!vz::TryQStringToGbk(QString::fromUtf8("工资😀"), gbk, &bad));
  QCOMPARE(bad, QString::fromUtf8("😀"));
  try {
    vz::QStringToGbk(QString::fromUtf8("工资😀"));
    QFAIL("no error for a character without GBK form");
  } catch (const vz::Error& error) {
    // The throwing form names the offending code point in its message.
    QVERIFY2(std::string(error.what()).find("U+1F600") != std::string::npos, error.what());
  }
  // A path with Chinese characters survives the round trip from QString to path and back.
  const std::filesystem::path path = vz::QStringToPath(QString::fromUtf8("/tmp/批量转账.txt"));
  QCOMPARE(vz::PathToQString(path), QString::fromUtf8("/tmp/批量转账.txt"));
}

namespace {

// An event handler that fails.
class FailingObject : public QObject {
 public:
  // Throws only for QEvent::User and defers everything else to QObject, so the test can aim a
  // single failing event at it.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) {
      throw vz::Error(G("事件处理失败"));
    }
    return QObject::event(event);
  }
};

}  // namespace

void TestPrompts::errorEscapingAnEventHandlerIsShown() {
  ScriptedPrompts prompts;
  FailingObject object;
  QEvent event(QEvent::User);
  // The exception does not reach the test. With main's TApplication as the application object, it
  // is shown through the current prompts and sendEvent reports the event as unhandled.
  QVERIFY(!QCoreApplication::sendEvent(&object, &event));
  QCOMPARE(prompts.Texts(ScriptedPrompts::Kind::Error),
           QStringList{QString::fromUtf8("事件处理失败")});
}

// The program's own application object, as in the program.
int main(int argc, char* argv[]) {
  // The program's own application object is used, so the caption and the handling of escaped
  // errors checked above are in force.
  vz::TApplication app(argc, argv);
  TestPrompts test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_Prompts.moc"  // The scripted prompts fail the test they serve when the script and the screen disagree.
// Every row leaves the script and the calls unequal. For example, one queued answer against two
// questions leaves the second question unanswered.
void TestPrompts::scriptThatDoesNotFitFailsTheTest_data() {
  QTest::addColumn<int>("answers");
  QTest::addColumn<int>("files");
  QTest::addColumn<int>("questions");
  QTest::addColumn<int>("dialogs");
  QTest::newRow("answer never asked for") << 1 << 0 << 0 << 0;
  QTest::newRow("file never asked for") << 0 << 1 << 0 << 0;
  QTest::newRow("question without answer") << 0 << 0 << 1 << 0;
  QTest::newRow("file dialog without answer") << 0 << 0 << 0 << 1;
  QTest::newRow("more questions than answers") << 1 << 0 << 2 << 0;
}

void TestPrompts::scriptThatDoesNotFitFailsTheTest() {
  QFETCH(int, answers);
  QFETCH(int, files);
  QFETCH(int, questions);
  QFETCH(int, dialogs);
  auto prompts = std::make_unique<ScriptedPrompts>();
  for (int i = 0; i < answers; ++i) {
    prompts->QueueAnswer(true);
  }
  for (int i = 0; i < files; ++i) {
    prompts->QueueFile(QStringLiteral("/tmp/x.txt"));
  }
  for (int i = 0; i < questions; ++i) {
    vz::CurrentPrompts().Question(QStringLiteral("?"));
  }
  for (int i = 0; i < dialogs; ++i) {
    vz::CurrentPrompts().OpenFile(QStringLiteral("Open"), QStringLiteral("*.*|*.*"));
  }
  // An empty data tag makes the expected failure cover every row. reset then destroys the
  // ScriptedPrompts, whose mismatch check counts as the expected failure.
  QEXPECT_FAIL("", "the script does not fit", Continue);
  prompts.reset();
}

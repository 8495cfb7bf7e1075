// The bank branch search dialog: layout, keywords split at "+", Enter, the result list, and
// what "确定" and "取消" hand back.

#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "common/ui/QtText.h"
#include "refdata/ui/FormBankSearch.h"
#include "refdata/ui/SmallContext.h"
#include "support/ui/QtText.h"
#include "support/ui/ScriptedPrompts.h"

using vz::TfrmBankSearch;
using vz::test::SmallContext;
using vz::test::U;

namespace {

// Names in file order; the codes are 1..8.
SmallContext Branches() {
  return SmallContext({
      "102|1101|1|T||中国工商银行北京分行营业部|",
      "102|1101|2|T||中国工商银行 Tervane支行|",
      "105|1101|3|T||Tervane建设银行工商街分理处|",
      "103|1101|4|T||中国农业银行tervane支行|",
      // bank type and city in no other list
      "999|9999|5|T||外地银行 Tervane 工商 网点|",
      "102|1101|6|T||测试?网点|",
      "102|1101|7|T||全角\u3000工商银行|",
      "102|1101|8|T||Tervane储蓄所|",
  });
}

// The codes of the branches the drop-down lists, checked against its texts and the names. An
// empty result shows as one blank row that cannot be chosen.
QString ListedCodes(const TfrmBankSearch& dialog) {
  const auto& results = dialog.Results();
  const QComboBox* combo = dialog.cboBankCode;
  if (results.empty()) {
    const bool blank = combo->count() == 1 && combo->itemText(0).isEmpty() &&
                       !(combo->model()->flags(combo->model()->index(0, 0)) & Qt::ItemIsEnabled);
    return blank ? QString() : QStringLiteral("no blank row for an empty result");
  }
  if (static_cast<int>(results.size()) != combo->count()) {
    return QStringLiteral("results and drop-down differ");
  }
  QStringList codes;
  for (size_t i = 0; i < results.size(); ++i) {
    const vz::TBankCode* branch = results[i].Record;
    if (combo->itemText(static_cast<int>(i)) != vz::GbkToQString(branch->Name)) {
      return QStringLiteral("entry text is not the branch name");
    }
    codes << vz::GbkToQString(branch->Code);
  }
  return codes.join(',');
}

QListView* PopupView(const TfrmBankSearch& dialog) {
  return qobject_cast<QListView*>(dialog.cboBankCode->view());
}

// Types text into a widget: ASCII as key strokes, everything else as an input method commits it
// (QTest's key strokes only know Latin-1).
void Type(QWidget* widget, const QString& text) {
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype end = i;
    const bool ascii = text[i].unicode() < 0x80;
    while (end < text.size() && (text[end].unicode() < 0x80) == ascii) {
      ++end;
    }
    if (ascii) {
      QTest::keyClicks(widget, text.mid(i, end - i));
    } else {
      QInputMethodEvent event;
      event.setCommitString(text.mid(i, end - i));
      QCoreApplication::sendEvent(widget, &event);
    }
    i = end;
  }
}

// Runs a search as the user does: types the words and clicks "查询".
void Search(TfrmBankSearch& dialog, const QString& words) {
  dialog.cboBankCode->hidePopup();
  dialog.edtName->clear();
  Type(dialog.edtName, words);
  QCOMPARE(dialog.edtName->text(), words);
  QTest::mouseClick(dialog.btnSearch, Qt::LeftButton);
}

// Picks a result in the opened drop-down list with the mouse.
void Pick(TfrmBankSearch& dialog, int row) {
  QListView* view = PopupView(dialog);
  QVERIFY(view->isVisible());
  const QModelIndex index = view->model()->index(row, 0);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  QTRY_VERIFY(!view->isVisible());
  QCOMPARE(dialog.cboBankCode->currentIndex(), row);
}

// The search dialog on the screen, if any.
TfrmBankSearch* OpenSearchDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<TfrmBankSearch*>(w); dialog && dialog->isVisible()) {
      return dialog;
    }
  }
  return nullptr;
}

}  // namespace

class TestBankSearch : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void layoutCaptionsAndKeyboardOrder();
  void keywords_data();
  void keywords();
  void enterInTheEditRunsTheSearch();
  void okReturnsTheChosenBranch();
  void searchingAgainDropsTheChoice();
  void cancelReturnsNoBranch();
  void showBankSearchUsesANewDialogEachTime();
  void hookStandsInForTheDialog();
};

void TestBankSearch::initTestCase() {
  // The offscreen platform cannot raise windows or grab the keyboard for the drop-down list;
  // its notes about that say nothing about the dialog.
  static QtMessageHandler previous = nullptr;
  previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg &&
            message.startsWith(QStringLiteral("This plugin does not support"))) {
          return;
        }
        previous(type, context, message);
      });
}

void TestBankSearch::layoutCaptionsAndKeyboardOrder() {
  auto context = Branches();
  TfrmBankSearch dialog;
  dialog.show();
  QCOMPARE(dialog.windowTitle(), U("网点查询"));
  QCOMPARE(dialog.size(), QSize(415, 252));
  QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
  QCOMPARE(dialog.GroupBox1->geometry(), QRect(0, 0, 415, 252));

  QCOMPARE(dialog.lblName->text(), U("账号网点名称："));
  QCOMPARE(dialog.lblName->pos(), QPoint(8, 32));
  QCOMPARE(dialog.lblResult->text(), U("查询结果："));
  QCOMPARE(dialog.lblResult->pos(), QPoint(32, 60));
  QCOMPARE(dialog.edtName->pos(), QPoint(96, 28));
  QCOMPARE(dialog.edtName->width(), 225);
  QVERIFY(dialog.edtName->text().isEmpty());
  QCOMPARE(dialog.btnSearch->text(), U("查询"));
  QCOMPARE(dialog.btnSearch->geometry().topLeft(), QPoint(328, 25));
  QCOMPARE(dialog.btnSearch->width(), 65);
  QVERIFY(dialog.btnSearch->isDefault());
  QCOMPARE(dialog.cboBankCode->pos(), QPoint(96, 56));
  QCOMPARE(dialog.cboBankCode->width(), 297);
  QVERIFY(!dialog.cboBankCode->isEditable());
  QCOMPARE(ListedCodes(dialog), QString());
  QCOMPARE(dialog.cboBankCode->currentIndex(), -1);
  QCOMPARE(dialog.memHint->geometry(), QRect(32, 88, 361, 97));
  QVERIFY(dialog.memHint->isReadOnly());
  QCOMPARE(dialog.memHint->palette().color(QPalette::Base),
           dialog.palette().color(QPalette::ToolTipBase));
  QCOMPARE(dialog.memHint->toPlainText().split('\n'),
           QStringList({U("提示："),
                        U("\u3000\u3000"
                          "1、“账号网点名称”一栏中填写收款人账户开户行名称（如："),
                        U("“工商+Tervane”）进行模糊搜索。"),
                        U("\u3000\u3000"
                          "2、多个关键字可用“+”分隔开来。")}));
  QCOMPARE(dialog.btnOK->text(), U("确定"));
  QCOMPARE(dialog.btnOK->pos(), QPoint(240, 208));
  QCOMPARE(dialog.btnCancel->text(), U("取消"));
  QCOMPARE(dialog.btnCancel->pos(), QPoint(320, 208));
  QVERIFY(dialog.SelectedBranch == nullptr);

  // The order Tab walks: every widget that takes focus by Tab, from the edit round the chain.
  QList<QWidget*> order;
  QWidget* w = dialog.edtName;
  do {
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        dialog.isAncestorOf(w)) {
      order << w;
    }
    w = w->nextInFocusChain();
  } while (w != dialog.edtName);
  QCOMPARE(order, (QList<QWidget*>{dialog.edtName, dialog.btnSearch, dialog.memHint, dialog.btnOK,
                                   dialog.btnCancel, dialog.cboBankCode}));
}

void TestBankSearch::keywords_data() {
  QTest::addColumn<QString>("words");
  QTest::addColumn<QString>("codes");
  QTest::newRow("two keywords, any order") << U("工商+Tervane") << "2,3,5";
  QTest::newRow("double +") << U("工商++Tervane") << "2,3,5";
  QTest::newRow("+ at both ends") << U("+工商+Tervane+") << "2,3,5";
  QTest::newRow("outer blanks dropped") << U("  工商+Tervane  ") << "2,3,5";
  QTest::newRow("blanks around + kept") << U("工商 + Tervane") << "5";
  QTest::newRow("a blank between + is a keyword") << U("+ +") << "2,5";
  QTest::newRow("letter case counts") << U("tervane") << "4";
  QTest::newRow("full-width blank not cut") << U("\u3000工商") << "7";
  QTest::newRow("nothing matches") << U("工商+农业") << "";
  QTest::newRow("empty") << QString() << "";
  QTest::newRow("blanks only") << U("   ") << "";
  QTest::newRow("+ only") << U("+++") << "";
  // GBK cannot hold these; a stand-in "?" would find branch 6.
  QTest::newRow("character GBK lacks") << U("䶮") << "";
  QTest::newRow("character GBK lacks, with a keyword") << U("网点+䶮") << "";
}

void TestBankSearch::keywords() {
  QFETCH(QString, words);
  QFETCH(QString, codes);
  auto context = Branches();
  vz::test::ScriptedPrompts prompts;
  TfrmBankSearch dialog;
  dialog.show();
  // A first search leaves results behind, so the second must replace them.
  Search(dialog, U("Tervane"));
  QCOMPARE(ListedCodes(dialog), QStringLiteral("2,3,5,8"));

  Search(dialog, words);
  QCOMPARE(ListedCodes(dialog), codes);
  // The list drops down at once, also when empty, with nothing chosen.
  QVERIFY(PopupView(dialog)->isVisible());
  QCOMPARE(dialog.cboBankCode->currentIndex(), -1);
  QVERIFY(prompts.Log().isEmpty());
  dialog.cboBankCode->hidePopup();
}

void TestBankSearch::enterInTheEditRunsTheSearch() {
  auto context = Branches();
  TfrmBankSearch dialog;
  dialog.show();
  Type(dialog.edtName, U("工商+Tervane"));
  QTest::keyClick(dialog.edtName, Qt::Key_Return);
  QCOMPARE(ListedCodes(dialog), QStringLiteral("2,3,5"));
  QVERIFY(PopupView(dialog)->isVisible());
  QVERIFY(dialog.isVisible());
  dialog.cboBankCode->hidePopup();
}

void TestBankSearch::okReturnsTheChosenBranch() {
  auto context = Branches();
  TfrmBankSearch dialog;
  dialog.show();
  Search(dialog, U("工商+Tervane"));
  Pick(dialog, 1);
  QVERIFY(dialog.SelectedBranch == nullptr);  // choosing alone takes nothing
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(!dialog.isVisible());
  QVERIFY(dialog.SelectedBranch != nullptr);
  QCOMPARE(vz::GbkToQString(dialog.SelectedBranch->Code), QStringLiteral("3"));
  // The very record of the branch list, not a copy.
  QVERIFY(dialog.SelectedBranch == context.context().BankCodes->FindByCode("3"));
}

void TestBankSearch::searchingAgainDropsTheChoice() {
  auto context = Branches();
  TfrmBankSearch dialog;
  dialog.show();
  Search(dialog, U("Tervane"));
  Pick(dialog, 0);
  Search(dialog, U("Tervane"));
  dialog.cboBankCode->hidePopup();
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(dialog.SelectedBranch == nullptr);

  // "确定" without any search: OK and no branch.
  TfrmBankSearch fresh;
  fresh.show();
  QTest::mouseClick(fresh.btnOK, Qt::LeftButton);
  QCOMPARE(fresh.result(), int(QDialog::Accepted));
  QVERIFY(fresh.SelectedBranch == nullptr);

  // The blank row of an empty result cannot be chosen.
  TfrmBankSearch empty;
  empty.show();
  Search(empty, U("工商+农业"));
  QListView* view = PopupView(empty);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(0, 0)).center());
  empty.cboBankCode->hidePopup();
  QCOMPARE(empty.cboBankCode->currentIndex(), -1);
  QTest::mouseClick(empty.btnOK, Qt::LeftButton);
  QCOMPARE(empty.result(), int(QDialog::Accepted));
  QVERIFY(empty.SelectedBranch == nullptr);
}

void TestBankSearch::cancelReturnsNoBranch() {
  auto context = Branches();
  TfrmBankSearch dialog;
  dialog.show();
  Search(dialog, U("Tervane"));
  Pick(dialog, 2);
  QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QVERIFY(!dialog.isVisible());
  QVERIFY(dialog.SelectedBranch == nullptr);

  // Closing the window counts as Cancel.
  TfrmBankSearch closed;
  closed.show();
  Search(closed, U("Tervane"));
  Pick(closed, 0);
  closed.close();
  QCOMPARE(closed.result(), int(QDialog::Rejected));
  QVERIFY(closed.SelectedBranch == nullptr);
}

void TestBankSearch::showBankSearchUsesANewDialogEachTime() {
  auto context = Branches();
  // Plays the user inside the modal dialog as soon as it runs; whatever happens it ends the
  // dialog, so the test never waits on it.
  QStringList seen;
  auto play = [&](bool ok) {
    QTimer::singleShot(0, [&seen, ok] {
      TfrmBankSearch* dialog = OpenSearchDialog();
      if (!dialog) {
        seen << QStringLiteral("no dialog");
        return;
      }
      seen << (dialog->edtName->text().isEmpty() && dialog->Results().empty()
                   ? QStringLiteral("empty")
                   : QStringLiteral("not empty"));
      Search(*dialog, U("Tervane储蓄"));
      dialog->cboBankCode->hidePopup();
      dialog->cboBankCode->setCurrentIndex(0);
      QTest::mouseClick(ok ? dialog->btnOK : dialog->btnCancel, Qt::LeftButton);
    });
  };

  vz::TBankCode* branch = nullptr;
  play(true);
  QVERIFY(vz::ShowBankSearch(branch));
  QVERIFY(branch == context.context().BankCodes->FindByCode("8"));

  play(false);
  QVERIFY(!vz::ShowBankSearch(branch));
  QVERIFY(branch == nullptr);
  QCOMPARE(seen, QStringList({"empty", "empty"}));
  // Each dialog is gone once its call returned.
  QVERIFY(OpenSearchDialog() == nullptr);
}

void TestBankSearch::hookStandsInForTheDialog() {
  auto context = Branches();
  vz::TBankCode* wanted = context.context().BankCodes->FindByCode("5");
  int calls = 0;
  vz::BankSearchHook previous = vz::SetShowBankSearchHook([&](vz::TBankCode*& branch) {
    ++calls;
    branch = wanted;
    return true;
  });
  QVERIFY(!previous);
  vz::TBankCode* branch = nullptr;
  QVERIFY(vz::ShowBankSearch(branch));
  QVERIFY(branch == wanted);
  QCOMPARE(calls, 1);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  vz::BankSearchHook mine = vz::SetShowBankSearchHook(previous);
  QVERIFY(bool(mine));
}

QTEST_MAIN(TestBankSearch)
#include "tst_bank_search.moc"

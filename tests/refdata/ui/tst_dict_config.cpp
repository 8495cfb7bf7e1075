// The payee maintenance screen: the grid in list order with its three columns, deletion by the
// current row's payee with the file rewritten at once, refresh, and a payee file that cannot be
// written.

#include <sys/stat.h>

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "app/FormMain.h"
#include "common/TextFile.h"
#include "common/ui/QtText.h"
#include "refdata/ui/FrameDictConfig.h"
#include "refdata/ui/SmallContext.h"
#include "support/ui/GridView.h"
#include "support/ui/QtText.h"
#include "support/ui/ScriptedPrompts.h"

using vz::TfrmDictConfig;
using vz::test::G;
using vz::test::ScriptedPrompts;
using vz::test::SmallContext;
using vz::test::U;

namespace {

const char* const FivePayees[] = {
    "6222000000000001|张三|102100000001|",
    "6222000000000002|李四|999999999999|",  // no branch has this code
    "6222000000000003|王五|102100000002|",
    "6222000000000004|赵六|102100000001|",
    "6222000000000005|孙七||",  // no branch code at all
};

// Two branches with the code 102100000001: the first one names it.
SmallContext FiveContext() {
  return SmallContext(
      {
          "102|1101|102100000001|T||中国工商银行北京分行营业部|",
          "102|1101|102100000002|T||中国工商银行Tervane支行|",
          "102|1101|102100000001|T||重复行号的网点|",
      },
      {FivePayees[0], FivePayees[1], FivePayees[2], FivePayees[3], FivePayees[4]});
}

// The grid as the user reads it: one "name|account|branch" text per row.
QStringList GridRows(const TfrmDictConfig& frame) {
  QStringList rows;
  for (int r = 0; r < frame.grdPayee->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < frame.grdPayee->columnCount(); ++c) {
      const QTableWidgetItem* item = frame.grdPayee->item(r, c);
      cells << (item ? item->text() : QString());
    }
    rows << cells.join('|');
  }
  return rows;
}

std::string FileBytes(const std::filesystem::path& path) {
  return vz::ReadFileBytes(path);
}

// The payee lines written by the program, in this order.
std::string PayeeLines(std::initializer_list<int> indexes) {
  std::string text;
  for (int i : indexes) {
    text += G(FivePayees[i]) + "\r\n";
  }
  return text;
}

// Clicks a data row and then a toolbar button, as the user does.
void ClickRow(TfrmDictConfig& frame, int row) {
  QTableWidget* grid = frame.grdPayee;
  const QRect cell = grid->visualRect(grid->model()->index(row, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(grid->currentRow(), row);
}

void ClickButton(TfrmDictConfig& frame, QAction* action) {
  QWidget* button = frame.ToolBar1->widgetForAction(action);
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
}

// A shown screen over the context's payee list, saving to the context's payee file.
struct Screen {
  explicit Screen(SmallContext& context) : frame(nullptr, context.PayeeFile()) {
    frame.resize(640, 400);
    frame.InitFrame();
    frame.RefreshFrame();
    frame.show();
  }
  TfrmDictConfig frame;
};

}  // namespace

class TestDictConfig : public QObject {
  Q_OBJECT

 private slots:
  void listsPayeesInOrderWithThreeColumns();
  void deletingTheThirdOfFiveRewritesTheFileInOrder();
  void deletingTheOnlyPayeeLeavesOneEmptyRow();
  void refreshShowsPayeesAddedMeanwhile();
  void fileThatCannotBeWrittenIsReported();
  void returnHidesTheScreen();
  void valuesShowWholeAndTheLastColumnFillsTheGrid();
  void openingTheScreenPutsTheKeysIntoTheGrid();
};

void TestDictConfig::listsPayeesInOrderWithThreeColumns() {
  auto context = FiveContext();
  Screen screen(context);
  TfrmDictConfig& frame = screen.frame;

  QCOMPARE(frame.PageControl1->count(), 1);
  QCOMPARE(frame.PageControl1->tabText(0), U("收款人列表"));
  QStringList buttons;
  for (QAction* action : frame.ToolBar1->actions()) {
    auto* button = qobject_cast<QToolButton*>(frame.ToolBar1->widgetForAction(action));
    QVERIFY(button);
    QCOMPARE(button->width(), 60);
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY(!action->icon().isNull());
    buttons << action->text();
  }
  QCOMPARE(buttons, QStringList({U("删除"), U("刷新"), U("返回")}));

  QTableWidget* grid = frame.grdPayee;
  QCOMPARE(grid->columnCount(), 3);
  QStringList headers;
  for (int c = 0; c < 3; ++c) {
    headers << grid->horizontalHeaderItem(c)->text();
  }
  QCOMPARE(headers, QStringList({U("收款人名称"), U("收款人账号"), U("收款行名称")}));
  QVERIFY(grid->horizontalHeader()->font().bold());
  QVERIFY(!grid->verticalHeader()->isVisible());
  QVERIFY(grid->columnWidth(0) >= 101);
  QVERIFY(grid->columnWidth(1) >= 114);
  QVERIFY(grid->columnWidth(2) >= 211);
  QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

  QCOMPARE(GridRows(frame), QStringList({U("张三|6222000000000001|中国工商银行北京分行营业部"),
                                         U("李四|6222000000000002|"),
                                         U("王五|6222000000000003|中国工商银行Tervane支行"),
                                         U("赵六|6222000000000004|中国工商银行北京分行营业部"),
                                         U("孙七|6222000000000005|")}));
  for (int r = 0; r < 5; ++r) {
    QVERIFY(frame.RowPayee(r) == context.context().PayeeAccounts->Entries()[r].Record);
  }
}

void TestDictConfig::deletingTheThirdOfFiveRewritesTheFileInOrder() {
  auto context = FiveContext();
  ScriptedPrompts prompts;
  Screen screen(context);
  TfrmDictConfig& frame = screen.frame;
  const vz::TPayeeAccount* third = frame.RowPayee(2);

  ClickRow(frame, 2);
  ClickButton(frame, frame.actDelPayee);

  QVERIFY(prompts.Log().isEmpty());  // no question, no message
  QCOMPARE(FileBytes(context.PayeeFile()), PayeeLines({0, 1, 3, 4}));
  QCOMPARE(context.context().PayeeAccounts->Count(), size_t(4));
  QCOMPARE(GridRows(frame), QStringList({U("张三|6222000000000001|中国工商银行北京分行营业部"),
                                         U("李四|6222000000000002|"),
                                         U("赵六|6222000000000004|中国工商银行北京分行营业部"),
                                         U("孙七|6222000000000005|")}));
  // The record stays valid for whoever still points at it.
  QCOMPARE(QString::fromStdString(third->AccountNo), QStringLiteral("6222000000000003"));

  // The current row stays on the third row, now the former fourth payee.
  QCOMPARE(frame.grdPayee->currentRow(), 2);
  ClickButton(frame, frame.actDelPayee);
  QCOMPARE(FileBytes(context.PayeeFile()), PayeeLines({0, 1, 4}));
  // Deleting at the last row keeps the current row on the new last row.
  ClickRow(frame, 2);
  ClickButton(frame, frame.actDelPayee);
  QCOMPARE(FileBytes(context.PayeeFile()), PayeeLines({0, 1}));
  QCOMPARE(frame.grdPayee->currentRow(), 1);
  QVERIFY(prompts.Log().isEmpty());
}

void TestDictConfig::deletingTheOnlyPayeeLeavesOneEmptyRow() {
  SmallContext context({"102|1101|102100000001|T||中国工商银行北京分行营业部|"}, {FivePayees[0]});
  ScriptedPrompts prompts;
  Screen screen(context);
  TfrmDictConfig& frame = screen.frame;
  QCOMPARE(GridRows(frame), QStringList({U("张三|6222000000000001|中国工商银行北京分行营业部")}));

  ClickRow(frame, 0);
  ClickButton(frame, frame.actDelPayee);
  QCOMPARE(FileBytes(context.PayeeFile()), std::string());
  QCOMPARE(GridRows(frame), QStringList({U("||")}));
  QVERIFY(frame.RowPayee(0) == nullptr);

  // The empty row carries no payee: "删除" does nothing, not even write the file.
  const auto written = std::filesystem::last_write_time(context.PayeeFile());
  ::chmod(context.PayeeFile().c_str(), 0444);
  ClickButton(frame, frame.actDelPayee);
  QVERIFY(prompts.Log().isEmpty());
  QCOMPARE(std::filesystem::last_write_time(context.PayeeFile()), written);
  QCOMPARE(GridRows(frame), QStringList({U("||")}));
}

void TestDictConfig::refreshShowsPayeesAddedMeanwhile() {
  auto context = FiveContext();
  Screen screen(context);
  TfrmDictConfig& frame = screen.frame;

  context.context().PayeeAccounts->AddOrUpdate(
      vz::TPayeeAccount{"6222000000000009", G("周八"), "102100000002"}, context.PayeeFile());
  // Not shown until the next refill.
  QCOMPARE(frame.grdPayee->rowCount(), 5);
  ClickButton(frame, frame.actRefreshPayee);
  QCOMPARE(frame.grdPayee->rowCount(), 6);
  QCOMPARE(GridRows(frame).first(), U("周八|6222000000000009|中国工商银行Tervane支行"));

  // An existing payee used again moves first; the screen's opening shows it so.
  context.context().PayeeAccounts->AddOrUpdate(
      vz::TPayeeAccount{"6222000000000005", G("孙七"), "102100000001"}, context.PayeeFile());
  frame.RefreshFrame();
  QCOMPARE(GridRows(frame).first(), U("孙七|6222000000000005|中国工商银行北京分行营业部"));
  QCOMPARE(frame.grdPayee->rowCount(), 6);
}

void TestDictConfig::fileThatCannotBeWrittenIsReported() {
  auto context = FiveContext();
  ScriptedPrompts prompts;
  Screen screen(context);
  TfrmDictConfig& frame = screen.frame;
  const std::string before = FileBytes(context.PayeeFile());
  const QStringList rowsBefore = GridRows(frame);
  QCOMPARE(::chmod(context.PayeeFile().c_str(), 0444), 0);

  ClickRow(frame, 2);
  ClickButton(frame, frame.actDelPayee);
  const QStringList errors = prompts.Texts(ScriptedPrompts::Kind::Error);
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors[0].startsWith(QStringLiteral("Cannot create file \"") +
                                vz::PathToQString(context.PayeeFile()) + "\". "),
           qPrintable(errors[0]));
  // The file keeps its content; the payee has left the list; the grid still shows it.
  QCOMPARE(FileBytes(context.PayeeFile()), before);
  QCOMPARE(context.context().PayeeAccounts->Count(), size_t(4));
  QCOMPARE(GridRows(frame), rowsBefore);

  // Its row's payee is no longer in the list: nothing more is removed, the save fails again.
  ClickButton(frame, frame.actDelPayee);
  QCOMPARE(prompts.Texts(ScriptedPrompts::Kind::Error).size(), 2);
  QCOMPARE(context.context().PayeeAccounts->Count(), size_t(4));
  QCOMPARE(FileBytes(context.PayeeFile()), before);

  // Once the file can be written, the same command brings file and grid in line with the list.
  QCOMPARE(::chmod(context.PayeeFile().c_str(), 0644), 0);
  ClickButton(frame, frame.actDelPayee);
  QCOMPARE(prompts.Texts(ScriptedPrompts::Kind::Error).size(), 2);
  QCOMPARE(context.context().PayeeAccounts->Count(), size_t(4));
  QCOMPARE(FileBytes(context.PayeeFile()), PayeeLines({0, 1, 3, 4}));
  QCOMPARE(frame.grdPayee->rowCount(), 4);
}

void TestDictConfig::returnHidesTheScreen() {
  auto context = FiveContext();
  Screen screen(context);
  QVERIFY(screen.frame.isVisible());
  ClickButton(screen.frame, screen.frame.actExit);
  QVERIFY(!screen.frame.isVisible());
  // Nothing was written.
  QCOMPARE(FileBytes(context.PayeeFile()), PayeeLines({0, 1, 2, 3, 4}));
}

void TestDictConfig::valuesShowWholeAndTheLastColumnFillsTheGrid() {
  SmallContext context(
      {"102|1101|102100000001|T||中国工商银行股份有限公司新疆维吾尔自治区分行营业部|"},
      {"62220202000012345678901234567|新疆维吾尔自治区某某某某有限责任公司|102100000001|",
       "6222|李四|102100000001|"});
  Screen screen(context);
  QString cut;
  QVERIFY2(vz::test::AllShowWhole(*screen.frame.grdPayee, &cut), qPrintable(cut));
  QVERIFY(vz::test::ColumnsFillTheGrid(*screen.frame.grdPayee));
  // Also when the grid grows.
  screen.frame.resize(1200, 400);
  QVERIFY(vz::test::ColumnsFillTheGrid(*screen.frame.grdPayee));
}

void TestDictConfig::openingTheScreenPutsTheKeysIntoTheGrid() {
  auto context = FiveContext();
  vz::TfrmMain window;
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.actSetPayeeAccount->trigger();
  auto* frame = qobject_cast<TfrmDictConfig*>(window.DictConfigFrame);
  QVERIFY(frame);
  QCOMPARE(QApplication::focusWidget(), frame->grdPayee);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QCOMPARE(frame->grdPayee->currentRow(), 1);
}

QTEST_MAIN(TestDictConfig)
#include "tst_dict_config.moc"

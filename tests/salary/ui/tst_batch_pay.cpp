// The salary payment editor, driven as the user drives it: keys typed into the grid, toolbar
// commands, files picked in (scripted) dialogs; checked by what the user sees and the bytes of
// the files written.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/FormMain.h"
#include "app/Screens.h"
#include "common/ConstValues.h"
#include "common/TextFile.h"
#include "common/ui/FaultPanel.h"
#include "common/ui/FormProgress.h"
#include "salary/Sheet.h"
#include "salary/ui/FrameBatchPay.h"
#include "salary/ui/SalarySheetModel.h"
#include "support/TestSupport.h"
#include "support/ui/GridView.h"
#include "support/ui/QtText.h"
#include "support/ui/ScriptedPrompts.h"

using vz::TfrmBatchPay;
using vz::test::G;
using vz::test::ScratchDir;
using vz::test::ScriptedPrompts;
using vz::test::U;
using Kind = ScriptedPrompts::Kind;

namespace {

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

constexpr const char* kThreeFields = "Account,N,账号|Name,C,姓名|Money,M,金额";

// A program directory with the given salary layout and a help text, and the main window on it
// whose salary screen reads that layout. The window is shown and active, so keys reach it.
class Editor {
 public:
  explicit Editor(const char* fields = kThreeFields) {
    dir.Write(vz::ConfigFileName, G(std::string("DataVersion=1.0\r\nFields=") + fields + "\r\n"));
    dir.Write(vz::HelpFileName, G("代发工资：先检验，再保存。\r\n"));
    previous_ = vz::SetFrameFactory(vz::FrameBatchPayName, [this](vz::TfrmMain* owner) {
      return new TfrmBatchPay(owner, configDir ? *configDir : dir.path());
    });
    window = std::make_unique<vz::TfrmMain>(dir.path());
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }
  ~Editor() {
    window.reset();
    vz::SetFrameFactory(vz::FrameBatchPayName, previous_);
  }

  // Opens the screen as the main window's command does.
  TfrmBatchPay* Open() {
    window->actShowBatchPay->trigger();
    return qobject_cast<TfrmBatchPay*>(window->BatchPayFrame);
  }

  ScratchDir dir;
  const std::filesystem::path* configDir = nullptr;  // where the layout is read, when not dir
  ScriptedPrompts prompts;
  std::unique_ptr<vz::TfrmMain> window;

 private:
  vz::FrameFactory previous_;
};

// What the user sees in the grid: each data row's cells joined by "|", preceded by its row
// number from the fixed column.
QStringList Rows(const TfrmBatchPay& frame) {
  QStringList rows;
  const QAbstractItemModel* model = frame.grdDatas->model();
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList cells{model->headerData(r, Qt::Vertical).toString()};
    for (int c = 0; c < model->columnCount(); ++c) {
      cells << model->index(r, c).data().toString();
    }
    rows << cells.join('|');
  }
  return rows;
}

// Types into whatever has the focus, one key per character: Tab and Return ("\n") as keys, any
// other character as a key press carrying that text (so Chinese characters arrive as typed).
void Type(const QString& keys) {
  for (const QChar c : keys) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    if (c == '\t') {
      QTest::keyClick(target, Qt::Key_Tab);
    } else if (c == '\n') {
      QTest::keyClick(target, Qt::Key_Return);
      QCoreApplication::processEvents();  // the grid takes the cell's text in a queued call
    } else {
      const auto key = c.unicode() < 128 && c.isLetterOrNumber()
                           ? static_cast<Qt::Key>(c.toUpper().unicode())
                           : Qt::Key_unknown;
      QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
  }
}

// Puts the cursor on a cell of the grid (model row and column, from 0) and focuses the grid.
void GoTo(TfrmBatchPay& frame, int row, int column) {
  frame.grdDatas->setFocus();
  frame.grdDatas->setCurrentIndex(frame.grdDatas->model()->index(row, column));
}

QLineEdit* CellEditor(TfrmBatchPay& frame) {
  return qobject_cast<QLineEdit*>(frame.grdDatas->indexWidget(frame.grdDatas->currentIndex()));
}

// Runs /usr/bin/python3 with openpyxl to write a workbook; rows are Python literals.
void WriteWorkbook(const std::filesystem::path& path, const QString& rows) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                    QStringLiteral("import sys, openpyxl\n"
                                                                   "wb = openpyxl.Workbook()\n"
                                                                   "for row in %1:\n"
                                                                   "    wb.active.append(row)\n"
                                                                   "wb.save(sys.argv[1])\n")
                                                        .arg(rows),
                                                    PathText(path)});
  QVERIFY(python.waitForFinished(60000));
  QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
}

// The progress window of the program, for one test.
struct ProgressWindow {
  ProgressWindow() { vz::frmProgress = &window; }
  ~ProgressWindow() { vz::frmProgress = nullptr; }
  vz::TfrmProgress window;
};

}  // namespace

class TestBatchPay : public QObject {
  Q_OBJECT

 private slots:
  void newSheetFailsAtTheFirstCell_data();
  void newSheetFailsAtTheFirstCell();
  void checkRemovesBlankRowsAndNumbersRows();
  void typedRowsAreSavedAsSalaryLines();
  void importsFillTheSheet();
  void summaryFollowsTheLastGoodCheck();
  void insertDeleteAndKeys();
  void programScreenReadsTheStagedLayout();
  void screenWithoutAUsableLayoutIsNotShown_data();
  void screenWithoutAUsableLayoutIsNotShown();
  void screenKeepsItsSheetAcrossReturn();
  void charactersGbkCannotHoldAreRefused();
  void typingRightAfterClickingTheCurrentCellKeepsEveryKey_data();
  void typingRightAfterClickingTheCurrentCellKeepsEveryKey();
  void clickingTheCurrentCellOpensItsEditor();
  void openingTheScreenPutsTheKeysIntoTheCurrentCell();
  void valuesAndCaptionsShowWhole_data();
  void valuesAndCaptionsShowWhole();
  void aTypedValueWidensItsColumn();
  void everyFaultIsListedMarkedAndOneClickAway();
  void marksFollowInsertedRowsUntilTheNextCheck();
  void faultListFoldsAwayAndBack();
  void summaryShowsTheTotalInCapitalNumerals();
};

void TestBatchPay::newSheetFailsAtTheFirstCell_data() {
  QTest::addColumn<QString>("fields");
  QTest::addColumn<QString>("message");
  QTest::newRow("digits column") << U("Account,N,账号|Name,C,姓名") << U("第1行,1列,不是有效数字");
  QTest::newRow("amount column") << U("Money,M,金额|Name,C,姓名") << U("第1行,1列,不是有效金额");
  QTest::newRow("text column") << U("Name,C,姓名|Money,M,金额") << U("第1行,1列,不能为空");
}

void TestBatchPay::newSheetFailsAtTheFirstCell() {
  QFETCH(QString, fields);
  QFETCH(QString, message);
  Editor editor(fields.toUtf8().constData());
  TfrmBatchPay* frame = editor.Open();
  QVERIFY(frame && frame->isVisible());

  // The new sheet: the captions of the layout over one empty data row without a number.
  const QStringList captions = fields.split('|').replaceInStrings(QRegularExpression(".*,"), "");
  for (int c = 0; c < captions.size(); ++c) {
    QCOMPARE(frame->grdDatas->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
  }
  QCOMPARE(Rows(*frame), QStringList{"||"});

  frame->actCheck->trigger();
  QCOMPARE(editor.prompts.Texts(Kind::Information), QStringList{message});
  QCOMPARE(Rows(*frame), QStringList{"1||"});
  QCOMPARE(frame->SummaryText(), QString());  // a failed check shows no summary

  // A save stops at the same fault: no dialog, no file.
  editor.prompts.Clear();
  frame->actSave->trigger();
  QCOMPARE(editor.prompts.Texts(Kind::Information), QStringList{message});
  QVERIFY(editor.prompts.Texts(Kind::SaveFile).isEmpty());
}

void TestBatchPay::checkRemovesBlankRowsAndNumbersRows() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  GoTo(*frame, 0, 0);
  Type("1\tA\t1\n");
  // Rows added below the first; the two blank ones (one holding only blanks and a tab) must go.
  for (int i = 0; i < 4; ++i) {
    frame->actInsert->trigger();
  }
  GoTo(*frame, 1, 1);
  Type("   \n");
  GoTo(*frame, 2, 0);
  Type("2\tB\t2\n");
  frame->SheetModel()->setData(frame->SheetModel()->index(3, 2), "\t");
  GoTo(*frame, 4, 0);
  Type("3\tC\t3.5\n");
  QCOMPARE(Rows(*frame), QStringList({"|1|A|1", "||   |", "|2|B|2", "|||\t", "|3|C|3.5"}));

  frame->actCheck->trigger();
  QVERIFY(editor.prompts.Log().isEmpty());
  QCOMPARE(Rows(*frame), QStringList({"1|1|A|1", "2|2|B|2", "3|3|C|3.5"}));

  // A row inserted later carries no number and the rows below keep theirs until the next check.
  GoTo(*frame, 0, 0);
  frame->actInsert->trigger();
  GoTo(*frame, 1, 0);
  Type("4\tD\t4\n");
  QCOMPARE(Rows(*frame), QStringList({"1|1|A|1", "|4|D|4", "2|2|B|2", "3|3|C|3.5"}));
  frame->actCheck->trigger();
  QCOMPARE(Rows(*frame), QStringList({"1|1|A|1", "2|4|D|4", "3|2|B|2", "4|3|C|3.5"}));
}

void TestBatchPay::typedRowsAreSavedAsSalaryLines() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  GoTo(*frame, 0, 0);
  // Tab moves on to the next cell, from the last column to the next row's first, which the
  // grid gets with Ins; blanks around a text are not saved.
  Type("6222\tLi\t100\n");
  frame->actInsert->trigger();
  GoTo(*frame, 1, 0);
  Type(U("00123\t 张三 \t150.50\n"));

  ScratchDir out;
  const std::filesystem::path path = out / "salary.txt";
  const std::string old = "old content that is longer than the new one\r\n";
  out.Write("salary.txt", old);
  // An existing file is replaced only when the user says so.
  editor.prompts.QueueFile(PathText(path));
  editor.prompts.QueueAnswer(false);
  frame->actSave->trigger();
  QCOMPARE(vz::ReadFileBytes(path), old);
  QCOMPARE(editor.prompts.Texts(Kind::Question), QStringList{U("文件已经存在，是否覆盖？")});
  QVERIFY(editor.prompts.Texts(Kind::Information).isEmpty());

  editor.prompts.Clear();
  editor.prompts.QueueFile(PathText(path));
  editor.prompts.QueueAnswer(true);
  frame->actSave->trigger();
  QCOMPARE(vz::ReadFileBytes(path), "6222|Li|100|\r\n00123|" + G("张三") + "|150.50|\r\n");
  QCOMPARE(editor.prompts.Texts(Kind::Information), QStringList{U("保存成功")});
  QCOMPARE(editor.prompts.Texts(Kind::Question).size(), 1);
  QCOMPARE(editor.prompts.Unanswered(), 0);
  const ScriptedPrompts::Shown& dialog = editor.prompts.Log().first();
  QCOMPARE(dialog.kind, Kind::SaveFile);
  QCOMPARE(dialog.filter, QStringLiteral("*.txt|*.txt"));
  QVERIFY2(QRegularExpression(U("^代发工资_\\d{6,8}_\\d{3,6}\\.txt$"))
               .match(dialog.defaultName)
               .hasMatch(),
           qPrintable(dialog.defaultName));
  QCOMPARE(frame->SummaryText(), U("共 2 条记录,总金额: 250.50"));
  QCOMPARE(frame->OutputLines.size(), size_t(2));

  // Cancelling the dialog writes nothing and says nothing.
  const std::string saved = vz::ReadFileBytes(path);
  GoTo(*frame, 0, 1);
  Type("Wang\n");
  editor.prompts.Clear();
  editor.prompts.QueueFile({});  // cancel
  frame->actSave->trigger();
  QCOMPARE(vz::ReadFileBytes(path), saved);
  QVERIFY(editor.prompts.Texts(Kind::Information).isEmpty());

  // A file that cannot be created is reported and no success is claimed.
  editor.prompts.Clear();
  editor.prompts.QueueFile(PathText(out / "missing" / "salary.txt"));
  frame->actSave->trigger();
  QCOMPARE(editor.prompts.Texts(Kind::Error).size(), 1);
  QVERIFY(editor.prompts.Texts(Kind::Error)[0].startsWith("Cannot create file"));
  QVERIFY(editor.prompts.Texts(Kind::Information).isEmpty());
  QVERIFY(editor.prompts.Texts(Kind::Question).isEmpty());  // no file there: nothing to ask
}

void TestBatchPay::importsFillTheSheet() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  ProgressWindow shown;
  vz::TfrmProgress& progress = shown.window;
  ScratchDir files;
  const QStringList expected = {"1|6222|" + U("李四") + "|100", "2|6223|Wang|150.5",
                                "3|00123|" + U("赵") + "|1000"};

  // A standard file: three salary lines, one without its last "|", one with a fourth piece.
  files.Write("three.txt",
              "6222|" + G("李四") + "|100|\r\n6223|Wang|150.5\n00123|" + G("赵") + "|1000|x|\r\n");
  editor.prompts.QueueFile(PathText(files / "three.txt"));
  frame->actImport->trigger();
  QCOMPARE(editor.prompts.Log().first().filter,
           QStringLiteral("Text files (*.txt)|*.txt|Any files (*.*)|*.*"));
  QCOMPARE(Rows(*frame), expected);
  QCOMPARE(frame->SummaryText(), U("共 3 条记录,总金额: 1,250.50"));  // checked at once

  // One line or none leave one data row; cancelling changes nothing.
  files.Write("one.txt", "7|Zhou|5|\r\n");
  files.Write("none.txt", "");
  editor.prompts.QueueFile(PathText(files / "one.txt"));
  frame->actImport->trigger();
  QCOMPARE(Rows(*frame), QStringList{"1|7|Zhou|5"});
  editor.prompts.Clear();
  editor.prompts.QueueFile(PathText(files / "none.txt"));
  frame->actImport->trigger();
  QCOMPARE(Rows(*frame), QStringList{"1|||"});
  QCOMPARE(editor.prompts.Texts(Kind::Information), QStringList{U("第1行,1列,不是有效数字")});
  editor.prompts.QueueFile({});  // cancel
  frame->actImport->trigger();
  QCOMPARE(Rows(*frame), QStringList{"1|||"});

  // The same rows from a workbook: numbers in the general form, texts as they are.
  const std::filesystem::path book = files / "salary.xlsx";
  WriteWorkbook(book, U("[['6222', '李四', 100], ['6223', 'Wang', 150.5], ['00123', '赵', 1e3]]"));
  editor.prompts.Clear();
  editor.prompts.QueueFile(PathText(book));
  frame->actImportExcel->trigger();
  QVERIFY2(editor.prompts.Texts(Kind::Error).isEmpty(),
           qPrintable(editor.prompts.Texts(Kind::Error).join('\n')));
  QCOMPARE(
      editor.prompts.Log().first().filter,
      QStringLiteral("Excel files (*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv|Any files (*.*)|*.*"));
  QCOMPARE(Rows(*frame), expected);
  // The progress window showed the bare percentage of the last row and is gone.
  QCOMPARE(progress.windowTitle(), QStringLiteral("100"));
  QCOMPARE(progress.ProgressBar()->value(), 100);
  QVERIFY(!progress.isVisible());

  // A workbook that fails half-way (an error value in its second row) is reported, the
  // progress window goes away all the same, and the sheet stays as it was.
  const std::filesystem::path broken = files / "error_value.xlsx";
  WriteWorkbook(broken, QStringLiteral("[['1', 'A', 1], ['#N/A', 'B', 2], ['3', 'C', 3]]"));
  editor.prompts.Clear();
  editor.prompts.QueueFile(PathText(broken));
  frame->actImportExcel->trigger();
  const QStringList errors = editor.prompts.Texts(Kind::Error);
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors[0].contains(U("第2行")) && errors[0].contains("error_value.xlsx"),
           qPrintable(errors[0]));
  QVERIFY(!progress.isVisible());
  QCOMPARE(Rows(*frame), expected);
}

void TestBatchPay::summaryFollowsTheLastGoodCheck() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  GoTo(*frame, 0, 0);
  Type("1\tA\t1234.5\n");
  frame->actInsert->trigger();
  GoTo(*frame, 1, 0);
  Type("2\tB\t4.25\n");
  frame->actCheck->trigger();
  QVERIFY(editor.prompts.Log().isEmpty());
  QCOMPARE(frame->SummaryText(), U("共 2 条记录,总金额: 1,238.75"));

  // A failing check and a new sheet leave the summary as it was.
  GoTo(*frame, 1, 2);
  Type("1,000\n");
  frame->actCheck->trigger();
  QCOMPARE(editor.prompts.Texts(Kind::Information), QStringList{U("第2行,3列,不是有效金额")});
  QCOMPARE(frame->grdDatas->currentIndex(), frame->grdDatas->model()->index(1, 2));
  QCOMPARE(frame->SummaryText(), U("共 2 条记录,总金额: 1,238.75"));
  frame->actInit->trigger();
  QCOMPARE(Rows(*frame), QStringList{"1|||"});
  QCOMPARE(frame->SummaryText(), U("共 2 条记录,总金额: 1,238.75"));
  QCOMPARE(editor.prompts.Log().size(), 1);  // 新建 asks nothing
}

void TestBatchPay::insertDeleteAndKeys() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  ScratchDir files;
  files.Write("two.txt", "1|A|1|\r\n2|B|2|\r\n");
  editor.prompts.QueueFile(PathText(files / "two.txt"));
  frame->actImport->trigger();
  QTableView* grid = frame->grdDatas;

  // Ins: an empty row below the current one; the row below moves down with its number.
  GoTo(*frame, 0, 1);
  QTest::keyClick(grid, Qt::Key_Insert);
  QCOMPARE(Rows(*frame), QStringList({"1|1|A|1", "|||", "2|2|B|2"}));
  QCOMPARE(grid->currentIndex(), grid->model()->index(0, 1));

  // Ctrl+D: the current row goes, down to the last one, which stays.
  QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
  QCOMPARE(Rows(*frame), QStringList({"|||", "2|2|B|2"}));
  QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
  QCOMPARE(Rows(*frame), QStringList({"2|2|B|2"}));
  QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
  QCOMPARE(Rows(*frame), QStringList({"2|2|B|2"}));

  // Ins while a cell is being edited keeps what was typed.
  Type("7");
  QVERIFY(CellEditor(*frame));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
  QCOMPARE(Rows(*frame), QStringList({"2|2|7|2", "|||"}));

  // Ctrl+N: a new sheet without asking; F1: the main window's help, once.
  QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(Rows(*frame), QStringList({"2|||"}));
  QTest::keyClick(grid, Qt::Key_F1);
  frame->actHelp->trigger();
  QCOMPARE(editor.prompts.Texts(Kind::Information),
           QStringList({U("代发工资：先检验，再保存。\r\n"), U("代发工资：先检验，再保存。\r\n")}));
  QVERIFY(editor.prompts.Texts(Kind::Question).isEmpty());
}

void TestBatchPay::programScreenReadsTheStagedLayout() {
  // The program's own screen under its name, reading the staged program directory's layout.
  ScriptedPrompts prompts;
  vz::TfrmMain window;
  window.show();
  window.ShowFrame(vz::FrameBatchPayName);
  auto* frame = qobject_cast<TfrmBatchPay*>(window.BatchPayFrame);
  QVERIFY(frame && frame->isVisible());
  QCOMPARE(frame->grdDatas->model()->columnCount(), static_cast<int>(frame->Layout->Fields.size()));
  QVERIFY(prompts.Log().isEmpty());
}

void TestBatchPay::screenWithoutAUsableLayoutIsNotShown_data() {
  QTest::addColumn<QString>("config");  // empty: no configuration file
  QTest::addColumn<QString>("error");
  QTest::newRow("missing file") << QString() << U("Cannot open file");
  // A definition that would lose a column names file and definition.
  QTest::newRow("definition without type") << U("Fields=Account,N,账号|Name,,姓名\r\n")
                                           << U("Config.ini\"中的字段定义\"Name,,姓名\"有误");
}

void TestBatchPay::screenWithoutAUsableLayoutIsNotShown() {
  QFETCH(QString, config);
  QFETCH(QString, error);
  Editor editor;
  ScratchDir empty;
  if (!config.isEmpty()) {
    empty.Write(vz::ConfigFileName, G(config.toUtf8().toStdString()));
  }
  editor.configDir = &empty.path();
  QVERIFY(!editor.Open());
  const QStringList errors = editor.prompts.Texts(Kind::Error);
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors[0].contains(error) && errors[0].contains("Config.ini"), qPrintable(errors[0]));
  QVERIFY(editor.window->StartPageVisible());
}

void TestBatchPay::screenKeepsItsSheetAcrossReturn() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  QVERIFY(frame && frame->isVisible());
  QCOMPARE(frame->grdDatas->columnWidth(0), 120);
  QVERIFY(frame->grdDatas->columnWidth(1) >= 104);
  QVERIFY(frame->grdDatas->columnWidth(2) >= 102);  // the last one also fills the grid
  QCOMPARE(frame->grdDatas->verticalHeader()->width(), 64);
  QCOMPARE(frame->grdDatas->horizontalHeader()->height(), 22);
  GoTo(*frame, 0, 0);
  Type("6222\tLi\t100\n");
  frame->actCheck->trigger();
  frame->actExit->trigger();
  QVERIFY(!frame->isVisible());
  QVERIFY(editor.window->StartPageVisible());

  QCOMPARE(editor.Open(), frame);
  QVERIFY(frame->isVisible());
  QCOMPARE(Rows(*frame), QStringList{"1|6222|Li|100"});
  QCOMPARE(frame->SummaryText(), U("共 1 条记录,总金额: 100.00"));
}

void TestBatchPay::charactersGbkCannotHoldAreRefused() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  GoTo(*frame, 0, 1);
  Type("Li");
  QLineEdit* cell = CellEditor(*frame);
  QVERIFY(cell);

  // A rare name character from the input method: refused and named; the rest stays.
  QInputMethodEvent composed;
  composed.setCommitString(U("䶮"));
  QApplication::sendEvent(cell, &composed);
  QCOMPARE(cell->text(), QStringLiteral("Li"));
  QCOMPARE(frame->LastRefusal(), U("“䶮” 无法以GBK编码写入文件，未予输入。"));

  // Typed or pasted: the half-width yen sign is refused, the separator and a line break are
  // dropped, GBK characters pass.
  Type(U("¥"));
  QCOMPARE(frame->LastRefusal(), U("“¥” 无法以GBK编码写入文件，未予输入。"));
  QApplication::clipboard()->setText(U("|明\r\n¥䶮"));
  cell->paste();
  QCOMPARE(cell->text(), U("Li明"));
  QCOMPARE(frame->LastRefusal(), U("“|”、换行符 不能用在文件的字段中，未予输入。"
                                   "“¥”、“䶮” 无法以GBK编码写入文件，未予输入。"));
  Type("\n");

  // The sheet itself takes no such text from anywhere.
  vz::TSalarySheetModel* model = frame->SheetModel();
  QVERIFY(!model->setData(model->index(0, 1), U("王䶮")));
  QCOMPARE(Rows(*frame), QStringList{U("||Li明|")});

  GoTo(*frame, 0, 0);
  Type("6222\t\t100\n");
  ScratchDir out;
  editor.prompts.QueueFile(PathText(out / "salary.txt"));
  frame->actSave->trigger();
  QCOMPARE(vz::ReadFileBytes(out / "salary.txt"), "6222|Li" + G("明") + "|100|\r\n");
}

void TestBatchPay::typingRightAfterClickingTheCurrentCellKeepsEveryKey_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("account number") << QStringLiteral("6222020200001234567");
  QTest::newRow("three digits") << QStringLiteral("999");
}

void TestBatchPay::typingRightAfterClickingTheCurrentCellKeepsEveryKey() {
  QFETCH(QString, typed);
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  QTableView* grid = frame->grdDatas;
  // The first cell is current after opening; a click on it, then keys at once.
  const QModelIndex first = grid->model()->index(0, 0);
  QCOMPARE(grid->currentIndex(), first);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
  Type(typed);
  // Past the double-click interval the click's own edit must not open a fresh editor.
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  QVERIFY(CellEditor(*frame));
  QCOMPARE(CellEditor(*frame)->text(), typed);
  Type("\n");
  QCOMPARE(first.data().toString(), typed);
}

void TestBatchPay::clickingTheCurrentCellOpensItsEditor() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  QTableView* grid = frame->grdDatas;
  frame->SheetModel()->setData(grid->model()->index(0, 1), QStringLiteral("Li"));
  GoTo(*frame, 0, 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->currentIndex()).center());
  QTRY_VERIFY(CellEditor(*frame));
  QCOMPARE(CellEditor(*frame)->text(), QStringLiteral("Li"));
}

void TestBatchPay::openingTheScreenPutsTheKeysIntoTheCurrentCell() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  Type("6222\tLi\n");
  QCOMPARE(Rows(*frame), QStringList{"|6222|Li|"});
}

void TestBatchPay::valuesAndCaptionsShowWhole_data() {
  QTest::addColumn<QString>("fields");
  QTest::addColumn<QString>("lines");
  QTest::newRow("long account number")
      << U(kThreeFields) << U("6222020200001234567890123|李四|100|\n");
  QTest::newRow("long name in the last column")
      << U("Account,N,账号|Money,M,金额|Name,C,姓名")
      << U("6222|100|新疆维吾尔自治区克孜勒苏柯尔克孜自治州阿图什市某某有限公司|\n");
  QTest::newRow("long caption, short values")
      << U("Account,N,收款人在本行开立的工资卡账号|Money,M,金额") << U("1|2|\n");
}

void TestBatchPay::valuesAndCaptionsShowWhole() {
  QFETCH(QString, fields);
  QFETCH(QString, lines);
  Editor editor(fields.toUtf8().constData());
  TfrmBatchPay* frame = editor.Open();
  ScratchDir files;
  files.Write("lines.txt", G(lines.toUtf8().toStdString()));
  editor.prompts.QueueFile(PathText(files / "lines.txt"));
  frame->actImport->trigger();
  QString cut;
  QVERIFY2(vz::test::AllShowWhole(*frame->grdDatas, &cut), qPrintable(cut));
  QVERIFY(vz::test::ColumnsFillTheGrid(*frame->grdDatas));
  // Never narrower than the layout gives the first columns.
  QVERIFY(frame->grdDatas->columnWidth(0) >= 120);
  QVERIFY(frame->grdDatas->columnWidth(1) >= 104);
}

void TestBatchPay::aTypedValueWidensItsColumn() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  GoTo(*frame, 0, 0);
  Type("62220202000012345678901234567\n");
  QString cut;
  QVERIFY2(vz::test::AllShowWhole(*frame->grdDatas, &cut), qPrintable(cut));
}

void TestBatchPay::everyFaultIsListedMarkedAndOneClickAway() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  std::string lines;
  for (int r = 1; r <= 800; ++r) {
    lines += r == 3     ? "6222||100|\r\n"
             : r == 17  ? "62x2|B|100|\r\n"
             : r == 800 ? "6222|C|1,000|\r\n"
                        : "6222|A|100|\r\n";
  }
  ScratchDir files;
  files.Write("faults.txt", lines);
  editor.prompts.QueueFile(PathText(files / "faults.txt"));
  frame->actImport->trigger();

  // The first fault still gets its message box; all three are listed, in order.
  QCOMPARE(editor.prompts.Texts(Kind::Information), QStringList{U("第3行,2列,不能为空")});
  QVERIFY(frame->lstFaults->isVisible());
  QStringList listed;
  for (int i = 0; i < frame->lstFaults->count(); ++i) {
    listed << frame->lstFaults->item(i)->text();
  }
  QCOMPARE(listed, QStringList({U("第3行,2列,不能为空"), U("第17行,1列,不是有效数字"),
                                U("第800行,3列,不是有效金额")}));
  // The faulty cells are marked with their message; the others are not.
  const QAbstractItemModel* model = frame->grdDatas->model();
  QCOMPARE(model->index(16, 0).data(Qt::ToolTipRole).toString(), U("第17行,1列,不是有效数字"));
  QVERIFY(model->index(16, 0).data(Qt::BackgroundRole).isValid());
  QVERIFY(!model->index(16, 1).data(Qt::BackgroundRole).isValid());

  // A click on a line makes its cell current.
  QListWidget* list = frame->lstFaults;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2)).center());
  QCOMPARE(frame->grdDatas->currentIndex(), model->index(799, 2));
  QCOMPARE(QApplication::focusWidget(), frame->grdDatas);
}

void TestBatchPay::marksFollowInsertedRowsUntilTheNextCheck() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  ScratchDir files;
  files.Write("two.txt", "1|A|1|\r\n2||2|\r\n");
  editor.prompts.QueueFile(PathText(files / "two.txt"));
  frame->actImport->trigger();
  const QAbstractItemModel* model = frame->grdDatas->model();
  QVERIFY(model->index(1, 1).data(Qt::BackgroundRole).isValid());

  // A row inserted above the faulty one: the mark moves down with its row.
  GoTo(*frame, 0, 0);
  frame->actInsert->trigger();
  QVERIFY(!model->index(1, 1).data(Qt::BackgroundRole).isValid());
  QVERIFY(model->index(2, 1).data(Qt::BackgroundRole).isValid());

  // Mended and checked again: no mark, no list.
  GoTo(*frame, 1, 0);
  frame->actDelete->trigger();  // the inserted row goes; the faulty one moves back up
  QVERIFY(model->index(1, 1).data(Qt::BackgroundRole).isValid());
  GoTo(*frame, 1, 1);
  Type("B\n");
  QVERIFY(model->index(1, 1).data(Qt::BackgroundRole).isValid());  // until the next check
  frame->actCheck->trigger();
  QVERIFY(!frame->lstFaults->isVisible());
  QVERIFY(!model->index(1, 1).data(Qt::BackgroundRole).isValid());
}

void TestBatchPay::faultListFoldsAwayAndBack() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  frame->actCheck->trigger();  // the three empty cells of the new sheet
  QVERIFY(frame->lstFaults->isVisible());
  QCOMPARE(frame->pnlFaults->Header()->text(), U("检验发现 3 处错误"));
  QTest::mouseClick(frame->pnlFaults->Header(), Qt::LeftButton);
  QVERIFY(frame->pnlFaults->isVisible());
  QVERIFY(!frame->lstFaults->isVisible());
  QTest::mouseClick(frame->pnlFaults->Header(), Qt::LeftButton);
  QVERIFY(frame->lstFaults->isVisible());
}

void TestBatchPay::summaryShowsTheTotalInCapitalNumerals() {
  Editor editor;
  TfrmBatchPay* frame = editor.Open();
  ScratchDir files;
  files.Write("two.txt", "1|A|12345|\r\n2|B|0.67|\r\n");
  editor.prompts.QueueFile(PathText(files / "two.txt"));
  frame->actImport->trigger();
  QCOMPARE(frame->SummaryText(), U("共 2 条记录,总金额: 12,345.67"));
  QCOMPARE(frame->CapitalText(), U("大写: 壹万贰仟叁佰肆拾伍元陆角柒分"));
}

QTEST_MAIN(TestBatchPay)
#include "tst_batch_pay.moc"

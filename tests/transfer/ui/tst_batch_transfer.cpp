// The batch transfer editor, driven through its widgets on a small program directory: keying a
// transfer through the cascading lists, remembered payees, the branch search, the field checks,
// saving, importing and the characters a GBK file cannot hold.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/FormMain.h"
#include "common/ConstValues.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ui/QtText.h"
#include "refdata/BaseContext.h"
#include "refdata/ui/FormBankSearch.h"
#include "support/TestSupport.h"
#include "support/ui/GridView.h"
#include "support/ui/QtText.h"
#include "support/ui/ScriptedPrompts.h"
#include "transfer/BatchTransfer.h"
#include "transfer/ui/AmountEdit.h"
#include "transfer/ui/FoldSplitter.h"
#include "transfer/ui/FrameBatchTransfer.h"

using vz::test::G;
using vz::test::ScriptedPrompts;
using vz::test::U;
using Kind = vz::test::ScriptedPrompts::Kind;

namespace {

// Two provinces, three cities, two bank types, six branches (the last in a city that the city
// list lacks), three purposes (one holding "|") and two remembered payees.
void WriteProgramDir(const vz::test::ScratchDir& dir) {
  // The first line begins with "#", and the test expects only two provinces, so that header line
  // yields no entry.
  dir.Write("ProvinceCode.ini", G("#代码|名称|\r\n110000|北京市|\r\n440000|广东省|\r\n"));
  dir.Write("CityCode.ini", G("1101|110000|北京市|\r\n4401|440000|广州市|\r\n"
                              "4403|440000|深圳市|\r\n"));
  dir.Write("BankType.ini", G("102|中国工商银行|\r\n105|中国建设银行|\r\n"));
  // Fields are bank type, city code, branch code, transfer code, an empty field and the name. The
  // last branch's city 9999 is in no city line.
  dir.Write("BankCode.ini",
            G("102|1101|102100000001|102100099999||中国工商银行北京分行营业部|\r\n"
              "102|4401|102581000011|102581099999||中国工商银行广州天河支行|\r\n"
              "102|4401|102581000012|102581099999||中国工商银行广州越秀支行|\r\n"
              "105|4401|105581000021|105581099999||中国建设银行广州天河支行|\r\n"
              "102|4403|102584000031|102584099999||中国工商银行深圳福田支行|\r\n"
              "105|9999|105999000041|105999099999||中国建设银行Tervane新区支行|\r\n"));
  // Purpose lines carry no trailing "|", so "服务费|税" is read as one purpose that contains the
  // separator.
  dir.Write("Remark.ini", G("货款\r\n工资\r\n服务费|税\r\n"));
  // Each line is account, name and branch code. The third payee's branch code matches no line in
  // BankCode.ini, which the remembered-payee test relies on.
  dir.Write("PayeeAcccount.ini", G("6222000011112222|张三|102581000012|\r\n"
                                   "6222000033334444|李四|105581000021|\r\n"
                                   "6222000099990000|赵六|999999999999|\r\n"));
}

QStringList Entries(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) {
    texts << box->itemText(i);
  }
  return texts;
}

// The closed drop-down shows its current text whole.
bool ShowsWhole(const QComboBox* box) {
  // Builds the same style option the box paints with, asks the style for the edit-field rectangle,
  // and compares the width of the current text against it.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.frame = true;
  option.editable = box->isEditable();
  const QRect field =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  return box->fontMetrics().horizontalAdvance(box->currentText()) <= field.width();
}

// A missing cell yields a null QString, so the list always has columnCount entries and empty cells
// can be compared by position.
QStringList RowTexts(const QTableWidget* grid, int row) {
  QStringList texts;
  for (int column = 0; column < grid->columnCount(); ++column) {
    const QTableWidgetItem* item = grid->item(row, column);
    texts << (item ? item->text() : QString());
  }
  return texts;
}

}  // namespace

// init gives each test a fresh directory, context, prompts and frame, and cleanup tears them down
// in the reverse order.
class TestBatchTransfer : public QObject {
  Q_OBJECT

 private:
  // Holds the ini files for the current test; tests may rewrite them and call Open again to
  // reload.
  std::unique_ptr<vz::test::ScratchDir> dir_;
  // Built from dir_ and published through the global vz::Context for as long as the frame lives.
  std::unique_ptr<vz::TContext> context_;
  std::unique_ptr<vz::TfrmBatchTransfer> frame_;
  // Answers and files queued here are used up, in order, by the questions and file dialogs the
  // frame raises. Log lists each prompt shown.
  std::unique_ptr<ScriptedPrompts> prompts_;

  vz::TfrmBatchTransfer& F() { return *frame_; }

  // Picks an entry the way the user does: open the list, move to the entry, press Enter.
  static void Pick(QComboBox* box, const QString& text, const QString& shown = {}) {
    const int row = box->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    // Opening the popup and pressing Return makes the box report a user choice, which a plain
    // setCurrentIndex would not. The cascade reacts to that choice.
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(box->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // shown is given when the frame rewrites the picked text, for example a purpose that loses its
    // "|".
    QCOMPARE(box->currentText(), shown.isNull() ? text : shown);
  }

  // Key presses carrying the characters (keyClicks passes only Latin-1 ones).
  static void TypeText(QWidget* box, const QString& text) {
    for (const QChar c : text) {
      // ASCII goes through keyClick. Any other character is sent as a key event with Key_unknown
      // carrying its text, so the widget's input handling sees the real character.
      if (c.unicode() < 0x80) {
        QTest::keyClick(box, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }

  // Types into a box that has the focus, as the keyboard does.
  static void Type(QWidget* box, const QString& text) {
    box->setFocus();
    TypeText(box, text);
  }

  void TypeAmount(const QString& text) {
    F().edtAmount->setFocus();
    // Selecting all makes the typed text replace the formatted amount: "1234.5" typed over it
    // becomes "1,234.50" once focus moves on.
    F().edtAmount->selectAll();
    QTest::keyClicks(F().edtAmount, text);
    F().cboRemark->setFocus();  // leaving the box formats it
  }

  // Keys a whole payee: account, name, the branch through the lists, amount and purpose.
  void KeyPayee(const char* account, const char* name, const char* amount) {
    // The account and name are cleared first, so typed text does not append to a number the box
    // completed earlier.
    F().cboPayeeAcNo->setEditText(QString());
    Type(F().cboPayeeAcNo, U(account));
    F().cboPayeeAcName->clear();
    Type(F().cboPayeeAcName, U(name));
    // Chooses the branch with code 102581000012. The duplicate test relies on every keyed payee
    // getting this same branch.
    Pick(F().cboProvince, U("广东省"));
    Pick(F().cboCity, U("广州市"));
    Pick(F().cboBankType, U("中国工商银行"));
    Pick(F().cboBankCode, U("中国工商银行广州越秀支行"));
    TypeAmount(U(amount));
    F().cboRemark->setEditText(QString());
    Type(F().cboRemark, U("货款"));
  }

  // A record made by the document, for batches too long to key.
  static vz::TBTRecord Record(int number, double amount) {
    vz::TBTRecord record;
    // 1000 is added so that numbers 0 to 8999 give distinct 12-digit accounts; for example, 7
    // gives "621700001007".
    record.PayeeAcNo = "62170000" + std::to_string(1000 + number);
    record.PayeeAcName = G("收款人") + std::to_string(number);
    record.BankCode = "102581000012";
    record.BankName = G("中国工商银行广州越秀支行");
    record.TransferCode = "102581099999";
    record.Amount = amount;
    record.Remark = G("货款");
    return record;
  }

  std::string PayeeFile() const { return vz::ReadFileBytes(dir_->path() / "PayeeAcccount.ini"); }

 private slots:
  void init() {
    dir_ = std::make_unique<vz::test::ScratchDir>();
    WriteProgramDir(*dir_);
    Open();
  }

 private:
  // The context from the program directory and the editor on it, shown and active.
  void Open() {
    // The old frame goes first, since it was built on the context about to be replaced. The global
    // Context and the prompts are in place before the new frame is made.
    frame_.reset();
    context_ = std::make_unique<vz::TContext>(dir_->path());
    vz::Context = context_.get();
    prompts_ = std::make_unique<ScriptedPrompts>();
    frame_ = std::make_unique<vz::TfrmBatchTransfer>(nullptr, dir_->path());
    F().InitFrame();
    F().RefreshFrame();
    F().resize(1000, 600);
    F().show();
    // Key clicks and focus changes only land as typed when the window is active; the wait makes
    // sure it is.
    QApplication::setActiveWindow(frame_.get());
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
  }

 private slots:
  void cleanup() {
    // The frame is destroyed first, and the global pointer is cleared before the context it points
    // to is freed.
    frame_.reset();
    prompts_.reset();
    vz::Context = nullptr;
    context_.reset();
    dir_.reset();
  }

  void keyingThroughTheCascadeAddsARecordAndRemembersThePayee() {
    QCOMPARE(F().grdRecords->rowCount(), 1);  // the empty batch shows one empty row
    QCOMPARE(F().CurrentRecord(), nullptr);

    // A number that begins no remembered one: nothing is filled in.
    Type(F().cboPayeeAcNo, U("9558800001234567"));
    QCOMPARE(F().SelectedPayee(), nullptr);
    Type(F().cboPayeeAcName, U("王五"));
    // Only the two provinces appear, and no city is listed until a province is chosen.
    QCOMPARE(Entries(F().cboProvince), QStringList({U("北京市"), U("广东省")}));
    QCOMPARE(F().cboCity->count(), 0);
    Pick(F().cboProvince, U("广东省"));
    QCOMPARE(Entries(F().cboCity), QStringList({U("广州市"), U("深圳市")}));
    // Choosing a province fills the city list but selects no city.
    QCOMPARE(F().cboCity->currentIndex(), -1);
    Pick(F().cboCity, U("广州市"));
    QCOMPARE(F().cboBankCode->count(), 0);  // no bank type yet
    Pick(F().cboBankType, U("中国工商银行"));
    QCOMPARE(Entries(F().cboBankCode),
             QStringList({U("中国工商银行广州天河支行"), U("中国工商银行广州越秀支行")}));
    Pick(F().cboBankCode, U("中国工商银行广州越秀支行"));

    // Another province empties the cities but leaves the branch choice as it was.
    Pick(F().cboProvince, U("北京市"));
    QCOMPARE(Entries(F().cboCity), QStringList({U("北京市")}));
    QCOMPARE(F().cboBankCode->currentText(), U("中国工商银行广州越秀支行"));

    TypeAmount(QStringLiteral("1234.5"));
    // The amount is formatted with grouping and two decimals once the box loses focus.
    QCOMPARE(F().edtAmount->text(), QStringLiteral("1,234.50"));
    Type(F().cboRemark, U("货|款"));
    QCOMPARE(F().cboRemark->currentText(), U("货款"));  // "|" is swallowed as it is typed
    QCOMPARE(F().LastRefusal(), U("“|” 不能用在文件的字段中，未予输入。"));

    QTest::mouseClick(F().btnAddRecord, Qt::LeftButton);
    // An empty log means no check failed and no duplicate question was asked.
    QCOMPARE(prompts_->Log().size(), 0);
    QCOMPARE(F().Batch().Count(), 1);
    QCOMPARE(F().grdRecords->rowCount(), 1);
    QCOMPARE(RowTexts(F().grdRecords, 0),
             QStringList({"1", "1,234.50", "9558800001234567", U("王五"),
                          U("中国工商银行广州越秀支行"), U("货款")}));
    // The branch and transfer codes come from the chosen branch's line; the grid shows only the
    // branch name.
    const vz::TBTRecord& added = F().Batch().Records(0);
    QCOMPARE(added.BankCode, std::string("102581000012"));
    QCOMPARE(added.TransferCode, std::string("102581099999"));
    QCOMPARE(added.Amount, 1234.5);
    // The added record becomes the current one.
    QCOMPARE(F().CurrentRecord(), &F().Batch().Records(0));

    // The new payee heads the payee file and the account list; the fields keep their contents.
    const std::string file = PayeeFile();
    // Compares only the first line of the file: account, name and branch code, each followed by
    // "|".
    QCOMPARE(file.substr(0, file.find("\r\n") + 2),
             std::string("9558800001234567|") + G("王五") + "|102581000012|\r\n");
    QCOMPARE(F().cboPayeeAcNo->itemText(0), QStringLiteral("9558800001234567"));
    QCOMPARE(F().cboPayeeAcNo->currentText(), QStringLiteral("9558800001234567"));
    QCOMPARE(F().cboPayeeAcName->text(), U("王五"));
  }

  void sameAccountAndAmountAsksBeforeAdding() {
    KeyPayee("6217000055556666", "王五", "100");
    F().actAddRecord->trigger();
    QCOMPARE(F().Batch().Count(), 1);

    // The account with blanks around it is the same account once trimmed.
    F().cboPayeeAcNo->setEditText(U(" 6217000055556666 "));
    // A declined question must leave both the batch and the grid unchanged.
    prompts_->QueueAnswer(false);
    F().actAddRecord->trigger();
    QCOMPARE(prompts_->Texts(Kind::Question),
             QStringList({U("已存在账号、金额重复的记录，是否继续添加？")}));
    QCOMPARE(F().Batch().Count(), 1);
    QCOMPARE(F().grdRecords->item(0, 0)->text(), QStringLiteral("1"));

    prompts_->QueueAnswer(true);
    F().actAddRecord->trigger();
    // Only one more question was asked, so the accepted answer was the one used up.
    QCOMPARE(prompts_->Texts(Kind::Question).size(), 2);
    QCOMPARE(F().Batch().Count(), 2);
    QCOMPARE(F().grdRecords->rowCount(), 2);
    QCOMPARE(RowTexts(F().grdRecords, 1).mid(0, 3),
             QStringList({"2", "100.00", "6217000055556666"}));

    // Another amount asks nothing.
    TypeAmount(QStringLiteral("100.01"));
    F().actAddRecord->trigger();
    QCOMPARE(prompts_->Texts(Kind::Question).size(), 2);
    QCOMPARE(F().Batch().Count(), 3);
    // Zero unanswered means each queued answer was used.
    QCOMPARE(prompts_->Unanswered(), 0);
  }

  void fieldChecksStopAtTheFirstMissingField() {
    // Each click stops at the first field that is missing, and the order is name, branch, account,
    // amount, then purpose. A negative amount and one that rounds to zero each count as a missing
    // amount.
    const QStringList expected = {U("请输入：收款方名称"), U("请输入：收款方开户行"),
                                  U("请输入：收款方账号"), U("请输入：金额"),
                                  U("请输入：金额"),       U("请输入：付款用途")};
    auto add = [this] { QTest::mouseClick(F().btnAddRecord, Qt::LeftButton); };

    // Nothing is filled yet, and the name is asked for before the account.
    add();
    Type(F().cboPayeeAcName, U("王五"));
    add();
    Pick(F().cboProvince, U("广东省"));
    Pick(F().cboCity, U("深圳市"));
    Pick(F().cboBankType, U("中国工商银行"));
    Pick(F().cboBankCode, U("中国工商银行深圳福田支行"));
    add();
    Type(F().cboPayeeAcNo, QStringLiteral("6217000055556666"));
    TypeAmount(QStringLiteral("-5"));
    // A negative amount is shown in parentheses.
    QCOMPARE(F().edtAmount->text(), QStringLiteral("(5.00)"));
    add();
    TypeAmount(QStringLiteral("0.004"));  // rounds to 0.00
    QCOMPARE(F().edtAmount->text(), QStringLiteral("0.00"));
    add();
    TypeAmount(QStringLiteral("0.01"));
    add();
    QCOMPARE(prompts_->Texts(Kind::Information), expected);
    QCOMPARE(F().Batch().Count(), 0);

    // A purpose of blanks only is not empty.
    Type(F().cboRemark, QStringLiteral(" "));
    add();
    // No new prompt after the sixth, so the blank purpose passes the check.
    QCOMPARE(prompts_->Log().size(), expected.size());
    QCOMPARE(F().Batch().Count(), 1);
    QCOMPARE(F().Batch().Records(0).Remark, std::string(" "));
    QCOMPARE(F().Batch().Records(0).Amount, 0.01);
  }

  void aRememberedPayeeFillsNameAndBranch() {
    // Typing the start of a saved number completes it and shows that payee.
    Type(F().cboPayeeAcNo, QStringLiteral("62220000333"));
    QCOMPARE(F().cboPayeeAcNo->currentText(), QStringLiteral("6222000033334444"));
    // The completed part is selected, so the next key replaces it: typing "9" below turns
    // "6222000033334444" into "622200003339".
    QCOMPARE(F().cboPayeeAcNo->lineEdit()->selectedText(), QStringLiteral("34444"));
    QCOMPARE(F().cboPayeeAcName->text(), U("李四"));
    QCOMPARE(F().cboProvince->currentText(), U("广东省"));
    QCOMPARE(Entries(F().cboCity), QStringList({U("广州市"), U("深圳市")}));
    QCOMPARE(F().cboCity->currentText(), U("广州市"));
    QCOMPARE(F().cboBankType->currentText(), U("中国建设银行"));
    QCOMPARE(F().cboBankCode->currentText(), U("中国建设银行广州天河支行"));

    // Typed text that begins no saved number changes nothing else.
    Type(F().cboPayeeAcNo, QStringLiteral("9"));
    QCOMPARE(F().cboPayeeAcNo->currentText(), QStringLiteral("622200003339"));
    QCOMPARE(F().SelectedPayee(), nullptr);
    // Name and branch stay from the last payee, while SelectedPayee is already null.
    QCOMPARE(F().cboPayeeAcName->text(), U("李四"));

    // Picking another payee from the list.
    Pick(F().cboPayeeAcNo, QStringLiteral("6222000011112222"));
    QCOMPARE(F().cboPayeeAcName->text(), U("张三"));
    QCOMPARE(F().cboBankType->currentText(), U("中国工商银行"));
    QCOMPARE(F().cboBankCode->currentText(), U("中国工商银行广州越秀支行"));
    // Picking a payee whose branch is listed raises no prompt.
    QCOMPARE(prompts_->Log().size(), 0);

    // A payee whose branch the list no longer holds: told once while the number is typed on,
    // and no branch stays chosen.
    F().cboPayeeAcNo->setEditText(QString());
    Type(F().cboPayeeAcNo, QStringLiteral("622200009999"));
    QCOMPARE(F().cboPayeeAcNo->currentText(), QStringLiteral("6222000099990000"));
    QCOMPARE(F().cboPayeeAcName->text(), U("赵六"));
    QCOMPARE(prompts_->Texts(Kind::Information),
             QStringList({U("网点列表中没有行号为“999999999999”的收款方开户行，"
                            "请重新选择收款方开户行。")}));
    // After the warning the whole cascade is cleared, from branch up to province.
    QCOMPARE(F().SelectedBranch(), nullptr);
    QCOMPARE(F().cboBankCode->count(), 0);
    QCOMPARE(F().cboBankType->currentIndex(), -1);
    QCOMPARE(F().cboProvince->currentIndex(), -1);
    QCOMPARE(F().cboCity->count(), 0);
  }

  void theBranchSearchSelectsBranchBankTypeCityAndProvince() {
    QString searched;
    // The hook replaces the dialog the frame would open. The previous hook is kept so it can be
    // put back at the end.
    auto previous = vz::SetShowBankSearchHook([&searched](vz::TBankCode*& branch) {
      // The real dialog, without its modal loop.
      vz::TfrmBankSearch dialog;
      TypeText(dialog.edtName, searched);
      QTest::mouseClick(dialog.btnSearch, Qt::LeftButton);
      // Takes the first branch the search lists.
      dialog.cboBankCode->setCurrentIndex(0);
      QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
      branch = dialog.SelectedBranch;
      return dialog.result() == QDialog::Accepted;
    });

    searched = U("工商+天河");
    QTest::mouseClick(F().btnShowBankSearch, Qt::LeftButton);
    QCOMPARE(F().cboBankCode->currentText(), U("中国工商银行广州天河支行"));
    // The branch list is refilled with the branches of the found branch's type in its city.
    QCOMPARE(Entries(F().cboBankCode),
             QStringList({U("中国工商银行广州天河支行"), U("中国工商银行广州越秀支行")}));
    QCOMPARE(F().cboBankType->currentText(), U("中国工商银行"));
    QCOMPARE(F().cboCity->currentText(), U("广州市"));
    QCOMPARE(F().cboProvince->currentText(), U("广东省"));

    // A branch whose city the city list lacks is still taken, offered on its own.
    searched = U("Tervane+新区");
    QTest::mouseClick(F().btnShowBankSearch, Qt::LeftButton);
    QCOMPARE(Entries(F().cboBankCode), QStringList({U("中国建设银行Tervane新区支行")}));
    QCOMPARE(F().SelectedBranch()->Code, std::string_view("105999000041"));
    QCOMPARE(F().cboBankType->currentText(), U("中国建设银行"));
    // With no listed city, neither province nor city stays selected, yet the branch is selected.
    QCOMPARE(F().cboProvince->currentIndex(), -1);
    QCOMPARE(F().cboCity->count(), 0);
    QCOMPARE(prompts_->Log().size(), 0);

    vz::SetShowBankSearchHook(previous);
  }

  void moreThan200RecordsAreNotSaved() {
    for (int i = 0; i < 201; ++i) {
      // Added straight to the batch, so LoadGrid is needed to bring the grid in line.
      F().Batch().AddRecord(Record(i, 100));
    }
    F().LoadGrid();
    F().actSave->trigger();
    QCOMPARE(prompts_->Texts(Kind::Information),
             QStringList({U("\r\n#警告：转账记录条数超过200条")}));
    QCOMPARE(prompts_->Texts(Kind::SaveFile).size(), 0);
    // The save stops after the warning: no save dialog follows it.
    QCOMPARE(prompts_->Log().size(), 1);
  }

  void importedAmountsTheBankDoesNotTakeAreNotSaved() {
    // The screen shows them rounded, but the file would carry them as read.
    const auto file = dir_->Write("fractions_of_a_fen.txt",
                                  "12.345|6217000011110001|" + G("甲") +
                                      "|102581000011|102581099999|" + G("货款") +
                                      "|\r\n"
                                      "5|6217000011110002|" +
                                      G("乙") + "|102581000011|102581099999|" + G("货款") +
                                      "|\r\n" + "0.004|6217000011110003|" + G("丙") +
                                      "|102581000011|102581099999|" + G("货款") + "|\r\n");
    prompts_->QueueFile(vz::PathToQString(file));
    // Lines are amount, account, name, branch code, transfer code and purpose, each followed by
    // "|". Records 1 and 3 are invalid; 5 is not.
    F().actImport->trigger();
    QCOMPARE(RowTexts(F().grdRecords, 0)[1], QStringLiteral("12.35"));
    QCOMPARE(RowTexts(F().grdRecords, 2)[1], QStringLiteral("0.00"));

    const QString message =
        U("\r\n#错误：第1,3条记录的交易金额不是有效金额（金额应大于0，最多两位小数）");
    // Cleared between actions so each action's prompts are checked on their own.
    prompts_->Clear();
    F().actCheck->trigger();
    QCOMPARE(prompts_->Texts(Kind::Information), QStringList{message});
    prompts_->Clear();
    F().actSave->trigger();
    QCOMPARE(prompts_->Texts(Kind::Information), QStringList{message});
    QCOMPARE(prompts_->Texts(Kind::SaveFile).size(), 0);
  }

  void twoHundredRecordsWithALargeOneAreSaved() {
    // The default locale decides the suggested file name below. It is reset before the file is
    // compared, so later tests are not affected.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    std::string expected;
    for (int i = 0; i < 200; ++i) {
      // Record 7 sits exactly at 20000 and is the one large amount. The others are i + 0.5, at
      // most 199.5.
      const double amount = i == 7 ? 20000.00 : 0.5 + i;
      F().Batch().AddRecord(Record(i, amount));
      const vz::TBTRecord& r = F().Batch().Records(i);
      // 20000 is written without decimals, and other amounts as FloatToStr15 gives them; 0.5
      // becomes "0.5", as the check that follows confirms.
      expected += (i == 7 ? std::string("20000") : vz::FloatToStr15(amount)) + "|" + r.PayeeAcNo +
                  "|" + r.PayeeAcName + "|102581000012|102581099999|" + G("货款") + "|\r\n";
    }
    QVERIFY(expected.starts_with("0.5|621700001000|" + G("收款人0") + "|"));
    F().LoadGrid();
    const std::filesystem::path target = dir_->path() / vz::QStringToPath(U("批量转账.txt"));
    const QString targetText = vz::PathToQString(target);
    prompts_->QueueFile(targetText);
    F().actSave->trigger();

    // Exactly two prompts: the large-amount note, then the save dialog.
    QCOMPARE(prompts_->Log().size(), 2);
    QCOMPARE(prompts_->Log()[0].kind, Kind::Information);
    QCOMPARE(prompts_->Log()[0].text, U("\r\n#注意：您有转账金额大于￥20000.00的记录|1"));
    QCOMPARE(prompts_->Log()[1].kind, Kind::SaveFile);
    QCOMPARE(prompts_->Log()[1].filter, QStringLiteral("*.txt|*.txt"));
    // The short date form of zh_CN is y/M/d; "/" cannot stand in a file name.
    QCOMPARE(prompts_->Log()[1].defaultName,
             U("批量转账_") + QDate::currentDate().toString(QStringLiteral("yyyy-M-d")) +
                 QStringLiteral(".txt"));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(vz::ReadFileBytes(target), expected);

    // Saving over it asks first; No leaves the file as it was.
    F().actDelete->trigger();
    prompts_->Clear();
    prompts_->QueueFile(targetText);
    prompts_->QueueAnswer(false);
    F().actSave->trigger();
    QCOMPARE(prompts_->Texts(Kind::Question), QStringList({U("文件已经存在，是否覆盖？")}));
    QCOMPARE(vz::ReadFileBytes(target), expected);
    prompts_->QueueFile(targetText);
    prompts_->QueueAnswer(true);
    F().actSave->trigger();
    QCOMPARE(vz::ReadFileBytes(target), F().Batch().SaveText());
    QVERIFY(vz::ReadFileBytes(target) != expected);
  }

  void aFailedImportLeavesTheGridInLineWithTheBatch() {
    for (int i = 0; i < 5; ++i) {
      F().Batch().AddRecord(Record(i, 10 + i));
    }
    F().LoadGrid();
    // A current cell is set before the import so the test can see the import move it back to the
    // first record.
    F().grdRecords->setCurrentCell(3, 0);
    const auto file = dir_->Write(
        "amount_not_a_number.txt",
        "12.5|6217000011110001|" + G("甲") + "|102581000011|102581099999|" + G("货款") +
            "|\r\n"
            "7|6217000011110002|" +
            G("乙") + "|000000000000|000000000000|" + G("工资") +
            "|\r\n"
            "12a|6217000011110003|" +
            G("丙") + "|102581000011|102581099999|" + G("货款") + "|\r\n" + "9|6217000011110004|" +
            G("丁") + "|102581000011|102581099999|" + G("货款") + "|\r\n");
    prompts_->QueueFile(vz::PathToQString(file));
    F().actImport->trigger();

    QCOMPARE(prompts_->Log()[0].kind, Kind::OpenFile);
    QCOMPARE(prompts_->Log()[0].filter, QStringLiteral("*.txt|*.txt"));
    // The fault, then the file and the line it is in.
    QCOMPARE(prompts_->Texts(Kind::Error),
             QStringList({QStringLiteral("'12a' is not a valid floating point value\r\n") +
                          U("文件\"") + vz::PathToQString(file) + U("\"第3行")}));
    QCOMPARE(F().Batch().Count(), 2);
    QCOMPARE(F().grdRecords->rowCount(), 2);
    QCOMPARE(RowTexts(F().grdRecords, 0), QStringList({"1", "12.50", "6217000011110001", U("甲"),
                                                       U("中国工商银行广州天河支行"), U("货款")}));
    // A code the branch list does not hold leaves the branch cell empty.
    QCOMPARE(RowTexts(F().grdRecords, 1),
             QStringList({"2", "7.00", "6217000011110002", U("乙"), QString(), U("工资")}));
    // The current record returns to the first one after the import.
    QCOMPARE(F().CurrentRecord(), &F().Batch().Records(0));

    // Double-clicking a row shows its record in the fields.
    const QRect cell = F().grdRecords->visualItemRect(F().grdRecords->item(1, 2));
    // The first click selects the row; the double-click that follows loads its record into the
    // fields.
    QTest::mouseClick(F().grdRecords->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(F().grdRecords->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(F().cboPayeeAcNo->currentText(), QStringLiteral("6217000011110002"));
    QCOMPARE(F().cboPayeeAcName->text(), U("乙"));
    QCOMPARE(F().edtAmount->text(), QStringLiteral("7.00"));
    QCOMPARE(F().cboRemark->currentText(), U("工资"));
    // Record 2's code matches no branch, so no branch is selected.
    QCOMPARE(F().SelectedBranch(), nullptr);
  }

  // Declared here and defined after the class. The _data slot supplies rows to the test of the
  // same name.
  void faultyRecordsAreListedMarkedAndOneClickAway();
  void statusShowsTheTotalInCapitalNumerals();
  void tabFollowsTheKeyboardOrderOfTheFields();
  void provinceAndCityBoxesShowTheirLongestEntry();
  void recordValuesShowWholeAndTheLastColumnFillsTheGrid();
  void openingTheScreenPutsTheKeysIntoTheAccountBox();
  void fieldsAndGridKeepAUsableSizeInASmallWindow();
  void suggestedFileNameHasADateAFileCanHold_data();
  void suggestedFileNameHasADateAFileCanHold();

  void charactersGbkCannotHoldAreRefusedWhereTheyAreTyped() {
    // The character GBK cannot encode is dropped, and the refusal names it.
    Type(F().cboPayeeAcName, U("王䶮五"));
    QCOMPARE(F().cboPayeeAcName->text(), U("王五"));
    QVERIFY(F().LastRefusal().contains(U("䶮")));

    Type(F().cboRemark, U("¥100元"));
    QCOMPARE(F().cboRemark->currentText(), U("100元"));
    QVERIFY(F().LastRefusal().contains(U("¥")));

    // Pasted text loses the separator and the line break too.
    QApplication::clipboard()->setText(U("6217|0000\r\n5555¥"));
    F().cboPayeeAcNo->setFocus();
    F().cboPayeeAcNo->lineEdit()->paste();
    // The "|", the CR LF and the "¥" are all removed from the pasted text.
    QCOMPARE(F().cboPayeeAcNo->currentText(), QStringLiteral("621700005555"));

    // A purpose from the list that holds "|" comes in without it.
    Pick(F().cboRemark, U("服务费|税"), U("服务费税"));

    // Chooses the Beijing branch, whose codes appear in the saved line below.
    Pick(F().cboProvince, U("北京市"));
    Pick(F().cboCity, U("北京市"));
    Pick(F().cboBankType, U("中国工商银行"));
    Pick(F().cboBankCode, U("中国工商银行北京分行营业部"));
    TypeAmount(QStringLiteral("8"));
    F().actAddRecord->trigger();
    QCOMPARE(prompts_->Log().size(), 0);
    const std::filesystem::path target = dir_->path() / "out.txt";
    prompts_->QueueFile(vz::PathToQString(target));
    F().actSave->trigger();
    // The saved line holds the amount "8", the filtered account and name, the Beijing branch's two
    // codes and the purpose without "|".
    QCOMPARE(
        vz::ReadFileBytes(target),
        "8|621700005555|" + G("王五") + "|102100000001|102100099999|" + G("服务费税") + "|\r\n");
  }
};

void TestBatchTransfer::faultyRecordsAreListedMarkedAndOneClickAway() {
  // Branch code, transfer code and purpose that are valid, shared by all three lines. Only the
  // amount and name vary.
  const std::string good = "|102581000011|102581099999|" + G("货款") + "|\r\n";
  // Record 1's amount has three decimals, and record 2's name is a single blank. Record 3 has no
  // fault.
  const auto file = dir_->Write("faults.txt", "12.345|6217000011110001|" + G("甲") + good +
                                                  "5|6217000011110002| " + good +
                                                  "7|6217000011110003|" + G("丙") + good);
  prompts_->QueueFile(vz::PathToQString(file));
  F().actImport->trigger();
  QVERIFY(F().lstFaults->isVisible());
  QStringList listed;
  for (int i = 0; i < F().lstFaults->count(); ++i) {
    listed << F().lstFaults->item(i)->text();
  }
  QCOMPARE(listed, QStringList({U("第1行,1列,不是有效金额"), U("第2行,3列,不能为空")}));
  // Record column 3 is grid column 3, the name. The marked cell carries the fault text as its
  // tooltip and has a background brush.
  QCOMPARE(F().grdRecords->item(1, 3)->toolTip(), U("第2行,3列,不能为空"));
  QVERIFY(F().grdRecords->item(1, 3)->background().style() != Qt::NoBrush);
  // Record 3 has no fault, so its name cell keeps no brush.
  QCOMPARE(F().grdRecords->item(2, 3)->background().style(), Qt::NoBrush);

  QListWidget* list = F().lstFaults;
  // Clicking the second fault moves the grid's current cell onto that fault's cell.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  QCOMPARE(F().grdRecords->currentRow(), 1);
  QCOMPARE(F().grdRecords->currentColumn(), 3);

  // Deleting the faulty record takes its mark along; a new batch has none.
  F().actDelete->trigger();
  QCOMPARE(F().lstFaults->count(), 1);
  // New clears the batch, and with no faults the list is hidden.
  F().actNew->trigger();
  QVERIFY(!F().lstFaults->isVisible());
}

void TestBatchTransfer::statusShowsTheTotalInCapitalNumerals() {
  F().Batch().AddRecord(Record(1, 12345));
  F().Batch().AddRecord(Record(2, 0.67));
  F().LoadGrid();
  // 12345 plus 0.67 gives 12,345.67, written out in capital numerals down to the fen.
  QCOMPARE(F().pnlTotal->text(),
           U("共 2 条记录,总金额: 12,345.67    大写: 壹万贰仟叁佰肆拾伍元陆角柒分"));
}

void TestBatchTransfer::tabFollowsTheKeyboardOrderOfTheFields() {
  F().cboPayeeAcNo->setFocus();
  QStringList order;
  // Ten Tab presses, recording where focus lands each time. The branch box comes after the
  // purpose, not after the bank type.
  for (int i = 0; i < 10; ++i) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // The account box's edit stands for the box.
    order << (focus == F().cboPayeeAcNo->lineEdit() ? F().cboPayeeAcNo : focus)->objectName();
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  QCOMPARE(order, QStringList({"cboPayeeAcNo", "cboPayeeAcName", "cboProvince", "cboCity",
                               "cboBankType", "edtAmount", "cboRemark", "cboBankCode",
                               "btnOpenFilePayeeAc", "btnShowBankSearch"}));
}

void TestBatchTransfer::provinceAndCityBoxesShowTheirLongestEntry() {
  // The files are rewritten and Open is called again, so the frame loads the long names.
  dir_->Write("ProvinceCode.ini", G("110000|北京市|\r\n650000|新疆维吾尔自治区|\r\n"));
  dir_->Write("CityCode.ini", G("1101|110000|北京市|\r\n6530|650000|克孜勒苏柯尔克孜自治州|\r\n"));
  Open();
  Pick(F().cboProvince, U("新疆维吾尔自治区"));
  Pick(F().cboCity, U("克孜勒苏柯尔克孜自治州"));
  QVERIFY(ShowsWhole(F().cboProvince));
  QVERIFY(ShowsWhole(F().cboCity));
  // The province box keeps a width of at least 81 pixels.
  QVERIFY(F().cboProvince->width() >= 81);
}

void TestBatchTransfer::recordValuesShowWholeAndTheLastColumnFillsTheGrid() {
  vz::TBTRecord record = Record(1, 1234567.5);
  record.PayeeAcNo = "62220202000012345678901234567";
  record.PayeeAcName = G("新疆维吾尔自治区克孜勒苏柯尔克孜自治州某某有限责任公司");
  F().Batch().AddRecord(record);
  F().LoadGrid();
  QString cut;
  // AllShowWhole writes the text that does not fit into cut, which QVERIFY2 then reports.
  QVERIFY2(vz::test::AllShowWhole(*F().grdRecords, &cut), qPrintable(cut));
  QVERIFY(vz::test::ColumnsFillTheGrid(*F().grdRecords));
  // Widening the window must still leave no gap after the last column.
  F().resize(1600, 600);
  QVERIFY(vz::test::ColumnsFillTheGrid(*F().grdRecords));
}

void TestBatchTransfer::openingTheScreenPutsTheKeysIntoTheAccountBox() {
  // The test's own frame is dropped so that only the main window's frame takes keys.
  frame_.reset();
  vz::TfrmMain window(dir_->path());
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.actShowBatchTransfer->trigger();
  auto* frame = qobject_cast<vz::TfrmBatchTransfer*>(window.BatchTransferFrame);
  QVERIFY(frame);
  // Keys go to whatever has focus once the screen is shown, and they must arrive in the account
  // box.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9558"));
  QCOMPARE(frame->cboPayeeAcNo->currentText(), QStringLiteral("9558"));
}

void TestBatchTransfer::fieldsAndGridKeepAUsableSizeInASmallWindow() {
  frame_.reset();
  vz::TfrmMain window(dir_->path());
  window.show();
  window.ShowFrame(vz::FrameBatchTransferName);
  auto* frame = qobject_cast<vz::TfrmBatchTransfer*>(window.BatchTransferFrame);
  QVERIFY(frame);
  window.showNormal();
  // In a 400 by 300 window, each field must keep at least its minimum height and lie inside the
  // frame.
  window.resize(400, 300);
  QCoreApplication::processEvents();
  for (QWidget* field : std::initializer_list<QWidget*>{
           frame->cboPayeeAcNo, frame->cboPayeeAcName, frame->cboProvince, frame->cboCity,
           frame->cboBankType, frame->cboBankCode, frame->edtAmount, frame->cboRemark}) {
    QVERIFY2(field->height() >= field->minimumSizeHint().height(), qPrintable(field->objectName()));
    const QRect shown(field->mapTo(frame, QPoint(0, 0)), field->size());
    QVERIFY2(frame->rect().contains(shown), qPrintable(field->objectName()));
  }
  // No splitter position leaves the grid narrower than its minimum.
  frame->Splitter1->setSizes({5000, 1});
  QCoreApplication::processEvents();
  QVERIFY(frame->grdRecords->minimumWidth() >= 285);
  QVERIFY(frame->grdRecords->width() >= frame->grdRecords->minimumWidth());
}

void TestBatchTransfer::suggestedFileNameHasADateAFileCanHold_data() {
  // Each row pairs a default locale with the name expected for one fixed day. Slash separators
  // become hyphens, while dots stay.
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("name");
  QTest::newRow("C locale, month in words") << QLocale::c() << U("批量转账_2026-12-05.txt");
  QTest::newRow("zh_CN, slashes") << QLocale(QLocale::Chinese, QLocale::China)
                                  << U("批量转账_2026-12-5.txt");
  QTest::newRow("en_US, slashes") << QLocale(QLocale::English, QLocale::UnitedStates)
                                  << U("批量转账_12-5-26.txt");
  QTest::newRow("de_DE, dots") << QLocale(QLocale::German, QLocale::Germany)
                               << U("批量转账_05.12.26.txt");
}

void TestBatchTransfer::suggestedFileNameHasADateAFileCanHold() {
  QFETCH(QLocale, locale);
  QFETCH(QString, name);
  QLocale::setDefault(locale);
  const QString suggested = vz::TfrmBatchTransfer::SuggestedFileName(QDate(2026, 12, 5));
  // The locale is reset before the comparison, so a failing QCOMPARE does not leave it changed for
  // later tests.
  QLocale::setDefault(QLocale::c());
  QCOMPARE(suggested, name);
}

// Creates the QApplication the widgets need and runs each private slot, with init and cleanup
// around each one.
QTEST_MAIN(TestBatchTransfer)
#include "tst_batch_transfer.moc"

/*
 * The batch transfer editor screen has a left panel of payee fields, a record grid with a fault
 * list below it, a toolbar, and a status line with the count and total. After CheckFields passes,
 * FieldsToRecord turns the fields into a TBTRecord, which is added to the frame's batch or written
 * over the current record. LoadGrid then redraws every row from the batch, so the grid holds no
 * records of its own. faults_ holds the cell faults from the last import or check: MarkFaults
 * paints them on the grid, ListFaults shows them in the panel, and deleting a record renumbers
 * them. InitFrame must run before any command because it creates the batch and fills the lists.
 */
#include "transfer/ui/FrameBatchTransfer.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "common/CapitalAmount.h"
#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/Numbers.h"
#include "common/ui/ColumnFit.h"
#include "common/ui/FaultPanel.h"
#include "common/ui/FileTextValidator.h"
#include "common/ui/Guard.h"
#include "common/ui/GuardedAction.h"
#include "common/ui/ProgramFont.h"
#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"
#include "refdata/BaseContext.h"
#include "refdata/ui/FormBankSearch.h"
#include "transfer/BatchTransfer.h"
#include "transfer/ui/AmountEdit.h"
#include "transfer/ui/BranchCascade.h"
#include "transfer/ui/FoldSplitter.h"
#include "transfer/ui/ListBoxes.h"

namespace vz {

namespace {

constexpr int kPanelWidth = 384;
constexpr const char* kTextFilter = "*.txt|*.txt";

// The grid's columns: caption and width.
struct TColumn {
  const char* caption;
  int width;
};
// Columns 1 to 5 follow the RecordFaults column numbers, so a fault's column is also its grid
// column.
constexpr TColumn kColumns[] = {{"序号", 32},        {"交易金额", 108},     {"收款方账号", 145},
                                {"收款方名称", 140}, {"收款方开户行", 127}, {"付款用途", 86}};

// The GBK form of a payee field; a character GBK cannot hold is reported with the field.
std::string FieldGbk(const QString& text, const char* field) {
  std::string gbk;
  QString bad;
  // Text that GBK cannot hold is refused, naming the first offending character. The Unicode
  // replacement character is named when the converter reports none.
  if (!TryQStringToGbk(text, gbk, &bad)) {
    const char32_t c = bad.isEmpty() ? 0xFFFD : bad.toUcs4().value(0);
    throw Error(Utf8ToGbk(field) + VZ_GBK("中的字符 ") + CodePointLabel(c) +
                VZ_GBK(" 无法以GBK保存，请修改后再试。"));
  }
  return gbk;
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* item = new QTableWidgetItem(text);
  // Cells can be selected but not edited; changes go through the fields and the edit command.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  return item;
}

}  // namespace

TfrmBatchTransfer::TfrmBatchTransfer(WorkFrameHost* host, const std::filesystem::path& appDir)
    : WorkFrame(host), appDir_(appDir) {
  setObjectName(QString::fromLatin1(FrameBatchTransferName));
  QFont screenFont(ProgramFontFamily());
  screenFont.setPixelSize(12);
  setFont(screenFont);

  payees_ = new TRefListModel<TPayeeAccount>(this);
  remarks_ = new TRefListModel<void>(this);

  // Actions come first because the toolbar, the panel buttons and the grid signals all connect to
  // them.
  CreateActions();
  CreateToolBar();
  CreatePanel();
  CreateGrid();

  Splitter1 = new TFoldSplitter(this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->addWidget(pnlLeft);
  // The grid, and below it the faults of the records after an import or a check.
  auto* records = new QWidget(this);
  records->setObjectName(QStringLiteral("pnlRecords"));
  auto* recordsLayout = new QVBoxLayout(records);
  recordsLayout->setContentsMargins(0, 0, 0, 0);
  recordsLayout->setSpacing(0);
  recordsLayout->addWidget(grdRecords, 1);
  pnlFaults = new TFaultPanel(records);
  lstFaults = pnlFaults->List();
  connect(pnlFaults, &TFaultPanel::FaultChosen, this, &TfrmBatchTransfer::GoToFault);
  recordsLayout->addWidget(pnlFaults);
  Splitter1->addWidget(records);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  // Starting widths for the left panel and the records pane. Only the records pane stretches, so
  // the panel keeps its width when the frame is resized.
  Splitter1->setSizes({kPanelWidth, 600});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(Splitter1, 1);
  // Count and total of the batch, the total also in capital numerals.
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  pnlTotal = new QLabel(StatusBar1);
  pnlTotal->setObjectName(QStringLiteral("pnlTotal"));
  StatusBar1->addWidget(pnlTotal, 1);
  layout->addWidget(StatusBar1);

  SetTabOrder();
  // Opening the screen puts the keys into the account box.
  setFocusProxy(cboPayeeAcNo);
}

TfrmBatchTransfer::~TfrmBatchTransfer() = default;

QAction* TfrmBatchTransfer::MakeAction(const char* name, const QString& caption,
                                       void (TfrmBatchTransfer::*handler)()) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  ConnectGuarded(action, this, handler);
  return action;
}

void TfrmBatchTransfer::CreateActions() {
  QStyle* look = style();
  actHelp = MakeAction("actHelp", Text("使用说明"), &TfrmBatchTransfer::actHelpExecute);
  actHelp->setIcon(look->standardIcon(QStyle::SP_MessageBoxQuestion));
  // F1 is the main window's shortcut for the same help text; a second one here would make the
  // key ambiguous and do nothing.
  actHelp->setToolTip(Text("使用说明 (F1)"));
  actNew = MakeAction("actNew", Text("新建"), &TfrmBatchTransfer::actNewExecute);
  actNew->setIcon(look->standardIcon(QStyle::SP_FileIcon));
  actSave = MakeAction("actSave", Text("保存"), &TfrmBatchTransfer::actSaveExecute);
  actSave->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
  actImport = MakeAction("actImport", Text("导入"), &TfrmBatchTransfer::actImportExecute);
  actImport->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
  actCheck = MakeAction("actCheck", Text("检验"), &TfrmBatchTransfer::actCheckExecute);
  actCheck->setIcon(look->standardIcon(QStyle::SP_DialogApplyButton));
  actExit = MakeAction("actExit", Text("返回"), &TfrmBatchTransfer::actExitExecute);
  actExit->setIcon(look->standardIcon(QStyle::SP_ArrowBack));

  actAddRecord = MakeAction("actAddRecord", Text("增加"), &TfrmBatchTransfer::actAddRecordExecute);
  actEdit = MakeAction("actEdit", Text("编辑"), &TfrmBatchTransfer::actEditExecute);
  actDelete = MakeAction("actDelete", Text("删除"), &TfrmBatchTransfer::actDeleteExecute);
  actReset = MakeAction("actReset", Text("复位"), &TfrmBatchTransfer::actResetExecute);
  actOpenFilePayeeAc = MakeAction("actOpenFilePayeeAc", Text("设置收款人账号"),
                                  &TfrmBatchTransfer::actOpenFilePayeeAcExecute);
  actOpenFilePayeeAc->setIcon(look->standardIcon(QStyle::SP_FileDialogDetailedView));
  actShowBankSearch = MakeAction("actShowBankSearch", Text("网点查询"),
                                 &TfrmBatchTransfer::actShowBankSearchExecute);
  actShowBankSearch->setIcon(look->standardIcon(QStyle::SP_FileDialogContentsView));
  // Not placed on the toolbar or on a button here; code triggers it when an account is chosen or
  // completed.
  actShowPayeeInfo = MakeAction("actShowPayeeInfo", QStringLiteral("actShowPayeeInfo"),
                                &TfrmBatchTransfer::actShowPayeeInfoExecute);
  actListBankCode = MakeAction("actListBankCode", QStringLiteral("actListBankCode"),
                               &TfrmBatchTransfer::actListBankCodeExecute);
  actShowRecord = MakeAction("actShowRecord", QStringLiteral("actShowRecord"),
                             &TfrmBatchTransfer::actShowRecordExecute);
}

void TfrmBatchTransfer::CreateToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setIconSize(QSize(24, 24));
  ToolBar1->setMovable(false);
  for (QAction* action : {actHelp, actNew, actSave, actImport, actCheck, actExit}) {
    ToolBar1->addAction(action);
  }
}

void TfrmBatchTransfer::CreatePanel() {
  pnlLeft = new QWidget(this);
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  grpPayee = new QGroupBox(Text("收款方信息"), pnlLeft);
  grpPayee->setObjectName(QStringLiteral("grpPayee"));

  auto validator = [this](QWidget* box) {
    return new TFileTextValidator(
        box, [this, box](const QString& refused) { ShowRefused(box, refused); });
  };

  cboPayeeAcNo = new QComboBox(grpPayee);
  cboPayeeAcNo->setObjectName(QStringLiteral("cboPayeeAcNo"));
  cboPayeeAcNo->setEditable(true);
  cboPayeeAcNo->setInsertPolicy(QComboBox::NoInsert);
  PrepareList(cboPayeeAcNo, payees_);
  cboPayeeAcNo->setCompleter(nullptr);  // completion of saved numbers is the editor's own
  cboPayeeAcNo->setValidator(validator(cboPayeeAcNo));
  // Keys reach the box and are passed on to its edit; watch both.
  cboPayeeAcNo->installEventFilter(this);
  cboPayeeAcNo->lineEdit()->installEventFilter(this);
  // Choosing from the drop-down clears shownPayee_, so a missing branch is reported again even
  // when the same payee is chosen again.
  connect(cboPayeeAcNo, &QComboBox::activated, this, [this](int row) {
    payee_ = payees_->Record(row);
    shownPayee_ = nullptr;
    payeeDeleting_ = false;
    actShowPayeeInfo->trigger();
  });
  connect(cboPayeeAcNo->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { PayeeAcNoEdited(text); });

  cboPayeeAcName = new QLineEdit(grpPayee);
  cboPayeeAcName->setObjectName(QStringLiteral("cboPayeeAcName"));
  cboPayeeAcName->setValidator(validator(cboPayeeAcName));

  cascade_ = new TBranchCascade(grpPayee);
  cboProvince = cascade_->cboProvince;
  cboCity = cascade_->cboCity;
  cboBankType = cascade_->cboBankType;
  cboBankCode = cascade_->cboBankCode;

  edtAmount = new TAmountEdit(grpPayee);
  edtAmount->setObjectName(QStringLiteral("edtAmount"));

  cboRemark = new QComboBox(grpPayee);
  cboRemark->setObjectName(QStringLiteral("cboRemark"));
  cboRemark->setEditable(true);
  cboRemark->setInsertPolicy(QComboBox::NoInsert);
  PrepareList(cboRemark, remarks_);
  cboRemark->setMaxVisibleItems(9);
  // The validator also cleans a remark taken from the list: Remark.ini may hold a "|".
  cboRemark->setValidator(validator(cboRemark));

  auto pictureButton = [this](const char* name, QAction* action) {
    auto* button = new QToolButton(grpPayee);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
  };
  btnOpenFilePayeeAc = pictureButton("btnOpenFilePayeeAc", actOpenFilePayeeAc);
  btnShowBankSearch = pictureButton("btnShowBankSearch", actShowBankSearch);
  // Moves the branch search button into the cascade, next to the branch list.
  cascade_->SetBranchButton(btnShowBankSearch);

  auto label = [this](const char* caption) { return new QLabel(Text(caption), grpPayee); };
  auto* grid = new QGridLayout(grpPayee);
  grid->setContentsMargins(8, 12, 8, 8);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(1, 1);
  grid->addWidget(label("收款方账号"), 0, 0);
  grid->addWidget(cboPayeeAcNo, 0, 1);
  grid->addWidget(btnOpenFilePayeeAc, 0, 2);
  grid->addWidget(label("收款方名称"), 1, 0);
  grid->addWidget(cboPayeeAcName, 1, 1);
  grid->addWidget(cascade_, 2, 0, 1, 3);
  grid->addWidget(label("金额"), 3, 0);
  grid->addWidget(edtAmount, 3, 1);
  grid->addWidget(label("付款用途"), 4, 0);
  grid->addWidget(cboRemark, 4, 1);
  // The cascade's rows line up with the others.
  int labelWidth = cascade_->LabelWidth();
  // The cascade spans all columns of row 2 and is skipped here. Its own labels are measured by
  // LabelWidth, and the larger width is given to both grids.
  for (int row = 0; row < grid->rowCount(); ++row) {
    if (QLayoutItem* item = grid->itemAtPosition(row, 0); item && item->widget() != cascade_) {
      labelWidth = std::max(labelWidth, item->sizeHint().width());
    }
  }
  grid->setColumnMinimumWidth(0, labelWidth);
  cascade_->SetLabelWidth(labelWidth);

  auto button = [this](const char* name, QAction* action) {
    auto* push = new QPushButton(action->text(), pnlLeft);
    push->setObjectName(QString::fromLatin1(name));
    // Clicks are forwarded to the action, so the same handler runs as from a shortcut or the
    // toolbar.
    connect(push, &QPushButton::clicked, action, &QAction::trigger);
    return push;
  };
  btnAddRecord = button("btnAddRecord", actAddRecord);
  btnEdit = button("btnEdit", actEdit);
  btnDelete = button("btnDelete", actDelete);
  btnReset = button("btnReset", actReset);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* push : {btnAddRecord, btnEdit, btnDelete, btnReset}) {
    buttons->addWidget(push);
  }

  auto* panel = new QVBoxLayout(pnlLeft);
  panel->setContentsMargins(6, 6, 6, 6);
  panel->addWidget(grpPayee);
  panel->addLayout(buttons);
  panel->addStretch(1);
}

void TfrmBatchTransfer::CreateGrid() {
  // Starts with one row, so an empty grid still shows a blank line.
  grdRecords = new QTableWidget(1, static_cast<int>(std::size(kColumns)), this);
  grdRecords->setObjectName(QStringLiteral("grdRecords"));
  QFont gridFont;
  gridFont.setFamilies({QStringLiteral("Tahoma"), ProgramFontFamily()});
  gridFont.setPixelSize(12);
  grdRecords->setFont(gridFont);
  QStringList captions;
  for (const TColumn& column : kColumns) {
    captions << Text(column.caption);
  }
  grdRecords->setHorizontalHeaderLabels(captions);
  grdRecords->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  std::vector<int> widths;
  for (const TColumn& column : kColumns) {
    widths.push_back(column.width);
  }
  // The fitter gets the starting widths, and FitColumns later passes it the widest text of each
  // column.
  fitter_ = new TColumnFitter(grdRecords, std::move(widths));
  fitter_->Reset();
  grdRecords->verticalHeader()->hide();
  grdRecords->verticalHeader()->setDefaultSectionSize(20);
  grdRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
  grdRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  grdRecords->setWordWrap(false);
  // No splitter position narrows the grid past number, amount and account.
  grdRecords->setMinimumWidth(kColumns[0].width + kColumns[1].width + kColumns[2].width);
  // Double-clicking a row loads its record into the fields.
  connect(grdRecords, &QTableWidget::cellDoubleClicked, actShowRecord, &QAction::trigger);
}

void TfrmBatchTransfer::SetTabOrder() {
  QWidget* order[] = {cboPayeeAcNo,       cboPayeeAcName,    cboProvince,  cboCity,
                      cboBankType,        edtAmount,         cboRemark,    cboBankCode,
                      btnOpenFilePayeeAc, btnShowBankSearch, btnAddRecord, btnEdit,
                      btnDelete,          btnReset,          grdRecords};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
}

// ------------------------------------------------------------------ lists

void TfrmBatchTransfer::InitFrame() {
  // The batch borrows the context's branch list to name imported records.
  batch_ = std::make_unique<TBT>(Context->BankCodes.get());
  cascade_->Init();
  {
    const QSignalBlocker block(cboRemark);
    remarks_->SetEntries(Context->Remarks->Entries());
    cboRemark->setCurrentIndex(-1);
    // The remark starts empty even though its list is filled.
    cboRemark->setEditText(QString());
  }
  FitListWidth(cboRemark, remarks_->LongestText());
  FillAccounts();
  LoadGrid();
}

void TfrmBatchTransfer::RefreshFrame() {
  FillAccounts();
}

void TfrmBatchTransfer::FillAccounts() {
  // The list is refilled under a blocker, and the typed text and cursor are put back, so a refresh
  // in the middle of typing keeps the entry and runs no completion.
  const QSignalBlocker block(cboPayeeAcNo);
  const QString text = cboPayeeAcNo->currentText();
  const int cursor = cboPayeeAcNo->lineEdit()->cursorPosition();
  payees_->SetEntries(Context->PayeeAccounts->Entries());
  cboPayeeAcNo->setCurrentIndex(-1);
  cboPayeeAcNo->setEditText(text);
  cboPayeeAcNo->lineEdit()->setCursorPosition(cursor);
  FitListWidth(cboPayeeAcNo, payees_->LongestText());
}

void TfrmBatchTransfer::ListBankCodes() {
  cascade_->ListBankCodes();
}

TProvince* TfrmBatchTransfer::SelectedProvince() const {
  return cascade_->SelectedProvince();
}

TCity* TfrmBatchTransfer::SelectedCity() const {
  return cascade_->SelectedCity();
}

TBankType* TfrmBatchTransfer::SelectedBankType() const {
  return cascade_->SelectedBankType();
}

TBankCode* TfrmBatchTransfer::SelectedBranch() const {
  return cascade_->SelectedBranch();
}

TPayeeAccount* TfrmBatchTransfer::SelectedPayee() const {
  return payee_;
}

void TfrmBatchTransfer::cboProvinceChange() {
  cascade_->FillCities();
}

void TfrmBatchTransfer::actListBankCodeExecute() {
  ListBankCodes();
}

void TfrmBatchTransfer::SelectBranchByCode(std::string_view code) {
  SelectBranch(code, true);
}

void TfrmBatchTransfer::SelectBranch(std::string_view code, bool tellMissing) {
  cascade_->SelectBranch(code, tellMissing);
}

// ------------------------------------------------------------------ account box

bool TfrmBatchTransfer::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cboPayeeAcNo || watched == cboPayeeAcNo->lineEdit()) &&
      event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Records whether this key deletes text. PayeeAcNoEdited reads the flag and resets it when
    // textEdited follows.
    payeeDeleting_ = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                     key->matches(QKeySequence::Cut) ||
                     key->matches(QKeySequence::DeleteStartOfWord) ||
                     key->matches(QKeySequence::DeleteEndOfWord) ||
                     key->matches(QKeySequence::DeleteEndOfLine) ||
                     key->matches(QKeySequence::DeleteCompleteLine);
  }
  // Returning from the payee screen refreshes the account list, but only once the batch exists
  // (after InitFrame) and a context is present.
  if (event->type() == QEvent::Hide && payeeScreen_ && watched == payeeScreen_ && Context &&
      batch_) {
    Guard([this] { RefreshFrame(); });
  }
  return WorkFrame::eventFilter(watched, event);
}

void TfrmBatchTransfer::PayeeAcNoEdited(const QString& text) {
  QLineEdit* edit = cboPayeeAcNo->lineEdit();
  const bool deleting = payeeDeleting_;
  payeeDeleting_ = false;
  // Any edit forgets the chosen payee until completion picks one again.
  payee_ = nullptr;
  // As the user types the start of a saved account number, the box completes it (the rest
  // selected, so typing on replaces it) and that payee counts as chosen. Deleting never
  // completes, or the user could not take characters back.
  if (deleting || text.isEmpty() || edit->cursorPosition() != text.size()) {
    return;
  }
  // Rows are tried in list order, and the first case-insensitive prefix match wins. For example,
  // typing "62" at the end with "6222001" saved shows "6222001" with "22001" selected.
  for (int row = 0; row < payees_->rowCount(); ++row) {
    const QString account = payees_->Text(row);
    if (account.startsWith(text, Qt::CaseInsensitive)) {
      {
        // Blocked so the row change and the new text emit no combo box signals.
        const QSignalBlocker block(cboPayeeAcNo);
        cboPayeeAcNo->setCurrentIndex(row);
        edit->setText(account);
        edit->setSelection(static_cast<int>(text.size()),
                           static_cast<int>(account.size() - text.size()));
      }
      payee_ = payees_->Record(row);
      actShowPayeeInfo->trigger();
      return;
    }
  }
}

void TfrmBatchTransfer::actShowPayeeInfoExecute() {
  if (TPayeeAccount* payee = payee_) {
    // Completion finds the same payee again at each further key: a missing branch is told once.
    const bool again = payee == shownPayee_;
    shownPayee_ = payee;
    cboPayeeAcName->setText(GbkToQString(payee->AccountName));
    SelectBranch(payee->BankCode, !again);
  }
}

void TfrmBatchTransfer::ShowRefused(QWidget* box, const QString& refused) {
  lastRefusal_ = TFileTextValidator::RefusalNote(refused);
  QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), lastRefusal_, box);
}

// ------------------------------------------------------------------ fields

bool TfrmBatchTransfer::CheckFields() {
  struct TCheck {
    bool failed;
    const char* message;
    QWidget* box;
  };
  // Checks run in this order, and only the first failure is reported, with focus moved to its box.
  // An amount below 0.01, including the 0 of an empty box, counts as missing.
  const TCheck checks[] = {
      {cboPayeeAcName->text().isEmpty(), "请输入：收款方名称", cboPayeeAcName},
      {SelectedBranch() == nullptr, "请输入：收款方开户行", cboBankCode},
      {cboPayeeAcNo->currentText().isEmpty(), "请输入：收款方账号", cboPayeeAcNo},
      {edtAmount->Value() < 0.01, "请输入：金额", edtAmount},
      {cboRemark->currentText().isEmpty(), "请输入：付款用途", cboRemark},
  };
  for (const TCheck& check : checks) {
    if (check.failed) {
      CurrentPrompts().Information(Text(check.message));
      check.box->setFocus();
      return false;
    }
  }
  return true;
}

TBTRecord TfrmBatchTransfer::FieldsToRecord() const {
  TBTRecord record;
  // Account and name are trimmed of blanks, while the remark is kept as typed. FieldGbk throws on
  // a character GBK lacks, which stops the command before the batch changes.
  record.PayeeAcNo = std::string(TrimBlanks(FieldGbk(cboPayeeAcNo->currentText(), "收款方账号")));
  record.PayeeAcName = std::string(TrimBlanks(FieldGbk(cboPayeeAcName->text(), "收款方名称")));
  // Without a branch, the three branch fields stay empty; the commands run CheckFields, which
  // refuses that case, before calling this.
  if (const TBankCode* branch = SelectedBranch()) {
    record.BankCode = std::string(branch->Code);
    record.BankName = std::string(branch->Name);
    record.TransferCode = std::string(branch->TransferCode);
  }
  record.Amount = edtAmount->Value();
  record.Remark = FieldGbk(cboRemark->currentText(), "付款用途");
  return record;
}

void TfrmBatchTransfer::ShowRecord(const TBTRecord& record) {
  cboPayeeAcName->setText(GbkToQString(record.PayeeAcName));
  {
    const QSignalBlocker block(cboPayeeAcNo);
    // Showing a record forgets any chosen payee, so editing starts from the record's own values.
    cboPayeeAcNo->setCurrentIndex(-1);
    cboPayeeAcNo->setEditText(GbkToQString(record.PayeeAcNo));
    payee_ = nullptr;
    shownPayee_ = nullptr;
  }
  edtAmount->SetValue(record.Amount);
  {
    const QSignalBlocker block(cboRemark);
    cboRemark->setCurrentIndex(-1);
    cboRemark->setEditText(GbkToQString(record.Remark));
  }
  // The branch is chosen last, and a code the branch list lacks is reported to the user.
  SelectBranchByCode(record.BankCode);
}

void TfrmBatchTransfer::ClearFields() {
  {
    const QSignalBlocker block(cboRemark);
    cboRemark->setCurrentIndex(-1);
    cboRemark->setEditText(QString());
  }
  edtAmount->SetValue(0);
  {
    const QSignalBlocker block(cboPayeeAcNo);
    cboPayeeAcNo->setCurrentIndex(-1);
    cboPayeeAcNo->setEditText(QString());
    payee_ = nullptr;
    shownPayee_ = nullptr;
  }
  // The cascade empties its city and branch lists and leaves nothing chosen.
  cascade_->Clear();
  cboPayeeAcName->clear();
}

// ------------------------------------------------------------------ grid

TBTRecord* TfrmBatchTransfer::CurrentRecord() const {
  const int row = grdRecords->currentRow();
  // Resolved through the batch, so no row can hand out a record the batch no longer holds.
  return batch_ && row >= 0 && row < batch_->Count() ? &batch_->Records(row) : nullptr;
}

void TfrmBatchTransfer::SelectRow(int row) {
  grdRecords->setCurrentCell(row, 0);
  grdRecords->selectRow(row);
}

void TfrmBatchTransfer::LoadGrid() {
  // Kept so the same row can be selected again after the rebuild.
  const int remembered = grdRecords->currentRow();
  const int count = batch_->Count();
  grdRecords->setUpdatesEnabled(false);
  grdRecords->clearContents();
  // At least one row, so an empty batch still shows one blank line.
  grdRecords->setRowCount(std::max(count, 1));
  for (int i = 0; i < count; ++i) {
    const TBTRecord& record = batch_->Records(i);
    grdRecords->setItem(i, 0, Cell(QString::number(i + 1)));
    grdRecords->setItem(i, 1,
                        Cell(QString::fromStdString(FormatMoney(record.Amount)), Qt::AlignRight));
    grdRecords->setItem(i, 2, Cell(GbkToQString(record.PayeeAcNo)));
    grdRecords->setItem(i, 3, Cell(GbkToQString(record.PayeeAcName)));
    grdRecords->setItem(i, 4, Cell(GbkToQString(record.BankName)));
    grdRecords->setItem(i, 5, Cell(GbkToQString(record.Remark)));
  }
  // Runs after the cells exist, because MarkFaults colours existing items.
  MarkFaults();
  // The current row survives a reload only if it still exists and the batch has two or more
  // records. With five records and row 3 current, an edit keeps row 3; if the batch shrinks to
  // three records, row 0 is selected.
  SelectRow(count >= 2 && remembered >= 0 && remembered < count ? remembered : 0);
  FitColumns();
  double total = 0;
  for (int i = 0; i < count; ++i) {
    total += batch_->Records(i).Amount;
  }
  pnlTotal->setText(Text("共 %1 条记录,总金额: %2    大写: %3")
                        .arg(count)
                        .arg(QString::fromStdString(FormatMoney(total)))
                        .arg(GbkToQString(CapitalAmount(total))));
  grdRecords->setUpdatesEnabled(true);
}

void TfrmBatchTransfer::FitColumns() {
  const QFontMetrics metrics = grdRecords->fontMetrics();
  std::vector<TWidestText> widest(std::size(kColumns), TWidestText(metrics));
  for (int row = 0; row < grdRecords->rowCount(); ++row) {
    // The number and amount columns are measured from their displayed text; the other columns from
    // the records' texts.
    for (int column : {0, 1}) {
      if (const QTableWidgetItem* item = grdRecords->item(row, column)) {
        widest[static_cast<size_t>(column)].Add(item->text());
      }
    }
  }
  for (int i = 0; i < batch_->Count(); ++i) {
    const TBTRecord& record = batch_->Records(i);
    widest[2].Add(std::string_view(record.PayeeAcNo));
    widest[3].Add(std::string_view(record.PayeeAcName));
    widest[4].Add(std::string_view(record.BankName));
    widest[5].Add(std::string_view(record.Remark));
  }
  for (size_t column = 0; column < widest.size(); ++column) {
    fitter_->Fit(static_cast<int>(column), widest[column].Width());
  }
}

// ------------------------------------------------------------------ commands

void TfrmBatchTransfer::actAddRecordExecute() {
  if (!CheckFields()) {
    return;
  }
  TBTRecord record = FieldsToRecord();
  // A duplicate means the same trimmed account and exactly the same amount, and the user may add
  // it anyway.
  if (batch_->FindDuplicate(record.PayeeAcNo, record.Amount) &&
      !CurrentPrompts().Question(Text("已存在账号、金额重复的记录，是否继续添加？"))) {
    return;
  }
  batch_->AddRecord(record);
  LoadGrid();
  // The payee is saved after the grid shows the record, so a failure writing the payee file leaves
  // the record in the batch.
  SavePayee(record);
}

void TfrmBatchTransfer::SavePayee(const TBTRecord& record) {
  TPayeeAccount payee{record.PayeeAcNo, record.PayeeAcName, record.BankCode};
  try {
    Context->PayeeAccounts->AddOrUpdate(std::move(payee), appDir_ / PayeeAccountFileName);
  } catch (...) {
    // The list took the payee in memory even when its file could not be written.
    FillAccounts();
    throw;
  }
  FillAccounts();
}

void TfrmBatchTransfer::actEditExecute() {
  if (!CheckFields()) {
    return;
  }
  if (TBTRecord* current = CurrentRecord()) {
    *current = FieldsToRecord();
    LoadGrid();
  }
}

void TfrmBatchTransfer::actDeleteExecute() {
  if (TBTRecord* current = CurrentRecord()) {
    // The marks of the records below move up with them; the deleted record's go with it.
    const auto number = static_cast<size_t>(grdRecords->currentRow()) + 1;
    std::erase_if(faults_, [number](const TCellFault& f) { return f.Row == number; });
    for (TCellFault& fault : faults_) {
      if (fault.Row > number) {
        --fault.Row;
      }
    }
    // LoadGrid below then paints the renumbered faults on the rebuilt rows.
    batch_->DeleteRecord(current);
    LoadGrid();
    ListFaults();
  }
}

void TfrmBatchTransfer::actResetExecute() {
  ClearFields();
}

void TfrmBatchTransfer::actShowRecordExecute() {
  if (TBTRecord* current = CurrentRecord()) {
    ShowRecord(*current);
  }
}

void TfrmBatchTransfer::actNewExecute() {
  batch_->ClearRecords();
  // Old faults would mark rows of the new batch, so they are dropped with the records.
  faults_.clear();
  ListFaults();
  LoadGrid();
  ClearFields();
}

void TfrmBatchTransfer::actImportExecute() {
  const QString path = CurrentPrompts().OpenFile(Text("打开"), QString::fromLatin1(kTextFilter));
  if (path.isEmpty()) {
    return;
  }
  // LoadFile appends to what is held, so the batch is emptied first and an import replaces it.
  batch_->ClearRecords();
  try {
    batch_->LoadFile(QStringToPath(path));
  } catch (...) {
    // The batch now holds the records read before the failing line: the grid shows just those
    // before the error is reported.
    FindFaults();
    throw;
  }
  FindFaults();
}

void TfrmBatchTransfer::FindFaults() {
  // Recomputed from scratch, replacing the faults of the last import or check.
  faults_ = batch_->RecordFaults();
  ListFaults();
  LoadGrid();
}

void TfrmBatchTransfer::ListFaults() {
  pnlFaults->SetFaults(faults_);
}

void TfrmBatchTransfer::MarkFaults() {
  for (const TCellFault& fault : faults_) {
    QTableWidgetItem* item =
        grdRecords->item(static_cast<int>(fault.Row) - 1, static_cast<int>(fault.Column));
    if (item) {
      item->setBackground(QColor(255, 214, 214));
      item->setToolTip(GbkToQString(fault.Message));
    }
  }
}

void TfrmBatchTransfer::GoToFault(int record, int column) {
  // Whole rows are selected: making the cell current selects its record too.
  grdRecords->setCurrentCell(record - 1, column);
  grdRecords->setFocus();
}

void TfrmBatchTransfer::actCheckExecute() {
  // Marks the grid and the fault panel before the batch-limit message appears.
  FindFaults();
  const TBatchCheck check = batch_->CheckBatch();
  if (!check.Message.empty()) {
    CurrentPrompts().Information(GbkToQString(check.Message));
  }
}

QString TfrmBatchTransfer::SuggestedFileName() {
  return SuggestedFileName(QDate::currentDate());
}

QString TfrmBatchTransfer::SuggestedFileName(const QDate& today) {
  // Starts from the locale's short date form.
  QString date = QLocale().toString(today, QLocale::ShortFormat);
  // A short date in words or with blanks ("12 Dec 2026") makes an awkward file name: the
  // numeric form instead.
  if (std::any_of(date.begin(), date.end(), [](QChar c) { return c.isLetter() || c.isSpace(); })) {
    date = today.toString(QStringLiteral("yyyy-MM-dd"));
  }
  // What Windows file names cannot hold (the "/" of many date formats among them).
  for (QChar& c : date) {
    // A short date in a form such as d/M/yyyy keeps its digits and has each slash turned into a
    // dash.
    if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) {
      c = QLatin1Char('-');
    }
  }
  return Text("批量转账_") + date + QStringLiteral(".txt");
}

void TfrmBatchTransfer::actSaveExecute() {
  // Saving runs only the batch limits, not the record faults. Any message is shown, but only a
  // failed check stops the save.
  const TBatchCheck check = batch_->CheckBatch();
  if (!check.Message.empty()) {
    CurrentPrompts().Information(GbkToQString(check.Message));
  }
  if (!check.Pass) {
    return;
  }
  const QString chosen = CurrentPrompts().SaveFile(Text("另存为"), QString::fromLatin1(kTextFilter),
                                                   SuggestedFileName());
  if (chosen.isEmpty()) {
    return;
  }
  const std::filesystem::path path = QStringToPath(chosen);
  std::error_code error;
  // The error_code overload does not throw; when existence cannot be determined it returns false,
  // and no overwrite question is asked.
  if (std::filesystem::exists(path, error) &&
      !CurrentPrompts().Question(Text("文件已经存在，是否覆盖？"))) {
    return;
  }
  // SaveFile checks every field before writing and keeps the old file when an error occurs.
  batch_->SaveFile(path);
}

void TfrmBatchTransfer::actHelpExecute() {
  if (Host()) {
    Host()->ShowHelp();
  }
}

void TfrmBatchTransfer::actOpenFilePayeeAcExecute() {
  if (!Host()) {
    return;
  }
  // The payee screen covers the editor, which stays visible beneath: when the user returns from
  // it, the account list must not offer payees that were just deleted.
  if (QWidget* payees = Host()->ShowPayeeScreen()) {
    // Remembered so eventFilter can recognise this screen's hide event.
    payeeScreen_ = payees;
    payees->installEventFilter(this);
  }
}

void TfrmBatchTransfer::actShowBankSearchExecute() {
  TBankCode* branch = nullptr;
  // A found branch is chosen by its code through the same path as a shown record, so a code the
  // list lacks is reported.
  if (ShowBankSearch(branch) && branch) {
    SelectBranchByCode(branch->Code);
  }
}

void TfrmBatchTransfer::actExitExecute() {
  ReturnFrame();
}

}  // namespace vz

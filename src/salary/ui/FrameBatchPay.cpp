/*
 * Builds the salary payment screen: a toolbar of guarded commands, a grid that views a
 * TSalarySheet through TSalarySheetModel, a fault list below it and a two-pane status bar.
 * Commands that read or reshape the sheet first call FinishEdit, so an open editor's text reaches
 * the sheet. They then change the sheet through the model's ChangeSheet, so the view resets around
 * the change. Both imports turn a file into salary lines, and LoadLines fills the sheet from them
 * and runs the check. Saving needs a passing check, then builds the lines, updates the summary and
 * writes the file, asking before it replaces one. Until LoadConfig runs, the sheet and layout are
 * null and the commands leave them untouched.
 */
#include "salary/ui/FrameBatchPay.h"

#include <QAction>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "common/CapitalAmount.h"
#include "common/ConstValues.h"
#include "common/ui/Artwork.h"
#include "common/ui/CellGrid.h"
#include "common/ui/ColumnFit.h"
#include "common/ui/FaultPanel.h"
#include "common/ui/FileTextValidator.h"
#include "common/ui/FormProgress.h"
#include "common/ui/Guard.h"
#include "common/ui/GuardedAction.h"
#include "common/ui/ProgramFont.h"
#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"
#include "salary/Data.h"
#include "salary/Sheet.h"
#include "salary/ui/SalarySheetModel.h"

// The resources live in a static library: register them explicitly, once.
static void RegisterBatchPayArtwork() {
  // A function-local static is initialised once, so Q_INIT_RESOURCE runs only on the first call,
  // however many icons are asked for.
  static const bool registered = [] {
    Q_INIT_RESOURCE(BatchPayArtwork);
    return true;
  }();
  (void)registered;
}

namespace vz {

namespace {

constexpr const char* kTextFilter = "Text files (*.txt)|*.txt|Any files (*.*)|*.*";
// Every workbook format the import reads by its usual extension; tab-separated text tables
// (.txt, .tsv) are read too, through "Any files".
constexpr const char* kWorkbookFilter =
    "Excel files (*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv|Any files (*.*)|*.*";
constexpr const char* kSaveFilter = "*.txt|*.txt";

constexpr int kButtonWidth = 60;
constexpr int kHelpButtonWidth = 76;
constexpr int kImportButtonWidth = 74;
constexpr int kToolBarHeight = 54;
constexpr int kHeaderHeight = 22;
constexpr int kRowNumberWidth = 64;
constexpr int kFirstColumnWidths[] = {120, 104, 102, 120};
constexpr int kOtherColumnWidth = 64;

// Registration comes before the lookup because the resource path resolves only once the static
// library's resources are known to Qt.
QIcon BatchPayIcon(const char* name) {
  RegisterBatchPayArtwork();
  return QIcon(QStringLiteral(":/artwork/batchpay/") + QLatin1String(name));
}

// Tahoma 8 point where it is installed; else the program's font with Chinese glyphs.
QFont GridFont() {
  const QString tahoma = QStringLiteral("Tahoma");
  // QFontDatabase::families lists the installed families; the match ignores case, so "tahoma" also
  // counts.
  QFont font(QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive) ? tahoma
                                                                             : ProgramFontFamily());
  font.setPointSize(8);
  return font;
}

// The cell editor: a line edit that never takes in what a salary line cannot hold. "|" and
// control characters are dropped as in the program's other file text boxes; a character GBK
// cannot hold is refused and named.
class TSalaryCellDelegate : public QStyledItemDelegate {
 public:
  // refused is called with the refused text after the tooltip is shown; it may be left empty,
  // which the check before the call allows.
  TSalaryCellDelegate(QObject* parent, std::function<void(const QString&)> refused)
      : QStyledItemDelegate(parent), refused_(std::move(refused)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& /*index*/) const override {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("edtCell"));
    editor->setFrame(false);
    editor->setFont(option.font);
    // The validator is parented to the editor, so it is destroyed with it. The tooltip sits just
    // under the editor's bottom-left corner, so it does not hide the text being typed.
    editor->setValidator(new TFileTextValidator(editor, [this, editor](const QString& refused) {
      QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())),
                         TFileTextValidator::RefusalNote(refused), editor);
      if (refused_) {
        refused_(refused);
      }
    }));
    return editor;
  }

 private:
  std::function<void(const QString&)> refused_;
};

}  // namespace

// Actions are made before the toolbar because the toolbar places them, and the grid before the
// layout that holds it.
TfrmBatchPay::TfrmBatchPay(WorkFrameHost* host, std::filesystem::path appDir)
    : WorkFrame(host), appDir_(std::move(appDir)), model_(new TSalarySheetModel(this)) {
  setObjectName(QStringLiteral("frmBatchPay"));
  CreateActions();
  CreateToolBar();
  CreateGrid();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  pnlSummary = new QLabel(StatusBar1);
  pnlSummary->setObjectName(QStringLiteral("pnlSummary"));
  StatusBar1->addWidget(pnlSummary, 1);
  pnlCapital = new QLabel(StatusBar1);
  pnlCapital->setObjectName(QStringLiteral("pnlCapital"));
  StatusBar1->addWidget(pnlCapital, 1);

  // Every fault of the last check, one line each; a click makes its cell current.
  pnlFaults = new TFaultPanel(this);
  // lstFaults is the panel's own list, exposed here, not a second widget.
  lstFaults = pnlFaults->List();
  connect(pnlFaults, &TFaultPanel::FaultChosen, this, &TfrmBatchPay::GoToFault);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(grdDatas, 1);
  layout->addWidget(pnlFaults);
  layout->addWidget(StatusBar1);
  // Opening the screen puts the keys into the grid's current cell.
  setFocusProxy(grdDatas);

  // A value typed in widens its column when it would not show whole.
  connect(model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) {
            // setData reports exactly one cell. A range over several cells, as SetFaults sends, is
            // not a typed value and is skipped. Grow only ever widens a column.
            if (from == to && from.isValid()) {
              fitter_->Grow(from.column(), grdDatas->fontMetrics().horizontalAdvance(
                                               from.data(Qt::DisplayRole).toString()));
            }
          });
  // The model refuses text that reaches setData without passing the cell editor, and that refusal
  // is recorded in the same way.
  connect(model_, &TSalarySheetModel::Refused, this,
          [this](const QModelIndex&, const QString& c) { ShowRefused(c); });
}

TfrmBatchPay::~TfrmBatchPay() {
  // The grid outlives this destructor's members: let it forget the sheet first.
  model_->SetSheet(nullptr);
}

void TfrmBatchPay::CreateActions() {
  // Each action gets its caption through Text and its trigger wired to the handler by
  // ConnectGuarded; the action is parented to this screen.
  auto make = [this](const char* name, const char* caption, const QIcon& icon,
                     void (TfrmBatchPay::*handler)()) {
    auto* action = new QAction(icon, Text(caption), this);
    action->setObjectName(QLatin1String(name));
    ConnectGuarded(action, this, handler);
    return action;
  };
  actImport = make("actImport", "导入标准文件", {}, &TfrmBatchPay::actImportExecute);
  actImportExcel =
      make("actImportExcel", "导入Excel文件", {}, &TfrmBatchPay::actImportExcelExecute);
  actInsert =
      make("actInsert", "增加", BatchPayIcon("insert_row.svg"), &TfrmBatchPay::actInsertExecute);
  actDelete =
      make("actDelete", "删除", BatchPayIcon("delete_row.svg"), &TfrmBatchPay::actDeleteExecute);
  actSave = make("actSave", "保存", BatchPayIcon("save.svg"), &TfrmBatchPay::actSaveExecute);
  actCheck = make("actCheck", "检验", BatchPayIcon("check.svg"), &TfrmBatchPay::actCheckExecute);
  actHelp = make("actHelp", "使用说明", ArtworkIcon(QStringLiteral("info.svg")),
                 &TfrmBatchPay::actHelpExecute);
  actExit = make("actExit", "返回", ArtworkIcon(QStringLiteral("exit.svg")),
                 &TfrmBatchPay::actExitExecute);
  actInit = make("actInit", "新建", BatchPayIcon("new.svg"), &TfrmBatchPay::actInitExecute);

  // The keys act while the focus is on this screen, so another screen beneath it with the same
  // keys never makes them ambiguous.
  const std::pair<QAction*, QKeySequence> keys[] = {
      {actInsert, QKeySequence(Qt::Key_Insert)},
      {actDelete, QKeySequence(Qt::CTRL | Qt::Key_D)},
      {actInit, QKeySequence(Qt::CTRL | Qt::Key_N)},
  };
  // addAction on this widget is what lets WidgetWithChildrenShortcut fire the key while any child
  // of the screen, the grid included, has focus.
  for (const auto& [action, key] : keys) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  // F1 already runs the main window's help from anywhere in the window, this screen included; a
  // second live F1 here would make the key ambiguous and run neither. The key is shown on the
  // command but left to the main window.
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actHelp->setShortcutContext(Qt::WidgetShortcut);
}

void TfrmBatchPay::CreateToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setIconSize(QSize(24, 24));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setFixedHeight(kToolBarHeight);

  auto add = [this](QAction* action, int width) {
    ToolBar1->addAction(action);
    QWidget* button = ToolBar1->widgetForAction(action);
    // The button takes the action's name with its first three letters replaced, e.g. "actSave"
    // gives "btnSave".
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    button->setFixedWidth(width);
  };
  add(actHelp, kHelpButtonWidth);
  ToolBar1->addSeparator();
  add(actInit, kButtonWidth);
  add(actInsert, kButtonWidth);
  add(actDelete, kButtonWidth);
  ToolBar1->addSeparator();

  mmImport = new QMenu(this);
  mmImport->setObjectName(QStringLiteral("mmImport"));
  mmImport->addAction(actImport);
  mmImport->addAction(actImportExcel);
  btnImport = new QToolButton(ToolBar1);
  btnImport->setObjectName(QStringLiteral("btnImport"));
  btnImport->setText(Text("导入"));
  btnImport->setIcon(BatchPayIcon("import.svg"));
  btnImport->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnImport->setIconSize(ToolBar1->iconSize());
  btnImport->setAutoRaise(true);
  // NoFocus keeps the keyboard in the grid when the import button is clicked.
  btnImport->setFocusPolicy(Qt::NoFocus);
  btnImport->setMenu(mmImport);
  // MenuButtonPopup splits the button: its main part emits clicked, wired below to actImport, and
  // its arrow opens mmImport with both imports.
  btnImport->setPopupMode(QToolButton::MenuButtonPopup);
  btnImport->setFixedWidth(kImportButtonWidth);
  connect(btnImport, &QToolButton::clicked, actImport, &QAction::trigger);
  ToolBar1->addWidget(btnImport);

  add(actSave, kButtonWidth);
  add(actCheck, kButtonWidth);
  // A fixed 8-pixel spacer sets Exit apart from the other commands.
  auto* gap = new QWidget(ToolBar1);
  gap->setFixedWidth(8);
  ToolBar1->addWidget(gap);
  add(actExit, kButtonWidth);
}

void TfrmBatchPay::CreateGrid() {
  grdDatas = new TCellGrid(this);
  grdDatas->setObjectName(QStringLiteral("grdDatas"));
  grdDatas->setModel(model_);
  grdDatas->setItemDelegate(
      new TSalaryCellDelegate(grdDatas, [this](const QString& refused) { ShowRefused(refused); }));
  grdDatas->setFont(GridFont());
  // AnyKeyPressed starts editing the current cell as soon as a printable key is typed, without a
  // double click first.
  grdDatas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  grdDatas->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grdDatas->setSelectionBehavior(QAbstractItemView::SelectItems);
  grdDatas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grdDatas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grdDatas->setWordWrap(false);
  grdDatas->setCornerButtonEnabled(false);

  QHeaderView* header = grdDatas->horizontalHeader();
  QFont headerFont = grdDatas->font();
  headerFont.setBold(true);
  header->setFont(headerFont);
  header->setFixedHeight(kHeaderHeight);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setDefaultSectionSize(kOtherColumnWidth);
  header->setMinimumSectionSize(8);

  // The fixed row-number column: the sheet's column 0, written only by the check. Fixed row
  // heights keep a sheet of any length cheap to lay out.
  QHeaderView* rows = grdDatas->verticalHeader();
  rows->setFont(grdDatas->font());
  rows->setFixedWidth(kRowNumberWidth);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are at least header height, else font height plus 8. A font 13 pixels high gives max(22,
  // 21) = 22.
  rows->setDefaultSectionSize(std::max(kHeaderHeight, grdDatas->fontMetrics().height() + 8));
  rows->setHighlightSections(false);

  fitter_ = new TColumnFitter(
      grdDatas, std::vector<int>(std::begin(kFirstColumnWidths), std::end(kFirstColumnWidths)));
}

void TfrmBatchPay::InitFrame() {
  LoadConfig();
  NewSheet();
}

// The layout and the sheet are built in locals, and the members change only after both succeed. A
// configuration that cannot be read raises from LoadFieldLayout and leaves the previous sheet and
// layout in place. The model is pointed at the new sheet before the move destroys the old one, so
// the view never holds a freed sheet.
void TfrmBatchPay::LoadConfig() {
  auto layout = std::make_unique<TConfig>();
  layout->LoadFieldLayout(appDir_ / ConfigFileName);
  auto sheet = std::make_unique<TSalarySheet>(*layout);
  model_->SetSheet(sheet.get());
  sheet_ = std::move(sheet);
  Layout = std::move(layout);
  OutputLines.clear();
  fitter_->Reset();
}

// Every cell of every column is measured, so the cost grows with rows times columns. Sheet column
// c, counted from 1, is model column c - 1 for the fitter.
void TfrmBatchPay::FitColumns() {
  if (!sheet_) {
    return;
  }
  const QFontMetrics metrics = grdDatas->fontMetrics();
  for (size_t c = 1; c <= sheet_->ColumnCount(); ++c) {
    TWidestText widest(metrics);
    for (size_t r = 1; r <= sheet_->RowCount(); ++r) {
      widest.Add(std::string_view(sheet_->Cell(r, c)));
    }
    fitter_->Fit(static_cast<int>(c) - 1, widest.Width());
  }
}

// The editor is closed first, so its text is not committed into the new sheet afterwards. The old
// marks are cleared because they name rows of the old sheet.
void TfrmBatchPay::NewSheet() {
  FinishEdit();
  model_->ChangeSheet([](TSalarySheet& sheet) { sheet.NewSheet(); });
  ShowFaults({});
  fitter_->Reset();
  SetCurrentCell(1, 1);
}

// The check at the end removes blank rows, numbers the rows and reports the first fault of what
// was loaded.
void TfrmBatchPay::LoadLines(const std::vector<std::string>& lines) {
  FinishEdit();
  model_->ChangeSheet([&lines](TSalarySheet& sheet) { sheet.LoadLines(lines); });
  FitColumns();
  SetCurrentCell(1, 1);
  actCheckExecute();
}

// Returns false and shows nothing when there is no sheet yet.
bool TfrmBatchPay::CheckData() {
  if (!sheet_) {
    return false;
  }
  FinishEdit();
  // The current cell is remembered before the change, because the model reset clears it. An
  // invalid index has row -1, which wraps to 0 after the cast and + 1, and SetCurrentCell clamps
  // that to the first row.
  const QModelIndex current = grdDatas->currentIndex();
  TCheckResult result;
  std::vector<TCellFault> faults;
  // The check and the full fault search run inside one ChangeSheet, so the view resets once for
  // both.
  model_->ChangeSheet([&result, &faults](TSalarySheet& sheet) {
    result = sheet.CheckData();
    if (!result.Ok) {
      // Every fault, found on a copy: the sheet keeps the row numbers the check gave it, up to
      // the first fault.
      TSalarySheet all = sheet;
      faults = all.CheckAll();
    }
  });
  ShowFaults(faults);
  if (result.Ok) {
    SetCurrentCell(static_cast<size_t>(current.row()) + 1,
                   static_cast<size_t>(current.column()) + 1);
    return true;
  }
  // On a failed check the first faulty cell becomes current before its message box opens.
  SetCurrentCell(result.Row, result.Column);
  CurrentPrompts().Information(GbkToQString(result.Message));
  return false;
}

// Only called after a passing check in this file, since a money cell that is no number makes
// SummaryText or TotalMoney raise.
void TfrmBatchPay::ShowSummary() {
  if (sheet_) {
    const QString summary = GbkToQString(sheet_->SummaryText());
    pnlSummary->setText(summary);
    // The total as the approved voucher writes it.
    pnlCapital->setText(Text("大写: ") + GbkToQString(CapitalAmount(sheet_->TotalMoney())));
  }
}

void TfrmBatchPay::ShowFaults(const std::vector<TCellFault>& faults) {
  model_->SetFaults(faults);
  pnlFaults->SetFaults(faults);
}

// Scrolls the chosen cell into view and moves focus from the fault list to the grid, so typing
// edits that cell.
void TfrmBatchPay::GoToFault(int row, int column) {
  SetCurrentCell(static_cast<size_t>(row), static_cast<size_t>(column));
  grdDatas->scrollTo(grdDatas->currentIndex());
  grdDatas->setFocus();
}

QString TfrmBatchPay::CapitalText() const {
  return pnlCapital->text();
}

// With no sheet the lines are emptied rather than left from an earlier save.
void TfrmBatchPay::BuildLines() {
  OutputLines = sheet_ ? sheet_->BuildLines() : std::vector<std::string>();
}

QString TfrmBatchPay::SummaryText() const {
  return pnlSummary->text();
}

size_t TfrmBatchPay::CurrentRow() const {
  const QModelIndex current = grdDatas->currentIndex();
  return current.isValid() ? static_cast<size_t>(current.row()) + 1 : 0;
}

// Sheet positions are clamped into range and shifted to model indices. For a 3-row sheet, row 0
// becomes model row 0 and row 500 becomes model row 2. An empty model sets nothing.
void TfrmBatchPay::SetCurrentCell(size_t row, size_t column) {
  const int rows = model_->rowCount();
  const int columns = model_->columnCount();
  if (rows == 0 || columns == 0) {
    return;
  }
  auto clamp = [](size_t n, int count) {
    return static_cast<int>(std::clamp<size_t>(n, 1, static_cast<size_t>(count))) - 1;
  };
  grdDatas->setCurrentIndex(model_->index(clamp(row, rows), clamp(column, columns)));
}

// Emitting the delegate's commitData makes the view pass the editor's text to setData, and
// closeEditor then removes it. If the model refuses the text, the cell keeps its old value.
// Nothing happens when no editor is open on the current cell.
void TfrmBatchPay::FinishEdit() {
  if (QWidget* editor = grdDatas->indexWidget(grdDatas->currentIndex())) {
    QAbstractItemDelegate* delegate = grdDatas->itemDelegate();
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// Only the note is kept, for LastRefusal; the editor shows its own tooltip.
void TfrmBatchPay::ShowRefused(const QString& refused) {
  lastRefusal_ = TFileTextValidator::RefusalNote(refused);
}

// ------------------------------------------------------------------ commands

void TfrmBatchPay::actImportExecute() {
  // An empty path means the dialog was cancelled.
  const QString path = CurrentPrompts().OpenFile(Text("打开"), QString::fromLatin1(kTextFilter));
  if (path.isEmpty()) {
    return;
  }
  LoadLines(ReadSalaryFile(QStringToPath(path)));
}

// ImportExcelFile needs the field layout, so nothing is opened before LoadConfig.
void TfrmBatchPay::actImportExcelExecute() {
  if (!Layout) {
    return;
  }
  const QString path =
      CurrentPrompts().OpenFile(Text("打开"), QString::fromLatin1(kWorkbookFilter));
  if (path.isEmpty()) {
    return;
  }
  std::vector<std::string> lines;
  {
    // The progress window goes away at the end, whatever happens inside.
    struct HideAtEnd {
      // The destructor also runs when ImportExcelFile raises, e.g. for a damaged workbook, so the
      // progress window never stays up after a failure.
      ~HideAtEnd() { HideProgress(); }
    } hideAtEnd;
    TImportProgress progress;
    progress.Show = [] { ShowProgress(); };
    progress.Set = [](const std::string& caption, int position) {
      SetProgressGbk(caption, position);
    };
    progress.Hide = [] { HideProgress(); };
    lines = ImportExcelFile(QStringToPath(path), *Layout, progress);
  }
  // LoadLines runs after the block, so the progress window is gone before the check's message box
  // can appear.
  LoadLines(lines);
}

// CurrentRow is the model row plus one, so passing it to insertRows adds the empty row below the
// current one. Current model row 0 gives insertRows(1).
void TfrmBatchPay::actInsertExecute() {
  FinishEdit();
  const size_t row = CurrentRow();
  if (row > 0) {
    model_->insertRows(static_cast<int>(row), 1);
  }
}

// Deletes the current row unless it is the only one left; the model would refuse that too.
void TfrmBatchPay::actDeleteExecute() {
  FinishEdit();
  const size_t row = CurrentRow();
  if (row > 0 && model_->rowCount() > 1) {
    model_->removeRows(static_cast<int>(row) - 1, 1);
  }
}

void TfrmBatchPay::actSaveExecute() {
  // A failed check has already shown its message and marked the faults.
  if (!CheckData()) {
    return;
  }
  BuildLines();
  ShowSummary();
  const QString path = CurrentPrompts().SaveFile(Text("另存为"), QString::fromLatin1(kSaveFilter),
                                                 GbkToQString(DefaultSalaryFileName()));
  if (path.isEmpty()) {
    return;
  }
  // The proposed names can repeat (their digits have no leading zeros), and the user may pick
  // any file: never replace one without asking, as the transfer editor does.
  std::error_code error;
  // The error_code overload of exists does not throw; on an error it returns false and the file is
  // written without asking.
  if (std::filesystem::exists(QStringToPath(path), error) &&
      !CurrentPrompts().Question(Text("文件已经存在，是否覆盖？"))) {
    return;
  }
  WriteSalaryFile(QStringToPath(path), OutputLines);
  CurrentPrompts().Information(Text("保存成功"));
}

void TfrmBatchPay::actCheckExecute() {
  // The summary is refreshed only when the check passes.
  if (CheckData()) {
    ShowSummary();
  }
}

void TfrmBatchPay::actHelpExecute() {
  // Host may be null, and then help is not shown.
  if (Host()) {
    Host()->ShowHelp();
  }
}

void TfrmBatchPay::actExitExecute() {
  ReturnFrame();
}

void TfrmBatchPay::actInitExecute() {
  NewSheet();
}

}  // namespace vz

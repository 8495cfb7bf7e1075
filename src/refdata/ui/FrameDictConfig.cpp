/*
 * The payee maintenance screen: the constructor builds one tab page with a toolbar of three
 * guarded actions above a three-column table, and LoadGrid refills that table from Context's payee
 * list on InitFrame, RefreshFrame, "刷新" and after each deletion. rowPayees_ runs parallel to the
 * grid rows and holds each row's payee, so RowPayee and the delete action find a row's payee
 * without reading its cells. Branch names come from FirstBranches, which resolves every payee's
 * bank code in one walk of the branch list. Column widths are measured in LoadGrid, and
 * SetGridHeaders applies them again once the captions are in.
 */
#include "refdata/ui/FrameDictConfig.h"

#include <QAction>
#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/ConstValues.h"
#include "common/ui/Artwork.h"
#include "common/ui/ColumnFit.h"
#include "common/ui/Guard.h"
#include "common/ui/GuardedAction.h"
#include "common/ui/QtText.h"
#include "refdata/BaseContext.h"

namespace vz {

namespace {

// The first branch of each payee's code (as GetBankName finds it; nullptr when no branch has
// the code), found in one pass over the branch list instead of one pass per payee.
std::unordered_map<std::string_view, const TBankCode*> FirstBranches(
    const std::vector<TPayeeAccount*>& payees) {
  // Keys are views into the payees' own BankCode strings, so the map is only usable while those
  // payees live. Payees sharing a code share one key: codes A, A, B give two keys and missing
  // starts at 2.
  std::unordered_map<std::string_view, const TBankCode*> branches;
  for (const TPayeeAccount* payee : payees) {
    branches.emplace(payee->BankCode, nullptr);
  }
  size_t missing = branches.size();
  if (missing == 0 || !Context || !Context->BankCodes) {
    return branches;
  }
  // Only the first branch per code is taken (a filled slot is skipped), and the walk stops as soon
  // as every code has one.
  for (const TEntry<TBankCode>& entry : *Context->BankCodes) {
    auto it = branches.find(entry.Record->Code);
    if (it != branches.end() && !it->second) {
      it->second = entry.Record;
      if (--missing == 0) {
        break;
      }
    }
  }
  return branches;
}

QTableWidgetItem* Cell(std::string_view gbk) {
  return new QTableWidgetItem(GbkToQString(gbk));
}

}  // namespace

TfrmDictConfig::TfrmDictConfig(WorkFrameHost* host, std::filesystem::path payeeFile)
    : WorkFrame(host), payeeFile_(std::move(payeeFile)) {
  setObjectName(QStringLiteral("frmDictConfig"));

  actDelPayee =
      new QAction(style()->standardIcon(QStyle::SP_DialogDiscardButton), Text("删除"), this);
  actDelPayee->setObjectName(QStringLiteral("actDelPayee"));
  actRefreshPayee =
      new QAction(style()->standardIcon(QStyle::SP_BrowserReload), Text("刷新"), this);
  actRefreshPayee->setObjectName(QStringLiteral("actRefreshPayee"));
  actExit = new QAction(ArtworkIcon(QStringLiteral("exit.svg")), Text("返回"), this);
  actExit->setObjectName(QStringLiteral("actExit"));
  ConnectGuarded(actDelPayee, this, &TfrmDictConfig::actDelPayeeExecute);
  ConnectGuarded(actRefreshPayee, this, &TfrmDictConfig::actRefreshPayeeExecute);
  ConnectGuarded(actExit, this, &TfrmDictConfig::actExitExecute);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1);

  tsPayee = new QWidget();
  tsPayee->setObjectName(QStringLiteral("tsPayee"));
  PageControl1->addTab(tsPayee, Text("收款人列表"));
  auto* pageLayout = new QVBoxLayout(tsPayee);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(0);

  ToolBar1 = new QToolBar(tsPayee);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  for (QAction* action : {actDelPayee, actRefreshPayee, actExit}) {
    ToolBar1->addAction(action);
    ToolBar1->widgetForAction(action)->setFixedWidth(60);
  }
  pageLayout->addWidget(ToolBar1);

  // Starts with one row to match the single empty row that rowPayees_ is given below.
  grdPayee = new QTableWidget(1, 3, tsPayee);
  grdPayee->setObjectName(QStringLiteral("grdPayee"));
  grdPayee->verticalHeader()->hide();  // no fixed column
  QFont headerFont = grdPayee->horizontalHeader()->font();
  headerFont.setBold(true);
  grdPayee->horizontalHeader()->setFont(headerFont);
  grdPayee->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grdPayee->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grdPayee->horizontalHeader()->setStretchLastSection(false);
  grdPayee->horizontalHeader()->setHighlightSections(false);
  grdPayee->verticalHeader()->setDefaultSectionSize(grdPayee->fontMetrics().height() + 8);
  grdPayee->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Deletion takes the current row only, so only one row is ever marked.
  grdPayee->setSelectionMode(QAbstractItemView::SingleSelection);
  grdPayee->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdPayee->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  grdPayee->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  grdPayee->setWordWrap(false);
  fitter_ = new TColumnFitter(grdPayee, {101, 114, 211});
  pageLayout->addWidget(grdPayee, 1);

  // Parallel to the grid's one initial row, so RowPayee(0) gives nullptr before the first
  // LoadGrid.
  rowPayees_.assign(1, nullptr);
  // Opening the screen puts the keys into the grid.
  setFocusProxy(grdPayee);
}

void TfrmDictConfig::InitFrame() {
  LoadGrid();
  SetGridHeaders();
}

void TfrmDictConfig::RefreshFrame() {
  LoadGrid();
}

void TfrmDictConfig::LoadGrid() {
  // Read before clearContents, which keeps the rows but drops their items.
  const int previousRow = grdPayee->currentRow();
  grdPayee->clearContents();
  // Reset at once so no row refers to a payee while the grid is rebuilt.
  rowPayees_.assign(1, nullptr);

  std::vector<TPayeeAccount*> payees;
  if (Context && Context->PayeeAccounts) {
    payees.reserve(Context->PayeeAccounts->Count());
    for (const TEntry<TPayeeAccount>& entry : *Context->PayeeAccounts) {
      payees.push_back(entry.Record);
    }
  }
  // Every payee's code is a key here, also when there is no branch list, so the at() calls below
  // cannot throw.
  const auto branches = FirstBranches(payees);

  // Never zero rows: an empty list shows one row without a payee, and rows - 1 in the clamp below
  // stays at least 0.
  const int rows = std::max<int>(1, static_cast<int>(payees.size()));
  // Painting is held off while rows and widths change, and resumes after the fit at the end.
  grdPayee->setUpdatesEnabled(false);
  grdPayee->setRowCount(rows);
  rowPayees_.assign(static_cast<size_t>(rows), nullptr);
  for (size_t i = 0; i < payees.size(); ++i) {
    const TPayeeAccount* payee = payees[i];
    const int row = static_cast<int>(i);
    rowPayees_[i] = payees[i];
    grdPayee->setItem(row, 0, Cell(payee->AccountName));
    grdPayee->setItem(row, 1, Cell(payee->AccountNo));
    const TBankCode* branch = branches.at(payee->BankCode);
    grdPayee->setItem(row, 2, Cell(branch ? branch->Name : std::string_view()));
  }
  // Like a grid whose current row is always one of its data rows: it stays where it was as far
  // as the rows reach.
  const int row = std::clamp(previousRow, 0, rows - 1);
  // currentColumn is -1 when nothing was current, and the clamp makes it column 0.
  grdPayee->setCurrentCell(row, std::max(0, grdPayee->currentColumn()));

  // Whole values: a wrong or missing digit must be seen before a payee is deleted.
  const QFontMetrics metrics = grdPayee->fontMetrics();
  TWidestText names(metrics), accounts(metrics), banks(metrics);
  for (const TPayeeAccount* payee : payees) {
    names.Add(std::string_view(payee->AccountName));
    accounts.Add(std::string_view(payee->AccountNo));
    const TBankCode* branch = branches.at(payee->BankCode);
    banks.Add(branch ? branch->Name : std::string_view());
  }
  // Each column is fitted to its widest text, which the fitter then weighs against the column's
  // minimum.
  fitter_->Fit(0, names.Width());
  fitter_->Fit(1, accounts.Width());
  fitter_->Fit(2, banks.Width());
  grdPayee->setUpdatesEnabled(true);
}

void TfrmDictConfig::SetGridHeaders() {
  grdPayee->setHorizontalHeaderLabels({GbkToQString(PayeeNameTitle()),
                                       GbkToQString(PayeeAccountTitle()),
                                       GbkToQString(PayeeBankTitle())});
  // The captions count too.
  fitter_->Apply();
}

TPayeeAccount* TfrmDictConfig::RowPayee(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rowPayees_.size()) {
    return nullptr;
  }
  return rowPayees_[static_cast<size_t>(row)];
}

void TfrmDictConfig::actDelPayeeExecute() {
  // RowPayee gives nullptr for the empty row and for a current row of -1, so nothing is removed in
  // those cases.
  const TPayeeAccount* payee = RowPayee(grdPayee->currentRow());
  if (!payee || !Context || !Context->PayeeAccounts) {
    return;
  }
  // By identity: a row whose payee already left the list removes nothing, but the list is
  // still saved, so a save that failed before can be done again.
  Context->PayeeAccounts->Remove(payee);
  // Saved to payeeFile_ before the refill. If the save throws, LoadGrid is skipped, and the grid
  // keeps a row whose payee has left the list.
  Context->PayeeAccounts->SaveFile(payeeFile_);
  LoadGrid();
}

void TfrmDictConfig::actRefreshPayeeExecute() {
  LoadGrid();
}

void TfrmDictConfig::actExitExecute() {
  ReturnFrame();
}

}  // namespace vz

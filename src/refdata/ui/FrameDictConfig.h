#pragma once

// The payee maintenance screen "收款人列表": lists the remembered payees of Context's payee list,
// most recently used first, and deletes the one of the current row. Payees are added elsewhere
// (the batch transfer editor).

#include <filesystem>
#include <vector>

#include "common/ui/WorkFrame.h"
#include "refdata/PayeeAccount.h"

class QAction;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace vz {

class TColumnFitter;

class TfrmDictConfig : public WorkFrame {
  Q_OBJECT

 public:
  // payeeFile is where a deletion saves the payee list; empty means the program directory's
  // PayeeAcccount.ini.
  explicit TfrmDictConfig(WorkFrameHost* host, std::filesystem::path payeeFile = {});

  // LoadGrid, then SetGridHeaders.
  void InitFrame() override;
  // LoadGrid: shows what the payee list holds now.
  void RefreshFrame() override;

  // Fills the grid from the payee list in list order, one row per payee with the payee attached;
  // an empty list shows one empty row without a payee. The current row keeps its number as far
  // as the new rows reach.
  void LoadGrid();
  // The three column titles.
  void SetGridHeaders();

  // The payee attached to a grid row; nullptr for the empty row or a row out of range.
  TPayeeAccount* RowPayee(int row) const;

  // "删除": removes the payee of the current row from the list (by identity), saves the list and
  // refills the grid. No row payee: nothing happens. A failed save raises the file-create
  // error; the payee is then out of the list but the grid still shows it.
  void actDelPayeeExecute();
  // "刷新": LoadGrid.
  void actRefreshPayeeExecute();
  // "返回": hides the screen.
  void actExitExecute();

  QTabWidget* PageControl1;
  QWidget* tsPayee;  // the page "收款人列表"
  QToolBar* ToolBar1;
  QTableWidget* grdPayee;

  // Bound to the toolbar buttons; their triggers run the handlers under the guard.
  QAction* actDelPayee;
  QAction* actRefreshPayee;
  QAction* actExit;

 private:
  std::filesystem::path payeeFile_;
  TColumnFitter* fitter_;
  std::vector<TPayeeAccount*> rowPayees_;  // the payee attached to each grid row
};

}  // namespace vz

#pragma once

// The salary payment screen: a grid whose columns come from the configuration file, filled by
// typing or by importing a standard salary file or a workbook, checked cell by cell, counted and
// totalled, and saved as a salary payment file under a generated name.
//
// The sheet itself (TSalarySheet) holds the cells and does every operation on them; the grid is
// a view over it. Every text entered is GBK-clean: the cell editor refuses "|", control
// characters and characters GBK cannot hold as they are typed or pasted (naming the latter),
// and the sheet refuses any other text with such a character, so nothing reaches the file as
// "?" or splits a salary line.

#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/CellFault.h"
#include "common/Config.h"
#include "common/UtilLib.h"
#include "common/ui/WorkFrame.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;

namespace vz {

class TColumnFitter;
class TFaultPanel;
class TSalarySheet;
class TSalarySheetModel;

class TfrmBatchPay : public WorkFrame {
  Q_OBJECT

 public:
  // appDir is where the configuration file is read (the program directory).
  explicit TfrmBatchPay(WorkFrameHost* host, std::filesystem::path appDir = GetAppDir());
  ~TfrmBatchPay() override;

  // LoadConfig, then NewSheet. Raises "Cannot open file ..." when the configuration file cannot
  // be read.
  void InitFrame() override;

  // Reads the field layout from Config.ini of the program directory and sets up the grid's
  // columns; OutputLines starts empty.
  void LoadConfig();
  // One empty data row under the captions; the summary stays.
  void NewSheet();
  // Fills the sheet from salary lines (at least one row), then runs the check command.
  void LoadLines(const std::vector<std::string>& lines);
  // The sheet's check: blank rows removed, rows numbered up to the first faulty cell, which is
  // reported in a message box and made the current cell. True when every cell passes.
  bool CheckData();
  // "共 n 条记录,总金额: x" in the status pane; raises the number conversion error of a money
  // cell that is no number.
  void ShowSummary();
  // OutputLines := one salary line per row.
  void BuildLines();

  // The commands (their triggers run these under the guard).
  void actImportExecute();
  void actImportExcelExecute();
  void actInsertExecute();
  void actDeleteExecute();
  void actSaveExecute();
  void actCheckExecute();
  void actHelpExecute();
  void actExitExecute();
  void actInitExecute();

  // The field layout (nullptr before LoadConfig) and the lines of the last save.
  std::unique_ptr<TConfig> Layout;
  std::vector<std::string> OutputLines;

  // The sheet the grid shows (nullptr before LoadConfig).
  TSalarySheet* Sheet() const { return sheet_.get(); }
  TSalarySheetModel* SheetModel() const { return model_; }
  // The summary pane's text.
  QString SummaryText() const;
  // The total in capital numerals, as the status bar shows it beside the summary.
  QString CapitalText() const;
  // The last notice of characters refused by a cell ("“䶮” 无法以GBK编码写入文件，未予输入。").
  QString LastRefusal() const { return lastRefusal_; }

  QToolBar* ToolBar1;
  QToolButton* btnImport;  // split button: main part actImport, arrow mmImport
  QMenu* mmImport;
  QTableView* grdDatas;
  QStatusBar* StatusBar1;
  QLabel* pnlSummary;  // the status bar's summary pane
  QLabel* pnlCapital;  // the total in capital numerals
  // Every fault of the last check that failed, below the grid; hidden when there is none.
  TFaultPanel* pnlFaults;
  QListWidget* lstFaults;  // its list

  // ActionList1.
  QAction* actImport;
  QAction* actImportExcel;
  QAction* actInsert;
  QAction* actDelete;
  QAction* actSave;
  QAction* actCheck;
  QAction* actHelp;
  QAction* actExit;
  QAction* actInit;

 private:
  void CreateActions();
  void CreateToolBar();
  void CreateGrid();
  // Every column as wide as its longest value, its caption and its layout width need.
  void FitColumns();
  // The grid's current data row (1..) or 0 when no cell is current.
  size_t CurrentRow() const;
  // Makes (row, column) of the sheet, counted from 1 and clamped to the sheet, the current cell.
  void SetCurrentCell(size_t row, size_t column);
  // Hands an open cell editor's text to the sheet (as a grid whose cells follow every keystroke
  // would have it) and closes the editor, before a command reads or reshapes the sheet.
  void FinishEdit();
  void ShowRefused(const QString& refused);
  // Lists the faults below the grid and marks their cells; none hides the list.
  void ShowFaults(const std::vector<TCellFault>& faults);
  // Makes the cell of a listed fault current (sheet row and column, from 1).
  void GoToFault(int row, int column);

  std::filesystem::path appDir_;
  std::unique_ptr<TSalarySheet> sheet_;
  TSalarySheetModel* model_;
  TColumnFitter* fitter_ = nullptr;
  QString lastRefusal_;
};

}  // namespace vz

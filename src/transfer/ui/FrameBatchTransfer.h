#pragma once

// The batch transfer editor: the user keys one payee at a time into the payee fields, the
// payee's branch chosen through province, city and bank type (or found by the branch search),
// adds it to the grid of records, and checks, saves or imports the batch transfer file.

#include <QPointer>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/CellFault.h"
#include "common/UtilLib.h"
#include "common/ui/WorkFrame.h"
#include "refdata/BankCode.h"
#include "refdata/BankType.h"
#include "refdata/City.h"
#include "refdata/PayeeAccount.h"
#include "refdata/Province.h"
#include "transfer/ui/RefListModel.h"

class QAction;
class QDate;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStatusBar;
class QPushButton;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace vz {

class TAmountEdit;
class TBranchCascade;
class TBT;
class TColumnFitter;
class TFaultPanel;
struct TBTRecord;
class TFoldSplitter;

class TfrmBatchTransfer : public WorkFrame {
  Q_OBJECT

 public:
  // appDir: the program directory, where the payee file is written.
  explicit TfrmBatchTransfer(WorkFrameHost* host,
                             const std::filesystem::path& appDir = GetAppDir());
  ~TfrmBatchTransfer() override;

  // Creates the empty batch and fills the province, bank type, purpose and account lists from
  // the application context.
  void InitFrame() override;
  // Refills the account list (most recent payee first); the account box keeps its text.
  void RefreshFrame() override;

  // The batch; created by InitFrame.
  TBT& Batch() const { return *batch_; }
  // The record of the selected grid row; nullptr when the batch is empty.
  TBTRecord* CurrentRecord() const;

  // The checks before 增加 and 编辑: the first failing field's message is shown; true when all
  // pass.
  bool CheckFields();
  // The payee fields as a record. Raises an error naming the field when a text holds a
  // character that GBK cannot hold.
  TBTRecord FieldsToRecord() const;
  void ShowRecord(const TBTRecord& record);
  void ClearFields();
  // Refills the grid from the batch and selects a row again.
  void LoadGrid();
  // Selects the branch with this code and, above it, its bank type, province and city.
  void SelectBranchByCode(std::string_view code);
  // Refills the branch list for the chosen city and bank type.
  void ListBankCodes();

  // The choices of the drop-downs; nullptr for none.
  TProvince* SelectedProvince() const;
  TCity* SelectedCity() const;
  TBankType* SelectedBankType() const;
  TBankCode* SelectedBranch() const;
  // The remembered payee whose account number the account box shows, if any.
  TPayeeAccount* SelectedPayee() const;

  // The name the save dialog proposes: "批量转账_" + today in the user's short date format
  // (yyyy-mm-dd where that format holds letters or blanks), characters that file names cannot
  // hold replaced by "-", + ".txt".
  static QString SuggestedFileName();
  static QString SuggestedFileName(const QDate& today);
  // The last note about characters that a box refused, as shown at the box.
  const QString& LastRefusal() const { return lastRefusal_; }

  // Toolbar
  QToolBar* ToolBar1;
  QAction* actHelp;
  QAction* actNew;
  QAction* actSave;
  QAction* actImport;
  QAction* actCheck;
  QAction* actExit;
  // Panel
  TFoldSplitter* Splitter1;
  QWidget* pnlLeft;
  QGroupBox* grpPayee;
  QComboBox* cboPayeeAcNo;
  QLineEdit* cboPayeeAcName;
  QComboBox* cboProvince;
  QComboBox* cboCity;
  QComboBox* cboBankType;
  QComboBox* cboBankCode;
  TAmountEdit* edtAmount;
  QComboBox* cboRemark;
  QToolButton* btnOpenFilePayeeAc;
  QToolButton* btnShowBankSearch;
  QPushButton* btnAddRecord;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QPushButton* btnReset;
  QTableWidget* grdRecords;
  // The faulty fields of the records after an import or a check, below the grid; hidden when
  // there is none. A click on a line makes its cell current.
  TFaultPanel* pnlFaults;
  QListWidget* lstFaults;  // its list
  QStatusBar* StatusBar1;
  QLabel* pnlTotal;  // count and total, the total also in capital numerals
  // Further commands
  QAction* actAddRecord;
  QAction* actEdit;
  QAction* actDelete;
  QAction* actReset;
  QAction* actOpenFilePayeeAc;
  QAction* actShowBankSearch;
  QAction* actShowPayeeInfo;
  QAction* actListBankCode;
  QAction* actShowRecord;

  // Command handlers; they raise errors, which the actions' guard reports.
  void actHelpExecute();
  void actNewExecute();
  void actSaveExecute();
  void actImportExecute();
  void actCheckExecute();
  void actExitExecute();
  void actAddRecordExecute();
  void actEditExecute();
  void actDeleteExecute();
  void actResetExecute();
  void actOpenFilePayeeAcExecute();
  void actShowBankSearchExecute();
  // Fills name and branch from the payee the account box shows, if any.
  void actShowPayeeInfoExecute();
  void actListBankCodeExecute();
  void actShowRecordExecute();
  void cboProvinceChange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateToolBar();
  void CreatePanel();
  void CreateGrid();
  void SetTabOrder();
  QAction* MakeAction(const char* name, const QString& caption,
                      void (TfrmBatchTransfer::*handler)());

  void FillAccounts();
  void SavePayee(const TBTRecord& record);
  // SelectBranchByCode; a code the branch list lacks is told only with tellMissing.
  void SelectBranch(std::string_view code, bool tellMissing);
  // The account box after the user edited it: completes a typed start of a saved account
  // number and shows that payee.
  void PayeeAcNoEdited(const QString& text);
  void ShowRefused(QWidget* box, const QString& refused);
  void SelectRow(int row);
  // The faults of the records found anew, listed, and the grid refilled with them marked.
  void FindFaults();
  void ListFaults();
  // Colours the faulty cells and gives them their message as tooltip.
  void MarkFaults();
  // Makes the cell of a listed fault current (record number and grid column).
  void GoToFault(int record, int column);
  // Every grid column as wide as its longest value, its caption and its layout width need.
  void FitColumns();

  std::filesystem::path appDir_;
  // The payee screen the host opened over the editor, watched for its hiding.
  QPointer<QWidget> payeeScreen_;
  std::unique_ptr<TBT> batch_;
  TColumnFitter* fitter_ = nullptr;
  std::vector<TCellFault> faults_;  // marked until the next import or check
  TBranchCascade* cascade_;
  TRefListModel<TPayeeAccount>* payees_;
  TRefListModel<void>* remarks_;
  TPayeeAccount* payee_ = nullptr;       // the payee chosen in the account box, if any
  TPayeeAccount* shownPayee_ = nullptr;  // the payee whose name and branch were shown last
  bool payeeDeleting_ = false;           // the account box's last key takes characters away
  QString lastRefusal_;
};

}  // namespace vz

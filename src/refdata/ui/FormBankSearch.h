#pragma once

// The bank branch search dialog "网点查询": finds branches of the whole branch list by words of
// their name ("+" between the words) and hands the chosen one back to the caller.

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/BankCode.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vz {

class TBankSearchResults;

class TfrmBankSearch : public QDialog {
  Q_OBJECT

 public:
  // Searches Context->BankCodes.
  explicit TfrmBankSearch(QWidget* parent = nullptr);
  ~TfrmBankSearch() override;

  // The branch taken by "确定"; none until then. Owned by the branch list.
  TBankCode* SelectedBranch = nullptr;

  QGroupBox* GroupBox1;
  QLabel* lblName;
  QLineEdit* edtName;
  QPushButton* btnSearch;  // the default button: Enter runs the search
  QLabel* lblResult;
  QComboBox* cboBankCode;  // the results of the last search, pick only
  QPlainTextEdit* memHint;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // The keywords of a search text (GBK): blanks and control characters cut from both ends, then
  // split at every KeywordSeparator with empty pieces dropped.
  static std::vector<std::string> Keywords(std::string_view text);

  // The branches the drop-down lists, in its order.
  const std::vector<TEntry<TBankCode>>& Results() const;

 public slots:
  // Replaces the results with the branches whose names hold every keyword of edtName and
  // opens the drop-down list, also when it is empty. Nothing is selected afterwards.
  void btnSearchClick();
  // Takes the selected result (if any) as SelectedBranch and closes with OK.
  void btnOKClick();

 private:
  TBankSearchResults* results_;
};

// Shows a new search dialog modally. Returns true for OK, false for Cancel (or the window
// closed); branch receives the dialog's SelectedBranch (nullptr when none was taken).
bool ShowBankSearch(TBankCode*& branch);

// Tests put a stand-in for the modal dialog here; an empty hook restores the real dialog.
// Returns the previous hook.
using BankSearchHook = std::function<bool(TBankCode*& branch)>;
BankSearchHook SetShowBankSearchHook(BankSearchHook hook);

}  // namespace vz

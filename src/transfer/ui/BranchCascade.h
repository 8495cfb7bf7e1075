#pragma once

// The payee's bank branch as the transfer editor picks it: province, then city, and bank type,
// then the branch among that bank type's branches in that city. Choosing a province refills the
// cities (the branch list stays as it is); choosing a city or a bank type refills the branches.
// A selection made from code never runs those refills; the operations below do them instead.
// The lists are those of the application context.

#include <QWidget>
#include <string_view>

#include "refdata/BankCode.h"
#include "refdata/BankType.h"
#include "refdata/City.h"
#include "refdata/Province.h"
#include "transfer/ui/RefListModel.h"

class QComboBox;
class QGridLayout;

namespace vz {

class TBranchCascade : public QWidget {
  Q_OBJECT

 public:
  explicit TBranchCascade(QWidget* parent = nullptr);

  // Fills the province and bank type lists, none chosen; the province and city boxes are made
  // wide enough for their longest entries (the city box for any province's).
  void Init();

  // Refills the city list for the chosen province, none chosen.
  void FillCities();
  // Refills the branch list for the chosen city and bank type (empty unless both are chosen).
  void ListBankCodes();
  // Chooses the branch with this code and, above it, its bank type, province and city. A code
  // the branch list lacks leaves nothing chosen and, with tellMissing and a code, says so. A
  // branch whose city, province or bank type the lists lack is offered on its own.
  void SelectBranch(std::string_view code, bool tellMissing);
  // Nothing chosen; the city and branch lists empty.
  void Clear();

  TProvince* SelectedProvince() const;
  TCity* SelectedCity() const;
  TBankType* SelectedBankType() const;
  TBankCode* SelectedBranch() const;

  // A button at the right of the branch list (the branch search).
  void SetBranchButton(QWidget* button);
  // The label column's width, so the rows around the cascade can line up with it.
  int LabelWidth() const;
  void SetLabelWidth(int width);

  QComboBox* cboProvince;
  QComboBox* cboCity;
  QComboBox* cboBankType;
  QComboBox* cboBankCode;

 private:
  TRefListModel<TProvince>* provinces_;
  TRefListModel<TCity>* cities_;
  TRefListModel<TBankType>* bankTypes_;
  TRefListModel<TBankCode>* branches_;
  QGridLayout* grid_;
  QList<QWidget*> labels_;
};

}  // namespace vz

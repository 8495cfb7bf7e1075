/*
 * Builds the four linked drop-downs that pick a payee branch and keeps their lists in step with
 * the application context's reference data. Each box shows a TRefListModel owned by the widget. A
 * user change of province reaches FillCities, and a change of city or bank type reaches
 * ListBankCodes. When code fills or selects, it blocks the box signals and calls those refills
 * itself in a fixed order. Init must run once the context lists are loaded; SelectBranch and Clear
 * then set the whole chain from a branch code or back to nothing.
 */
#include "transfer/ui/BranchCascade.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <vector>

#include "common/ui/ColumnFit.h"
#include "common/ui/Guard.h"
#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"
#include "refdata/BaseContext.h"
#include "transfer/ui/ListBoxes.h"

namespace vz {

namespace {

// Minimum width in pixels for both the province box and the city box.
constexpr int kCascadeWidth = 81;  // the province and city boxes at least

}  // namespace

TBranchCascade::TBranchCascade(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BranchCascade"));
  // The models are parented to this widget, which deletes them along with itself.
  provinces_ = new TRefListModel<TProvince>(this);
  cities_ = new TRefListModel<TCity>(this);
  bankTypes_ = new TRefListModel<TBankType>(this);
  branches_ = new TRefListModel<TBankCode>(this);

  auto list = [this](const char* name, QAbstractItemModel* model) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    PrepareList(box, model);
    return box;
  };
  cboProvince = list("cboProvince", provinces_);
  cboProvince->setMinimumWidth(kCascadeWidth);
  cboCity = list("cboCity", cities_);
  cboCity->setMinimumWidth(kCascadeWidth);
  cboBankType = list("cboBankType", bankTypes_);
  cboBankCode = list("cboBankCode", branches_);
  // A province change refills only the cities. The branch list keeps its entries until a city or
  // bank type is chosen again.
  connect(cboProvince, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FillCities(); }); });
  // City and bank type both feed the branch list, because ListBankCodes needs both of them.
  for (QComboBox* box : {cboCity, cboBankType}) {
    connect(box, &QComboBox::currentIndexChanged, this,
            [this] { Guard([this] { ListBankCodes(); }); });
  }

  auto label = [this](const char* caption) {
    auto* shown = new QLabel(Text(caption), this);
    return shown;
  };
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(6);
  grid_->setVerticalSpacing(8);
  grid_->setColumnStretch(1, 1);
  // Row 0 holds province and city side by side, and rows 1 and 2 hold bank type and branch. Column
  // 2 of row 2 is left for SetBranchButton.
  auto* cascade = new QHBoxLayout;
  cascade->setSpacing(6);
  cascade->addWidget(cboProvince);
  cascade->addWidget(label("地市"));
  cascade->addWidget(cboCity);
  cascade->addStretch(1);
  // Kept so LabelWidth can measure the three grid labels. The city label sits inside the row
  // layout and is not counted.
  labels_ = {label("省份"), label("收款银行"), label("收款方开户行")};
  grid_->addWidget(labels_[0], 0, 0);
  grid_->addLayout(cascade, 0, 1);
  grid_->addWidget(labels_[1], 1, 0);
  grid_->addWidget(cboBankType, 1, 1);
  grid_->addWidget(labels_[2], 2, 0);
  grid_->addWidget(cboBankCode, 2, 1);
}

void TBranchCascade::SetBranchButton(QWidget* button) {
  button->setParent(this);
  grid_->addWidget(button, 2, 2);
}

int TBranchCascade::LabelWidth() const {
  int width = 0;
  for (const QWidget* label : labels_) {
    width = std::max(width, label->sizeHint().width());
  }
  return width;
}

void TBranchCascade::SetLabelWidth(int width) {
  grid_->setColumnMinimumWidth(0, width);
}

void TBranchCascade::Init() {
  {
    // Blocking keeps the new entries and the cleared selection from running FillCities.
    const QSignalBlocker block(cboProvince);
    provinces_->SetEntries(Context->Provinces->Entries());
    cboProvince->setCurrentIndex(-1);
  }
  FitListWidth(cboProvince, provinces_->LongestText());
  TWidestText provinceText(cboProvince->fontMetrics());
  for (const TEntry<TProvince>& entry : Context->Provinces->Entries()) {
    provinceText.Add(entry.Text);
  }
  FitBoxToEntries(cboProvince, provinceText.Width(), kCascadeWidth);
  // The city box is sized from every city in the context, not one province's, so its width stays
  // put as the province changes.
  TWidestText cityText(cboCity->fontMetrics());
  for (const TEntry<TCity>& entry : Context->Cities->Entries()) {
    cityText.Add(entry.Text);
  }
  FitBoxToEntries(cboCity, cityText.Width(), kCascadeWidth);
  {
    const QSignalBlocker block(cboBankType);
    bankTypes_->SetEntries(Context->BankTypes->Entries());
    cboBankType->setCurrentIndex(-1);
  }
  FitListWidth(cboBankType, bankTypes_->LongestText());
}

void TBranchCascade::FillCities() {
  std::vector<TEntry<TCity>> cities;
  // With no province chosen, the city list is emptied.
  if (TProvince* province = SelectedProvince()) {
    Context->Cities->ListCities(cities, province->Code);
  }
  // Blocked so that clearing the city selection does not refill the branch list.
  const QSignalBlocker block(cboCity);
  cities_->SetEntries(cities);
  cboCity->setCurrentIndex(-1);
  FitListWidth(cboCity, cities_->LongestText());
}

void TBranchCascade::ListBankCodes() {
  std::vector<TEntry<TBankCode>> branches;
  TCity* city = SelectedCity();
  TBankType* bankType = SelectedBankType();
  // Branches are listed only when both a city and a bank type are chosen; otherwise the list is
  // emptied.
  if (city && bankType) {
    Context->BankCodes->ListBranches(branches, bankType->Code, city->Code);
  }
  const QSignalBlocker block(cboBankCode);
  branches_->SetEntries(branches);
  cboBankCode->setCurrentIndex(-1);
  FitListWidth(cboBankCode, branches_->LongestText());
}

TProvince* TBranchCascade::SelectedProvince() const {
  return provinces_->Record(cboProvince->currentIndex());
}

TCity* TBranchCascade::SelectedCity() const {
  return cities_->Record(cboCity->currentIndex());
}

TBankType* TBranchCascade::SelectedBankType() const {
  return bankTypes_->Record(cboBankType->currentIndex());
}

TBankCode* TBranchCascade::SelectedBranch() const {
  return branches_->Record(cboBankCode->currentIndex());
}

void TBranchCascade::SelectBranch(std::string_view code, bool tellMissing) {
  TBankCode* branch = Context->BankCodes->FindByCode(code);
  if (!branch) {
    // Never leave the previous payee's branch chosen for a code the list does not know.
    SetRow(cboBankType, -1);
    SetRow(cboProvince, -1);
    FillCities();
    ListBankCodes();
    // Only a non-empty code is reported as missing; an empty code just clears the chain.
    if (tellMissing && !code.empty()) {
      CurrentPrompts().Information(
          Text("网点列表中没有行号为“%1”的收款方开户行，请重新选择收款方开户行。")
              .arg(GbkToQString(code)));
    }
    return;
  }
  TCity* city = Context->Cities->FindByCode(branch->CityCode);
  TProvince* province = city ? Context->Provinces->FindByCode(city->ProvinceCode) : nullptr;
  TBankType* bankType = Context->BankTypes->FindByCode(branch->BankTypeCode);
  // Bank type and province are set before the lists that depend on them are refilled. The city's
  // row can only be found after FillCities has loaded that province's cities. ListBankCodes runs
  // last because it needs both the city and the bank type.
  SetRow(cboBankType, bankType ? bankTypes_->RowOf(bankType) : -1);
  SetRow(cboProvince, province ? provinces_->RowOf(province) : -1);
  FillCities();
  SetRow(cboCity, city ? cities_->RowOf(city) : -1);
  ListBankCodes();
  int row = branches_->RowOf(branch);
  if (row < 0) {
    // The branch is in the branch list but its city, province or bank type is not in theirs:
    // it is still the payee's branch, so it is offered on its own rather than lost.
    const QSignalBlocker block(cboBankCode);
    // Example: a branch whose city is unknown leaves no city chosen, so ListBankCodes gives an
    // empty list and RowOf returns -1. This one-entry list then puts the branch at row 0.
    branches_->SetEntries({{branch->Name, branch}});
    FitListWidth(cboBankCode, branches_->LongestText());
    row = 0;
  }
  SetRow(cboBankCode, row);
}

void TBranchCascade::Clear() {
  {
    // Each list is emptied and its selection cleared under a blocker, so no refill runs part-way
    // through clearing.
    const QSignalBlocker block(cboBankCode);
    branches_->Clear();
    cboBankCode->setCurrentIndex(-1);
  }
  SetRow(cboBankType, -1);
  {
    const QSignalBlocker block(cboCity);
    cities_->Clear();
    cboCity->setCurrentIndex(-1);
  }
  SetRow(cboProvince, -1);
}

}  // namespace vz

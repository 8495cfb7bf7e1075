#include "refdata/ui/FormBankSearch.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/UtilLib.h"
#include "common/ui/Guard.h"
#include "common/ui/ProgramFont.h"
#include "common/ui/QtText.h"
#include "common/ui/WindowPlacement.h"
#include "refdata/BaseContext.h"
#include "refdata/SearchKeywords.h"

namespace vz {

// The drop-down's entries as a model: a search that finds thousands of branches hands its result
// over in one reset, and only the rows the list shows are ever converted for display. Without
// results it holds one blank row that cannot be chosen, because a combo box does not open an
// empty list and the user is to see the empty result.
class TBankSearchResults : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  const std::vector<TEntry<TBankCode>>& Entries() const { return entries_; }

  void Replace(std::vector<TEntry<TBankCode>> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(entries_.size()));
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return IsEntry(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!IsEntry(index) || (role != Qt::DisplayRole && role != Qt::EditRole)) {
      return {};
    }
    return GbkToQString(entries_[static_cast<size_t>(index.row())].Text);
  }

 private:
  bool IsEntry(const QModelIndex& index) const {
    return index.isValid() && index.row() >= 0 &&
           static_cast<size_t>(index.row()) < entries_.size();
  }

 private:
  std::vector<TEntry<TBankCode>> entries_;
};

namespace {

// Drops the list below the combo box, as on Windows, instead of over it as a menu. A menu-like
// list is sized from every entry's text, which a search with many thousands of results makes
// slow; the plain list measures only the rows it shows.
class TListBelowStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) {
      return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

BankSearchHook& Hook() {
  static BankSearchHook hook;
  return hook;
}

// The four hint lines; lines 2 and 4 begin with two full-width blanks.
QString HintText() {
  return Text(
      "提示：\n"
      "\u3000\u3000"
      "1、\u201c账号网点名称\u201d一栏中填写收款人账户开户行名称（如：\n"
      "\u201c工商+Tervane\u201d）进行模糊搜索。\n"
      "\u3000\u3000"
      "2、多个关键字可用\u201c+\u201d分隔开来。");
}

}  // namespace

TfrmBankSearch::TfrmBankSearch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmBankSearch"));
  setWindowTitle(Text("网点查询"));
  setFont(ProgramFont());
  // Fixed size: no resizing, no maximize, no help button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(415, 252);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(0, 0, 415, 252);
  // Made after the group box, so they go after the drop-down that uses them.
  results_ = new TBankSearchResults(this);
  auto* listBelow = new TListBelowStyle();
  listBelow->setParent(this);

  lblName = new QLabel(Text("账号网点名称："), GroupBox1);
  lblName->move(8, 32);
  lblName->adjustSize();

  edtName = new QLineEdit(GroupBox1);
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setGeometry(96, 28, 225, 21);

  btnSearch = new QPushButton(Text("查询"), GroupBox1);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnSearch->setGeometry(328, 25, 65, 25);
  btnSearch->setDefault(true);

  lblResult = new QLabel(Text("查询结果："), GroupBox1);
  lblResult->move(32, 60);
  lblResult->adjustSize();

  cboBankCode = new QComboBox(GroupBox1);
  cboBankCode->setObjectName(QStringLiteral("cboBankCode"));
  cboBankCode->setGeometry(96, 56, 297, 21);
  cboBankCode->setEditable(false);
  cboBankCode->setStyle(listBelow);
  // Never measure every entry for a size: the width is fixed, and a common word can find
  // thousands of branches.
  cboBankCode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* view = new QListView(cboBankCode);
  view->setUniformItemSizes(true);
  view->setTextElideMode(Qt::ElideRight);
  cboBankCode->setView(view);
  cboBankCode->setModel(results_);
  cboBankCode->setCurrentIndex(-1);

  memHint = new QPlainTextEdit(GroupBox1);
  memHint->setObjectName(QStringLiteral("memHint"));
  memHint->setGeometry(32, 88, 361, 97);
  memHint->setPlainText(HintText());
  memHint->setReadOnly(true);
  memHint->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memHint->setFocusPolicy(Qt::StrongFocus);
  memHint->setTabChangesFocus(true);
  memHint->setLineWrapMode(QPlainTextEdit::NoWrap);
  QPalette hintPalette = memHint->palette();
  hintPalette.setColor(QPalette::Base, hintPalette.color(QPalette::ToolTipBase));
  hintPalette.setColor(QPalette::Text, hintPalette.color(QPalette::ToolTipText));
  memHint->setPalette(hintPalette);

  btnOK = new QPushButton(Text("确定"), GroupBox1);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(240, 208, 75, 25);

  btnCancel = new QPushButton(Text("取消"), GroupBox1);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(320, 208, 75, 25);

  lblName->setFocusPolicy(Qt::NoFocus);
  lblResult->setFocusPolicy(Qt::NoFocus);
  QWidget::setTabOrder(edtName, btnSearch);
  QWidget::setTabOrder(btnSearch, memHint);
  QWidget::setTabOrder(memHint, btnOK);
  QWidget::setTabOrder(btnOK, btnCancel);
  QWidget::setTabOrder(btnCancel, cboBankCode);
  edtName->setFocus();

  connect(btnSearch, &QPushButton::clicked, this, [this] { Guard([this] { btnSearchClick(); }); });
  connect(btnOK, &QPushButton::clicked, this, [this] { Guard([this] { btnOKClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBankSearch::~TfrmBankSearch() = default;

std::vector<std::string> TfrmBankSearch::Keywords(std::string_view text) {
  return SplitSearchKeywords(text);
}

const std::vector<TEntry<TBankCode>>& TfrmBankSearch::Results() const {
  return results_->Entries();
}

void TfrmBankSearch::btnSearchClick() {
  std::vector<TEntry<TBankCode>> found;
  std::string text;
  // A character GBK cannot hold occurs in no branch name (the names are GBK), so such a search
  // finds nothing; converting it to a stand-in like "?" could only give false matches.
  if (TryQStringToGbk(edtName->text(), text) && Context && Context->BankCodes) {
    Context->BankCodes->SearchByKeywords(Keywords(text), found);
  }
  results_->Replace(std::move(found));
  // Each search drops the selection: only an entry picked from these results counts.
  cboBankCode->setCurrentIndex(-1);
  cboBankCode->showPopup();
}

void TfrmBankSearch::btnOKClick() {
  const int index = cboBankCode->currentIndex();
  const auto& entries = results_->Entries();
  if (index >= 0 && static_cast<size_t>(index) < entries.size()) {
    SelectedBranch = entries[static_cast<size_t>(index)].Record;
  }
  accept();
}

bool ShowBankSearch(TBankCode*& branch) {
  // A copy: the hook may replace itself while it runs.
  if (const BankSearchHook hook = Hook()) {
    return hook(branch);
  }
  QPointer<TfrmBankSearch> dialog = new TfrmBankSearch(QApplication::activeWindow());
  CentreOnScreen(dialog);
  const int result = dialog->exec();
  bool ok = false;
  branch = nullptr;
  if (dialog) {
    ok = result == QDialog::Accepted;
    branch = dialog->SelectedBranch;
    delete dialog;
  }
  return ok;
}

BankSearchHook SetShowBankSearchHook(BankSearchHook hook) {
  BankSearchHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace vz

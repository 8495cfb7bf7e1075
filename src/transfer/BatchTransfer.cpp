/*
 * Holds the transfers of one batch, checks them, and converts them to and from the bar-separated
 * GBK file text. Reading runs LoadFile or LoadText, which pass each line to AddLine; AddLine
 * builds a record and appends it through AddRecord. Writing runs SaveFile through SaveText, which
 * checks every record with CheckWritable before RecordLine joins its fields. CheckBatch and
 * RecordFaults only read the records. The branch list given at construction is used only to fill
 * BankName while reading.
 */
#include "transfer/BatchTransfer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/BankAmount.h"
#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"
#include "refdata/BankCode.h"

namespace vz {
namespace {

// Fields per file line: amount, account, name, branch code, transfer code, remark.
constexpr size_t kFileFieldCount = 6;

// True when the text's last character is a lead byte without its trail byte: written before a
// separator, the two would read as one double-byte character and swallow the separator.
bool EndsInHalfCharacter(std::string_view text) {
  // Walks the text one character at a time, and last keeps the byte length of the final step. On
  // empty text the loop never runs, last stays 0, and the test below stops before text.back() is
  // reached.
  size_t pos = 0;
  size_t last = 0;
  while (pos < text.size()) {
    last = GbkCharLength(text, pos);
    pos += last;
  }
  // A final one-byte step that is a lead byte has lost its trail byte. For example, a name whose
  // last character was cut to its first byte ends in a step of 1 and gives true.
  return last == 1 && IsGbkLeadByte(static_cast<unsigned char>(text.back()));
}

// Why a text field cannot be written so that it reads back unchanged, or nullptr when it can.
const std::string* UnwritableReason(std::string_view text) {
  // GbkFind searches by character, so a trail byte equal to the separator inside a double-byte
  // character is not refused.
  if (GbkFind(text, FieldSeparator) != std::string_view::npos) {
    return &VZ_GBK("含有分隔符“|”");
  }
  // The reader ends a line at any CR or LF byte and the text at a zero byte, even inside what
  // looks like a double-byte character.
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    return &VZ_GBK("含有回车或换行符");
  }
  if (text.find('\0') != std::string_view::npos) {
    return &VZ_GBK("含有空字符");
  }
  if (EndsInHalfCharacter(text)) {
    return &VZ_GBK("以不完整的汉字结尾");
  }
  return nullptr;
}

[[noreturn]] void RaiseUnwritable(int recordNumber, const std::string& fieldLabel,
                                  const std::string& reason) {
  throw Error(VZ_GBK("无法保存：第") + std::to_string(recordNumber) + VZ_GBK("条记录的") +
              fieldLabel + reason);
}

// The amount is checked first and then the texts in file order, so the error names the first field
// that cannot be written. BankName is not checked because it is never written.
void CheckWritable(const TBTRecord& record, int recordNumber) {
  if (!std::isfinite(record.Amount)) {
    RaiseUnwritable(recordNumber, VZ_GBK("交易金额"), VZ_GBK("不是有效的数字"));
  }
  const std::pair<const std::string&, const std::string&> texts[] = {
      {record.PayeeAcNo, VZ_GBK("收款方账号")},
      {record.PayeeAcName, VZ_GBK("收款方名称")},
      {record.BankCode, VZ_GBK("收款方开户行代码")},
      {record.TransferCode, VZ_GBK("收款方开户行转账代码")},
      {record.Remark, VZ_GBK("付款用途")},
  };
  for (const auto& [text, label] : texts) {
    if (const std::string* reason = UnwritableReason(text)) {
      RaiseUnwritable(recordNumber, label, *reason);
    }
  }
}

// An amount of 1234.5 with texts A, B, C, D and E gives "1234.5|A|B|C|D|E|", with every field
// followed by the separator.
std::string RecordLine(const TBTRecord& record) {
  std::string line = FloatToStr15(record.Amount);
  for (const std::string* field : {&record.PayeeAcNo, &record.PayeeAcName, &record.BankCode,
                                   &record.TransferCode, &record.Remark}) {
    line += FieldSeparator;
    line += *field;
  }
  line += FieldSeparator;
  return line;
}

// The numbers (position plus one) of the records whose amount is no amount for the bank,
// separated by ","; empty when there is none.
std::string InvalidAmountRecords(const std::vector<std::unique_ptr<TBTRecord>>& records) {
  std::string numbers;
  // With the second and fifth records invalid, this gives "2,5"; a comma goes before every number
  // but the first.
  for (size_t i = 0; i < records.size(); ++i) {
    if (!IsBankAmountValue(records[i]->Amount)) {
      numbers += numbers.empty() ? "" : ",";
      numbers += std::to_string(i + 1);
    }
  }
  return numbers;
}

}  // namespace

TBT::TBT(const TBankCodeList* branches) : branches_(branches) {}
TBT::~TBT() = default;

int TBT::Count() const {
  return static_cast<int>(records_.size());
}

TBTRecord& TBT::Records(int index) {
  if (index < 0 || index >= Count()) {
    RaiseListIndex(index);
  }
  return *records_[static_cast<size_t>(index)];
}

const TBTRecord& TBT::Records(int index) const {
  return const_cast<TBT*>(this)->Records(index);
}

int TBT::IndexOf(const TBTRecord* record) const {
  // Compares addresses, not contents: an equal record that the batch does not own gives -1.
  auto found = std::find_if(records_.begin(), records_.end(),
                            [record](const auto& own) { return own.get() == record; });
  return found == records_.end() ? -1 : static_cast<int>(found - records_.begin());
}

TBTRecord* TBT::AddRecord(std::unique_ptr<TBTRecord> record) {
  records_.push_back(std::move(record));
  return records_.back().get();
}

TBTRecord* TBT::AddRecord(TBTRecord record) {
  // The copy gets its own heap block, so its address stays fixed while other records are added or
  // deleted.
  return AddRecord(std::make_unique<TBTRecord>(std::move(record)));
}

bool TBT::DeleteRecord(const TBTRecord* record) {
  int index = IndexOf(record);
  if (index < 0) {
    return false;
  }
  // Erasing the owning pointer destroys the record, and no pointer to it may be used afterwards.
  records_.erase(records_.begin() + index);
  return true;
}

void TBT::ClearRecords() {
  records_.clear();
}

bool TBT::FindDuplicate(std::string_view payeeAcNo, double amount) const {
  return std::any_of(records_.begin(), records_.end(), [&](const auto& record) {
    // Amounts are compared with ==, so 100 and 100.001 count as different.
    return record->PayeeAcNo == payeeAcNo && record->Amount == amount;
  });
}

TBatchCheck TBT::CheckBatch() const {
  TBatchCheck check;
  // Only the record count and invalid amounts set Pass to false. The large-amount part below adds
  // a notice but leaves Pass as it is.
  if (Count() > MaxTransferCount) {
    check.Message += "\r\n";
    check.Message += CommentMark;
    check.Message += MsgTooManyTransfers();
    check.Pass = false;
  }
  std::string invalid = InvalidAmountRecords(records_);
  if (!invalid.empty()) {
    check.Message += "\r\n";
    check.Message += CommentMark;
    check.Message += VZ_GBK("错误：第") + invalid + VZ_GBK("条记录的交易金额不是有效金额") +
                     VZ_GBK("（金额应大于0，最多两位小数）");
    check.Pass = false;
  }
  // Counts records at or above MaxTransferAmount. The count follows the separator, for example
  // "…|3" for three large records.
  auto large = std::count_if(records_.begin(), records_.end(), [](const auto& record) {
    return record->Amount >= MaxTransferAmount;
  });
  if (large > 0) {
    check.Message += "\r\n";
    check.Message += CommentMark;
    check.Message += MsgLargeTransfer();
    check.Message += FieldSeparator;
    check.Message += std::to_string(large);
  }
  return check;
}

std::vector<TCellFault> TBT::RecordFaults() const {
  std::vector<TCellFault> faults;
  for (size_t i = 0; i < records_.size(); ++i) {
    const TBTRecord& record = *records_[i];
    // Row is the 1-based record number. The column numbers match the editor grid, whose column 0
    // is the sequence number. TransferCode has no grid column and is not checked.
    const size_t row = i + 1;
    auto add = [&](size_t column, const std::string& message) {
      faults.push_back({row, column, FaultPositionText(row, column) + message});
    };
    if (!IsBankAmountValue(record.Amount)) {
      add(1, VZ_GBK("不是有效金额"));
    }
    const std::pair<size_t, const std::string*> texts[] = {{2, &record.PayeeAcNo},
                                                           {3, &record.PayeeAcName},
                                                           {4, &record.BankCode},
                                                           {5, &record.Remark}};
    for (const auto& [column, text] : texts) {
      if (TrimBlanks(*text).empty()) {
        add(column, VZ_GBK("不能为空"));
      }
    }
  }
  return faults;
}

void TBT::AddLine(std::string_view line) {
  // substr(0, 1) gives an empty view for an empty line, so only a line whose first byte is the
  // comment mark is skipped.
  if (line.substr(0, 1) == CommentMark) {
    return;
  }
  std::vector<std::string> fields;
  StrToStrings(line, FieldSeparator, fields, true);
  // Fields are taken in file order, so a bad amount is reported before missing later fields.
  if (fields.empty()) {
    RaiseListIndex(0);
  }
  // The amount is converted before the field count is tested, so the line "abc|" raises the
  // floating point error, not the index error.
  double amount = StrToFloat(fields[0]);
  if (fields.size() < kFileFieldCount) {
    // fields.size() is the 0-based position of the first missing field; a line of four fields
    // raises with index 4.
    RaiseListIndex(static_cast<long long>(fields.size()));
  }
  auto record = std::make_unique<TBTRecord>();
  record->Amount = amount;
  record->PayeeAcNo = std::move(fields[1]);
  record->PayeeAcName = std::move(fields[2]);
  record->BankCode = std::move(fields[3]);
  record->TransferCode = std::move(fields[4]);
  record->Remark = std::move(fields[5]);
  if (branches_ != nullptr) {
    record->BankName = branches_->GetBankName(record->BankCode);
  }
  AddRecord(std::move(record));
}

void TBT::LoadText(std::string_view text) {
  // Nothing is rolled back: records from lines before a failing one stay in the batch.
  ForEachLine(text, [this](std::string_view line) { AddLine(line); });
}

void TBT::LoadFile(const std::filesystem::path& path) {
  const std::string text = ReadTextFileBytes(path);
  size_t line = 0;
  try {
    ForEachLine(text, [&](std::string_view each) {
      // Raised before AddLine runs, so at a failure it holds the 1-based number of the failing
      // line.
      ++line;
      AddLine(each);
    });
  } catch (const Error& fault) {
    RaiseAtLine(fault, path, line);
  }
}

std::string TBT::SaveText() const {
  std::vector<std::string> lines;
  lines.reserve(records_.size());
  for (size_t i = 0; i < records_.size(); ++i) {
    // Each record is checked before its line is built. The first failure raises, so no partial
    // text ever reaches SaveFile.
    CheckWritable(*records_[i], static_cast<int>(i) + 1);
    lines.push_back(RecordLine(*records_[i]));
  }
  return JoinLines(lines);
}

void TBT::SaveFile(const std::filesystem::path& path) const {
  // The whole text is built and checked before the file is touched.
  WriteFileAtomic(path, SaveText());
}

}  // namespace vz

#pragma once

// The batch transfer document: the transfers of one batch, their checks and the batch transfer
// file (批量转账文件) that the user uploads to the bank.
//
// File: one line per record, six fields each followed by "|", every line ended by CR LF, GBK:
//   Amount|PayeeAcNo|PayeeAcName|BankCode|TransferCode|Remark|
// The amount is the shortest text that gives it to 15 significant digits (FloatToStr15); the
// other fields are written as held. BankName is not in the file: reading takes it from the
// branch list of the application context.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/CellFault.h"

namespace vz {

// One transfer. Texts are GBK, of any length, as typed or read.
class TBankCodeList;

struct TBTRecord {
  std::string PayeeAcNo;
  std::string PayeeAcName;
  std::string BankCode;
  std::string BankName;  // shown in the editor; not written to the file
  std::string TransferCode;
  double Amount = 0;
  std::string Remark;

  bool operator==(const TBTRecord&) const = default;
};

// Result of the batch limits check.
struct TBatchCheck {
  bool Pass = true;     // false when the batch holds too many records or an invalid amount
  std::string Message;  // GBK; empty when there is nothing to report
};

// The batch: records in the order they were added or read. The batch owns its records; a
// record's address stays the same while it is in the batch, so screens may hold pointers to it.
class TBT {
 public:
  // branches names the records read from a file (AddLine, LoadText, LoadFile) after their
  // branch code; without it, or for a code it lacks, a record read carries no bank name. The
  // list must outlive the batch.
  explicit TBT(const TBankCodeList* branches = nullptr);
  ~TBT();
  TBT(const TBT&) = delete;
  TBT& operator=(const TBT&) = delete;

  int Count() const;
  // The record at a 0-based position, to read or change in place. Raises "List index out of
  // bounds (%d)" for a position outside 0..Count()-1.
  TBTRecord& Records(int index);
  const TBTRecord& Records(int index) const;
  // Position of one of the batch's own records, or -1.
  int IndexOf(const TBTRecord* record) const;

  // Appends the record at the end; the batch takes it over. Returns the batch's record.
  TBTRecord* AddRecord(std::unique_ptr<TBTRecord> record);
  TBTRecord* AddRecord(TBTRecord record);
  // Removes one of the batch's own records and destroys it; the records after it move up one
  // place. Returns false (and does nothing) for a record that is not the batch's.
  bool DeleteRecord(const TBTRecord* record);
  void ClearRecords();

  // True when a record has exactly this account number (bytes, letter case and blanks count)
  // and exactly this amount.
  bool FindDuplicate(std::string_view payeeAcNo, double amount) const;

  // The batch limits: more than MaxTransferCount records fail, and so do records whose amount is
  // no amount for the bank (IsBankAmountValue), named by their numbers; amounts of
  // MaxTransferAmount and more are counted in a notice. Each part of the message starts with
  // CR LF and "#".
  TBatchCheck CheckBatch() const;

  // Every fault of the records in order, record by record and column by column as the editor's
  // grid shows them (1 交易金额, 2 收款方账号, 3 收款方名称, 4 收款方开户行, 5 付款用途): an amount
  // that is no amount for the bank ("不是有效金额"), and an account, name, branch code or purpose
  // that is empty after trimming ("不能为空"). Row is the record number.
  std::vector<TCellFault> RecordFaults() const;

  // Reads one line of the file and appends its record; a comment line ("#" first) adds nothing.
  // Raises "List index out of bounds (%d)" for a line of fewer than six fields (the position of
  // the first missing one) and "'%s' is not a valid floating point value" for a bad amount.
  void AddLine(std::string_view line);
  // Reads the lines of a file's text in order (CR LF, LF or CR; stops at a zero byte) through
  // AddLine, appending to the records already held. At the first failing line the error is
  // raised; the records of the lines before it stay appended.
  void LoadText(std::string_view text);
  // LoadText of the file's bytes; raises "Cannot open file ..." (nothing added) when the file
  // cannot be read, and an error naming the file and the line for a zero byte (nothing added)
  // or a failing line (the error of AddLine, the file and the line after it).
  void LoadFile(const std::filesystem::path& path);

  // The batch as file text (an empty batch gives no bytes). Raises an error naming the record
  // number (position plus one) and the field when a field cannot be written so that it reads
  // back: a "|" (at a character boundary), CR, LF or zero byte in a text, a text ending in half
  // a double-byte character, or an amount that is no finite number.
  std::string SaveText() const;
  // Writes SaveText() through a temporary file and a rename: on any error the file keeps its
  // old content (or is not created). Raises "Cannot create file ..." when it cannot be written.
  void SaveFile(const std::filesystem::path& path) const;

 private:
  const TBankCodeList* branches_;
  std::vector<std::unique_ptr<TBTRecord>> records_;
};

}  // namespace vz

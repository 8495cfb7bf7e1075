/*
 * Keeps the remembered payees. held_ owns every record and only grows, while entries_ holds the
 * visible order and views each record's AccountNo. Loading and AddLine append to the list, and
 * AddOrUpdate moves a payee to the front and saves at once. Remove and ClearRecords change only
 * entries_, so pointers into held_ stay usable, and SaveFile writes entries_ in order.
 */
#include "refdata/PayeeAccount.h"

#include <algorithm>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"

namespace vz {

namespace {

std::unique_ptr<TPayeeAccount> MakePayee(const std::string_view* pieces) {
  auto payee = std::make_unique<TPayeeAccount>();
  payee->AccountNo.assign(pieces[0]);
  payee->AccountName.assign(pieces[1]);
  payee->BankCode.assign(pieces[2]);
  return payee;
}

}  // namespace

void TPayeeAccountList::LoadFile(const std::filesystem::path& path) {
  std::string bytes = ReadTextFileBytes(path);
  ForEachRecordLineOfFile<FieldCount>(bytes, path, [&](const std::string_view* pieces) {
    held_.push_back(MakePayee(pieces));
    // The entry's Text views the record inside held_; the unique_ptr keeps that record's address
    // fixed as held_ grows.
    entries_.push_back({held_.back()->AccountNo, held_.back().get()});
  });
}

void TPayeeAccountList::AddLine(std::string_view line) {
  if (IsCommentLine(line)) {
    return;
  }
  std::string_view pieces[FieldCount];
  size_t count = SplitFields(line, pieces, FieldCount);
  // A line with fewer than three fields raises with the count that was found.
  if (count < FieldCount) {
    RaiseListIndex(static_cast<long long>(count));
  }
  held_.push_back(MakePayee(pieces));
  entries_.push_back({held_.back()->AccountNo, held_.back().get()});
}

bool TPayeeAccountList::AddOrUpdate(std::unique_ptr<TPayeeAccount> payee,
                                    const std::filesystem::path& path) {
  if (!payee) {
    return false;
  }
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    // The comparison ignores ASCII letter case, so ab12 and AB12 count as one account.
    return GbkEqualsIgnoreCase(entry.Text, payee->AccountNo);
  });
  bool inserted = found == entries_.end();
  if (inserted) {
    held_.push_back(std::move(payee));
    TPayeeAccount* record = held_.back().get();
    entries_.insert(entries_.begin(), {record->AccountNo, record});
  } else {
    // AccountNo is left unchanged because entries' Text views it. For example, entries A, B, C
    // with C updated become C, A, B after the rotate.
    found->Record->AccountName = payee->AccountName;
    found->Record->BankCode = payee->BankCode;
    std::rotate(entries_.begin(), found, found + 1);
  }
  // Saved after the in-memory change. For an update, the payee object passed in is freed on
  // return.
  SaveFile(path);
  return inserted;
}

bool TPayeeAccountList::AddOrUpdate(TPayeeAccount payee, const std::filesystem::path& path) {
  return AddOrUpdate(std::make_unique<TPayeeAccount>(std::move(payee)), path);
}

bool TPayeeAccountList::Remove(const TPayeeAccount* payee) {
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& entry) { return entry.Record == payee; });
  if (found == entries_.end()) {
    return false;
  }
  // held_ still holds the record, so pointers to it stay valid.
  entries_.erase(found);
  return true;
}

void TPayeeAccountList::SaveFile(const std::filesystem::path& path) const {
  const char separator = FieldSeparator[0];
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const auto& entry : entries_) {
    const TPayeeAccount& payee = *entry.Record;
    std::string line;
    // The +3 covers the three separators, the last of which ends each line.
    line.reserve(payee.AccountNo.size() + payee.AccountName.size() + payee.BankCode.size() + 3);
    line.append(payee.AccountNo).push_back(separator);
    line.append(payee.AccountName).push_back(separator);
    line.append(payee.BankCode).push_back(separator);
    lines.push_back(std::move(line));
  }
  WriteLines(path.empty() ? GetAppDir() / PayeeAccountFileName : path, lines);
}

void TPayeeAccountList::ClearRecords() {
  entries_.clear();
}

}  // namespace vz

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/RefList.h"

namespace vz {

// One remembered payee of PayeeAcccount.ini: AccountNo|AccountName|BankCode|.
struct TPayeeAccount {
  std::string AccountNo;
  std::string AccountName;
  std::string BankCode;  // Code of the branch that keeps the account
};

// The payee list, most recently used first; entries (AccountNo, payee). Every record the list
// has once held stays valid until the list is destroyed, also after it was removed, so a
// drop-down may still point at it. An entry's Text views its record's AccountNo, which the list
// never changes.
class TPayeeAccountList : public TRefList<TPayeeAccount> {
 public:
  static constexpr size_t FieldCount = 3;

  // Reads the file and adds each line as AddLine does; raises "Cannot open file ..." or
  // "List index out of bounds (%d)".
  void LoadFile(const std::filesystem::path& path);
  // Skips a comment line; otherwise appends a payee made of pieces 0, 1 and 2 at the end.
  void AddLine(std::string_view line);

  // Puts the payee at the top and saves the list to path (empty: the program directory's
  // PayeeAcccount.ini). When the list holds no entry whose AccountNo equals the payee's with
  // ASCII letter case ignored, the payee is inserted first and the result is true. Otherwise
  // that entry takes the payee's AccountName and BankCode, moves first, the given record is
  // dropped and the result is false. A failed save raises "Cannot create file ..." after the
  // change was made in memory.
  bool AddOrUpdate(std::unique_ptr<TPayeeAccount> payee, const std::filesystem::path& path = {});
  bool AddOrUpdate(TPayeeAccount payee, const std::filesystem::path& path = {});

  // Removes the entry whose record is payee (identity, not account number); the record stays
  // valid. Returns false when no entry holds it. Does not save.
  bool Remove(const TPayeeAccount* payee);

  // Writes AccountNo|AccountName|BankCode| CR LF per entry in list order, through a temporary
  // file and a rename; empty path: the program directory's PayeeAcccount.ini. Raises
  // "Cannot create file ..." and leaves the old file when it cannot be written.
  void SaveFile(const std::filesystem::path& path = {}) const;

  // Empties the list; the records stay valid until the list is destroyed.
  void ClearRecords();

 private:
  std::vector<std::unique_ptr<TPayeeAccount>> held_;  // every record ever held
};

}  // namespace vz

#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/RefList.h"

namespace vz {

// One bank branch of BankCode.ini:
// BankTypeCode|CityCode|Code|TransferCode|Spare|Name. The texts view the list's storage.
struct TBankCode {
  std::string_view BankTypeCode;
  std::string_view CityCode;
  std::string_view Code;
  std::string_view TransferCode;
  std::string_view Spare;
  std::string_view Name;

  static constexpr size_t FieldCount = 6;
  static TBankCode FromPieces(const std::string_view* pieces) {
    return {pieces[0], pieces[1], pieces[2], pieces[3], pieces[4], pieces[5]};
  }
};

// The branch list; entries (Name, branch) in file order. All operations are scans in list order.
class TBankCodeList : public TCodeList<TBankCode> {
 public:
  // Appends (Name, branch), in list order, for each branch of the bank type and the city.
  void ListBranches(std::vector<TEntry<TBankCode>>& target, std::string_view bankTypeCode,
                    std::string_view cityCode) const;
  // Name of the first branch with this code; empty when no branch has it.
  std::string GetBankName(std::string_view code) const;
  // Appends (Name, branch), in list order, for each branch whose Name contains every keyword
  // (AND; byte-exact, case counts, matched only where a character starts). An empty keyword
  // list appends nothing; an empty keyword matches no name.
  void SearchByKeywords(const std::vector<std::string>& keywords,
                        std::vector<TEntry<TBankCode>>& target) const;
};

// A branch found by SearchBranchFile: its code and name, copied out of the file.
struct TFoundBranch {
  std::string Code;
  std::string Name;
};

// The branches that TBankCodeList::LoadFile followed by SearchByKeywords finds in the branch file
// at path, in file order, without building the list: the file is read through a small window,
// and only the lines that hold the rarest keyword are cut into fields and tested. Every line is
// still checked, so a file the list would not load raises the same error.
std::vector<TFoundBranch> SearchBranchFile(const std::filesystem::path& path,
                                           const std::vector<std::string>& keywords);

}  // namespace vz

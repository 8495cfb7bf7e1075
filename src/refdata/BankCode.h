#pragma once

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

}  // namespace vz

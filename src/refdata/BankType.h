#pragma once

#include <string_view>

#include "refdata/RefList.h"

namespace vz {

// One bank type of BankType.ini: Code|Name. The texts view the list's storage.
struct TBankType {
  std::string_view Code;
  std::string_view Name;

  static constexpr size_t FieldCount = 2;
  static TBankType FromPieces(const std::string_view* pieces) { return {pieces[0], pieces[1]}; }
};

// The bank type list; entries (Name, bank type) in file order.
class TBankTypeList : public TCodeList<TBankType> {};

}  // namespace vz

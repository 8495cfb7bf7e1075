#pragma once

#include <string_view>

#include "refdata/RefList.h"

namespace vz {

// One province of ProvinceCode.ini: Code|Name. The texts view the list's storage.
struct TProvince {
  std::string_view Code;
  std::string_view Name;

  static constexpr size_t FieldCount = 2;
  static TProvince FromPieces(const std::string_view* pieces) { return {pieces[0], pieces[1]}; }
};

// The province list; entries (Name, province) in file order.
class TProvinceList : public TCodeList<TProvince> {};

}  // namespace vz

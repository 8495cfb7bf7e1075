#pragma once

#include <string_view>
#include <vector>

#include "refdata/RefList.h"

namespace vz {

// One city of CityCode.ini: Code|ProvinceCode|Name. The texts view the list's storage.
struct TCity {
  std::string_view Code;
  std::string_view ProvinceCode;
  std::string_view Name;

  static constexpr size_t FieldCount = 3;
  static TCity FromPieces(const std::string_view* pieces) {
    return {pieces[0], pieces[1], pieces[2]};
  }
};

// The city list; entries (Name, city) in file order.
class TCityList : public TCodeList<TCity> {
 public:
  // Appends (Name, city), in list order, for each city whose ProvinceCode equals provinceCode
  // byte for byte. The target is not cleared first.
  void ListCities(std::vector<TEntry<TCity>>& target, std::string_view provinceCode) const;
};

}  // namespace vz

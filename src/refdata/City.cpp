/*
 * Selects a province's cities by scanning every entry of the loaded city list in order.
 */
#include "refdata/City.h"

namespace vz {

void TCityList::ListCities(std::vector<TEntry<TCity>>& target,
                           std::string_view provinceCode) const {
  for (const auto& entry : entries_) {
    if (entry.Record->ProvinceCode == provinceCode) {
      target.push_back(entry);
    }
  }
}

}  // namespace vz

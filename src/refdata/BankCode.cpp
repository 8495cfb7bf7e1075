#include "refdata/BankCode.h"

#include "common/Gbk.h"

namespace vz {

void TBankCodeList::ListBranches(std::vector<TEntry<TBankCode>>& target,
                                 std::string_view bankTypeCode, std::string_view cityCode) const {
  for (const auto& entry : entries_) {
    if (entry.Record->CityCode == cityCode && entry.Record->BankTypeCode == bankTypeCode) {
      target.push_back(entry);
    }
  }
}

std::string TBankCodeList::GetBankName(std::string_view code) const {
  const TBankCode* branch = FindByCode(code);
  return branch ? std::string(branch->Name) : std::string();
}

void TBankCodeList::SearchByKeywords(const std::vector<std::string>& keywords,
                                     std::vector<TEntry<TBankCode>>& target) const {
  if (keywords.empty()) {
    return;
  }
  for (const auto& keyword : keywords) {
    if (keyword.empty()) {
      return;  // an empty keyword occurs in no name
    }
  }
  for (const auto& entry : entries_) {
    bool all = true;
    for (const auto& keyword : keywords) {
      if (GbkFind(entry.Record->Name, keyword) == std::string_view::npos) {
        all = false;
        break;
      }
    }
    if (all) {
      target.push_back(entry);
    }
  }
}

}  // namespace vz

#include "refdata/BankCode.h"

#include <algorithm>
#include <cstdint>

#include "common/Gbk.h"
#include "refdata/ByteSearch.h"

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
  const auto matches = [&](std::string_view name) {
    for (const auto& keyword : keywords) {
      if (GbkFind(name, keyword) == std::string_view::npos) {
        return false;
      }
    }
    return true;
  };
  // Within a loaded file the names lie in list order in the file's text: a fast byte search
  // over the text for one keyword finds the candidate names, which are then tested exactly.
  // The keyword searched for is the one met least often at the start of the text.
  const auto searchSpan = [&](const TLoadedSpan& span) {
    const std::string_view text = span.Text;
    const std::string* rarest = &keywords.front();
    size_t fewest = SIZE_MAX;
    const std::string_view sample = text.substr(0, 65536);
    for (const auto& keyword : keywords) {
      size_t hits = 0;
      for (size_t at = FindBytes(sample, keyword); at != std::string_view::npos;
           at = FindBytes(sample, keyword, at + 1)) {
        ++hits;
      }
      if (hits < fewest || (hits == fewest && keyword.size() > rarest->size())) {
        fewest = hits;
        rarest = &keyword;
      }
    }
    const auto nameEnd = [&](const Entry& entry) {
      return static_cast<size_t>(entry.Text.data() - text.data()) + entry.Text.size();
    };
    const auto begin = entries_.begin();
    auto next = begin + static_cast<ptrdiff_t>(span.First);
    const auto last = begin + static_cast<ptrdiff_t>(span.Last);
    size_t from = 0;
    while (next != last) {
      const size_t hit = FindBytes(text, *rarest, from);
      if (hit == std::string_view::npos) {
        return;
      }
      // The first name that ends after the hit: name ends grow with the list order.
      const size_t hitEnd = hit + rarest->size();
      next = std::partition_point(next, last,
                                  [&](const Entry& entry) { return nameEnd(entry) < hitEnd; });
      if (next == last) {
        return;
      }
      const size_t nameStart = static_cast<size_t>(next->Text.data() - text.data());
      if (hit >= nameStart && matches(next->Text)) {
        target.push_back(*next);
      }
      // A hit outside the names (in codes, or across a name's end) skips to the next name.
      from = hit >= nameStart ? nameEnd(*next) : nameStart;
      if (hit >= nameStart) {
        ++next;
      }
    }
  };
  size_t i = 0;
  for (const auto& span : spans_) {
    for (; i < span.First; ++i) {
      if (matches(entries_[i].Text)) {
        target.push_back(entries_[i]);
      }
    }
    searchSpan(span);
    i = span.Last;
  }
  for (; i < entries_.size(); ++i) {
    if (matches(entries_[i].Text)) {
      target.push_back(entries_[i]);
    }
  }
}

}  // namespace vz

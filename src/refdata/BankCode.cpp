#include "refdata/BankCode.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/Gbk.h"
#include "refdata/ByteSearch.h"
#include "refdata/RecordFile.h"
#include "refdata/SearchKeywords.h"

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
  // The names lie one after another, in list order, in a few long texts (the spans): a fast
  // byte search over such a text finds the candidate names, which are then tested exactly.
  // The keyword searched for is the one met least often in a sample of the names.
  const auto spanText = [&](size_t first, size_t last) {
    const char* begin = entries_[first].Text.data();
    const std::string_view end = entries_[last - 1].Text;
    return std::string_view(begin, static_cast<size_t>(end.data() + end.size() - begin));
  };
  const auto spanEnd = [&](size_t s) {
    return s + 1 < spanStarts_.size() ? spanStarts_[s + 1] : entries_.size();
  };
  const std::string* rarest = &keywords.front();
  if (!spanStarts_.empty()) {
    rarest = &RarestKeyword(spanText(spanStarts_[0], spanEnd(0)).substr(0, 65536), keywords);
  }
  for (size_t s = 0; s < spanStarts_.size(); ++s) {
    const size_t first = spanStarts_[s];
    const size_t end = spanEnd(s);
    const std::string_view text = spanText(first, end);
    const auto nameEnd = [&](const Entry& entry) {
      return static_cast<size_t>(entry.Text.data() - text.data()) + entry.Text.size();
    };
    auto next = entries_.begin() + static_cast<ptrdiff_t>(first);
    const auto last = entries_.begin() + static_cast<ptrdiff_t>(end);
    size_t from = 0;
    while (next != last) {
      const size_t hit = FindBytes(text, *rarest, from);
      if (hit == std::string_view::npos) {
        break;
      }
      // The name the hit ends in, or the first after it (name ends grow with the list order).
      const size_t hitEnd = hit + rarest->size();
      next = std::partition_point(next, last,
                                  [&](const Entry& entry) { return nameEnd(entry) < hitEnd; });
      if (next == last) {
        break;
      }
      const size_t nameStart = static_cast<size_t>(next->Text.data() - text.data());
      if (hit < nameStart) {
        from = nameStart;  // the hit runs across the end of a name
        continue;
      }
      if (NameHoldsKeywords(next->Text, keywords)) {
        target.push_back(*next);
      }
      from = nameEnd(*next);
      ++next;
    }
  }
}

std::vector<TFoundBranch> SearchBranchFile(const std::filesystem::path& path,
                                           const std::vector<std::string>& keywords) {
  bool none = keywords.empty();
  for (const auto& keyword : keywords) {
    none = none || keyword.empty();  // an empty keyword occurs in no name
  }
  std::vector<TFoundBranch> found;
  const std::string* rarest = nullptr;
  // Where the rarest keyword occurs in the window, in order; a line is tested exactly only when
  // one of them starts in its name. The lines come in window order, so one index walks along.
  std::vector<size_t> hits;
  size_t nextHit = 0;
  const char* window = nullptr;
  ForEachRecordLineOfFile<TBankCode::FieldCount>(
      path,
      [&](std::string_view text, size_t) {
        if (none) {
          return;
        }
        if (rarest == nullptr) {
          rarest = &RarestKeyword(text.substr(0, 65536), keywords);
        }
        window = text.data();
        hits.clear();
        nextHit = 0;
        for (size_t at = FindBytes(text, *rarest); at != std::string_view::npos;
             at = FindBytes(text, *rarest, at + 1)) {
          hits.push_back(at);
        }
      },
      [&](const std::string_view* pieces) {
        if (nextHit == hits.size()) {
          return;  // no candidate left in this window (and always so without keywords)
        }
        const std::string_view name = pieces[TBankCode::FieldCount - 1];
        const size_t start = static_cast<size_t>(name.data() - window);
        const size_t end = start + name.size();
        while (nextHit < hits.size() && hits[nextHit] < start) {
          ++nextHit;
        }
        // The first hit from the name's start on is the one that could end inside it.
        if (nextHit == hits.size() || hits[nextHit] + rarest->size() > end) {
          return;
        }
        if (NameHoldsKeywords(name, keywords)) {
          found.push_back({std::string(pieces[2]), std::string(name)});
        }
      });
  return found;
}

}  // namespace vz

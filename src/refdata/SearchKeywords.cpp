/*
 * Turns a search text into keywords and tests names against them. A name matches only when GbkFind
 * finds every keyword in it, so an empty keyword list matches any name.
 */
#include "refdata/SearchKeywords.h"

#include <cstdint>

#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/UtilLib.h"
#include "refdata/ByteSearch.h"

namespace vz {

std::vector<std::string> SplitSearchKeywords(std::string_view text) {
  std::vector<std::string> keywords;
  // Passing false drops empty pieces, so doubled separators make no empty keyword.
  StrToStrings(TrimBlanks(text), KeywordSeparator, keywords, false);
  return keywords;
}

bool NameHoldsKeywords(std::string_view name, const std::vector<std::string>& keywords) {
  for (const auto& keyword : keywords) {
    if (GbkFind(name, keyword) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

const std::string& RarestKeyword(std::string_view sample,
                                 const std::vector<std::string>& keywords) {
  const std::string* rarest = &keywords.front();
  if (keywords.size() == 1) {
    return *rarest;
  }
  size_t fewest = SIZE_MAX;
  for (const auto& keyword : keywords) {
    size_t hits = 0;
    for (size_t at = FindBytes(sample, keyword); at != std::string_view::npos;
         at = FindBytes(sample, keyword, at + 1)) {
      ++hits;
    }
    // A tie goes to the longer keyword: with 3 hits each and sizes of 2 and 4 bytes, the 4-byte
    // one is taken.
    if (hits < fewest || (hits == fewest && keyword.size() > rarest->size())) {
      fewest = hits;
      rarest = &keyword;
    }
  }
  return *rarest;
}

}  // namespace vz

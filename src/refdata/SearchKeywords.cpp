#include "refdata/SearchKeywords.h"

#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/UtilLib.h"

namespace vz {

std::vector<std::string> SplitSearchKeywords(std::string_view text) {
  std::vector<std::string> keywords;
  StrToStrings(TrimBlanks(text), KeywordSeparator, keywords, false);
  return keywords;
}

}  // namespace vz

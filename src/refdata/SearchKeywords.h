#pragma once

// The keywords of a branch search text, as the bank branch search dialog takes them: the text
// trimmed of blanks and control characters at both ends, then cut at every KeywordSeparator
// ("+") with empty pieces dropped. The command-line companion's branch search uses the same.

#include <string>
#include <string_view>
#include <vector>

namespace vz {

// GBK in, GBK out; "  工商+北京 " gives 工商 and 北京, "+" gives none.
std::vector<std::string> SplitSearchKeywords(std::string_view text);

}  // namespace vz

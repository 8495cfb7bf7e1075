#pragma once

// The keywords of a branch search text, as the bank branch search dialog takes them: the text
// trimmed of blanks and control characters at both ends, then cut at every KeywordSeparator
// ("+") with empty pieces dropped. The command-line companion's branch search uses the same.
// Also the matching of a name against them, shared by the list's search and the file's.

#include <string>
#include <string_view>
#include <vector>

namespace vz {

// GBK in, GBK out; "  工商+北京 " gives 工商 and 北京, "+" gives none.
std::vector<std::string> SplitSearchKeywords(std::string_view text);

// True when name holds every keyword where a character starts (byte-exact, case counts).
bool NameHoldsKeywords(std::string_view name, const std::vector<std::string>& keywords);

// The keyword met least often in sample (the longest of those met equally often): the one a
// byte search for candidate names should look for. keywords must not be empty.
const std::string& RarestKeyword(std::string_view sample, const std::vector<std::string>& keywords);

}  // namespace vz

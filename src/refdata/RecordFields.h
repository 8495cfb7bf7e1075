#pragma once

// The line format shared by the reference data files, one line at a time.

#include <cstddef>
#include <string_view>

namespace vz {

// True for a comment line: its first character is CommentMark.
bool IsCommentLine(std::string_view line);

// Cuts a record line at every FieldSeparator that starts a character, like StrToStrings with
// keepEmpty. Stores at most capacity pieces (views into line) and returns how many it stored;
// pieces beyond capacity are not looked for.
size_t SplitFields(std::string_view line, std::string_view* pieces, size_t capacity);

}  // namespace vz

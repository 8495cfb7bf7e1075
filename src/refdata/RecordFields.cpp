/*
 * Applies the line format to one line: the comment test looks at the first byte only, and the
 * cutter steps over a lead byte together with its next byte, so that byte never cuts.
 */
#include "refdata/RecordFields.h"

#include "common/ConstValues.h"
#include "common/Gbk.h"

namespace vz {

bool IsCommentLine(std::string_view line) {
  return !line.empty() && line[0] == CommentMark[0];
}

size_t SplitFields(std::string_view line, std::string_view* pieces, size_t capacity) {
  const char separator = FieldSeparator[0];
  const size_t n = line.size();
  size_t count = 0;
  size_t start = 0;
  size_t i = 0;
  while (i < n && count < capacity) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == static_cast<unsigned char>(separator)) {
      pieces[count++] = line.substr(start, i - start);
      start = ++i;
    } else if (IsGbkLeadByte(c) && i + 1 < n) {
      i += 2;  // the trail byte may be 0x7C but never separates
    } else {
      ++i;
    }
  }
  // Only a non-empty remainder becomes a piece, so a line ending in a separator gets no empty last
  // piece.
  if (count < capacity && start < n) {
    pieces[count++] = line.substr(start);
  }
  return count;
}

}  // namespace vz

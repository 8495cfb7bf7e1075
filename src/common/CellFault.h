#pragma once

// One fault of a check that goes through every cell: where it is and what it says.

#include <cstddef>
#include <string>

namespace vz {

struct TCellFault {
  size_t Row = 0;       // data row (record number), from 1
  size_t Column = 0;    // data column, from 1
  std::string Message;  // "第3行,2列,不能为空" and the like (GBK)
};

// "第" + row + "行," + column + "列," (GBK): the start of every cell fault's message.
std::string FaultPositionText(size_t row, size_t column);

}  // namespace vz

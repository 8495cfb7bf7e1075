/*
 * Builds the GBK row-and-column prefix that every cell fault message starts with.
 */
#include "common/CellFault.h"

#include "common/Gbk.h"

namespace vz {

std::string FaultPositionText(size_t row, size_t column) {
  return VZ_GBK("第") + std::to_string(row) + VZ_GBK("行,") + std::to_string(column) +
         VZ_GBK("列,");
}

}  // namespace vz

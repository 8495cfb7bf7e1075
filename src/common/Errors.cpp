/*
 * Turns errno values and failures into vz::Error exceptions whose messages name the file or value
 * involved.
 */
#include "common/Errors.h"

#include <cstring>

#include "common/Gbk.h"
#include "platform/Files.h"

namespace vz {

std::string SystemReason(int errnoValue) {
  // platform::NotRegularFile is handled before strerror and given its own text.
  if (errnoValue == platform::NotRegularFile) {
    return "Not a regular file";
  }
  return std::strerror(errnoValue);
}

void RaiseCannotOpen(const std::filesystem::path& path, int errnoValue) {
  throw Error("Cannot open file \"" + PathToGbk(path) + "\". " + SystemReason(errnoValue));
}

void RaiseCannotCreate(const std::filesystem::path& path, int errnoValue) {
  throw Error("Cannot create file \"" + PathToGbk(path) + "\". " + SystemReason(errnoValue));
}

void RaiseListIndex(long long index) {
  throw Error("List index out of bounds (" + std::to_string(index) + ")");
}

void RaiseInvalidFloat(std::string_view text) {
  throw Error("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace vz

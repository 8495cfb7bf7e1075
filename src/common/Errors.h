#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vz {

// A failure the program reports to the user. what() is the message text in GBK, exactly as
// the error box shows it.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& gbkMessage) : std::runtime_error(gbkMessage) {}
};

// The system's own text for an errno value.
std::string SystemReason(int errnoValue);

// "Cannot open file "%s". %s"
[[noreturn]] void RaiseCannotOpen(const std::filesystem::path& path, int errnoValue);
// "Cannot create file "%s". %s"
[[noreturn]] void RaiseCannotCreate(const std::filesystem::path& path, int errnoValue);
// "List index out of bounds (%d)"
[[noreturn]] void RaiseListIndex(long long index);
// "'%s' is not a valid floating point value" (text is GBK)
[[noreturn]] void RaiseInvalidFloat(std::string_view text);

}  // namespace vz

#pragma once

#include <string>
#include <string_view>

namespace vz {

// Base64 with the standard alphabet and "=" padding.
std::string Base64Encode(std::string_view bytes);

}  // namespace vz

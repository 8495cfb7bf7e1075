#pragma once

// Names taken from update addresses.

#include <string>
#include <string_view>

namespace vz {

// The file name of an address: everything up to and including the last "/" is removed, then
// everything up to and including the last "\". A query part stays part of the name.
std::string FileNameFromURL(std::string_view url);

}  // namespace vz

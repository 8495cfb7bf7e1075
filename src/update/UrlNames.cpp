/*
 * Cuts an address after its last "/" and then after its last "\", leaving the file name.
 */
#include "update/UrlNames.h"

namespace vz {

std::string FileNameFromURL(std::string_view url) {
  for (char separator : {'/', '\\'}) {
    const auto last = url.rfind(separator);
    if (last != std::string_view::npos)
      url.remove_prefix(last + 1);
  }
  return std::string(url);
}

}  // namespace vz

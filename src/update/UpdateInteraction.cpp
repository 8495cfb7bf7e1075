/*
 * Implements the desktop URL opener by passing the address to the platform layer.
 */
#include "update/UpdateInteraction.h"

#include "platform/Platform.h"

namespace vz {

bool TDesktopUrlOpener::OpenUrl(const std::string& address) {
  return platform::OpenWithDesktop(address);
}

}  // namespace vz

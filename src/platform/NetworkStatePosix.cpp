#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/NetworkState.h"

namespace vz::platform {
namespace {

// Names of the interfaces that are up, running, not the loopback and hold an IPv4 address or an
// IPv6 address beyond the link.
std::set<std::string> UsableInterfaces() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0)
    return names;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
        !(a->ifa_flags & IFF_RUNNING))
      continue;
    if (a->ifa_addr->sa_family == AF_INET) {
      names.insert(a->ifa_name);
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      const auto* six = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      if (!IN6_IS_ADDR_LINKLOCAL(&six->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&six->sin6_addr))
        names.insert(a->ifa_name);
    }
  }
  ::freeifaddrs(list);
  return names;
}

// The interfaces named by the routing tables; nullopt-like false in `readable` when neither
// table can be read.
std::set<std::string> RoutedInterfaces(bool& readable) {
  std::set<std::string> names;
  readable = false;
  if (std::ifstream v4("/proc/net/route"); v4) {
    readable = true;
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
      std::istringstream fields(line);
      std::string name;
      if (fields >> name)
        names.insert(name);
    }
  }
  if (std::ifstream v6("/proc/net/ipv6_route"); v6) {
    readable = true;
    std::string line;
    while (std::getline(v6, line)) {
      std::istringstream fields(line);
      std::string field, name;
      while (fields >> field)
        name = field;  // the interface is the last field
      if (!name.empty())
        names.insert(name);
    }
  }
  return names;
}

}  // namespace

bool NetworkAvailable() {
  const std::set<std::string> usable = UsableInterfaces();
  if (usable.empty())
    return false;
  bool readable = false;
  const std::set<std::string> routed = RoutedInterfaces(readable);
  if (!readable)
    return true;
  for (const std::string& name : usable)
    if (routed.count(name))
      return true;
  return false;
}

}  // namespace vz::platform

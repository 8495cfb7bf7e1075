#pragma once

// Whether the computer has a working network connection.

namespace vz::platform {

// True when an interface other than the loopback is up and running with an address, and a
// route leads out through it (a default route or any route of such an interface). Where the
// routing table cannot be read, an interface that is up with an address counts.
bool NetworkAvailable();

}  // namespace vz::platform

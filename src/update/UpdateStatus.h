#pragma once

// Numbered status messages of the update subsystem. Each part of an update reports what it does
// as a status number and the one parameter that the number's text has a place for; the engine
// turns them into its status event and log lines.

#include <functional>
#include <string>

namespace vz {

// Receives one status message: its number and the parameter of its text ("" when it has none).
using StatusSink = std::function<void(int number, const std::string& param)>;

}  // namespace vz

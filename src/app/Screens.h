#pragma once

// Where the main window finds the constructors of its three work screens, by screen name
// (FrameBatchPayName, FrameBatchTransferName, FrameDictConfigName). Each screen plugs its class
// in Screens.cpp; tests may put stand-in screens in their place.

#include <functional>
#include <string_view>

namespace vz {

class TfrmMain;
class WorkFrame;

// Creates the screen with the main window as owner.
using FrameFactory = std::function<WorkFrame*(TfrmMain* owner)>;

// The factory for a screen name; empty for an unknown name or a screen not built in.
FrameFactory FrameFactoryFor(std::string_view name);
// Replaces the factory of a screen name; returns the previous one.
FrameFactory SetFrameFactory(std::string_view name, FrameFactory factory);

}  // namespace vz

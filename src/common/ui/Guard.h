#pragma once

// Runs a command so that no exception crosses the Qt event loop: an error ends the command and
// its text is shown in the application's error box; the event loop goes on.

#include <exception>
#include <utility>

#include "common/Errors.h"

namespace vz {

// Shows the text of a caught error (GBK for vz::Error and std::exception) in the error box.
void ShowErrorText(const std::exception& error) noexcept;
void ShowUnknownError() noexcept;

// Runs command(); returns true when it ended without an error, false when an error was shown.
template <typename F>
bool Guard(F&& command) noexcept {
  try {
    std::forward<F>(command)();
    return true;
  } catch (const std::exception& error) {
    ShowErrorText(error);
  } catch (...) {
    ShowUnknownError();
  }
  return false;
}

}  // namespace vz

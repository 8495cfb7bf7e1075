#include "app/Guard.h"

#include "app/Prompts.h"
#include "app/QtText.h"

namespace vz {

void ShowErrorText(const std::exception& error) noexcept {
  try {
    CurrentPrompts().Error(GbkToQString(error.what()));
  } catch (...) {
    // Nothing more can be reported when the error box itself fails.
  }
}

void ShowUnknownError() noexcept {
  try {
    CurrentPrompts().Error(QStringLiteral("Unknown error"));
  } catch (...) {
  }
}

}  // namespace vz

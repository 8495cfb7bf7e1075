#include "common/ui/Guard.h"

#include "common/ui/Prompts.h"
#include "common/ui/QtText.h"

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

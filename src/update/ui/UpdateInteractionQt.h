#pragma once

// The update engine's boxes, page dialog and browser window, with the program's own windows.

#include <string>

#include "update/UpdateInteraction.h"

namespace vz {

// The engine's information and Yes/No boxes, through the program's prompts (CurrentPrompts), so
// they look like every other box and tests answer them from their script.
class TQtUpdatePrompts : public TUpdatePrompts {
 public:
  void Information(const std::string& text) override;
  bool Question(const std::string& text) override;
};

// The page of "htmldlg" in a modal window that renders the HTML as it came: no scripts, no
// links followed, no picture or style sheet loaded from anywhere.
class TQtHtmlDialog : public THtmlDialog {
 public:
  void ShowHtml(const std::string& html, const std::string& address) override;
};

// The page of "showURL" in the desktop's default browser.
class TQtUrlOpener : public TUrlOpener {
 public:
  bool OpenUrl(const std::string& address) override;
};

}  // namespace vz

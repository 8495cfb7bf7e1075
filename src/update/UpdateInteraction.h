#pragma once

// What the update engine needs from the user interface, as small interfaces: the GUI implements
// them with its own windows, the command line with the console, tests with scripted doubles.
// The engine itself stays free of any toolkit. Texts are GBK.

#include <string>

namespace vz {

// Message boxes of the update ("msg", "query", the download and restart questions).
class TUpdatePrompts {
 public:
  virtual ~TUpdatePrompts() = default;
  // An information box with the text and an OK button; returns when it is closed.
  virtual void Information(const std::string& text) = 0;
  // A question with Yes and No; true only for Yes.
  virtual bool Question(const std::string& text) = 0;
};

// The modal page of "htmldlg".
class THtmlDialog {
 public:
  virtual ~THtmlDialog() = default;
  // Shows `html`, the bytes the engine downloaded from `address`, in a modal window that renders
  // plain HTML only: no scripts, nothing further loaded. Returns when it is closed.
  virtual void ShowHtml(const std::string& html, const std::string& address) = 0;
};

// The browser window of "showURL".
class TUrlOpener {
 public:
  virtual ~TUrlOpener() = default;
  // Opens an http or https address (the engine hands over no other) in the default browser;
  // false when no browser could be started.
  virtual bool OpenUrl(const std::string& address) = 0;
};

// The desktop's opener of the platform layer, for callers without a toolkit of their own.
class TDesktopUrlOpener : public TUrlOpener {
 public:
  bool OpenUrl(const std::string& address) override;
};

}  // namespace vz

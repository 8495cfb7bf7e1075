#pragma once

// What a work screen asks of the window that hosts it. The main window implements it; screens
// see only this, so they never depend on the window that composes them.

class QWidget;

namespace vz {

class WorkFrameHost {
 public:
  // The panel on which the host places its screens.
  virtual QWidget* FramePanel() const = 0;
  // Opens the program's help. Raises vz::Error when it cannot.
  virtual void ShowHelp() = 0;
  // Brings the payee maintenance screen to the front; returns that screen, or nullptr when it
  // could not be opened. Raises vz::Error as opening it does.
  virtual QWidget* ShowPayeeScreen() = 0;

 protected:
  ~WorkFrameHost() = default;
};

}  // namespace vz

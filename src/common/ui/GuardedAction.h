#pragma once

// The one way a command is wired to its action: the handler runs under the guard, so an error
// ends the command and shows in the error box.

#include <QAction>

#include "common/ui/Guard.h"

namespace vz {

// Runs (receiver->*handler)() under the guard whenever action is triggered, while receiver lives.
template <typename T>
void ConnectGuarded(QAction* action, T* receiver, void (T::*handler)()) {
  QObject::connect(action, &QAction::triggered, receiver,
                   [receiver, handler] { Guard([&] { (receiver->*handler)(); }); });
}

}  // namespace vz

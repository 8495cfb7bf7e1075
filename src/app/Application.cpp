/*
 * Wraps each event delivery in Guard, so an error escaping a handler is caught instead of leaving
 * notify.
 */
#include "app/Application.h"

#include "common/ui/Guard.h"

namespace vz {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // Stays false when the delivery throws.
  bool handled = false;
  Guard([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace vz

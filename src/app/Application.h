#pragma once

// The application object. Commands run under the guard; as a last line of defence, an error
// that escapes any event handler is caught here, shown in the error box, and the event loop
// goes on.

#include <QApplication>

namespace vz {

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vz

#pragma once

// Every message box, question and file dialog of the program goes through this interface, so
// tests can install a scripted one that records what was shown and answers as told.

#include <QString>
#include <QStringList>

namespace vz {

class Prompts {
 public:
  virtual ~Prompts() = default;

  // Plain message box without icon, one OK button, captioned with the application title.
  virtual void Information(const QString& text) = 0;
  // Question with Yes and No (No is the default); true for Yes.
  virtual bool Question(const QString& text) = 0;
  // The application's error box (error icon, OK), captioned with the application title.
  virtual void Error(const QString& text) = 0;

  // File dialogs. filter is the Windows form "description|pattern|description|pattern..."
  // (patterns separated by ';'); defaultName is the proposed file name or path (may be empty).
  // Return the chosen path, or an empty text when the user cancels. The save dialog neither asks
  // before overwriting nor adds an extension: callers decide that themselves.
  virtual QString OpenFile(const QString& title, const QString& filter,
                           const QString& defaultName = {}) = 0;
  virtual QString SaveFile(const QString& title, const QString& filter,
                           const QString& defaultName = {}) = 0;
};

// The real boxes and dialogs (Qt), parented to the active window.
class QtPrompts : public Prompts {
 public:
  void Information(const QString& text) override;
  bool Question(const QString& text) override;
  void Error(const QString& text) override;
  QString OpenFile(const QString& title, const QString& filter,
                   const QString& defaultName = {}) override;
  QString SaveFile(const QString& title, const QString& filter,
                   const QString& defaultName = {}) override;
};

// The prompts every screen uses: QtPrompts unless another instance was set.
Prompts& CurrentPrompts();
// Installs prompts (nullptr restores the Qt ones); returns the previous instance (nullptr when
// that was the Qt one). The caller keeps ownership.
Prompts* SetPrompts(Prompts* prompts);

// "Text files (*.txt)|*.txt|Any files (*.*)|*.*" -> Qt name filters
// ("Text files (*.txt)", "Any files (*)"). "*.*" becomes "*" so that, as on Windows, it
// matches names without a dot too. A description that already names its patterns in parentheses
// ("Excel files (*.xls;*.xlsx)") names them once, in Qt's form ("Excel files (*.xls *.xlsx)").
QStringList ToQtNameFilters(const QString& windowsFilter);

// The caption of every box: the application title.
QString PromptCaption();

}  // namespace vz

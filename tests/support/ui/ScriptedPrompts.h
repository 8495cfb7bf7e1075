#pragma once

// A test double of the prompts: records every box and dialog shown and gives the answers the
// test queued. It never opens a real window. Installed for its lifetime; the previous prompts
// come back when it goes. When it goes, it fails the running test if a question or file dialog
// came without a queued answer (an unexpected prompt) or a queued answer was never asked for
// (a prompt that did not come), so a script that no longer fits the screen cannot pass.

#include <QList>
#include <QQueue>
#include <QString>

#include "common/ui/Prompts.h"

namespace vz::test {

class ScriptedPrompts : public Prompts {
 public:
  enum class Kind { Information, Question, Error, OpenFile, SaveFile };

  struct Shown {
    Kind kind;
    QString text;         // message, or the dialog's title
    QString filter;       // file dialogs: the filter as given
    QString defaultName;  // file dialogs: the proposed name
  };

  ScriptedPrompts();
  ~ScriptedPrompts() override;

  // Answers, taken in order. An unanswered question gives No and an unanswered file dialog
  // gives "cancelled"; both are counted in Unanswered() and fail the test.
  void QueueAnswer(bool yes) { answers_.enqueue(yes); }
  void QueueFile(const QString& path) { files_.enqueue(path); }  // empty = cancel

  const QList<Shown>& Log() const { return log_; }
  // Texts of the boxes of one kind, in order.
  QStringList Texts(Kind kind) const;
  int Unanswered() const { return unanswered_; }
  // Forgets what was shown; queued answers stay.
  void Clear();

  void Information(const QString& text) override;
  bool Question(const QString& text) override;
  void Error(const QString& text) override;
  QString OpenFile(const QString& title, const QString& filter,
                   const QString& defaultName = {}) override;
  QString SaveFile(const QString& title, const QString& filter,
                   const QString& defaultName = {}) override;

 private:
  QString NextFile();
  // Fails the running test for unexpected prompts and answers nobody asked for.
  void VerifyScriptUsed() const;

  Prompts* previous_;
  QList<Shown> log_;
  QQueue<bool> answers_;
  QQueue<QString> files_;
  int unanswered_ = 0;
};

}  // namespace vz::test

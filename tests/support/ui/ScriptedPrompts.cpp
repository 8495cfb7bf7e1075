/*
 * Replaces the installed prompts for the object's lifetime: every box and file dialog is appended
 * to a log, and questions and file dialogs take the next queued answer. A missing answer is
 * counted and yields No or an empty path. The destructor restores the previous prompts and then
 * checks that the script fitted.
 */
#include "ScriptedPrompts.h"

#include <QStringList>
#include <QTest>

namespace vz::test {

// SetPrompts returns the prompts that were installed, which are kept so the destructor can put
// them back.
ScriptedPrompts::ScriptedPrompts() : previous_(SetPrompts(this)) {}

ScriptedPrompts::~ScriptedPrompts() {
  SetPrompts(previous_);
  VerifyScriptUsed();
}

void ScriptedPrompts::VerifyScriptUsed() const {
  // Outside a test function, or after the test already failed, there is nothing to add.
  if (!QTest::currentTestFunction() || QTest::currentTestFailed()) {
    return;
  }
  QString fault;
  // Unanswered prompts are reported in preference to leftover answers, so at most one of the two
  // messages is given.
  if (unanswered_ > 0) {
    fault = QStringLiteral("%1 question(s) or file dialog(s) came without a scripted answer")
                .arg(unanswered_);
  } else if (!answers_.isEmpty() || !files_.isEmpty()) {
    fault = QStringLiteral("%1 scripted answer(s) and %2 file(s) were never asked for")
                .arg(answers_.size())
                .arg(files_.size());
  }
  if (!fault.isEmpty()) {
    QTest::qFail(qPrintable(fault), __FILE__, __LINE__);
  }
}

QStringList ScriptedPrompts::Texts(Kind kind) const {
  QStringList texts;
  for (const Shown& shown : log_) {
    if (shown.kind == kind) {
      texts << shown.text;
    }
  }
  return texts;
}

void ScriptedPrompts::Clear() {
  log_.clear();
}

void ScriptedPrompts::Information(const QString& text) {
  log_.append({Kind::Information, text, {}, {}});
}

bool ScriptedPrompts::Question(const QString& text) {
  log_.append({Kind::Question, text, {}, {}});
  if (answers_.isEmpty()) {
    ++unanswered_;
    return false;
  }
  return answers_.dequeue();
}

void ScriptedPrompts::Error(const QString& text) {
  log_.append({Kind::Error, text, {}, {}});
}

QString ScriptedPrompts::NextFile() {
  // An empty queue gives an empty path, the same as a queued cancel, but it is counted as
  // unanswered.
  if (files_.isEmpty()) {
    ++unanswered_;
    return {};
  }
  return files_.dequeue();
}

QString ScriptedPrompts::OpenFile(const QString& title, const QString& filter,
                                  const QString& defaultName) {
  log_.append({Kind::OpenFile, title, filter, defaultName});
  return NextFile();
}

QString ScriptedPrompts::SaveFile(const QString& title, const QString& filter,
                                  const QString& defaultName) {
  log_.append({Kind::SaveFile, title, filter, defaultName});
  return NextFile();
}

}  // namespace vz::test

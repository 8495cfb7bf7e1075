#include "ScriptedPrompts.h"

#include <QStringList>

namespace vz::test {

ScriptedPrompts::ScriptedPrompts() : previous_(SetPrompts(this)) {}

ScriptedPrompts::~ScriptedPrompts() {
  SetPrompts(previous_);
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
  answers_.clear();
  files_.clear();
  unanswered_ = 0;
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

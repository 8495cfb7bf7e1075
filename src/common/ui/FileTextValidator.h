#pragma once

// The guard of the text boxes whose content goes into a GBK file with "|" between its fields
// (payee account, payee name, purpose, salary cells). An edit never brings in the field
// separator "|" or a control character (a line break would split the record), nor a character
// that GBK cannot hold (a rare name character such as 䶮, the half-width yen sign ¥), so such a
// character never reaches a file as "?". Each is refused and the box tells the user which.

#include <QString>
#include <QValidator>
#include <functional>

namespace vz {

class TFileTextValidator : public QValidator {
 public:
  // refused receives the characters an edit tried to bring in and was refused.
  explicit TFileTextValidator(QObject* parent,
                              std::function<void(const QString& refused)> refused = {});

  // Cleans the input (Clean) and accepts the rest.
  State validate(QString& input, int& pos) const override;

  // The text without "|", control characters and characters that GBK cannot hold, each of which
  // is appended to refused (once); pos, a cursor position in text, is moved along.
  static QString Clean(const QString& text, QString* refused = nullptr, int* pos = nullptr);

  // The note that tells the user which characters were refused:
  // "“|”、换行符 不能用在文件的字段中，未予输入。“䶮”、“¥” 无法以GBK编码写入文件，未予输入。"
  static QString RefusalNote(const QString& refused);

 private:
  std::function<void(const QString&)> refused_;
};

}  // namespace vz

#include "common/ui/FileTextValidator.h"

#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "common/ui/QtText.h"

namespace vz {

namespace {

// One character of the text: its code point and where it lies (two units for a surrogate pair).
struct TChar {
  char32_t code;
  int from;
  int length;
};

// What a field of a "|"-separated line can never hold: the separator and control characters
// (a line break would split the record). They are refused and named like the characters GBK
// cannot hold. A lone surrogate half (no character at all) goes without a word.
bool IsSeparatorOrControl(char32_t c) {
  return c == U'|' || c < 0x20 || c == 0x7F;
}

bool IsLoneSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// How a refused separator or control character is named in the note.
QString SeparatorName(char32_t c) {
  switch (c) {
    case U'|':
      return Text("“|”");
    case U'\r':
    case U'\n':
      return Text("换行符");
    case U'\t':
      return Text("制表符");
    default:
      return Text("控制字符") +
             QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
  }
}

QString Join(const QString& text, const std::vector<TChar>& chars) {
  QString joined;
  joined.reserve(text.size());
  for (const TChar& c : chars) {
    joined.append(text.constData() + c.from, c.length);
  }
  return joined;
}

}  // namespace

TFileTextValidator::TFileTextValidator(QObject* parent,
                                       std::function<void(const QString& refused)> refused)
    : QValidator(parent), refused_(std::move(refused)) {}

QValidator::State TFileTextValidator::validate(QString& input, int& pos) const {
  QString refused;
  input = Clean(input, &refused, &pos);
  if (!refused.isEmpty() && refused_) {
    refused_(refused);
  }
  return Acceptable;
}

QString TFileTextValidator::Clean(const QString& text, QString* refused, int* pos) {
  std::vector<TChar> chars;
  chars.reserve(static_cast<size_t>(text.size()));
  bool dropped = false;
  for (int i = 0; i < text.size();) {
    TChar c{text[i].unicode(), i, 1};
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = {QChar::surrogateToUcs4(text[i], text[i + 1]), i, 2};
    }
    i += c.length;
    if (IsSeparatorOrControl(c.code) || IsLoneSurrogate(c.code)) {
      dropped = true;
      const QString shown = QString::fromUcs4(&c.code, 1);
      if (refused && IsSeparatorOrControl(c.code) && !refused->contains(shown)) {
        refused->append(shown);
      }
    } else {
      chars.push_back(c);
    }
  }

  // Usually the whole text converts at once; each failure names one character, which goes with
  // all its occurrences.
  QString kept = dropped ? Join(text, chars) : text;
  std::string gbk;
  QString bad;
  while (!TryQStringToGbk(kept, gbk, &bad)) {
    const char32_t code = bad.isEmpty() ? 0 : bad.toUcs4().value(0);
    const auto before = chars.size();
    std::erase_if(chars, [code](const TChar& c) { return c.code == code; });
    if (chars.size() == before) {
      // The converter named a character the text does not hold: keep nothing rather than loop.
      chars.clear();
    }
    if (refused && !bad.isEmpty() && !refused->contains(bad)) {
      refused->append(bad);
    }
    kept = Join(text, chars);
  }

  if (pos) {
    int moved = 0;
    for (const TChar& c : chars) {
      if (c.from < *pos) {
        moved += c.length;
      }
    }
    *pos = moved;
  }
  return kept;
}

QString TFileTextValidator::RefusalNote(const QString& refused) {
  QStringList separators;
  QStringList quoted;
  for (const char32_t c : refused.toUcs4()) {
    if (IsSeparatorOrControl(c)) {
      const QString name = SeparatorName(c);
      if (!separators.contains(name)) {
        separators << name;
      }
    } else {
      quoted << Text("“") + QString::fromUcs4(&c, 1) + Text("”");
    }
  }
  QString note;
  if (!separators.isEmpty()) {
    note += Text("%1 不能用在文件的字段中，未予输入。").arg(separators.join(Text("、")));
  }
  if (!quoted.isEmpty()) {
    note += Text("%1 无法以GBK编码写入文件，未予输入。").arg(quoted.join(Text("、")));
  }
  return note;
}

}  // namespace vz

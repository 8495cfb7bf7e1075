/*
 * Converts text between the core's GBK byte strings and paths on one side and QString on the
 * other, always passing through UTF-8 and leaving the GBK work to the helpers of common/Gbk.h.
 * QStringToGbk builds on TryQStringToGbk and turns the character it reports into a vz::Error.
 */
#include "common/ui/QtText.h"

#include <QList>

#include "common/Errors.h"
#include "common/Gbk.h"

namespace vz {

QString GbkToQString(std::string_view gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool TryQStringToGbk(const QString& text, std::string& gbk, QString* badChar) {
  const QByteArray utf8 = text.toUtf8();
  char32_t bad = 0;
  // badChar is written only when the conversion fails; on success it keeps whatever it held.
  if (TryUtf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), gbk,
                   &bad)) {
    return true;
  }
  if (badChar) {
    *badChar = QString::fromUcs4(&bad, 1);
  }
  return false;
}

std::string QStringToGbk(const QString& text) {
  std::string gbk;
  QString bad;
  if (!TryQStringToGbk(text, gbk, &bad)) {
    // The message is itself GBK: name the character by its code, which GBK can always hold.
    const char32_t c = bad.toUcs4().value(0);
    throw Error("The character " + CodePointLabel(c) + " has no GBK form");
  }
  return gbk;
}

QString PathToQString(const std::filesystem::path& path) {
  // The path's native bytes are read as UTF-8, the same encoding QStringToPath writes them in.
  const std::string utf8 = path.string();
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::filesystem::path QStringToPath(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::filesystem::path(std::string(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace vz

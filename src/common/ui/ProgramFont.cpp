#include "common/ui/ProgramFont.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vz {

QString ProgramFontFamily() {
  const QStringList installed = QFontDatabase::families();
  // Noto CJK must be asked for by its Chinese family, or the Japanese variant is picked.
  const QString wanted[] = {QStringLiteral("SimSun"), QStringLiteral("宋体"),
                            QStringLiteral("WenQuanYi Zen Hei"),
                            QStringLiteral("Noto Sans CJK SC")};
  for (const QString& family : wanted) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      return family;
    }
  }
  return QGuiApplication::font().family();
}

QFont ProgramFont() {
  QFont font(ProgramFontFamily());
  font.setPointSize(9);
  return font;
}

}  // namespace vz

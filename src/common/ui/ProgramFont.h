#pragma once

// The program's font: SimSun 9 point where it is installed, else an installed font with Chinese
// glyphs, so the captions never show as boxes.

#include <QFont>
#include <QString>

namespace vz {

// The family chosen: "SimSun" (or "宋体") when present, else "WenQuanYi Zen Hei", else
// "Noto Sans CJK SC", else the default family.
QString ProgramFontFamily();
QFont ProgramFont();

}  // namespace vz

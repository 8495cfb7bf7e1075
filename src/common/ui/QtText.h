#pragma once

// Text at the edge between the core (GBK bytes in std::string, paths as std::filesystem::path)
// and the screens (QString). Nothing else in the screens converts text.

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace vz {

// GBK to QString for display; bytes that are not valid GBK show as U+FFFD.
QString GbkToQString(std::string_view gbk);

// QString to GBK, strict. Returns false when a character has no GBK form and leaves that
// character in badChar (when given).
bool TryQStringToGbk(const QString& text, std::string& gbk, QString* badChar = nullptr);

// QString to GBK; raises vz::Error naming the character that GBK cannot hold.
std::string QStringToGbk(const QString& text);

// A caption or message written in UTF-8 in the source.
inline QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QString PathToQString(const std::filesystem::path& path);
std::filesystem::path QStringToPath(const QString& text);

}  // namespace vz

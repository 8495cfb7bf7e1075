#include "workbook/CsvReader.h"

#include <iconv.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "platform/Files.h"

namespace vz {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    char32_t cp;
    if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + len > n) {
      return false;
    }
    for (size_t k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

bool Utf16ToUtf8(std::string_view in, const char* from, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  out.clear();
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buffer[1 << 14];
  bool ok = true;
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    int err = errno;
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc == static_cast<size_t>(-1) && err != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  return ok;
}

[[noreturn]] void RaiseTooManyRows(const std::filesystem::path& path) {
  RaiseWorkbookError(path, VZ_GBK("表格超过") + std::to_string(TWorksheet::MaxRow) + VZ_GBK("行"));
}

}  // namespace

void ReadTextTableFile(const std::filesystem::path& path, char separator, TWorksheet& sheet) {
  std::string bytes;
  if (int err = platform::ReadWholeFile(path, bytes, MaxTextTableBytes)) {
    if (err == EFBIG) {
      RaiseWorkbookError(
          path, VZ_GBK("文件超过") + std::to_string(MaxTextTableBytes >> 20) + VZ_GBK("MB"));
    }
    RaiseCannotOpen(path, err);
  }
  ReadTextTable(bytes, separator, path, sheet);
}

void ReadTextTable(std::string_view bytes, char separator, const std::filesystem::path& path,
                   TWorksheet& sheet) {
  if (bytes.size() > MaxTextTableBytes) {
    RaiseWorkbookError(path,
                       VZ_GBK("文件超过") + std::to_string(MaxTextTableBytes >> 20) + VZ_GBK("MB"));
  }
  std::string decoded;
  std::string_view text = bytes;
  sheet.TextIsGbk = false;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
    if (!IsValidUtf8(text)) {
      RaiseWorkbookError(path, VZ_GBK("文件标明为UTF-8编码，但含有无效的UTF-8字节"));
    }
  } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
    const char* from = text[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
    if (!Utf16ToUtf8(text.substr(2), from, decoded)) {
      RaiseWorkbookError(path, VZ_GBK("文件标明为UTF-16编码，但含有无效的UTF-16数据"));
    }
    text = decoded;
  } else if (!IsValidUtf8(text)) {
    sheet.TextIsGbk = true;  // not UTF-8: the program's own code page, bytes kept as they are
  }
  // A zero byte is no text a spreadsheet exports; the rows after it would be lost unseen.
  if (size_t line = LineOfZeroByte(text)) {
    RaiseZeroByte(path, line);
  }

  const size_t n = text.size();
  size_t i = 0;
  std::uint32_t row = 0;
  std::string field;
  while (i < n) {
    if (row == TWorksheet::MaxRow) {
      RaiseTooManyRows(path);
    }
    ++row;
    std::uint32_t column = 0;
    bool endOfRecord = false;
    while (!endOfRecord) {
      ++column;
      field.clear();
      // A dropped column's text is passed over, not collected; a kept one's is bounded.
      const bool kept = column <= sheet.ColumnCount();
      bool any = false;
      auto take = [&](char c) {
        any = true;
        if (!kept) {
          return;
        }
        if (field.size() == TWorksheet::MaxCellCollectBytes) {
          throw TCellTooLong(row, column);
        }
        field += c;
      };
      if (i < n && text[i] == '"') {
        ++i;
        while (i < n) {
          if (text[i] == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              take('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          take(text[i++]);
        }
      }
      // Unquoted text, or what follows a closing quote, runs to the separator or line end.
      while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
        take(text[i++]);
      }
      if (any && kept) {
        sheet.Set(row, column, TCellValue{TCellKind::Text, 0, field});
      } else if (any) {
        sheet.ExtendUsedRange(row);
      }
      if (i < n && text[i] == separator) {
        ++i;
      } else {
        // CR LF, a lone LF or a lone CR ends the record.
        if (i < n && text[i] == '\r') {
          ++i;
          if (i < n && text[i] == '\n')
            ++i;
        } else if (i < n && text[i] == '\n') {
          ++i;
        }
        endOfRecord = true;
      }
    }
  }
}

}  // namespace vz

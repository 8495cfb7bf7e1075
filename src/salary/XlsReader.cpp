#include "salary/XlsReader.h"

#include <freexl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/Gbk.h"

namespace vz {
namespace {

class FreeXlHandle {
 public:
  FreeXlHandle() = default;
  ~FreeXlHandle() { freexl_close(handle_); }  // also after a failed open, as FreeXL asks
  FreeXlHandle(const FreeXlHandle&) = delete;
  FreeXlHandle& operator=(const FreeXlHandle&) = delete;
  const void** Out() { return &handle_; }
  const void* Get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

// An encrypted .xlsx is an OLE2 file holding the streams EncryptionInfo and EncryptedPackage;
// FreeXL only sees that it holds no workbook. Their names are stored in UTF-16.
bool IsEncryptedPackage(const std::filesystem::path& path) {
  static const char kName[] = "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0";
  const std::string_view name(kName, sizeof kName - 1);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    return false;
  }
  std::string window;
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    window.append(buffer, got);
    if (window.find(name) != std::string::npos) {
      return true;
    }
    window.erase(0, window.size() - (name.size() - 1));
  }
  return false;
}

[[noreturn]] void RaiseEncrypted(const std::filesystem::path& path) {
  RaiseWorkbookError(path, VZ_GBK("文件受密码保护（已加密），请先在Excel中取消密码再导入"));
}

[[noreturn]] void RaiseFreeXl(const std::filesystem::path& path, int code) {
  if (code == FREEXL_INSUFFICIENT_MEMORY) {
    RaiseWorkbookError(path, VZ_GBK("内存不足，无法读取该工作簿"));
  }
  RaiseWorkbookError(path, VZ_GBK("文件已损坏或不是有效的Excel 97-2003工作簿（.xls，错误代码") +
                               std::to_string(code) + VZ_GBK("）"));
}

}  // namespace

void ReadXlsFile(const std::filesystem::path& path, TWorksheet& sheet) {
  FreeXlHandle xls;
  int rc = freexl_open(path.c_str(), xls.Out());
  unsigned password = 0;
  if (xls.Get() && freexl_get_info(xls.Get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
      password == FREEXL_BIFF_OBFUSCATED) {
    RaiseEncrypted(path);
  }
  if (rc == FREEXL_OK && !xls.Get()) {
    RaiseEncrypted(path);  // FreeXL drops a workbook whose stream is encrypted (FILEPASS)
  }
  if (rc != FREEXL_OK) {
    if (IsEncryptedPackage(path)) {
      RaiseEncrypted(path);
    }
    RaiseFreeXl(path, rc);
  }
  unsigned sheetCount = 0;
  if (freexl_get_info(xls.Get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK ||
      sheetCount == 0) {
    RaiseWorkbookError(path, VZ_GBK("工作簿中没有工作表"));
  }
  rc = freexl_select_active_worksheet(xls.Get(), 0);
  if (rc != FREEXL_OK) {
    RaiseFreeXl(path, rc);
  }
  unsigned rows = 0;
  unsigned short columns = 0;
  rc = freexl_worksheet_dimensions(xls.Get(), &rows, &columns);
  if (rc != FREEXL_OK) {
    RaiseFreeXl(path, rc);
  }
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      rc = freexl_get_cell_value(xls.Get(), r, static_cast<unsigned short>(c), &cell);
      if (rc != FREEXL_OK) {
        RaiseFreeXl(path, rc);
      }
      TCellValue value;
      switch (cell.type) {
        case FREEXL_CELL_INT:
          value.Kind = TCellKind::Number;
          value.Number = cell.value.int_value;
          break;
        case FREEXL_CELL_DOUBLE:
          value.Kind = TCellKind::Number;
          value.Number = cell.value.double_value;
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (cell.value.text_value == nullptr) {
            continue;
          }
          value.Kind = (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT)
                           ? TCellKind::Text
                           : TCellKind::Date;
          value.Text = cell.value.text_value;
          break;
        default:
          continue;
      }
      sheet.Set(r + 1, c + 1, std::move(value));
    }
  }
}

}  // namespace vz

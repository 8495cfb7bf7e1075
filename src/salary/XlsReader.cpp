#include "salary/XlsReader.h"

#include <freexl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/Errors.h"
#include "common/Gbk.h"

namespace vz {
namespace {

class FreeXlHandle {
 public:
  FreeXlHandle() = default;
  ~FreeXlHandle() {
    if (!keepOpen_)
      freexl_close(handle_);  // also after a failed open, as FreeXL asks
  }
  // In the isolated process, which ends right after reading: freeing FreeXL's cells one by
  // one would take longer than reading them.
  void KeepOpenUntilExit() { keepOpen_ = true; }
  FreeXlHandle(const FreeXlHandle&) = delete;
  FreeXlHandle& operator=(const FreeXlHandle&) = delete;
  const void** Out() { return &handle_; }
  const void* Get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
  bool keepOpen_ = false;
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

[[noreturn]] void RaiseDamaged(const std::filesystem::path& path, const std::string& detail) {
  RaiseWorkbookError(
      path, VZ_GBK("文件已损坏或不是有效的Excel 97-2003工作簿（.xls") + detail + VZ_GBK("）"));
}

[[noreturn]] void RaiseFreeXl(const std::filesystem::path& path, int code) {
  if (code == FREEXL_INSUFFICIENT_MEMORY) {
    RaiseWorkbookError(path, VZ_GBK("工作簿过大或已损坏，无法读取"));
  }
  RaiseDamaged(path, VZ_GBK("，错误代码") + std::to_string(code));
}

template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The reading itself, in the isolated process. Its answer: 'E' and the error message, or 'K',
// the used range's row count and the cells of the first columns columns, each: its kind (with
// kNewRow set when the row number follows), the row, the column counted from 0 (2 bytes), then
// the number or the text length and the text. Kept short: every byte crosses the pipe and is
// read again.
constexpr std::uint8_t kNewRow = 0x80;

std::string ReadWithFreeXl(const std::filesystem::path& path, size_t keptColumns) {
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
  std::string out = "K";
  out.reserve(size_t{rows} * std::min<size_t>(columns, keptColumns) * 32 + 16);
  Put<std::uint64_t>(out, 0);  // the row count, filled in at the end
  std::uint64_t used = 0;
  std::uint32_t lastRow = 0;
  for (unsigned r = 0; r < rows && r < TWorksheet::MaxRow; ++r) {
    for (unsigned c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      rc = freexl_get_cell_value(xls.Get(), r, static_cast<unsigned short>(c), &cell);
      if (rc != FREEXL_OK) {
        RaiseFreeXl(path, rc);
      }
      TCellKind kind;
      double number = 0;
      std::string_view text;
      switch (cell.type) {
        case FREEXL_CELL_INT:
          kind = TCellKind::Number;
          number = cell.value.int_value;
          break;
        case FREEXL_CELL_DOUBLE:
          kind = TCellKind::Number;
          number = cell.value.double_value;
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (cell.value.text_value == nullptr) {
            continue;
          }
          kind = (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT)
                     ? TCellKind::Text
                     : TCellKind::Date;
          text = cell.value.text_value;
          break;
        default:
          continue;
      }
      used = r + 1;
      if (c < keptColumns) {
        const bool newRow = r + 1 != lastRow;
        Put<std::uint8_t>(out, static_cast<std::uint8_t>(kind) | (newRow ? kNewRow : 0));
        if (newRow) {
          Put<std::uint32_t>(out, r + 1);
          lastRow = r + 1;
        }
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(c));
        if (kind == TCellKind::Number) {
          Put<double>(out, number);
          continue;
        }
        Put<std::uint32_t>(out, static_cast<std::uint32_t>(text.size()));
        out += text;
      }
    }
  }
  std::memcpy(out.data() + 1, &used, sizeof used);
  xls.KeepOpenUntilExit();
  return out;
}

class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  template <typename T>
  bool Get(T& value) {
    if (data_.size() - pos_ < sizeof value)
      return false;
    std::memcpy(&value, data_.data() + pos_, sizeof value);
    pos_ += sizeof value;
    return true;
  }
  bool Text(size_t size, std::string_view& text) {
    if (data_.size() - pos_ < size)
      return false;
    text = data_.substr(pos_, size);
    pos_ += size;
    return true;
  }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

bool Decode(std::string_view reply, TWorksheet& sheet) {
  Reader in(reply.substr(1));
  std::uint64_t rows = 0;
  if (!in.Get(rows) || rows > TWorksheet::MaxRow)
    return false;
  sheet.ExtendUsedRange(static_cast<std::uint32_t>(rows));
  std::uint32_t row = 0;
  while (!in.AtEnd()) {
    std::uint8_t tag = 0;
    std::uint16_t column = 0;
    double number = 0;
    std::uint32_t size = 0;
    std::string_view text;
    if (!in.Get(tag) || ((tag & kNewRow) && !in.Get(row)) || !in.Get(column)) {
      return false;
    }
    const std::uint8_t kind = tag & static_cast<std::uint8_t>(~kNewRow);
    if (kind == static_cast<std::uint8_t>(TCellKind::Number)
            ? !in.Get(number)
            : !in.Get(size) || !in.Text(size, text)) {
      return false;
    }
    if (row == 0 || row > rows || size_t{column} + 1 > sheet.ColumnCount() ||
        kind > static_cast<std::uint8_t>(TCellKind::Error)) {
      return false;
    }
    // The text goes straight into the stored cell: one copy out of the reply.
    TCellValue* cell = sheet.Set(row, column + 1u, {static_cast<TCellKind>(kind), number, {}});
    cell->Text.assign(text);
  }
  return true;
}

}  // namespace

void ReadXlsFile(const std::filesystem::path& path, TWorksheet& sheet,
                 const platform::IsolationLimits& limits) {
  const size_t columns = sheet.ColumnCount();
  std::string reply;
  platform::IsolatedResult result = platform::RunIsolated(
      [&]() -> std::string {
        try {
          return ReadWithFreeXl(path, columns);
        } catch (const Error& e) {
          return std::string("E") + e.what();
        }
      },
      limits, reply);
  if (result != platform::IsolatedResult::Ok || reply.empty()) {
    RaiseDamaged(path, VZ_GBK("，读取时出错"));
  }
  if (reply[0] == 'E') {
    throw Error(reply.substr(1));
  }
  TWorksheet read(columns);
  if (reply[0] != 'K' || !Decode(reply, read)) {
    RaiseDamaged(path, VZ_GBK("，读取时出错"));
  }
  sheet = std::move(read);
}

}  // namespace vz

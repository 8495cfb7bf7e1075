#include "workbook/Workbook.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "common/AsciiCase.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Files.h"
#include "workbook/CompoundFile.h"
#include "workbook/CsvReader.h"
#include "workbook/XlsReader.h"
#include "workbook/XlsxReader.h"

namespace vz {

void RaiseWorkbookError(const std::filesystem::path& path, const std::string& reason) {
  throw Error(VZ_GBK("无法导入文件\"") + PathToGbk(path) + VZ_GBK("\"：") + reason);
}

void RaiseWorkbookEncrypted(const std::filesystem::path& path) {
  RaiseWorkbookError(path, VZ_GBK("文件受密码保护（已加密），请先在Excel中取消密码再导入"));
}

namespace {

std::string LowerExtension(const std::filesystem::path& path) {
  return AsciiLowerCopy(path.extension().string());
}

// Many business systems export "Excel" files that are text: a tab-separated table or a web page
// under an .xls name. True when head (the file's first bytes) begins such a text: a byte-order
// mark, or no zero byte.
bool LooksLikeText(std::string_view head) {
  return head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF" ||
         head.find('\0') == std::string_view::npos;
}

// True when the text in head begins with "<" (after a byte-order mark and blanks): a web page.
bool LooksLikeMarkup(std::string_view head) {
  for (std::string_view bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    if (head.substr(0, bom.size()) == bom) {
      head.remove_prefix(bom.size());
      break;
    }
  }
  for (char c : head) {
    if (c == '<')
      return true;
    if (c != '\0' && c != ' ' && c != '\t' && c != '\r' && c != '\n')
      return false;
  }
  return false;
}

[[noreturn]] void RaiseUnknownFormat(const std::filesystem::path& path) {
  RaiseWorkbookError(path, VZ_GBK("不是可以识别的工作簿格式（可导入.xls、.xlsx、.csv和以制表符"
                                  "分隔的.txt文件）"));
}

// Reads the rest of the open file after head, at most cap bytes in all.
std::string ReadRest(int fd, const std::filesystem::path& path, std::string_view head, size_t cap) {
  std::string rest;
  if (int err = platform::ReadOpenFile(fd, rest, cap - std::min(cap, head.size()))) {
    if (err == EFBIG) {
      RaiseWorkbookError(path, VZ_GBK("文件超过") + std::to_string(cap >> 20) +
                                   VZ_GBK("MB，不是可以导入的工资表"));
    }
    RaiseCannotOpen(path, err);
  }
  rest.insert(0, head);
  return rest;
}

// The reader for the file's format, found from its first bytes; the rest of the file is read
// from the same descriptor, never by name again.
void ReadByContent(int fd, const std::filesystem::path& path, std::string_view head,
                   TWorksheet& sheet) {
  if (TCompoundFile::HasSignature(head)) {
    ReadXlsBytes(ReadRest(fd, path, head, MaxXlsBytes), path, sheet);
    return;
  }
  if (head.substr(0, 4) == std::string_view("PK\3\4", 4)) {
    ReadXlsxBytes(ReadRest(fd, path, head, MaxXlsxFileBytes), path, sheet);
    return;
  }
  const std::string ext = LowerExtension(path);
  char separator = '\t';
  if (ext == ".csv") {
    separator = ',';
  } else if (ext == ".txt" || ext == ".tsv") {
  } else if (ext == ".xls" && LooksLikeText(head)) {
    if (LooksLikeMarkup(head)) {
      RaiseWorkbookError(path, VZ_GBK("是网页（HTML）格式的表格，不是Excel工作簿；请在Excel中打开后"
                                      "另存为Excel工作簿（.xlsx）再导入"));
    }
  } else {
    RaiseUnknownFormat(path);
  }
  ReadTextTable(ReadRest(fd, path, head, MaxTextTableBytes), separator, path, sheet);
}

// Closes the descriptor when the read ends, also by an exception.
struct InputFile {
  int fd = -1;
  ~InputFile() {
    if (fd >= 0)
      platform::CloseInputFile(fd);
  }
};

}  // namespace

TWorksheet ReadWorkbook(const std::filesystem::path& path, size_t columnCount) {
  InputFile file;
  if (int err = platform::OpenRegularFile(path, file.fd)) {
    RaiseCannotOpen(path, err);
  }
  char head[512] = {};
  size_t got = 0;
  while (got < sizeof head) {
    size_t n = 0;
    if (int err = platform::ReadFromFile(file.fd, head + got, sizeof head - got, n)) {
      RaiseCannotOpen(path, err);
    }
    if (n == 0)
      break;
    got += n;
  }

  TWorksheet sheet(columnCount);
  try {
    ReadByContent(file.fd, path, std::string_view(head, got), sheet);
  } catch (const TWorksheetTooLarge& e) {
    RaiseWorkbookError(path, e.what());
  }
  return sheet;
}

}  // namespace vz

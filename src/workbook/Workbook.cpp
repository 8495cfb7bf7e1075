#include "workbook/Workbook.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "common/AsciiCase.h"
#include "common/Errors.h"
#include "common/Gbk.h"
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

// The reader for the file's format, found from its first bytes.
void ReadByContent(const std::filesystem::path& path, std::string_view head, TWorksheet& sheet) {
  if (TCompoundFile::HasSignature(head)) {
    ReadXlsFile(path, sheet);
    return;
  }
  if (head.substr(0, 4) == std::string_view("PK\3\4", 4)) {
    ReadXlsxFile(path, sheet);
    return;
  }
  const std::string ext = LowerExtension(path);
  if (ext == ".csv") {
    ReadTextTableFile(path, ',', sheet);
  } else if (ext == ".txt" || ext == ".tsv") {
    ReadTextTableFile(path, '\t', sheet);
  } else if (ext == ".xls" && LooksLikeText(head)) {
    if (LooksLikeMarkup(head)) {
      RaiseWorkbookError(path, VZ_GBK("是网页（HTML）格式的表格，不是Excel工作簿；请在Excel中打开后"
                                      "另存为Excel工作簿（.xlsx）再导入"));
    }
    ReadTextTableFile(path, '\t', sheet);
  } else {
    RaiseUnknownFormat(path);
  }
}

}  // namespace

TWorksheet ReadWorkbook(const std::filesystem::path& path, size_t columnCount) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    RaiseCannotOpen(path, errno);
  }
  char head[512] = {};
  size_t got = std::fread(head, 1, sizeof head, file.get());
  if (got < sizeof head && std::ferror(file.get())) {
    RaiseCannotOpen(path, errno);
  }
  file.reset();

  TWorksheet sheet(columnCount);
  try {
    ReadByContent(path, std::string_view(head, got), sheet);
  } catch (const TWorksheetTooLarge& e) {
    RaiseWorkbookError(path, e.what());
  }
  return sheet;
}

}  // namespace vz

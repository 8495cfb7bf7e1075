/*
 * Reads the first worksheet of an .xlsx workbook held in memory: libzip opens the package, expat
 * streams each XML part through an XmlHandler, and the handlers fill a TWorksheet. ReadPackage
 * fixes the order of parts: the root relationships locate the workbook part, and the workbook and
 * its relationships give the first worksheet in tab order. Styles are parsed before the sheet
 * because SheetHandler maps each cell's style to a date kind. Cells of type "s" are set as text
 * and recorded as SharedRef entries; after ordering these by string index, one pass over the
 * shared string table fills them in.
 */
#include "workbook/XlsxReader.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/AsciiCase.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/Numbers.h"
#include "platform/Files.h"

namespace vz {
namespace {

using Path = std::filesystem::path;

// ---------------------------------------------------------------- messages

[[noreturn]] void RaiseDamaged(const Path& path, const std::string& detail) {
  // Each damage message starts with the same fixed text, followed by the detail, such as a libzip
  // error or a part name.
  RaiseWorkbookError(path, VZ_GBK("文件已损坏或不是有效的Excel工作簿（.xlsx）：") + detail);
}

// MaxXlsxPartBytes >> 20 states the limit in whole megabytes, rounded down.
[[noreturn]] void RaiseTooLarge(const Path& path, const std::string& part) {
  RaiseWorkbookError(path, VZ_GBK("工作簿的组成部分") + part + VZ_GBK("解压后超过") +
                               std::to_string(MaxXlsxPartBytes >> 20) +
                               VZ_GBK("MB，文件可能已损坏"));
}

// ---------------------------------------------------------------- XML

std::string_view LocalName(const char* name) {
  // Keeps the text after the last colon, so "x:row" gives "row" and a name without a prefix comes
  // back whole; handlers thus match elements whatever namespace prefix the writer chose.
  const char* local = name;
  const char* p = name;
  for (; *p; ++p) {
    if (*p == ':')
      local = p + 1;
  }
  return std::string_view(local, static_cast<size_t>(p - local));
}

// The value of the attribute with this local name, or nullptr.
const char* Attribute(const char** attrs, std::string_view local) {
  // expat passes attributes as a null-terminated array of name/value pairs, hence the step of two;
  // matching by local name lets "r:id" answer to "id".
  for (size_t i = 0; attrs[i]; i += 2) {
    if (LocalName(attrs[i]) == local) {
      return attrs[i + 1];
    }
  }
  return nullptr;
}

// A handler of one XML part. Handlers raise vz::Error; the parse loop carries it past expat.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view name, const char** attrs) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Characters(std::string_view) {}
};

// Shared with the expat callbacks through user data: error keeps the exception a handler raised,
// and doctype marks a refused declaration; Package::Parse checks both after each XML_Parse call.
struct ParseState {
  XML_Parser parser;
  XmlHandler* handler;
  std::exception_ptr error;
  bool doctype = false;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto* state = static_cast<ParseState*>(data);
  try {
    state->handler->Start(LocalName(name), attrs);
  } catch (...) {
    // An exception must not unwind through expat's C frames, so it is stored and the parser
    // stopped; XML_Parse then returns a failing status, and Parse rethrows the stored exception
    // before looking at that status.
    state->error = std::current_exception();
    XML_StopParser(state->parser, XML_FALSE);
  }
}

void OnEnd(void* data, const XML_Char* name) {
  auto* state = static_cast<ParseState*>(data);
  try {
    state->handler->End(LocalName(name));
  } catch (...) {
    state->error = std::current_exception();
    XML_StopParser(state->parser, XML_FALSE);
  }
}

void OnCharacters(void* data, const XML_Char* text, int length) {
  auto* state = static_cast<ParseState*>(data);
  try {
    state->handler->Characters(std::string_view(text, static_cast<size_t>(length)));
  } catch (...) {
    state->error = std::current_exception();
    XML_StopParser(state->parser, XML_FALSE);
  }
}

// Workbook parts never carry a document type; refusing one shuts out entity tricks.
void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* state = static_cast<ParseState*>(data);
  state->doctype = true;
  XML_StopParser(state->parser, XML_FALSE);
}

// zip_discard closes the archive without writing anything back, which fits a package that is only
// read.
struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ParserFree {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// ---------------------------------------------------------------- text helpers

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Office writes characters XML cannot carry as _xHHHH_ (UTF-16 code units); _x005F_ is the
// underscore that keeps a literal "_xHHHH_" intact.
std::string DecodeEscapes(std::string text) {
  // Text without "_x" cannot hold an escape and is returned unchanged, with no copy to a new
  // buffer.
  if (text.find("_x") == std::string::npos) {
    return text;
  }
  auto unitAt = [&](size_t i, unsigned& unit) {
    // An escape is exactly seven characters: "_x", four hex digits and "_"; anything else is
    // copied one character at a time.
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') {
      return false;
    }
    for (size_t k = i + 2; k < i + 6; ++k) {
      if (!IsHex(text[k]))
        return false;
    }
    unit = static_cast<unsigned>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
    return true;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned unit = 0;
    if (!unitAt(i, unit)) {
      out += text[i++];
      continue;
    }
    i += 7;
    char32_t c = unit;
    // A high surrogate must be followed at once by an escaped low one: "_xD83D__xDE00_" gives
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A lone half of a pair becomes U+FFFD.
    // "_x005F_x0041_" gives "_" and then the literal "x0041_", because the second escape lost its
    // leading underscore.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      unsigned low = 0;
      if (unitAt(i, low) && low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 7;
      } else {
        c = 0xFFFD;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c != 0) {  // a zero character would cut the salary line short
      out += CodePointToUtf8(c);
    }
  }
  return out;
}

// Only space, tab, CR and LF count as blanks; all-blank text gives an empty view.
std::string_view TrimXmlSpace(std::string_view text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) {
    return {};
  }
  size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

bool ParseUnsigned(std::string_view text, unsigned long long& value) {
  text = TrimXmlSpace(text);
  // from_chars accepts no sign and no leading space, and the whole trimmed text must be consumed:
  // "12" passes, while "-1", "12a" and "" fail.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool ParseNumber(std::string_view text, double& value) {
  text = TrimXmlSpace(text);
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (!text.empty() && ec == std::errc() && end == text.data() + text.size() &&
      std::isfinite(value)) {
    return true;
  }
  // Text that from_chars rejects, or that it reads as an infinity or NaN, is passed to
  // TryStrToFloat.
  return TryStrToFloat(text, value);  // "+1.5" and the like
}

bool IsTrue(const char* text) {
  return text && (std::string_view(text) == "1" || std::string_view(text) == "true");
}

// "B12" -> column 2, row 12 (row 0 when the reference has no digits).
bool ParseCellReference(std::string_view ref, std::uint32_t& row, std::uint32_t& column) {
  size_t i = 0;
  unsigned long col = 0;
  // At most four letters, read in bijective base 26: "AB" is 1*26 + 2 = 28.
  while (i < ref.size() && i < 4) {
    const char c = AsciiUpper(ref[i]);
    if (c < 'A' || c > 'Z')
      break;
    col = col * 26 + static_cast<unsigned long>(c - 'A' + 1);
    ++i;
  }
  if (i == 0 || col > TWorksheet::MaxColumn) {
    return false;
  }
  unsigned long long r = 0;
  std::string_view digits = ref.substr(i);
  // The row needs one to eight digits and must be between 1 and MaxRow; "B" alone or "B0" fails.
  if (digits.empty() || digits.size() > 8 || !ParseUnsigned(digits, r) || r == 0 ||
      r > TWorksheet::MaxRow) {
    return false;
  }
  row = static_cast<std::uint32_t>(r);
  column = static_cast<std::uint32_t>(col);
  return true;
}

// ---------------------------------------------------------------- the package

class Package {
 public:
  // Takes ownership of zip, which ZipCloser closes when the package is destroyed.
  Package(zip_t* zip, Path path) : zip_(zip), path_(std::move(path)) {}

  const Path& FilePath() const { return path_; }

  // Streams the part through handler. Returns false when the part does not exist.
  bool Parse(const std::string& name, XmlHandler& handler) {
    // Part names are matched ignoring case.
    zip_int64_t index = zip_name_locate(zip_.get(), name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) {
      return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0) {
      RaiseDamaged(path_, zip_strerror(zip_.get()));
    }
    // An encrypted entry is reported as an encrypted workbook rather than as damage.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      RaiseWorkbookEncrypted(path_);
    }
    // The declared size is checked first. The loop below checks the bytes actually decompressed,
    // since a declared size may be missing or untrue.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > MaxXlsxPartBytes) {
      RaiseTooLarge(path_, name);
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(zip_.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file) {
      zip_error_t* error = zip_get_error(zip_.get());
      int code = zip_error_code_zip(error);
      if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP) {
        RaiseWorkbookEncrypted(path_);
      }
      RaiseDamaged(path_, name + ": " + zip_strerror(zip_.get()));
    }
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
      throw std::bad_alloc();
    }
    // state lives on this frame for as long as the parser, so the pointer given as user data stays
    // valid for every callback.
    ParseState state{parser.get(), &handler, nullptr};
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnCharacters);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);

    // Reads in 64 KiB chunks, so the memory used for parsing does not depend on the part's size.
    std::vector<char> buffer(1 << 16);
    size_t total = 0;
    while (true) {
      zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
      if (got < 0) {
        RaiseDamaged(path_, name + ": " + zip_file_strerror(file.get()));
      }
      total += static_cast<size_t>(got);
      if (total > MaxXlsxPartBytes) {
        RaiseTooLarge(path_, name);
      }
      // zip_fread returns 0 at the end; that empty final call tells expat the document is
      // complete, so an unclosed element is reported as an error.
      bool last = got == 0;
      XML_Status status = XML_Parse(parser.get(), buffer.data(), static_cast<int>(got),
                                    last ? XML_TRUE : XML_FALSE);
      // Checked in this order because stopping the parser also makes status fail: a handler's own
      // error comes first, then a document type, and only then expat's error with its line number.
      if (state.error) {
        std::rethrow_exception(state.error);
      }
      if (state.doctype) {
        RaiseDamaged(path_, name + VZ_GBK("含有文档类型声明"));
      }
      if (status != XML_STATUS_OK) {
        RaiseDamaged(path_, name + VZ_GBK("第") +
                                std::to_string(XML_GetCurrentLineNumber(parser.get())) +
                                VZ_GBK("行：") + XML_ErrorString(XML_GetErrorCode(parser.get())));
      }
      if (last) {
        return true;
      }
    }
  }

 private:
  std::unique_ptr<zip_t, ZipCloser> zip_;
  Path path_;
};

// Part names inside the package have no leading "/"; targets are relative to the source part's
// folder unless they start with "/".
std::string ResolveTarget(const std::string& sourcePart, const std::string& target) {
  // Splits on either slash, drops empty and "." pieces, and lets ".." remove the previous piece;
  // at the top level ".." is dropped.
  std::vector<std::string> parts;
  auto push = [&](std::string_view text) {
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t slash = text.find_first_of("/\\", pos);
      if (slash == std::string_view::npos)
        slash = text.size();
      std::string_view piece = text.substr(pos, slash - pos);
      if (piece == "..") {
        if (!parts.empty())
          parts.pop_back();
      } else if (!piece.empty() && piece != ".") {
        parts.emplace_back(piece);
      }
      pos = slash + 1;
    }
  };
  // Only a relative target is joined to the source part's folder: ("xl/workbook.xml",
  // "worksheets/sheet1.xml") gives "xl/worksheets/sheet1.xml", "../x.xml" gives "x.xml", and
  // "/xl/styles.xml" gives "xl/styles.xml".
  if (target.empty() || target[0] != '/') {
    size_t slash = sourcePart.rfind('/');
    if (slash != std::string::npos) {
      push(std::string_view(sourcePart).substr(0, slash));
    }
  }
  push(target);
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty())
      out += '/';
    out += p;
  }
  return out;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a name without a folder, "a.xml", gives
// "_rels/a.xml.rels".
std::string RelsPartOf(const std::string& part) {
  size_t slash = part.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// ---------------------------------------------------------------- part handlers

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
};

class RelsHandler : public XmlHandler {
 public:
  std::vector<Relationship> items;
  // Id to its place in items (the first of an id): a workbook of many sheets looks up each.
  std::unordered_map<std::string, size_t> byId;

  void Start(std::string_view name, const char** attrs) override {
    if (name != "Relationship") {
      return;
    }
    // Relationships that point outside the package are skipped, so no target outside the package
    // is ever opened.
    const char* mode = Attribute(attrs, "TargetMode");
    if (mode && std::string_view(mode) == "External") {
      return;
    }
    const char* id = Attribute(attrs, "Id");
    const char* type = Attribute(attrs, "Type");
    const char* target = Attribute(attrs, "Target");
    if (id && type && target) {
      // On a duplicate id, emplace keeps the index of the first entry, but items still holds every
      // entry.
      byId.emplace(id, items.size());
      items.push_back({id, type, target});
    }
  }
  void End(std::string_view) override {}

  // Matches the end of the type URI, so the relationship's namespace does not matter; the first
  // match in document order wins.
  const Relationship* ByType(std::string_view suffix) const {
    for (const auto& r : items) {
      if (EndsWith(r.type, suffix))
        return &r;
    }
    return nullptr;
  }
  const Relationship* ById(const std::string& id) const {
    auto found = byId.find(id);
    return found == byId.end() ? nullptr : &items[found->second];
  }
};

class WorkbookHandler : public XmlHandler {
 public:
  bool date1904 = false;
  std::vector<std::string> sheetIds;  // in tab order

  void Start(std::string_view name, const char** attrs) override {
    if (name == "workbookPr") {
      // With date1904 set, SheetHandler converts date serials in the 1904 system.
      date1904 = IsTrue(Attribute(attrs, "date1904"));
    } else if (name == "sheet") {
      // Matched by local name, so this is the prefixed relationship id, not the sheetId attribute.
      const char* id = Attribute(attrs, "id");
      if (id)
        sheetIds.emplace_back(id);
    }
  }
  void End(std::string_view) override {}
};

class StylesHandler : public XmlHandler {
 public:
  std::unordered_map<unsigned, TDateKind> customFormats;
  std::vector<unsigned> cellFormatIds;  // cellXfs: number format of each cell style

  void Start(std::string_view name, const char** attrs) override {
    // Depth is tracked so that only xf elements directly inside cellXfs are taken; xf elements
    // elsewhere, such as in cellStyleXfs, are not cell styles.
    ++depth_;
    if (name == "numFmt") {
      const char* id = Attribute(attrs, "numFmtId");
      const char* code = Attribute(attrs, "formatCode");
      unsigned long long value = 0;
      if (id && code && ParseUnsigned(id, value) && value <= 0xFFFF) {
        // A later numFmt with the same id replaces the earlier one.
        customFormats[static_cast<unsigned>(value)] = DateKindOfFormat(code);
      }
    } else if (name == "cellXfs") {
      cellXfsDepth_ = depth_;
    } else if (name == "xf" && cellXfsDepth_ != 0 && depth_ == cellXfsDepth_ + 1) {
      const char* id = Attribute(attrs, "numFmtId");
      unsigned long long value = 0;
      // A cell's s attribute is an index into this vector, so each xf is pushed even when its
      // numFmtId is missing or invalid; it then gets 0.
      cellFormatIds.push_back(
          id && ParseUnsigned(id, value) && value <= 0xFFFF ? static_cast<unsigned>(value) : 0);
    }
  }
  void End(std::string_view name) override {
    if (name == "cellXfs" && depth_ == cellXfsDepth_) {
      cellXfsDepth_ = 0;
    }
    --depth_;
  }

  // A style past the end of cellXfs is not a date. A custom format takes precedence over the
  // builtin one with the same id: for example, if cellFormatIds[3] is 164 and format 164 is a
  // custom date, style 3 gives that date kind.
  TDateKind KindOfStyle(unsigned long long style) const {
    if (style >= cellFormatIds.size()) {
      return TDateKind::None;
    }
    unsigned id = cellFormatIds[style];
    auto custom = customFormats.find(id);
    return custom != customFormats.end() ? custom->second : DateKindOfBuiltinFormat(id);
  }

 private:
  int depth_ = 0;
  int cellXfsDepth_ = 0;
};

// A kept cell waiting for its shared string.
struct SharedRef {
  // row and column are kept only to name the cell in messages about its text.
  std::uint64_t index;
  TCellValue* cell;
  std::uint32_t row;
  std::uint32_t column;
};

class SheetHandler : public XmlHandler {
 public:
  enum class Type { Number, Shared, InlineString, FormulaString, Boolean, Error, IsoDate };

  static Type CellType(const char* t) {
    // A cell without a t attribute is a number.
    std::string_view v = t ? t : "n";
    if (v == "s")
      return Type::Shared;
    if (v == "inlineStr")
      return Type::InlineString;
    if (v == "str")
      return Type::FormulaString;
    if (v == "b")
      return Type::Boolean;
    if (v == "e")
      return Type::Error;
    if (v == "d")
      return Type::IsoDate;
    return Type::Number;
  }

  SheetHandler(const Path& path, TWorksheet& sheet, const StylesHandler& styles, bool date1904)
      : path_(path), sheet_(sheet), styles_(styles), date1904_(date1904) {}

  std::vector<SharedRef> sharedRefs;

  void Start(std::string_view name, const char** attrs) override {
    // Everything before sheetData is ignored; only the sheetData element turns on cell handling.
    if (!inSheetData_) {
      inSheetData_ = name == "sheetData";
      return;
    }
    if (name == "row") {
      StartRow(attrs);
    } else if (name == "c") {
      StartCell(attrs);
    } else if (inCell_) {
      if (name == "v") {
        collect_ = true;
        text_.clear();
      } else if (name == "is") {
        inInline_ = true;
        text_.clear();
      } else if (name == "rPh") {
        // Phonetic runs are excluded: a t element inside rPh is not collected.
        inPhonetic_ = true;
      } else if (name == "t" && inInline_ && !inPhonetic_) {
        collect_ = true;
      }
    }
  }

  void End(std::string_view name) override {
    if (!inSheetData_) {
      return;
    }
    if (name == "sheetData") {
      inSheetData_ = false;
    } else if (name == "c" && inCell_) {
      EndCell();
    } else if (name == "v" && inCell_) {
      collect_ = false;
      // Moves the collected text into value_ without copying; text_ is cleared again at the next v
      // or is.
      value_.swap(text_);
      hasValue_ = true;
    } else if (name == "t") {
      collect_ = false;
    } else if (name == "rPh") {
      inPhonetic_ = false;
    } else if (name == "is" && inInline_) {
      inInline_ = false;
      inlineText_.swap(text_);
      hasInline_ = true;
    }
  }

  void Characters(std::string_view text) override {
    if (!collect_) {
      return;
    }
    if (dropped_) {
      // A column the import drops: only whether it holds a value counts, never its text.
      if (!sawValue_ && !TrimXmlSpace(text).empty()) {
        sawValue_ = true;
      }
      return;
    }
    // Written as a subtraction so the check cannot overflow: text_ never grows past
    // MaxCellCollectBytes, so the difference cannot wrap.
    if (text.size() > TWorksheet::MaxCellCollectBytes - text_.size()) {
      throw TCellTooLong(cellRow_, cellColumn_);
    }
    text_.append(text);
  }

 private:
  [[noreturn]] void RaiseBadReference(std::string_view ref) {
    RaiseWorkbookError(path_, VZ_GBK("单元格引用\"") + std::string(ref.substr(0, 32)) +
                                  VZ_GBK("\"无效或超出工作表范围（最大为XFD1048576）"));
  }

  void StartRow(const char** attrs) {
    const char* r = Attribute(attrs, "r");
    // A row without r follows the previous one, so the first row is 1.
    unsigned long long number = row_ + 1ULL;
    if (r && (!ParseUnsigned(r, number) || number == 0 || number > TWorksheet::MaxRow)) {
      RaiseBadReference(r);
    }
    // Reached only without r: after a row at MaxRow, the next one would be MaxRow + 1.
    if (number > TWorksheet::MaxRow) {
      RaiseBadReference(std::to_string(number));
    }
    row_ = static_cast<std::uint32_t>(number);
    // Cells without r number their columns from 1 again in each row.
    nextColumn_ = 1;
  }

  void StartCell(const char** attrs) {
    // One pass over the attributes: this runs for every cell.
    const char* r = nullptr;
    const char* t = nullptr;
    const char* s = nullptr;
    for (size_t i = 0; attrs[i]; i += 2) {
      std::string_view name = LocalName(attrs[i]);
      if (name.size() == 1) {
        switch (name[0]) {
          case 'r':
            r = attrs[i + 1];
            break;
          case 't':
            t = attrs[i + 1];
            break;
          case 's':
            s = attrs[i + 1];
            break;
          default:
            break;
        }
      }
    }
    // A cell that comes before any row element is placed in row 1.
    std::uint32_t row = row_ == 0 ? 1 : row_;
    std::uint32_t column = nextColumn_;
    if (r) {
      if (!ParseCellReference(r, row, column)) {
        RaiseBadReference(r);
      }
    } else if (column > TWorksheet::MaxColumn) {
      RaiseBadReference(std::to_string(column));
    }
    cellRow_ = row;
    cellColumn_ = column;
    // The next cell without r follows this one; a column past MaxColumn is refused when that cell
    // starts.
    nextColumn_ = column + 1;
    type_ = CellType(t);
    unsigned long long style = 0;
    // A missing or unparsable style attribute means no date conversion.
    dateKind_ = s && ParseUnsigned(s, style) ? styles_.KindOfStyle(style) : TDateKind::None;
    inCell_ = true;
    // Every per-cell flag is reset, so nothing carries over from the previous cell.
    hasValue_ = hasInline_ = collect_ = inInline_ = inPhonetic_ = sawValue_ = false;
    // Columns past the sheet's ColumnCount are not stored; their text is never collected.
    dropped_ = column > sheet_.ColumnCount();
    value_.clear();
    inlineText_.clear();
  }

  std::string CellName() const {
    std::string letters;
    // Bijective base 26, as in ParseCellReference: column 28 gives 'B' from (27 % 26), then 'A'
    // from 27 / 26 = 1, so "AB".
    for (std::uint32_t c = cellColumn_; c > 0; c = (c - 1) / 26) {
      letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letters + std::to_string(cellRow_);
  }

  [[noreturn]] void RaiseBadValue() {
    RaiseWorkbookError(path_, VZ_GBK("单元格") + CellName() + VZ_GBK("的值无效"));
  }

  void EndCell() {
    inCell_ = false;
    if (dropped_) {
      EndDroppedCell();
      return;
    }
    TCellValue value;
    bool shared = false;
    std::uint64_t sharedIndex = 0;
    // An inline string takes its text from the is element, never from v.
    if (type_ == Type::InlineString) {
      if (!hasInline_)
        return;
      value.Kind = TCellKind::Text;
      value.Text = DecodeEscapes(std::move(inlineText_));
    } else if (!hasValue_) {
      return;  // a blank (formatted) cell, or a formula without a stored result
    } else if (type_ == Type::Shared) {
      unsigned long long index = 0;
      if (!ParseUnsigned(value_, index))
        RaiseBadValue();
      value.Kind = TCellKind::Text;
      // The text stays empty here; SharedStringsHandler fills it once the table is read.
      shared = true;
      sharedIndex = index;
    } else if (type_ == Type::FormulaString) {
      value.Kind = TCellKind::Text;
      value.Text = DecodeEscapes(std::move(value_));
    } else if (type_ == Type::Boolean) {
      value.Kind = TCellKind::Boolean;
      std::string_view v = TrimXmlSpace(value_);
      // Any text other than "1" or "true" is false.
      value.Number = (v == "1" || v == "true") ? 1 : 0;
    } else if (type_ == Type::Error) {
      value.Kind = TCellKind::Error;
      value.Text = std::string(TrimXmlSpace(value_));
    } else if (type_ == Type::IsoDate) {
      value.Kind = TCellKind::Date;  // an ISO 8601 text, kept as written
      value.Text = std::string(TrimXmlSpace(value_));
    } else {
      // An empty or blank v creates no cell.
      if (TrimXmlSpace(value_).empty())
        return;
      if (!ParseNumber(value_, value.Number))
        RaiseBadValue();
      value.Kind = TCellKind::Number;
      if (dateKind_ != TDateKind::None) {
        // A number whose style has a date format becomes a date text; if SerialDateText returns
        // empty, the cell stays a number.
        std::string date = SerialDateText(value.Number, date1904_, dateKind_);
        if (!date.empty()) {
          value.Kind = TCellKind::Date;
          value.Text = std::move(date);
        }
      }
    }
    // Set may return null; only a cell it returns is queued for its shared string.
    TCellValue* kept = sheet_.Set(cellRow_, cellColumn_, std::move(value));
    if (shared && kept) {
      sharedRefs.push_back({sharedIndex, kept, cellRow_, cellColumn_});
    }
  }

  // A cell of a dropped column extends the used range when it holds a value, as a kept one
  // would: any stored value but a blank number (its text was never collected).
  void EndDroppedCell() {
    // A number cell counts only when its text held more than blanks, which sawValue_ records
    // because the text itself was not collected. Every other type counts as soon as its v or is
    // element closed.
    bool value = type_ == Type::InlineString ? hasInline_
                 : type_ == Type::Number     ? hasValue_ && sawValue_
                                             : hasValue_;
    if (value) {
      sheet_.ExtendUsedRange(cellRow_);
    }
  }

  const Path& path_;
  TWorksheet& sheet_;
  const StylesHandler& styles_;
  bool date1904_;

  bool inSheetData_ = false;
  std::uint32_t row_ = 0;
  std::uint32_t nextColumn_ = 1;
  std::uint32_t cellRow_ = 0;
  std::uint32_t cellColumn_ = 0;
  bool inCell_ = false;
  Type type_ = Type::Number;
  TDateKind dateKind_ = TDateKind::None;
  // collect_ routes character data into text_, only inside v, or inside a t element of an inline
  // string outside phonetic runs.
  bool collect_ = false;
  bool inInline_ = false;
  bool inPhonetic_ = false;
  bool hasValue_ = false;
  bool hasInline_ = false;
  bool dropped_ = false;   // the cell's column is not kept
  bool sawValue_ = false;  // a dropped cell's text held more than blanks
  std::string text_;
  std::string value_;
  std::string inlineText_;
};

// Walks the shared string table and hands each string that a kept cell uses to that cell; the
// others are counted and dropped, so a huge table costs time but no memory.
class SharedStringsHandler : public XmlHandler {
 public:
  // refs must already be ordered by index and must outlive the handler, since it keeps a reference
  // and writes through the cell pointers.
  SharedStringsHandler(std::vector<SharedRef>& refs, TWorksheet& sheet)
      : refs_(refs), sheet_(sheet) {}

  size_t Resolved() const { return next_; }

  void Start(std::string_view name, const char**) override {
    if (name == "si") {
      inItem_ = true;
      text_.clear();
    } else if (name == "rPh") {
      inPhonetic_ = true;
    } else if (name == "t" && inItem_ && !inPhonetic_) {
      // Text is collected only for strings that some kept cell uses.
      collect_ = Wanted();
    }
  }

  void End(std::string_view name) override {
    if (name == "si" && inItem_) {
      inItem_ = false;
      if (Wanted()) {
        std::string text = DecodeEscapes(std::move(text_));
        // Wanted means refs_[next_] exists. The text is checked once, at the first cell that uses
        // it, and then copied and counted for every reference with this index.
        sheet_.CheckCellText(refs_[next_].row, refs_[next_].column, text);
        while (next_ < refs_.size() && refs_[next_].index == index_) {
          sheet_.CountText(text.size());
          refs_[next_++].cell->Text = text;
        }
      }
      // index_ counts every si element, wanted or not, so it always equals the position in the
      // table that cells refer to.
      ++index_;
      text_.clear();
    } else if (name == "t") {
      collect_ = false;
    } else if (name == "rPh") {
      inPhonetic_ = false;
    }
  }

  void Characters(std::string_view text) override {
    if (!collect_) {
      return;
    }
    if (text.size() > TWorksheet::MaxCellCollectBytes - text_.size()) {
      // refs_[next_] exists here, because collect_ is only set while Wanted() holds.
      throw TCellTooLong(refs_[next_].row, refs_[next_].column);
    }
    text_.append(text);
  }

 private:
  bool Wanted() const { return next_ < refs_.size() && refs_[next_].index == index_; }

  std::vector<SharedRef>& refs_;
  TWorksheet& sheet_;
  size_t next_ = 0;
  std::uint64_t index_ = 0;
  bool inItem_ = false;
  bool inPhonetic_ = false;
  bool collect_ = false;
  std::string text_;
};

// ---------------------------------------------------------------- reading

// Orders the references by string index, keeping sheet order among equal ones. Indexes below
// four times the count (any table a program writes) are placed by counting, in two passes;
// larger ones, which would make the counts outgrow the references, are sorted.
void OrderByIndex(std::vector<SharedRef>& refs) {
  std::uint64_t top = 0;
  for (const SharedRef& ref : refs) {
    top = std::max(top, ref.index);
  }
  // Counting needs top + 2 slots, so it is used only while that stays within about four times the
  // number of references.
  if (top / 4 >= refs.size()) {
    std::stable_sort(refs.begin(), refs.end(),
                     [](const SharedRef& a, const SharedRef& b) { return a.index < b.index; });
    return;
  }
  // For indexes 2, 0, 2, the counts become starts = 0, 1, 1, 3 after the prefix sums; placing them
  // gives 0 at 0, then the two 2s at 1 and 2, in sheet order.
  std::vector<size_t> starts(static_cast<size_t>(top) + 2);
  for (const SharedRef& ref : refs) {
    ++starts[static_cast<size_t>(ref.index) + 1];
  }
  for (size_t i = 1; i < starts.size(); ++i) {
    starts[i] += starts[i - 1];
  }
  std::vector<SharedRef> ordered(refs.size());
  for (const SharedRef& ref : refs) {
    ordered[starts[static_cast<size_t>(ref.index)]++] = ref;
  }
  refs = std::move(ordered);
}

void ReadPackage(Package& package, TWorksheet& sheet) {
  const Path& path = package.FilePath();

  // Used when the root relationships are missing or name no office document.
  std::string workbookPart = "xl/workbook.xml";
  RelsHandler rootRels;
  if (package.Parse("_rels/.rels", rootRels)) {
    if (const Relationship* office = rootRels.ByType("/officeDocument")) {
      // With an empty source, the target resolves from the package root.
      workbookPart = ResolveTarget("", office->target);
    }
  }
  WorkbookHandler workbook;
  if (!package.Parse(workbookPart, workbook)) {
    RaiseDamaged(path, VZ_GBK("缺少") + workbookPart);
  }
  RelsHandler workbookRels;
  package.Parse(RelsPartOf(workbookPart), workbookRels);

  std::string sheetPart;
  // Takes the first sheet in tab order whose relationship is a worksheet; other kinds of sheet are
  // skipped. Missing workbook relationships leave ById empty and lead to the error below.
  for (const auto& id : workbook.sheetIds) {
    const Relationship* rel = workbookRels.ById(id);
    if (rel && EndsWith(rel->type, "/worksheet")) {
      sheetPart = ResolveTarget(workbookPart, rel->target);
      break;
    }
  }
  if (sheetPart.empty()) {
    RaiseWorkbookError(path, VZ_GBK("工作簿中没有工作表"));
  }

  StylesHandler styles;
  // The styles part is optional; without it every style maps to no date.
  if (const Relationship* rel = workbookRels.ByType("/styles")) {
    package.Parse(ResolveTarget(workbookPart, rel->target), styles);
  }

  SheetHandler reader(path, sheet, styles, workbook.date1904);
  if (!package.Parse(sheetPart, reader)) {
    RaiseDamaged(path, VZ_GBK("缺少") + sheetPart);
  }

  std::vector<SharedRef>& refs = reader.sharedRefs;
  // With no shared string cells, the table is never read.
  if (refs.empty()) {
    return;
  }
  OrderByIndex(refs);
  // Used when the workbook has no sharedStrings relationship.
  std::string sharedPart = ResolveTarget(workbookPart, "sharedStrings.xml");
  if (const Relationship* rel = workbookRels.ByType("/sharedStrings")) {
    sharedPart = ResolveTarget(workbookPart, rel->target);
  }
  SharedStringsHandler strings(refs, sheet);
  package.Parse(sharedPart, strings);
  // A missing table, or an index past its end, leaves references unfilled; the message names the
  // first such index.
  if (strings.Resolved() < refs.size()) {
    RaiseDamaged(path, VZ_GBK("共享字符串") + std::to_string(refs[strings.Resolved()].index) +
                           VZ_GBK("不存在"));
  }
}

[[noreturn]] void RaiseZipError(const Path& path, zip_error_t& error) {
  // The message is copied before zip_error_fini releases error.
  std::string detail = zip_error_strerror(&error);
  zip_error_fini(&error);
  RaiseDamaged(path, detail);
}

}  // namespace

void ReadXlsxFile(const std::filesystem::path& path, TWorksheet& sheet) {
  std::string bytes;
  // The read is bounded by MaxXlsxFileBytes; any nonzero err means the file could not be read.
  if (int err = platform::ReadWholeFile(path, bytes, MaxXlsxFileBytes)) {
    RaiseCannotOpen(path, err);
  }
  ReadXlsxBytes(bytes, path, sheet);
}

void ReadXlsxBytes(std::string_view bytes, const std::filesystem::path& path, TWorksheet& sheet) {
  zip_error_t error;
  zip_error_init(&error);
  // Passing 0 for freep leaves the bytes with the caller; they outlive the archive, which Package
  // closes before this function returns.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    RaiseZipError(path, error);
  }
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!zip) {
    // The open failed, so the source is freed here before raising.
    zip_source_free(source);
    RaiseZipError(path, error);
  }
  // Package now owns zip and closes it on return or on any exception from ReadPackage.
  zip_error_fini(&error);
  Package package(zip, path);
  ReadPackage(package, sheet);
}

}  // namespace vz

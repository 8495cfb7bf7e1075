#include "workbook/XlsReader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/LittleEndian.h"
#include "common/TextFile.h"
#include "platform/Files.h"
#include "workbook/CompoundFile.h"

namespace vz {
namespace {

using Path = std::filesystem::path;

// Record types.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kCodePage = 0x0042;

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint16_t kWorksheetSubstream = 0x0010;

[[noreturn]] void RaiseDamaged(const Path& path, const std::string& detail) {
  RaiseWorkbookError(
      path, VZ_GBK("文件已损坏或不是有效的Excel 97-2003工作簿（.xls") + detail + VZ_GBK("）"));
}

[[noreturn]] void RaiseOldVersion(const Path& path) {
  RaiseWorkbookError(path, VZ_GBK("是Excel 4.0或更早版本的工作簿，请在Excel中另存为Excel "
                                  "97-2003工作簿（.xls）或Excel工作簿（.xlsx）后再导入"));
}

[[noreturn]] void RaiseTooLarge(const Path& path) {
  RaiseWorkbookError(path, VZ_GBK("文件超过1GB，不是可以导入的工资表"));
}

// A record that ends before its fields do, or a string running past its record.
struct Truncated {};

double F64(const char* p) {
  std::uint64_t bits = LoadU32(p) | std::uint64_t{LoadU32(p + 4)} << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// An RK number: a 30-bit integer or the upper 30 bits of a double, perhaps to be divided by 100.
double RkValue(std::uint32_t rk) {
  double value;
  if (rk & 2) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 1) ? value / 100 : value;
}

const char* ErrorText(unsigned code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    default:
      return "#GETTING_DATA";
  }
}

// The records of a stream from a position on.
class RecordStream {
 public:
  RecordStream(std::string_view stream, size_t position) : stream_(stream), pos_(position) {}

  // The next record; false at the end of the stream. Raises Truncated for a record that runs
  // past the end.
  bool Next(std::uint16_t& type, std::string_view& data) {
    if (stream_.size() - pos_ < 4) {
      return false;  // the rest is padding
    }
    type = LoadU16(stream_.data() + pos_);
    const std::uint16_t size = LoadU16(stream_.data() + pos_ + 2);
    if (stream_.size() - pos_ - 4 < size) {
      throw Truncated{};
    }
    data = stream_.substr(pos_ + 4, size);
    pos_ += 4 + size;
    return true;
  }

  // Appends the data of the CONTINUE records that follow to joined, noting where each begins.
  void TakeContinues(std::string& joined, std::vector<size_t>& starts) {
    std::uint16_t type;
    std::string_view data;
    size_t before = pos_;
    while (Next(type, data) && type == kContinue) {
      starts.push_back(joined.size());
      joined += data;
      before = pos_;
    }
    pos_ = before;
  }

 private:
  std::string_view stream_;
  size_t pos_;
};

// Reads a record's data together with its CONTINUE records. Numbers read across the joins as if
// there were none; character arrays split at a join go on in the next record after a new flags
// byte, which says whether the characters that follow take one byte or two.
class ContinuedReader {
 public:
  ContinuedReader(std::string_view data, const std::vector<size_t>& starts, size_t position)
      : data_(data), starts_(starts), pos_(position) {
    PassStarts();
  }

  bool AtEnd() const { return pos_ >= data_.size(); }

  std::uint8_t Byte() {
    Need(1);
    const auto value = static_cast<std::uint8_t>(data_[pos_++]);
    PassStarts();
    return value;
  }
  std::uint16_t Word() {
    Need(2);
    std::uint16_t value = LoadU16(data_.data() + pos_);
    pos_ += 2;
    PassStarts();
    return value;
  }
  std::uint32_t DoubleWord() {
    Need(4);
    std::uint32_t value = LoadU32(data_.data() + pos_);
    pos_ += 4;
    PassStarts();
    return value;
  }
  void Skip(std::uint64_t count) {
    Need(count);
    pos_ += static_cast<size_t>(count);
    PassStarts();
  }

  // Hands the next count characters to take(bytes, n, wide), one run per record they lie in;
  // the first run is two bytes a character when wide.
  template <typename Take>
  void Characters(size_t count, bool wide, Take&& take) {
    while (count > 0) {
      if (next_ < starts_.size() && starts_[next_] == pos_) {
        Need(1);
        wide = (data_[pos_++] & 1) != 0;
        ++next_;
      }
      const size_t end = next_ < starts_.size() ? starts_[next_] : data_.size();
      const size_t room = (end - pos_) / (wide ? 2 : 1);
      const size_t n = count < room ? count : room;
      if (n == 0) {
        throw Truncated{};
      }
      take(reinterpret_cast<const unsigned char*>(data_.data() + pos_), n, wide);
      pos_ += n * (wide ? 2 : 1);
      count -= n;
    }
  }

 private:
  void Need(std::uint64_t count) const {
    if (data_.size() - pos_ < count) {
      throw Truncated{};
    }
  }
  // Joins already behind the position; a join exactly at it is left for Characters.
  void PassStarts() {
    while (next_ < starts_.size() && starts_[next_] < pos_)
      ++next_;
  }

  std::string_view data_;
  const std::vector<size_t>& starts_;
  size_t pos_;
  size_t next_ = 0;
};

// A shared string: where its converted form lies in the text pool. A string that has no GBK
// form is marked by kNoForm as its offset.
struct TextSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};
constexpr std::uint32_t kNoForm = 0xFFFFFFFF;

// A Unicode string with its two-byte character count and flags: the string of a label, a
// formula's text result or a number format. Its characters go to take (see Characters); rich
// text runs and phonetic data are skipped.
template <typename Take>
void ReadString(ContinuedReader& in, Take&& take) {
  const std::uint16_t count = in.Word();
  const std::uint8_t flags = in.Byte();
  std::uint16_t runs = 0;
  std::uint32_t extended = 0;
  if (flags & 0x08)
    runs = in.Word();
  if (flags & 0x04)
    extended = in.DoubleWord();
  in.Characters(count, (flags & 0x01) != 0, take);
  in.Skip(std::uint64_t{runs} * 4 + extended);
}

// Appends count characters to out as UTF-16LE, leaving out U+0000 (it would end the salary line
// when read back).
void AppendUtf16Le(const unsigned char* p, size_t count, bool wide, std::string& out) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned char low = wide ? p[2 * i] : p[i];
    const unsigned char high = wide ? p[2 * i + 1] : 0;
    if (low != 0 || high != 0) {
      out += static_cast<char>(low);
      out += static_cast<char>(high);
    }
  }
}

bool AppendGbkCharacter(char16_t c, std::string& out) {
  const std::uint16_t code = GbkCodeOf(c);
  if (code == NoGbkCode) {
    return false;
  }
  if (code >= 0x100) {
    out += static_cast<char>(code >> 8);
  }
  out += static_cast<char>(code & 0xFF);
  return true;
}

// Appends the GBK form of count characters to out, leaving out U+0000 like AppendUtf16Le; false
// when one has none. One-byte characters are mostly ASCII (digits of account numbers), which go
// over as they are.
bool AppendGbk(const unsigned char* p, size_t count, bool wide, std::string& out) {
  if (!wide) {
    for (size_t i = 0; i < count;) {
      size_t ascii = i;
      while (ascii < count && p[ascii] < 0x80 && p[ascii] != 0)
        ++ascii;
      out.append(reinterpret_cast<const char*>(p + i), ascii - i);
      if (ascii == count)
        break;
      if (p[ascii] != 0 && !AppendGbkCharacter(p[ascii], out))
        return false;
      i = ascii + 1;
    }
    return true;
  }
  for (size_t i = 0; i < count; ++i) {
    const auto c = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    if (c == 0) {
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (!AppendGbkCharacter(c, out)) {
      return false;
    }
  }
  return true;
}

class XlsWorkbook {
 public:
  // Texts come out in GBK when gbk is set, otherwise in UTF-8.
  XlsWorkbook(std::string_view stream, const Path& path, bool gbk)
      : stream_(stream), path_(path), gbk_(gbk) {
    ReadGlobals();
  }

  // Fills sheet from the first worksheet. Returns false, with the sheet partly filled, when
  // texts are to be GBK and a kept cell's text has a character GBK cannot hold: the caller then
  // reads again in UTF-8, and the conversion into salary lines names that cell.
  bool ReadFirstWorksheet(TWorksheet& sheet);

 private:
  struct SheetState;

  void ReadGlobals();
  void ReadSharedStrings(std::string_view first, RecordStream& records);
  // The cell records of a worksheet, one kind each. Those that return false met a text with no
  // GBK form (see ReadFirstWorksheet); a cell beyond the kept columns only extends the used
  // range.
  bool PutCell(SheetState& state, std::uint16_t type, std::string_view data, RecordStream& records);
  void PutNumber(SheetState& state, std::uint32_t row, std::uint32_t column, std::uint16_t xf,
                 double value) const;
  // The text of a label or formula, read from data (at its offset at) and the CONTINUE
  // records after it.
  bool PutInline(SheetState& state, std::uint32_t row, std::uint32_t column, std::string_view data,
                 size_t at, RecordStream& records);
  bool PutSharedString(SheetState& state, std::uint32_t row, std::uint32_t column,
                       std::string_view data) const;
  void PutMulRk(SheetState& state, std::uint32_t row, std::uint32_t column,
                std::string_view data) const;
  void PutBoolErr(SheetState& state, std::uint32_t row, std::uint32_t column,
                  std::string_view data) const;
  void PutFormula(SheetState& state, std::uint32_t row, std::uint32_t column, std::uint16_t xf,
                  std::string_view data) const;
  // Reads a string into out, converted (GBK or UTF-8); false when it has no GBK form.
  bool ReadText(ContinuedReader& in, std::string& out) {
    if (biff5_) {
      return ReadCodePageText(in, out);
    }
    if (gbk_) {
      bool ok = true;
      ReadString(in, [&](const unsigned char* p, size_t n, bool wide) {
        ok = ok && AppendGbk(p, n, wide, out);
      });
      return ok;
    }
    // A character beyond U+FFFF may have its two halves in two records: UTF-8 comes from the
    // whole string.
    utf16_.clear();
    ReadString(in, [&](const unsigned char* p, size_t n, bool wide) {
      AppendUtf16Le(p, n, wide, utf16_);
    });
    out += Utf16LeToUtf8(utf16_);
    return true;
  }
  // Excel 5.0/95 texts: a two-byte length and bytes in the workbook's code page.
  bool ReadCodePageText(ContinuedReader& in, std::string& out) {
    const std::uint16_t count = in.Word();
    bytes_.clear();
    in.Characters(count, false, [&](const unsigned char* p, size_t n, bool) {
      for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0)  // U+0000 is left out, as in the other texts
          bytes_ += static_cast<char>(p[i]);
      }
    });
    return ConvertCodePageText(bytes_, out);
  }
  bool ConvertCodePageText(std::string_view text, std::string& out) const {
    if (IsAscii(text)) {
      out += text;
      return true;
    }
    if (codePage_ == 936) {  // GBK, the salary file's own
      out += gbk_ ? std::string(text) : GbkToUtf8(text);
      return true;
    }
    std::string utf8;
    if (!TryCodePageToUtf8(codePage_, text, utf8)) {
      RaiseWorkbookError(path_, VZ_GBK("工作簿的文字使用代码页") + std::to_string(codePage_) +
                                    VZ_GBK("，无法转换"));
    }
    if (!gbk_) {
      out += utf8;
      return true;
    }
    std::string gbk;
    if (!TryUtf8ToGbk(utf8, gbk)) {
      return false;
    }
    out += gbk;
    return true;
  }
  TDateKind DateKindOfXf(std::uint16_t xf) const {
    return xf < xfDateKinds_.size() ? xfDateKinds_[xf] : TDateKind::None;
  }

  std::string_view stream_;
  const Path& path_;
  bool gbk_;
  bool date1904_ = false;
  bool haveSheet_ = false;
  std::uint32_t sheetOffset_ = 0;
  // The shared strings, converted, one after another.
  std::string pool_;
  std::vector<TextSpan> shared_;
  std::vector<TDateKind> xfDateKinds_;
  std::string utf16_;
  // Excel 5.0/95: texts are bytes in a code page (1252 unless the workbook says otherwise).
  bool biff5_ = false;
  unsigned codePage_ = 1252;
  std::string bytes_;
};

void XlsWorkbook::ReadSharedStrings(std::string_view first, RecordStream& records) {
  std::string joined(first);
  std::vector<size_t> starts;
  records.TakeContinues(joined, starts);
  ContinuedReader in(joined, starts, 0);
  in.Skip(4);  // the number of references
  const std::uint32_t unique = in.DoubleWord();
  // Each string takes at least three bytes: no table larger than the data allows.
  shared_.reserve(std::min<size_t>(unique, joined.size() / 3));
  pool_.reserve(joined.size());
  for (std::uint32_t i = 0; i < unique && !in.AtEnd(); ++i) {
    TextSpan span{static_cast<std::uint32_t>(pool_.size()), 0};
    if (ReadText(in, pool_)) {
      span.length = static_cast<std::uint32_t>(pool_.size() - span.offset);
    } else {
      pool_.resize(span.offset);
      span.offset = kNoForm;
    }
    shared_.push_back(span);
  }
}

void XlsWorkbook::ReadGlobals() {
  RecordStream records(stream_, 0);
  std::uint16_t type = 0;
  std::string_view data;
  if (!records.Next(type, data) || type != kBof || data.size() < 4) {
    if ((type & 0xFF) == 0x09 && type != kBof) {
      RaiseOldVersion(path_);  // the BOF records of Excel 2.1 to 4.0
    }
    RaiseDamaged(path_, VZ_GBK("，缺少文件头记录"));
  }
  biff5_ = LoadU16(data.data()) == kBiff5;
  if ((!biff5_ && LoadU16(data.data()) != kBiff8) ||
      LoadU16(data.data() + 2) != kGlobalsSubstream) {
    RaiseDamaged(path_, VZ_GBK("，文件头记录无效"));
  }
  std::unordered_map<std::uint16_t, TDateKind> customFormats;
  std::vector<std::uint16_t> xfFormats;
  std::string code;
  std::vector<size_t> noStarts;
  while (records.Next(type, data) && type != kEof) {
    switch (type) {
      case kFilePass:
        RaiseWorkbookEncrypted(path_);
      case kCodePage:
        if (data.size() >= 2)
          codePage_ = LoadU16(data.data());
        break;
      case kDateMode:
        if (data.size() >= 2)
          date1904_ = LoadU16(data.data()) == 1;
        break;
      case kFormat:
        if (data.size() >= 2) {
          ContinuedReader in(data, noStarts, 2);
          code.clear();
          auto take = [&](const unsigned char* p, size_t n, bool wide) {
            AppendUtf16Le(p, n, wide, code);
          };
          if (biff5_) {
            in.Characters(in.Byte(), false, take);  // a one-byte length, then bytes
          } else {
            ReadString(in, take);
          }
          // Its ASCII letters, quotes and brackets tell a date format; a code-page byte of an
          // Excel 5.0/95 code is never one of those.
          customFormats[LoadU16(data.data())] = DateKindOfFormat(Utf16LeToUtf8(code));
        }
        break;
      case kXf:
        if (data.size() >= 4)
          xfFormats.push_back(LoadU16(data.data() + 2));
        break;
      case kBoundSheet:
        // The first sheet that is a worksheet (not a chart or macro sheet).
        if (!haveSheet_ && data.size() >= 6 && static_cast<std::uint8_t>(data[5]) == 0) {
          haveSheet_ = true;
          sheetOffset_ = LoadU32(data.data());
        }
        break;
      case kSst:
        ReadSharedStrings(data, records);
        break;
      default:
        break;
    }
  }
  xfDateKinds_.reserve(xfFormats.size());
  for (std::uint16_t format : xfFormats) {
    auto custom = customFormats.find(format);
    xfDateKinds_.push_back(custom != customFormats.end() ? custom->second
                                                         : DateKindOfBuiltinFormat(format));
  }
  if (!haveSheet_) {
    RaiseWorkbookError(path_, VZ_GBK("工作簿中没有工作表"));
  }
  if (sheetOffset_ >= stream_.size()) {
    RaiseDamaged(path_, VZ_GBK("，工作表位置无效"));
  }
}

// What reading one worksheet keeps between its records.
struct XlsWorkbook::SheetState {
  explicit SheetState(TWorksheet& target) : sheet(target), kept(target.ColumnCount()) {}

  TWorksheet& sheet;
  const size_t kept;
  // Scratch buffers for the texts of labels and formulas.
  std::string converted;
  std::vector<size_t> starts;
  std::string joined;
  // A text formula's value comes in the STRING record that follows it.
  bool pendingString = false;
  std::uint32_t pendingRow = 0;
  std::uint32_t pendingColumn = 0;
};

void XlsWorkbook::PutNumber(SheetState& state, std::uint32_t row, std::uint32_t column,
                            std::uint16_t xf, double value) const {
  TCellValue cell{TCellKind::Number, value, {}};
  const TDateKind dateKind = DateKindOfXf(xf);
  if (dateKind != TDateKind::None) {
    std::string date = SerialDateText(value, date1904_, dateKind);
    if (!date.empty()) {
      cell.Kind = TCellKind::Date;
      cell.Text = std::move(date);
    }
  }
  state.sheet.Set(row, column, std::move(cell));
}

bool XlsWorkbook::PutInline(SheetState& state, std::uint32_t row, std::uint32_t column,
                            std::string_view data, size_t at, RecordStream& records) {
  if (column > state.kept) {
    state.sheet.ExtendUsedRange(row);
    return true;
  }
  state.joined.assign(data);
  state.starts.clear();
  records.TakeContinues(state.joined, state.starts);
  ContinuedReader in(state.joined, state.starts, at);
  state.converted.clear();
  if (!ReadText(in, state.converted))
    return false;
  state.sheet.Set(row, column, {TCellKind::Text, 0, state.converted});
  return true;
}

bool XlsWorkbook::PutSharedString(SheetState& state, std::uint32_t row, std::uint32_t column,
                                  std::string_view data) const {
  if (data.size() < 10)
    throw Truncated{};
  const std::uint32_t index = LoadU32(data.data() + 6);
  if (index >= shared_.size()) {
    RaiseDamaged(path_, VZ_GBK("，共享字符串") + std::to_string(index) + VZ_GBK("不存在"));
  }
  if (column > state.kept) {
    state.sheet.ExtendUsedRange(row);
    return true;
  }
  const TextSpan span = shared_[index];
  if (span.offset == kNoForm)
    return false;
  state.sheet.Set(row, column,
                  {TCellKind::Text, 0, std::string(pool_.data() + span.offset, span.length)});
  return true;
}

void XlsWorkbook::PutMulRk(SheetState& state, std::uint32_t row, std::uint32_t column,
                           std::string_view data) const {
  // First column, then (format, RK) pairs, then the last column.
  const size_t count = (data.size() - 6) / 6;
  for (size_t i = 0; i < count; ++i) {
    const char* pair = data.data() + 4 + 6 * i;
    PutNumber(state, row, column + static_cast<std::uint32_t>(i), LoadU16(pair),
              RkValue(LoadU32(pair + 2)));
  }
}

void XlsWorkbook::PutBoolErr(SheetState& state, std::uint32_t row, std::uint32_t column,
                             std::string_view data) const {
  if (data.size() < 8)
    throw Truncated{};
  const auto value = static_cast<std::uint8_t>(data[6]);
  if (data[7] != 0) {
    state.sheet.Set(row, column, {TCellKind::Error, 0, ErrorText(value)});
  } else {
    state.sheet.Set(row, column, {TCellKind::Boolean, value != 0 ? 1.0 : 0.0, {}});
  }
}

void XlsWorkbook::PutFormula(SheetState& state, std::uint32_t row, std::uint32_t column,
                             std::uint16_t xf, std::string_view data) const {
  if (data.size() < 14)
    throw Truncated{};
  const char* result = data.data() + 6;
  if (LoadU16(result + 6) != 0xFFFF) {
    PutNumber(state, row, column, xf, F64(result));
    return;
  }
  const auto value = static_cast<std::uint8_t>(result[2]);
  switch (static_cast<std::uint8_t>(result[0])) {
    case 0:  // a text, in the STRING record that follows
      state.pendingString = true;
      state.pendingRow = row;
      state.pendingColumn = column;
      break;
    case 1:
      state.sheet.Set(row, column, {TCellKind::Boolean, value != 0 ? 1.0 : 0.0, {}});
      break;
    case 2:
      state.sheet.Set(row, column, {TCellKind::Error, 0, ErrorText(value)});
      break;
    case 3:
      state.sheet.Set(row, column, {TCellKind::Text, 0, {}});
      break;
    default:
      break;
  }
}

bool XlsWorkbook::PutCell(SheetState& state, std::uint16_t type, std::string_view data,
                          RecordStream& records) {
  const std::uint32_t row = LoadU16(data.data()) + 1u;
  const std::uint32_t column = LoadU16(data.data() + 2) + 1u;
  const std::uint16_t xf = LoadU16(data.data() + 4);
  switch (type) {
    case kLabelSst:
      return PutSharedString(state, row, column, data);
    case kLabel:
    case kRString:
      return PutInline(state, row, column, data, 6, records);
    case kNumber:
      if (data.size() < 14)
        throw Truncated{};
      PutNumber(state, row, column, xf, F64(data.data() + 6));
      return true;
    case kRk:
      if (data.size() < 10)
        throw Truncated{};
      PutNumber(state, row, column, xf, RkValue(LoadU32(data.data() + 6)));
      return true;
    case kMulRk:
      PutMulRk(state, row, column, data);
      return true;
    case kBoolErr:
      PutBoolErr(state, row, column, data);
      return true;
    case kFormula:
      PutFormula(state, row, column, xf, data);
      return true;
    default:
      return true;
  }
}

bool XlsWorkbook::ReadFirstWorksheet(TWorksheet& sheet) {
  sheet.TextIsGbk = gbk_;  // the cells' texts are counted in their own encoding
  SheetState state(sheet);
  RecordStream records(stream_, sheetOffset_);
  std::uint16_t type = 0;
  std::string_view data;
  if (!records.Next(type, data) || type != kBof || data.size() < 4 ||
      LoadU16(data.data()) != (biff5_ ? kBiff5 : kBiff8) ||
      LoadU16(data.data() + 2) != kWorksheetSubstream) {
    RaiseDamaged(path_, VZ_GBK("，工作表记录无效"));
  }
  int depth = 1;  // charts embedded in the sheet bring their own BOF ... EOF
  while (depth > 0 && records.Next(type, data)) {
    if (type == kBof) {
      ++depth;
      continue;
    }
    if (type == kEof) {
      --depth;
      continue;
    }
    if (depth > 1 || (type != kString && type != kContinue && data.size() < 6)) {
      continue;
    }
    if (type == kString) {
      if (state.pendingString) {
        state.pendingString = false;
        if (!PutInline(state, state.pendingRow, state.pendingColumn, data, 0, records))
          return false;
      }
      continue;
    }
    if (type == kContinue) {
      continue;
    }
    if (!PutCell(state, type, data, records))
      return false;
  }
  sheet.TextIsGbk = gbk_;
  return true;
}

}  // namespace

void ReadXlsBytes(std::string_view bytes, const Path& path, TWorksheet& sheet) {
  if (bytes.size() > MaxXlsBytes) {
    RaiseTooLarge(path);
  }
  try {
    TCompoundFile file(bytes);
    // Excel 97 and later name the stream "Workbook", Excel 5.0/95 "Book".
    const char* name = file.HasStream("Workbook") ? "Workbook" : "Book";
    if (!file.HasStream(name)) {
      if (file.HasStream("EncryptedPackage")) {
        RaiseWorkbookEncrypted(path);  // a password-protected .xlsx
      }
      RaiseDamaged(path, VZ_GBK("，没有Workbook流"));
    }
    std::string storage;
    const std::string_view stream = file.ReadStream(name, storage);
    TWorksheet read(sheet.ColumnCount());
    // GBK straight away, which is what the salary file needs; UTF-8 only for a workbook that
    // holds a character GBK cannot, so that the message can name it and its cell.
    if (!XlsWorkbook(stream, path, true).ReadFirstWorksheet(read)) {
      read = TWorksheet(sheet.ColumnCount());
      XlsWorkbook(stream, path, false).ReadFirstWorksheet(read);
    }
    sheet = std::move(read);
  } catch (const TCompoundFileError& e) {
    RaiseDamaged(path, VZ_GBK("，") + e.what());
  } catch (const Truncated&) {
    RaiseDamaged(path, VZ_GBK("，记录不完整"));
  }
}

void ReadXlsFile(const Path& path, TWorksheet& sheet) {
  std::string bytes;
  if (int err = platform::ReadWholeFile(path, bytes, MaxXlsBytes)) {
    if (err == EFBIG) {
      RaiseTooLarge(path);
    }
    RaiseCannotOpen(path, err);
  }
  ReadXlsBytes(bytes, path, sheet);
}

}  // namespace vz

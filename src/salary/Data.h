#pragma once

// Salary data: the salary line format, the salary payment file with its default name, and the
// workbook import that turns the first worksheet of a workbook into salary lines.
//
// A salary line holds one row: each field text followed by "|" (A|B|C| for three fields). The
// salary payment file is GBK without byte-order mark, one line per row, every line ending in
// CR LF; the standard salary file that the import reads is the same format.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Config.h"
#include "common/UtilLib.h"
#include "workbook/Workbook.h"

namespace vz {

// The texts of fieldCount fields from a salary line: pieces at each "|" (empty pieces kept; the
// text after the last "|" is a piece only when not empty), piece k for field k, pieces beyond
// fieldCount dropped, fields without a piece empty. Nothing is trimmed.
std::vector<std::string> SplitSalaryLine(std::string_view line, size_t fieldCount);

// The same into fields[0..fieldCount), for callers that keep their cells in place.
void SplitSalaryLine(std::string_view line, std::string* fields, size_t fieldCount);

// True when text holds the field separator "|" as a character of its own (not as the second
// byte of a GBK character).
bool HoldsFieldSeparator(std::string_view text);

// Each text followed by "|", texts as given.
std::string JoinSalaryLine(const std::vector<std::string>& texts);

// "代发工资_" + DateDigits + "_" + TimeDigits + ".txt" (GBK).
std::string DefaultSalaryFileName(const DateTime& now);
// The same for now. Date and time come from one reading of the clock, so a name made at
// midnight cannot pair one day's date with the next day's time.
std::string DefaultSalaryFileName();

// The lines of a standard salary file (CR LF, LF or CR end a line; bytes kept). Raises
// "Cannot open file ..." when it cannot be read, and an error naming the file and the line
// when it holds a zero byte (nothing is returned then).
std::vector<std::string> ReadSalaryFile(const std::filesystem::path& path);

// Writes the lines, each followed by CR LF, replacing the file as a whole. Raises
// "Cannot create file ..." (an existing file keeps its content) when it cannot be written; with
// replace false also when the file exists.
void WriteSalaryFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                     bool replace = true);

// The progress window during an import: Show once, Set after each row with the bare percentage
// as caption ("37") and as position, Hide at the end whatever happens. Any may be empty.
struct TImportProgress {
  std::function<void()> Show;
  std::function<void(const std::string& caption, int position)> Set;
  std::function<void()> Hide;
};

// The most blank rows in a row that an import takes before a row with a value; the check drops
// blank rows, so leaving out the rest changes no payment file.
inline constexpr size_t MaxBlankRowRun = 10;

// One worksheet row: the texts of its fields in field order.
class TData : public std::vector<std::string> {
 public:
  using std::vector<std::string>::vector;
};

// The rows of one workbook import, each entry the worksheet's row number ("1", "2", ...) with
// the row's TData, which the list owns.
class TDataList {
 public:
  // layout is not owned; only its number of fields is read.
  explicit TDataList(const TConfig& layout) : Layout(layout) {}

  const TConfig& Layout;

  size_t Count() const { return entries_.size(); }
  const std::string& Name(size_t index) const;
  const TData& Data(size_t index) const;

  // Reads the first worksheet of the workbook at path into the list (ReadWorkbook, then
  // ReadSheet). Errors name the file; the list is then unchanged.
  void ImportExcel(const std::filesystem::path& path, const TImportProgress& progress = {});

  // Replaces the contents with rows 1 to sheet.LastKeptRow() (the used range's rows after it are
  // blank in the kept columns, and the check drops blank rows; of a longer run of blank rows only
  // the first MaxBlankRowRun are taken), each with the text of cells 1 to N
  // (N = the layout's number of fields): empty for an empty cell, text unchanged but converted
  // to GBK, numbers with at most 15 significant digits (FloatToStr15), booleans TRUE/FALSE,
  // dates as the reader formatted them. A character GBK cannot hold, the field separator "|"
  // (the line would read back with its fields shifted), an error value or a whole number of more
  // than 15 digits (a card number stored as a number: its last digits are lost) raises a
  // message naming row and column; the list is then unchanged.
  void ReadSheet(const TWorksheet& sheet, const TImportProgress& progress = {});

  // For each entry, its texts each followed by separator (an empty line for a row without
  // texts).
  std::vector<std::string> ToLines(std::string_view separator) const;

  void ClearRows();

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<TData> data;
  };
  std::vector<Entry> entries_;
};

// The salary lines of the first worksheet of the workbook at path, for the layout's fields.
// Nothing is returned on error: the exception names the file and the reason.
std::vector<std::string> ImportExcelFile(const std::filesystem::path& path, const TConfig& config,
                                         const TImportProgress& progress = {});

}  // namespace vz

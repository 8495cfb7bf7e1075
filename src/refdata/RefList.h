#pragma once

// The common model of the reference lists: an ordered sequence of entries, each a display text
// and a reference to one record, in the order of the file's lines. Nothing is sorted and
// duplicates are kept. The list owns its records; drop-downs and screens hold plain pointers.
//
// Also the line format shared by the reference data files: a line starting with "#" is a
// comment; every other line is cut at each "|" that starts a character (empty pieces kept, an
// empty remainder dropped) and a line with fewer pieces than the record needs raises
// "List index out of bounds (%d)" with the index of the first missing piece. The entries added
// before the faulty line stay in the list.

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/FileReader.h"
#include "refdata/RecordFields.h"
#include "refdata/RecordLines.h"
#include "refdata/RecordStore.h"
#include "refdata/TextArena.h"

namespace vz {

// One entry of a reference list or of a drop-down filled from one. Text views storage that
// lives as long as the record (the list's own text, or the payee record's account number).
template <class T>
struct TEntry {
  std::string_view Text;
  T* Record = nullptr;
};

// The entry sequence shared by every list.
template <class T>
class TRefList {
 public:
  using Entry = TEntry<T>;

  TRefList() = default;
  TRefList(const TRefList&) = delete;
  TRefList& operator=(const TRefList&) = delete;

  size_t Count() const { return entries_.size(); }
  bool IsEmpty() const { return entries_.empty(); }
  const Entry& operator[](size_t index) const { return entries_[index]; }
  const std::vector<Entry>& Entries() const { return entries_; }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 protected:
  std::vector<Entry> entries_;
};

// A list read from a reference data file whose records are views of the list's own text
// (provinces, cities, bank types, branches). T names its fields by T::FieldCount and
// T::FromPieces(const std::string_view* pieces); its display text T::Name is its last field.
// The names are kept apart from the other fields, in list order, so a search over all names
// runs over few contiguous texts.
template <class T>
class TCodeList : public TRefList<T> {
 public:
  ~TCodeList() { ClearRecords(); }

  // Reads the whole file and adds each line as AddLine does; does not clear the list first.
  // Raises "Cannot open file ..." when the file cannot be read; a faulty line's error names the
  // file and the line. A file with a zero byte adds nothing.
  void LoadFile(const std::filesystem::path& path);
  // Skips a comment line; otherwise builds a record from the line's pieces and appends it.
  void AddLine(std::string_view line);
  // Destroys all records and empties the list.
  void ClearRecords();
  // The first record in list order whose Code equals code byte for byte; nullptr if none.
  T* FindByCode(std::string_view code) const;

 protected:
  // Appends the record of a line's pieces, copying its fields into the arenas.
  void AddPieces(const std::string_view* pieces, bool sourceSlack);
  // Drops the entries from position count on.
  void DropEntriesFrom(size_t count);
  // Makes room for the records of a text of size bytes whose start is sample.
  void ReserveFor(std::string_view sample, size_t size);

  TTextArena codes_;  // the fields before the name, with their separators
  TTextArena names_;
  TRecordStore<T> records_;
  // Entries whose names start a new stretch of the name arena: the names of the entries from
  // one such entry to the next lie one after another, in entry order, so a search can run over
  // them at once.
  std::vector<size_t> spanStarts_;
  const char* nextName_ = nullptr;  // where the last name copied ends
};

}  // namespace vz

#include "refdata/RefList.inl"

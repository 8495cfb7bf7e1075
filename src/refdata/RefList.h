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

namespace vz {

// One entry of a reference list or of a drop-down filled from one. Text views storage that
// lives as long as the record (the list's own text, or the payee record's account number).
template <class T>
struct TEntry {
  std::string_view Text;
  T* Record = nullptr;
};

// True for a comment line: its first character is CommentMark.
bool IsCommentLine(std::string_view line);

// Cuts a record line at every FieldSeparator that starts a character, like StrToStrings with
// keepEmpty. Stores at most capacity pieces (views into line) and returns how many it stored;
// pieces beyond capacity are not looked for.
size_t SplitFields(std::string_view line, std::string_view* pieces, size_t capacity);

// Calls make(pieces) for every record line of text (comment lines skipped, lines cut as in
// ForEachLine), pieces holding at least fieldCount views. Raises RaiseListIndex at the first
// line with fewer pieces; the records made before it stay made.
template <size_t FieldCount, class F>
void ForEachRecordLine(std::string_view text, F&& make);

// Copies of texts, kept in chunks that never move, so views of them stay valid until Clear.
// Texts appended one after another lie next to each other while they fit in the chunk.
class TTextArena {
 public:
  // How far a copy may write, and read from a source that allows it, past a text's end.
  static constexpr size_t kSlack = 16;

  // Copies the n bytes at text and returns where the copy starts. With sourceSlack, the source
  // may be read up to kSlack bytes past its end (it lies in a buffer with room to spare), which
  // lets short texts be copied in whole 16-byte steps.
  const char* Append(const char* text, size_t n, bool sourceSlack) {
    if (free_ == nullptr || n > static_cast<size_t>(end_ - free_)) [[unlikely]] {
      NewChunk(n);
    }
    char* const copy = free_;
    if (sourceSlack) {
      for (size_t i = 0; i < n; i += kSlack) {
        std::memcpy(copy + i, text + i, kSlack);
      }
    } else if (n > 0) {
      std::memcpy(copy, text, n);
    }
    free_ += n;
    return copy;
  }
  void Clear();

 private:
  void NewChunk(size_t atLeast);

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* free_ = nullptr;  // next free byte of the last chunk
  char* end_ = nullptr;   // end of the last chunk, less the slack
  size_t nextSize_ = 4096;
};

// A file read piece by piece. Raises "Cannot open file ..." when it cannot be opened or read.
class TFileReader {
 public:
  explicit TFileReader(const std::filesystem::path& path);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // The file's size when it was opened.
  size_t Size() const { return size_; }
  // Reads up to most bytes into to; 0 at the end of the file.
  size_t Read(char* to, size_t most);

 private:
  std::filesystem::path path_;
  std::unique_ptr<std::ifstream> in_;
  std::string whole_;  // a file without a size of its own, read at once
  size_t wholeRead_ = 0;
  size_t size_ = 0;
};

// Records in blocks, so their addresses never change while more are added.
template <class T>
class TRecordStore {
 public:
  TRecordStore() = default;
  TRecordStore(const TRecordStore&) = delete;
  TRecordStore& operator=(const TRecordStore&) = delete;
  ~TRecordStore();

  // Makes room for n more records in one block.
  void Reserve(size_t n);
  T* Add(T&& record);
  void Clear();

 private:
  struct TBlock {
    T* Records;
    size_t Used;
    size_t Capacity;
  };
  std::vector<TBlock> blocks_;
  size_t used_ = 0;      // records in the last block
  size_t capacity_ = 0;  // size of the last block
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
  // Raises "Cannot open file ..." when the file cannot be read.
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

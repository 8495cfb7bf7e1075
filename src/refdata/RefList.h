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
#include <filesystem>
#include <functional>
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

// Text storage of a list: adopted file buffers and copied lines, never moved once stored, so
// views into it stay valid for the list's life.
class TTextStore {
 public:
  // Keeps the buffer and returns a view of all of it.
  std::string_view Adopt(std::string&& bytes);
  // Copies text into the store and returns a view of the copy.
  std::string_view Copy(std::string_view text);
  // A new buffer of size bytes, not initialised, kept until Clear.
  char* Allocate(size_t size);
  void Clear();

 private:
  std::vector<std::unique_ptr<std::string>> buffers_;
  std::unique_ptr<char[]> chunk_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t chunkUsed_ = 0;
  size_t chunkSize_ = 0;
};

// Reads the file into a buffer of store piece by piece, calling consume(text read so far,
// file size, at end) after each piece while it returns true, so the text can be cut while it
// is still in the cache. Raises "Cannot open file ..." when the file cannot be read.
void ReadFileInPieces(const std::filesystem::path& path, TTextStore& store,
                      const std::function<bool(std::string_view, size_t, bool)>& consume);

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
// T::FromPieces(const std::string_view* pieces), and its display text by T::Name.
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
  // Makes room for the records of a text of size bytes whose start is sample.
  void ReserveFor(std::string_view sample, size_t size);

  // Entries [First, Last) of one loaded file, whose display texts lie in Text in entry order:
  // a search can run over the file's text at once.
  struct TLoadedSpan {
    std::string_view Text;
    size_t First;
    size_t Last;
  };

  TTextStore texts_;
  TRecordStore<T> records_;
  std::vector<TLoadedSpan> spans_;
};

}  // namespace vz

#include "refdata/RefList.inl"

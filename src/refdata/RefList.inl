#pragma once

// Template parts of RefList.h.

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "refdata/RecordLines.h"

namespace vz {

template <class T>
TRecordStore<T>::~TRecordStore() {
  Clear();
}

template <class T>
void TRecordStore<T>::Reserve(size_t n) {
  if (n > capacity_ - used_) {
    // Raw storage: pages of a generous reservation are not touched until records fill them.
    blocks_.push_back({std::allocator<T>().allocate(n), 0, n});
    used_ = 0;
    capacity_ = n;
  }
}

template <class T>
T* TRecordStore<T>::Add(T&& record) {
  if (used_ == capacity_) {
    // Growing blocks for records added one at a time; a load reserves its count at once.
    constexpr size_t kMinBlock = 64;
    constexpr size_t kMaxBlock = 65536;
    Reserve(std::clamp(capacity_ * 2, kMinBlock, kMaxBlock));
  }
  TBlock& last = blocks_.back();
  T* slot = std::construct_at(last.Records + used_, std::move(record));
  last.Used = ++used_;
  return slot;
}

template <class T>
void TRecordStore<T>::Clear() {
  for (TBlock& block : blocks_) {
    std::destroy_n(block.Records, block.Used);
    std::allocator<T>().deallocate(block.Records, block.Capacity);
  }
  blocks_.clear();
  used_ = 0;
  capacity_ = 0;
}

template <class T>
void TCodeList<T>::LoadFile(const std::filesystem::path& path) {
  std::optional<TRecordLineScanner<T::FieldCount>> scanner;
  const auto add = [this](const std::string_view* pieces) {
    T* record = records_.Add(T::FromPieces(pieces));
    this->entries_.push_back({record->Name, record});
  };
  const size_t first = this->entries_.size();
  std::string_view text;
  const auto noteSpan = [&] {
    if (this->entries_.size() > first) {
      spans_.push_back({text, first, this->entries_.size()});
    }
  };
  try {
    ReadFileInPieces(path, texts_, [&](std::string_view read, size_t size, bool atEnd) {
      text = read;
      if (!scanner) {
        ReserveFor(read, size);
        scanner.emplace(read.data());
      }
      return scanner->Feed(read.size(), atEnd, add);
    });
  } catch (...) {
    noteSpan();  // the lines before a faulty one stay in the list
    throw;
  }
  noteSpan();
}

template <class T>
void TCodeList<T>::AddLine(std::string_view line) {
  if (IsCommentLine(line)) {
    return;
  }
  std::string_view pieces[T::FieldCount];
  size_t count = SplitFields(line, pieces, T::FieldCount);
  if (count < T::FieldCount) {
    RaiseListIndex(static_cast<long long>(count));
  }
  // Views of the caller's text would dangle: keep a copy of the line.
  std::string_view kept = texts_.Copy(line);
  SplitFields(kept, pieces, T::FieldCount);
  T* record = records_.Add(T::FromPieces(pieces));
  this->entries_.push_back({record->Name, record});
}

template <class T>
void TCodeList<T>::ReserveFor(std::string_view sample, size_t size) {
  // Room for all lines at once, guessed from the line length at the start of the text, so
  // records and entries are allocated once. The record storage is raw: pages beyond what the
  // lines fill are never touched. A record line takes at least FieldCount bytes and a line end,
  // which bounds the guess for odd files.
  sample = sample.substr(0, 65536);
  const size_t sampleLines = static_cast<size_t>(std::count(sample.begin(), sample.end(), '\n'));
  size_t guess = sample.size() >= size
                     ? sampleLines + 1
                     : size / (sample.size() / (sampleLines + 1) + 1) * 11 / 10 + 64;
  guess = std::min(guess, size / (T::FieldCount + 1) + 1);
  try {
    records_.Reserve(guess);
    this->entries_.reserve(this->entries_.size() + guess);
  } catch (const std::bad_alloc&) {
    // Grow as the lines come instead.
  }
}

template <class T>
void TCodeList<T>::ClearRecords() {
  this->entries_.clear();
  this->entries_.shrink_to_fit();
  records_.Clear();
  texts_.Clear();
  spans_.clear();
}

template <class T>
T* TCodeList<T>::FindByCode(std::string_view code) const {
  for (const auto& entry : this->entries_) {
    if (entry.Record->Code == code) {
      return entry.Record;
    }
  }
  return nullptr;
}

}  // namespace vz

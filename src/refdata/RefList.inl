#pragma once

// Template parts of RefList.h.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "common/Errors.h"
#include "refdata/RecordFile.h"
#include "refdata/RecordLines.h"

namespace vz {

template <class T>
void TCodeList<T>::LoadFile(const std::filesystem::path& path) {
  bool first = true;
  TFileReader file(path);
  const size_t entriesBefore = this->entries_.size();
  ForEachRecordLineOfReader<T::FieldCount>(
      file,
      [&](std::string_view window, size_t fileSize) {
        if (first) {
          ReserveFor(window, fileSize);
          first = false;
        }
      },
      [this](const std::string_view* pieces) { AddPieces(pieces, true); },
      // Nothing of a file with a zero byte is used.
      [&] { DropEntriesFrom(entriesBefore); });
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
  AddPieces(pieces, false);
}

template <class T>
void TCodeList<T>::AddPieces(const std::string_view* pieces, bool sourceSlack) {
  constexpr size_t kName = T::FieldCount - 1;
  // The fields before the name lie together in the line, separators between them.
  const char* const start = pieces[0].data();
  const char* const codesEnd = pieces[kName].data() - (kName > 0 ? 1 : 0);
  const char* const kept = codes_.Append(start, static_cast<size_t>(codesEnd - start), sourceSlack);
  const char* const name = names_.Append(pieces[kName].data(), pieces[kName].size(), sourceSlack);
  const auto field = [&](size_t i) {
    return i == kName ? std::string_view(name, pieces[kName].size())
                      : std::string_view(kept + (pieces[i].data() - start), pieces[i].size());
  };
  // Built from its values at once: a default-made array would be cleared first, for nothing.
  T* record = [&]<size_t... I>(std::index_sequence<I...>) {
    const std::string_view fields[] = {field(I)...};
    return records_.Add(T::FromPieces(fields));
  }
  (std::make_index_sequence<T::FieldCount>());
  if (name != nextName_) {
    spanStarts_.push_back(this->entries_.size());  // the names went on in a new chunk
  }
  nextName_ = name + pieces[kName].size();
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
void TCodeList<T>::DropEntriesFrom(size_t count) {
  if (count == 0) {
    ClearRecords();
    return;
  }
  // The records stay in the store, unseen, until the list is cleared.
  this->entries_.resize(count);
  while (!spanStarts_.empty() && spanStarts_.back() >= count) {
    spanStarts_.pop_back();
  }
  nextName_ = nullptr;  // the next name starts a stretch of its own
}

template <class T>
void TCodeList<T>::ClearRecords() {
  this->entries_.clear();
  this->entries_.shrink_to_fit();
  records_.Clear();
  codes_.Clear();
  names_.Clear();
  spanStarts_.clear();
  nextName_ = nullptr;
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

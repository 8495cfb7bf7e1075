#pragma once

// Template parts of RefList.h.

#include <algorithm>
#include <utility>

#include "common/Errors.h"
#include "common/TextFile.h"

namespace vz {

namespace refdata_detail {

// The text up to its first zero byte: nothing after a zero byte is read.
inline std::string_view UpToZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace refdata_detail

template <size_t FieldCount, class F>
void ForEachRecordLine(std::string_view text, F&& make) {
  static_assert(FieldCount > 0);
  ForEachLine(text, [&](std::string_view line) {
    if (IsCommentLine(line)) {
      return;
    }
    std::string_view pieces[FieldCount];
    size_t count = SplitFields(line, pieces, FieldCount);
    if (count < FieldCount) {
      RaiseListIndex(static_cast<long long>(count));
    }
    make(static_cast<const std::string_view*>(pieces));
  });
}

template <class T>
void TRecordStore<T>::Reserve(size_t n) {
  if (n > capacity_ - used_) {
    blocks_.push_back(std::make_unique<T[]>(n));
    used_ = 0;
    capacity_ = n;
  }
}

template <class T>
T* TRecordStore<T>::Add(T&& record) {
  if (used_ == capacity_) {
    // Growing blocks for records added one at a time; a load reserves its exact count.
    constexpr size_t kMinBlock = 64;
    constexpr size_t kMaxBlock = 65536;
    Reserve(std::clamp(capacity_ * 2, kMinBlock, kMaxBlock));
  }
  T* slot = &blocks_.back()[used_++];
  *slot = std::move(record);
  return slot;
}

template <class T>
void TRecordStore<T>::Clear() {
  blocks_.clear();
  used_ = 0;
  capacity_ = 0;
}

template <class T>
void TCodeList<T>::LoadFile(const std::filesystem::path& path) {
  AddRecords(texts_.Adopt(ReadFileBytes(path)));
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
void TCodeList<T>::AddRecords(std::string_view text) {
  text = refdata_detail::UpToZero(text);
  // Count the good lines first, so records and entries are allocated once and exactly.
  size_t good = 0;
  try {
    ForEachRecordLine<T::FieldCount>(text, [&](const std::string_view*) { ++good; });
  } catch (const Error&) {
    // The second pass raises it again, after adding the lines before it.
  }
  records_.Reserve(good);
  this->entries_.reserve(this->entries_.size() + good);
  ForEachRecordLine<T::FieldCount>(text, [&](const std::string_view* pieces) {
    T* record = records_.Add(T::FromPieces(pieces));
    this->entries_.push_back({record->Name, record});
  });
}

template <class T>
void TCodeList<T>::ClearRecords() {
  this->entries_.clear();
  this->entries_.shrink_to_fit();
  records_.Clear();
  texts_.Clear();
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

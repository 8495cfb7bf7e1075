#pragma once

// Stable storage for the records of a reference list.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vz {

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

}  // namespace vz

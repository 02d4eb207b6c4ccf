// A growing array of plain items in one block of platform::AllocateBlock, moved to a block twice as
// large when full: the library takes no memory through operator new or a standard container.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/platform.h"

namespace pf {

template <typename T>
class BlockArray {
 public:
  BlockArray() = default;
  ~BlockArray() { platform::ReleaseBlock(items_); }
  BlockArray(const BlockArray&) = delete;
  BlockArray& operator=(const BlockArray&) = delete;

  size_t size() const { return size_; }
  T* data() const { return items_; }
  // Room for `count` items in all; false when no block can be had.
  bool Reserve(size_t count) {
    if (count <= capacity_) return true;
    size_t capacity = capacity_ == 0 ? 256 : capacity_;
    while (capacity < count) {
      if (capacity > ~size_t{0} / 2 / sizeof(T)) return false;
      capacity *= 2;
    }
    T* items = static_cast<T*>(platform::AllocateBlock(capacity * sizeof(T)));
    if (items == nullptr) return false;
    if (size_ > 0) std::memcpy(items, items_, size_ * sizeof(T));
    platform::ReleaseBlock(items_);
    items_ = items;
    capacity_ = capacity;
    return true;
  }
  bool Push(const T& item) {
    if (!Reserve(size_ + 1)) return false;
    items_[size_++] = item;
    return true;
  }
  // Counts `count` more items, written by the caller into the room Reserve made.
  void Grow(size_t count) { size_ += count; }
  size_t capacity() const { return capacity_; }
  // Moves the items to a block of exactly size() items (none for none); false when no such block
  // can be had, and the array keeps its own.
  bool ShrinkToFit() {
    if (size_ == capacity_) return true;
    T* items = nullptr;
    if (size_ > 0) {
      items = static_cast<T*>(platform::AllocateBlock(size_ * sizeof(T)));
      if (items == nullptr) return false;
      std::memcpy(items, items_, size_ * sizeof(T));
    }
    platform::ReleaseBlock(items_);
    items_ = items;
    capacity_ = size_;
    return true;
  }

 private:
  T* items_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace pf

// The slot array of the kept listings of field 25 (snapshot_cache.cpp): a block of platform::
// AllocateBlock holding `capacity` constructed items (movable, not necessarily plain: a slot owns
// its blocks), doubled when the caller asks. Plain data itself, with nothing to destroy, because
// the kept listings' state is set up before any code runs and registers nothing at exit: Free
// destroys the items and gives the block back; Forget drops it without freeing anything (a fork
// child, which must not call the allocator).
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/platform.h"
#include "twin/index_table.h"

namespace pf {

template <typename T>
struct SlotArray {
  static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_default_constructible_v<T>);

  T* items;
  uint32_t capacity;

  T& operator[](uint32_t i) const { return items[i]; }
  bool empty() const { return items == nullptr; }

  // Doubles the array (64 items at first; a slot number stays below kNoSlot): each item moved into
  // the new block and destroyed in the old, the new ones made empty. False, and the array as it
  // was, when memory runs short. The new block has no way out before the array holds it; the old
  // one, its items gone, goes back through its owner.
  bool Grow() {
    const uint32_t grown_capacity = capacity == 0 ? 64 : capacity * 2;
    if (grown_capacity > kNoSlot / 2) return false;
    auto* const grown = static_cast<T*>(platform::AllocateBlock(size_t{grown_capacity} * sizeof(T)));
    if (grown == nullptr) return false;
    for (uint32_t i = 0; i < capacity; ++i) {
      new (&grown[i]) T(std::move(items[i]));
      items[i].~T();
    }
    for (uint32_t i = capacity; i < grown_capacity; ++i) new (&grown[i]) T{};
    const platform::OwnedBlock old(items);
    items = grown;
    capacity = grown_capacity;
    return true;
  }

  // Destroys the items and gives the block back; the array is empty after.
  void Free() {
    for (uint32_t i = 0; i < capacity; ++i) items[i].~T();
    const platform::OwnedBlock block(items);
    Forget();
  }

  // Forgets the block and its items without destroying or freeing anything (they leak).
  void Forget() {
    items = nullptr;
    capacity = 0;
  }
};

}  // namespace pf

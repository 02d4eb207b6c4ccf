// The probing table of the kept listings of field 25 (snapshot_cache.cpp): from 64-bit keys (a
// folder text's hash, a watch's id) to slot numbers, several slots to a key, by linear probing
// over the one hash's mix (text_hash.h); it grows at half full, and a removal shifts back the
// entries after the hole, so no tombstone is left. Plain data with nothing to destroy (the kept
// listings' state is set up before any code runs); Free gives its block back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "twin/text_hash.h"

namespace pf {

// No slot: an empty entry, a key not found.
inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// A table from keys to slots, several slots to a key, by linear probing; plain data, empty when
// zeroed.
struct IndexTable {
  struct Entry {
    uint64_t key;
    uint32_t slot;  // kNoSlot: empty
  };
  Entry* entries;
  size_t mask;  // capacity - 1, when `entries` is not null
  size_t count;

  size_t Home(uint64_t key) const { return MixHash(key) & mask; }

  bool Grow() {
    const size_t capacity = entries == nullptr ? 16 : (mask + 1) * 2;
    auto* grown = static_cast<Entry*>(platform::AllocateBlock(capacity * sizeof(Entry)));
    if (grown == nullptr) return false;
    std::memset(grown, 0xFF, capacity * sizeof(Entry));
    Entry* const old = entries;
    const size_t old_capacity = old == nullptr ? 0 : mask + 1;
    entries = grown;
    mask = capacity - 1;
    for (size_t i = 0; i < old_capacity; ++i) {
      if (old[i].slot != kNoSlot) Place(old[i]);
    }
    platform::ReleaseBlock(old);
    return true;
  }
  void Place(const Entry& entry) {
    size_t i = Home(entry.key);
    while (entries[i].slot != kNoSlot) i = (i + 1) & mask;
    entries[i] = entry;
  }
  // False when memory runs short.
  bool Insert(uint64_t key, uint32_t slot) {
    if ((entries == nullptr || (count + 1) * 2 > mask + 1) && !Grow()) return false;
    Place(Entry{key, slot});
    ++count;
    return true;
  }
  void Remove(uint64_t key, uint32_t slot) {
    if (entries == nullptr) return;
    size_t i = Home(key);
    while (entries[i].slot != kNoSlot && !(entries[i].key == key && entries[i].slot == slot)) i = (i + 1) & mask;
    if (entries[i].slot == kNoSlot) return;
    // Backward shift: the entries after the hole that may sit in it move up.
    for (size_t j = (i + 1) & mask; entries[j].slot != kNoSlot; j = (j + 1) & mask) {
      const size_t home = Home(entries[j].key);
      const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
      if (movable) {
        entries[i] = entries[j];
        i = j;
      }
    }
    entries[i].slot = kNoSlot;
    --count;
  }
  // The first slot under `key` for which `accept` says true, or kNoSlot.
  template <typename Accept>
  uint32_t Find(uint64_t key, Accept accept) const {
    if (entries == nullptr) return kNoSlot;
    for (size_t i = Home(key); entries[i].slot != kNoSlot; i = (i + 1) & mask) {
      if (entries[i].key == key && accept(entries[i].slot)) return entries[i].slot;
    }
    return kNoSlot;
  }
  void Free() {
    platform::ReleaseBlock(entries);
    entries = nullptr;
    mask = count = 0;
  }
};

}  // namespace pf

// A set of stems for the folder snapshots of field 25: one open-addressing table of a power-of-two
// capacity, at most three quarters full, filled while a snapshot is made and only read after. The
// stems are records of the snapshot's text block (name_bytes.h), the whole record or all of it
// but its last `trimmed` bytes (a name's extension); a slot holds the record's offset and six bits
// of the stem's hash, so that a probe reads a text only when those agree: four bytes a slot. A
// kept listing takes names that came after it in place, and its tables grow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "twin/name_bytes.h"

namespace pf {

class StemSet {
 public:
  explicit StemSet(size_t trimmed) : trimmed_(trimmed) {}
  ~StemSet();
  StemSet(const StemSet&) = delete;
  StemSet& operator=(const StemSet&) = delete;

  // Offsets of records must stay below this (64 MiB of text).
  static constexpr size_t kMaxOffset = (size_t{1} << 26) - 2;

  // Room for `entries` stems; false when no block can be had. No entries: no table, and nothing
  // is contained.
  bool Reserve(size_t entries);
  // Adds the stem of the record at `offset` of `texts`, unless an equal one is in; room must have
  // been reserved for it.
  void Insert(const uint8_t* texts, uint32_t offset);
  // The same, moving the table to one twice as large when it would be more than three quarters
  // full (a name added to a kept listing); false when no block can be had, and nothing changed.
  bool Add(const uint8_t* texts, uint32_t offset);
  bool Contains(const uint8_t* texts, const ByteText& stem) const;
  // The bytes of the table.
  size_t bytes() const { return slots_ == nullptr ? 0 : (mask_ + 1) * sizeof(uint32_t); }

 private:
  ByteText StemOf(const uint8_t* texts, uint32_t offset) const;

  bool Fits(size_t entries) const { return slots_ != nullptr && entries * 4 <= (mask_ + 1) * 3; }
  void Place(uint32_t slot, uint64_t hash);

  uint32_t* slots_ = nullptr;  // 0: empty; else (offset + 1) << 6 | the hash's top six bits
  size_t mask_ = 0;            // capacity - 1
  size_t count_ = 0;
  size_t trimmed_;
};

}  // namespace pf

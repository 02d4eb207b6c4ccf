// A set of stems for the folder snapshots of field 25: one open-addressing table of a power-of-two
// capacity, filled while a snapshot is made and only read after. The texts themselves stay in the
// snapshot's text block; the set holds their offsets and lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pf {

class StemSet {
 public:
  StemSet() = default;
  ~StemSet();
  StemSet(const StemSet&) = delete;
  StemSet& operator=(const StemSet&) = delete;

  // Room for `entries` stems; false when no block can be had. No entries: no table, and
  // nothing is contained.
  bool Reserve(size_t entries);
  // Adds the stem of `length` units at `offset` in `texts`, unless an equal one is in.
  void Insert(const char16_t* texts, uint32_t offset, uint32_t length);
  bool Contains(const char16_t* texts, std::u16string_view stem) const;

 private:
  struct Slot {
    uint64_t hash;  // 0: empty
    uint32_t offset, length;
  };
  Slot* slots_ = nullptr;
  size_t mask_ = 0;  // capacity - 1
};

}  // namespace pf

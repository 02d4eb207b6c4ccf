/*
 * Keeps a set of UTF-16 stems in one open-addressing table with linear probing. Each slot holds a
 * stem's hash with its offset and length in a text block the caller keeps, and the same block must
 * be passed to every Insert and Contains. Reserve sizes the table before any Insert. Hash 0 marks
 * an empty slot, so HashOf never returns it.
 */
#include "fields/stem_set.h"

#include <cstring>

#include "platform/platform.h"

namespace pf {

namespace {

uint64_t HashOf(std::u16string_view text) {
  uint64_t hash = 0xcbf29ce484222325u;
  // Each UTF-16 unit is folded in by an xor and then a multiply, so equal texts always give equal
  // hashes.
  for (const char16_t unit : text) {
    hash ^= unit;
    hash *= 0x100000001b3u;
  }
  // Linear probing takes the low bits: mix the high ones in.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  // 0 means an empty slot, so a text that hashes to 0 is stored as 1.
  return hash == 0 ? 1 : hash;
}

}  // namespace

StemSet::~StemSet() { platform::ReleaseBlock(slots_); }

bool StemSet::Reserve(size_t entries) {
  if (entries == 0) return true;
  // At most half full, so that probes stay short.
  size_t capacity = 16;
  while (capacity < 2 * entries) capacity *= 2;
  slots_ = static_cast<Slot*>(platform::AllocateBlock(capacity * sizeof(Slot)));
  if (slots_ == nullptr) return false;
  std::memset(slots_, 0, capacity * sizeof(Slot));
  mask_ = capacity - 1;
  return true;
}

void StemSet::Insert(const char16_t* texts, uint32_t offset, uint32_t length) {
  const std::u16string_view stem(texts + offset, length);
  const uint64_t hash = HashOf(stem);
  // The probe starts at the hash's low bits and wraps through the mask. With a capacity of 16, a
  // hash whose low bits are 15 starts at slot 15 and then goes on to slot 0.
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.hash == 0) {
      slot = {hash, offset, length};
      return;
    }
    // Equal hashes alone prove nothing, so the texts are compared too. A duplicate leaves the
    // first entry's offset in place.
    if (slot.hash == hash && std::u16string_view(texts + slot.offset, slot.length) == stem) return;
  }
}

bool StemSet::Contains(const char16_t* texts, std::u16string_view stem) const {
  if (slots_ == nullptr) return false;
  const uint64_t hash = HashOf(stem);
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    // Nothing is ever removed, so an equal stem would sit before the first empty slot on its probe
    // path.
    if (slot.hash == 0) return false;
    if (slot.hash == hash && std::u16string_view(texts + slot.offset, slot.length) == stem) return true;
  }
}

}  // namespace pf

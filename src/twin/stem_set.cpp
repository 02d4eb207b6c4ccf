/*
 * Keeps distinct stems in one linearly probed table: Reserve must size it before Insert, Add grows
 * it as needed, and Contains only reads it. A probe starts at the hash's low bits and compares a
 * stored text only when the slot's six-bit tag matches the hash's top bits.
 */
#include "twin/stem_set.h"

#include <cstring>

#include "twin/text_hash.h"
#include "platform/platform.h"

namespace pf {

namespace {

constexpr unsigned kTagBits = 6;

uint64_t HashOf(const ByteText& text) { return HashText(text.bytes, text.length); }

uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> (64 - kTagBits)); }

}  // namespace

StemSet::~StemSet() { platform::ReleaseBlock(slots_); }

ByteText StemSet::StemOf(const uint8_t* texts, uint32_t offset) const {
  const ByteText record = ReadRecord(texts, offset);
  return {record.bytes, record.length - trimmed_};
}

bool StemSet::Reserve(size_t entries) {
  if (entries == 0) return true;
  // At most three quarters full: a miss, the common question, probes about eight slots of one
  // or two cache lines, and the tags spare nearly every text.
  size_t capacity = 8;
  while (capacity * 3 < entries * 4) capacity *= 2;
  // For 12 entries the capacity stops at 16, since 16 * 3 is not below 12 * 4.
  slots_ = static_cast<uint32_t*>(platform::AllocateBlock(capacity * sizeof(uint32_t)));
  if (slots_ == nullptr) return false;
  std::memset(slots_, 0, capacity * sizeof(uint32_t));
  mask_ = capacity - 1;
  return true;
}

void StemSet::Insert(const uint8_t* texts, uint32_t offset) {
  const ByteText stem = StemOf(texts, offset);
  const uint64_t hash = HashOf(stem);
  const uint32_t tag = TagOf(hash);
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const uint32_t slot = slots_[i];
    if (slot == 0) {
      // Offset plus one keeps offset 0's slot nonzero, so 0 can mark an empty slot; offset 0 with
      // tag 5 gives 69.
      slots_[i] = ((offset + 1) << kTagBits) | tag;
      ++count_;
      return;
    }
    if ((slot & ((1u << kTagBits) - 1)) == tag && StemOf(texts, (slot >> kTagBits) - 1) == stem) return;
  }
}

void StemSet::Place(uint32_t slot, uint64_t hash) {
  // No equality check is needed: slots come from the old table, whose stems are already distinct.
  size_t i = hash & mask_;
  while (slots_[i] != 0) i = (i + 1) & mask_;
  slots_[i] = slot;
}

bool StemSet::Add(const uint8_t* texts, uint32_t offset) {
  if (!Fits(count_ + 1)) {
    uint32_t* const old = slots_;
    const size_t old_capacity = old == nullptr ? 0 : mask_ + 1;
    slots_ = nullptr;
    // On failure the old table is put back, so nothing changes.
    if (!Reserve(count_ + 1)) {
      slots_ = old;
      return false;
    }
    for (size_t i = 0; i < old_capacity; ++i) {
      // The slot keeps only six bits of the hash, so the full hash is recomputed from the stored
      // text.
      if (old[i] != 0) Place(old[i], HashOf(StemOf(texts, (old[i] >> kTagBits) - 1)));
    }
    platform::ReleaseBlock(old);
  }
  Insert(texts, offset);
  return true;
}

bool StemSet::Contains(const uint8_t* texts, const ByteText& stem) const {
  if (slots_ == nullptr) return false;
  const uint64_t hash = HashOf(stem);
  const uint32_t tag = TagOf(hash);
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const uint32_t slot = slots_[i];
    // The table is at most three quarters full, so an empty slot is always reached and ends a
    // miss.
    if (slot == 0) return false;
    if ((slot & ((1u << kTagBits) - 1)) == tag && StemOf(texts, (slot >> kTagBits) - 1) == stem) return true;
  }
}

}  // namespace pf

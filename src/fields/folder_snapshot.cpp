// Folder snapshots for field 25; see folder_snapshot.h for what they hold and why the answers
// stay right.
#include "fields/folder_snapshot.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "fields/raw_companion.h"

namespace pf {

namespace {

constexpr char16_t FoldAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

// The kinds of name ending that count, the last four units of a name.
// clang-format off
enum class Ending { kOther, kJpeg, kRaw };
// clang-format on

// The ending as a lookup of the name sees it: folded by the folder's case rule.
Ending LookupEnding(const char16_t* folded, size_t length) {
  if (length < 4) return Ending::kOther;
  const std::u16string_view tail(folded + length - 4, 4);
  if (tail == kJpegExtension) return Ending::kJpeg;
  for (const char16_t* raw : kRawExtensions) {
    if (tail == raw) return Ending::kRaw;
  }
  return Ending::kOther;
}

// True when the last extension of `name` is a raw one, ASCII letters folded (the test the search's
// matches go through).
bool HasRawExtension(const char16_t* name, size_t length) {
  if (length < 4) return false;
  for (const char16_t* raw : kRawExtensions) {
    size_t i = 0;
    while (i < 4 && FoldAscii(name[length - 4 + i]) == raw[i]) ++i;
    if (i == 4) return true;
  }
  return false;
}

// The stem alone, which the search of "stem.*" yields and the JPEG case passes over: the name
// equals the last component, ASCII letters folded on both sides.
bool IsStemAlone(std::u16string_view name, const char16_t* component, size_t component_length) {
  if (name.size() != component_length) return false;
  for (size_t i = 0; i < component_length; ++i) {
    if (FoldAscii(name[i]) != FoldAscii(component[i])) return false;
  }
  return true;
}

bool StartsWith(std::u16string_view text, std::u16string_view start) {
  return text.size() >= start.size() && std::u16string_view(text.data(), start.size()) == start;
}

uint64_t HashOf(std::u16string_view text) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const char16_t unit : text) {
    hash ^= unit;
    hash *= 0x100000001b3u;
  }
  // Linear probing takes the low bits: mix the high ones in.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  return hash == 0 ? 1 : hash;
}

// A stem folded into a buffer with room for one more unit; empty when no name can be that long.
class FoldedStem {
 public:
  FoldedStem(const char16_t* stem, size_t length) : length_(length) {
    if (length >= platform::kMaxNameUnits - 1) {
      length_ = kTooLong;
      return;
    }
    for (size_t i = 0; i < length; ++i) units_[i] = platform::FoldNameUnit(stem[i]);
  }
  bool too_long() const { return length_ == kTooLong; }
  std::u16string_view view() const { return {units_, length_}; }
  // The stem and a dot: the start of every name that a search of "stem.*" matches besides the stem.
  std::u16string_view WithDot() {
    units_[length_] = u'.';
    return {units_, length_ + 1};
  }

 private:
  static constexpr size_t kTooLong = ~size_t{0};
  char16_t units_[platform::kMaxNameUnits];
  size_t length_;
};

// A growing array of plain items in one block, moved to a block twice as large when full.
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
  void Truncate(size_t size) { size_ = size; }
  // Hands the block over; the array is empty after.
  T* Release() {
    T* items = items_;
    items_ = nullptr;
    size_ = capacity_ = 0;
    return items;
  }

 private:
  T* items_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

// What one entry adds to a snapshot: offsets into the snapshot's texts.
struct Listed {
  size_t folded, length;              // the name, folded
  size_t folded_short, short_length;  // the short name, folded
  size_t name;                        // the name as listed (only when its last extension is raw)
  Ending ending, short_ending;
  bool raw;
};

// Stem offsets are 32-bit: a listing whose texts outgrow them is given up.
constexpr size_t kMaxTextUnits = 0xFFFFFFFFu;

}  // namespace

// The listing's state while it runs.
struct FolderSnapshot::Builder {
  BlockArray<char16_t> texts;
  BlockArray<Listed> listed;
};

bool FolderSnapshot::Receive(void* context, const platform::ListedName& entry) {
  auto* builder = static_cast<Builder*>(context);
  BlockArray<char16_t>& texts = builder->texts;
  const size_t start = texts.size();
  const size_t needed = 2 * entry.name_length + entry.short_length;
  if (needed > kMaxTextUnits - start || !texts.Reserve(start + needed)) return false;
  const bool raw = HasRawExtension(entry.name, entry.name_length);
  Listed listed{start, entry.name_length, start + entry.name_length, entry.short_length, 0, Ending::kOther,
                Ending::kOther, raw};
  char16_t* units = texts.data() + start;
  for (size_t i = 0; i < entry.name_length; ++i) *units++ = platform::FoldNameUnit(entry.name[i]);
  for (size_t i = 0; i < entry.short_length; ++i) *units++ = platform::FoldNameUnit(entry.short_name[i]);
  listed.ending = LookupEnding(texts.data() + listed.folded, listed.length);
  listed.short_ending = LookupEnding(texts.data() + listed.folded_short, listed.short_length);
  if (!raw && listed.ending == Ending::kOther && listed.short_ending == Ending::kOther) return true;  // nothing to ask
  listed.name = start + entry.name_length + entry.short_length;
  if (raw) {
    std::memcpy(texts.data() + listed.name, entry.name, entry.name_length * sizeof(char16_t));
    texts.Grow(needed);
  } else {
    texts.Grow(entry.name_length + entry.short_length);
  }
  return builder->listed.Push(listed);
}

SnapshotRef FolderSnapshot::Take(const char16_t* folder, size_t length, uint32_t now) {
  void* block = platform::AllocateBlock(sizeof(FolderSnapshot));
  if (block == nullptr) return {};
  auto* made = new (block) FolderSnapshot();  // placed in the block: no allocation
  SnapshotRef snapshot(made);                 // freed with it on every early return
  made->taken_ = now;
  Builder builder;
  if (!platform::ListFolder(folder, length, &made->stamp_, &FolderSnapshot::Receive, &builder)) return {};
  // The texts are complete: from here on pointers into them stay valid.
  made->texts_size_ = builder.texts.size();
  made->texts_ = builder.texts.Release();
  const Listed* listed = builder.listed.data();
  const size_t count = builder.listed.size();
  size_t jpeg_stems = 0, raw_stems = 0, raw_names = 0;
  for (size_t i = 0; i < count; ++i) {
    const Listed& l = listed[i];
    jpeg_stems += (l.ending == Ending::kJpeg) + (l.short_ending == Ending::kJpeg);
    raw_stems += (l.ending == Ending::kRaw) + (l.short_ending == Ending::kRaw);
    if (l.raw) raw_names += l.short_length > 0 ? 2 : 1;
  }
  if (!made->MakeTable(&made->jpeg_stems_, jpeg_stems) || !made->MakeTable(&made->raw_stems_, raw_stems)) return {};
  if (raw_names > 0) {
    made->raw_names_ = static_cast<RawName*>(platform::AllocateBlock(raw_names * sizeof(RawName)));
    if (made->raw_names_ == nullptr) return {};
  }
  const char16_t* texts = made->texts_;
  for (size_t i = 0; i < count; ++i) {
    const Listed& l = listed[i];
    const struct {
      size_t offset, length;
      Ending ending;
    } matched[] = {{l.folded, l.length, l.ending}, {l.folded_short, l.short_length, l.short_ending}};
    for (const auto& m : matched) {
      const auto offset = static_cast<uint32_t>(m.offset), stem = static_cast<uint32_t>(m.length - 4);
      if (m.ending == Ending::kJpeg) made->Insert(&made->jpeg_stems_, offset, stem);
      if (m.ending == Ending::kRaw) made->Insert(&made->raw_stems_, offset, stem);
    }
    if (l.raw) {
      const std::u16string_view name(texts + l.name, l.length);
      made->raw_names_[made->raw_count_++] = {std::u16string_view(texts + l.folded, l.length), name};
      if (l.short_length > 0)
        made->raw_names_[made->raw_count_++] = {std::u16string_view(texts + l.folded_short, l.short_length), name};
    }
  }
  std::sort(made->raw_names_, made->raw_names_ + made->raw_count_,
            [](const RawName& a, const RawName& b) { return a.folded < b.folded; });
  return snapshot;
}

FolderSnapshot::~FolderSnapshot() {
  platform::ReleaseBlock(texts_);
  platform::ReleaseBlock(jpeg_stems_.slots);
  platform::ReleaseBlock(raw_stems_.slots);
  platform::ReleaseBlock(raw_names_);
}

void FolderSnapshot::Release() const {
  if (references_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  this->~FolderSnapshot();
  platform::ReleaseBlock(const_cast<FolderSnapshot*>(this));
}

bool FolderSnapshot::MakeTable(StemSet* set, size_t entries) {
  if (entries == 0) return true;  // no slots: nothing is contained
  // At most half full, so that probes stay short.
  size_t capacity = 16;
  while (capacity < 2 * entries) capacity *= 2;
  set->slots = static_cast<StemSet::Slot*>(platform::AllocateBlock(capacity * sizeof(StemSet::Slot)));
  if (set->slots == nullptr) return false;
  std::memset(set->slots, 0, capacity * sizeof(StemSet::Slot));
  set->mask = capacity - 1;
  return true;
}

void FolderSnapshot::Insert(StemSet* set, uint32_t offset, uint32_t length) {
  const std::u16string_view stem(texts_ + offset, length);
  const uint64_t hash = HashOf(stem);
  for (size_t i = hash & set->mask;; i = (i + 1) & set->mask) {
    StemSet::Slot& slot = set->slots[i];
    if (slot.hash == 0) {
      slot = {hash, offset, length};
      return;
    }
    if (slot.hash == hash && std::u16string_view(texts_ + slot.offset, slot.length) == stem) return;
  }
}

bool FolderSnapshot::Contains(const StemSet& set, std::u16string_view stem) const {
  if (set.slots == nullptr) return false;
  const uint64_t hash = HashOf(stem);
  for (size_t i = hash & set.mask;; i = (i + 1) & set.mask) {
    const StemSet::Slot& slot = set.slots[i];
    if (slot.hash == 0) return false;
    if (slot.hash == hash && std::u16string_view(texts_ + slot.offset, slot.length) == stem) return true;
  }
}

bool FolderSnapshot::UsableAt(const platform::FolderStamp& stamp, uint32_t now) const {
  return stamp_.settled && platform::SameFolder(stamp_, stamp) && now - taken_ < kSnapshotLifetimeMs;
}

bool FolderSnapshot::HasRawCompanion(const char16_t* stem, size_t stem_length, const char16_t* component,
                                     size_t component_length) const {
  FoldedStem folded(stem, stem_length);
  if (folded.too_long()) return false;
  // A lookup of stem + a raw extension: the names that the probes find.
  if (Contains(raw_stems_, folded.view())) return true;
  const auto by_folded = [](const RawName& a, std::u16string_view b) { return a.folded < b; };
  const RawName* const begin = raw_names_;
  const RawName* const end = begin + raw_count_;
  // The stem alone, when it is not the last component itself.
  const std::u16string_view alone = folded.view();
  for (const RawName* it = std::lower_bound(begin, end, alone, by_folded); it != end && it->folded == alone;
       ++it) {
    if (!IsStemAlone(it->name, component, component_length)) return true;
  }
  // The stem followed by a dot and more.
  const std::u16string_view dotted = folded.WithDot();
  for (const RawName* it = std::lower_bound(begin, end, dotted, by_folded);
       it != end && StartsWith(it->folded, dotted); ++it) {
    if (!IsStemAlone(it->name, component, component_length)) return true;
  }
  return false;
}

bool FolderSnapshot::HasJpegCompanion(const char16_t* stem, size_t stem_length) const {
  const FoldedStem folded(stem, stem_length);
  return !folded.too_long() && Contains(jpeg_stems_, folded.view());
}

// ---- The slots ---------------------------------------------------------------------------------

namespace {

struct Slot {
  char16_t* folder;                // the folder text, a block of `length` units
  size_t length;                   // in units
  const FolderSnapshot* snapshot;  // one reference, counted for the slot; null when empty
  uint64_t used;                   // the use count when last asked for or kept
};

// Plain data, set up before any code runs and with nothing to destroy: the slots need no
// constructor guard and register nothing at exit. The library's unload empties them.
struct Slots {
  std::atomic_flag busy;
  Slot slots[kSnapshotSlots];
  uint64_t uses;
};
constinit Slots g_slots{};

// Held only while a pointer is copied or swapped and a reference counted.
class SpinLock {
 public:
  explicit SpinLock(std::atomic_flag& flag) : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) {
      while (flag_.test(std::memory_order_relaxed)) platform::YieldThread();
    }
  }
  ~SpinLock() { flag_.clear(std::memory_order_release); }
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

 private:
  std::atomic_flag& flag_;
};

bool Holds(const Slot& slot, const char16_t* folder, size_t length) {
  return slot.snapshot != nullptr && slot.length == length &&
         std::memcmp(slot.folder, folder, length * sizeof(char16_t)) == 0;
}

// Gives back what a slot held, outside the lock.
void Empty(Slot& slot) {
  platform::ReleaseBlock(slot.folder);
  if (slot.snapshot != nullptr) slot.snapshot->Release();
  slot = Slot{};
}

}  // namespace

SnapshotRef KeptSnapshot(const char16_t* folder, size_t length) {
  const SpinLock lock(g_slots.busy);
  for (Slot& slot : g_slots.slots) {
    if (Holds(slot, folder, length)) {
      slot.used = ++g_slots.uses;
      slot.snapshot->Hold();
      return SnapshotRef(slot.snapshot);
    }
  }
  return {};
}

void KeepSnapshot(const char16_t* folder, size_t length, const SnapshotRef& snapshot) {
  if (!snapshot || length == 0) return;
  auto* text = static_cast<char16_t*>(platform::AllocateBlock(length * sizeof(char16_t)));
  if (text == nullptr) return;
  std::memcpy(text, folder, length * sizeof(char16_t));
  snapshot->Hold();
  Slot incoming{text, length, snapshot.get(), 0};
  {
    const SpinLock lock(g_slots.busy);
    Slot* target = &g_slots.slots[0];
    for (Slot& slot : g_slots.slots) {
      if (Holds(slot, folder, length)) {
        target = &slot;
        break;
      }
      if (slot.used < target->used) target = &slot;
    }
    incoming.used = ++g_slots.uses;
    std::swap(*target, incoming);
  }
  Empty(incoming);  // the replaced snapshot and text, freed after the lock is let go
}

void ForgetFolderSnapshots() {
  Slot dropped[kSnapshotSlots] = {};
  {
    const SpinLock lock(g_slots.busy);
    for (size_t i = 0; i < kSnapshotSlots; ++i) std::swap(dropped[i], g_slots.slots[i]);
  }
  for (Slot& slot : dropped) Empty(slot);
}

size_t KeptSnapshotCount() {
  const SpinLock lock(g_slots.busy);
  size_t count = 0;
  for (const Slot& slot : g_slots.slots) count += slot.snapshot != nullptr;
  return count;
}

}  // namespace pf

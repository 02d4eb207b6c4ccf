// The kept snapshots: kMaxKeptFolders slots of plain data, guarded by a spin lock that is held only
// to find, copy or swap pointers and count a reference, never while listing or freeing.
#include "fields/snapshot_cache.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "platform/platform.h"

namespace pf {

namespace {

struct Slot {
  char16_t* folder;                // the folder text, a block of `length` units
  const FolderSnapshot* snapshot;  // one reference, counted for the slot; null when empty
  uint64_t used;                   // the use count when last asked for or kept
  size_t bytes;                    // what the slot holds: the snapshot and the folder text
};

// Plain data, set up before any code runs and with nothing to destroy: the slots need no
// constructor guard and register nothing at exit. The library's unload empties them. The lengths
// of the folder texts sit apart, 0 for an empty slot, so that a question scans one small array.
struct Slots {
  std::atomic_flag busy;
  size_t lengths[kMaxKeptFolders];
  Slot slots[kMaxKeptFolders];
  uint64_t uses;
  size_t bytes;   // of every slot
  size_t budget;  // 0: kSnapshotBudget
};
constinit Slots g_slots{};

// Held only while pointers are found, copied or swapped and a reference counted.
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

// The slot holding the folder text, or kMaxKeptFolders.
size_t Find(const char16_t* folder, size_t length) {
  for (size_t i = 0; i < kMaxKeptFolders; ++i) {
    if (g_slots.lengths[i] == length && std::memcmp(g_slots.slots[i].folder, folder, length * sizeof(char16_t)) == 0)
      return i;
  }
  return kMaxKeptFolders;
}

// Takes slot `i` out, into `out`, and empties it.
void TakeOut(size_t i, Slot* out) {
  g_slots.bytes -= g_slots.slots[i].bytes;
  *out = g_slots.slots[i];
  g_slots.slots[i] = Slot{};
  g_slots.lengths[i] = 0;
}

// The least recently used slot that holds something, other than `spared`; kMaxKeptFolders for none.
size_t LeastRecentlyUsed(size_t spared) {
  size_t found = kMaxKeptFolders;
  for (size_t i = 0; i < kMaxKeptFolders; ++i) {
    if (i == spared || g_slots.lengths[i] == 0) continue;
    if (found == kMaxKeptFolders || g_slots.slots[i].used < g_slots.slots[found].used) found = i;
  }
  return found;
}

// Gives back what a slot held, outside the lock.
void Empty(Slot& slot) {
  platform::ReleaseBlock(slot.folder);
  if (slot.snapshot != nullptr) slot.snapshot->Release();
  slot = Slot{};
}

}  // namespace

SnapshotRef KeptSnapshot(const char16_t* folder, size_t length) {
  if (length == 0) return {};  // an empty slot's length
  const SpinLock lock(g_slots.busy);
  const size_t i = Find(folder, length);
  if (i == kMaxKeptFolders) return {};
  Slot& slot = g_slots.slots[i];
  slot.used = ++g_slots.uses;
  slot.snapshot->Hold();
  return SnapshotRef(slot.snapshot);
}

void KeepSnapshot(const char16_t* folder, size_t length, const SnapshotRef& snapshot) {
  if (!snapshot || length == 0) return;
  auto* text = static_cast<char16_t*>(platform::AllocateBlock(length * sizeof(char16_t)));
  if (text == nullptr) return;
  std::memcpy(text, folder, length * sizeof(char16_t));
  snapshot->Hold();
  const Slot incoming{text, snapshot.get(), 0, snapshot->bytes() + length * sizeof(char16_t)};
  // What is given up, freed after the lock is let go: at most every slot and the one replaced.
  Slot dropped[kMaxKeptFolders + 1];
  size_t count = 0;
  {
    const SpinLock lock(g_slots.busy);
    size_t target = Find(folder, length);
    if (target == kMaxKeptFolders) {
      for (target = 0; target < kMaxKeptFolders && g_slots.lengths[target] != 0;) ++target;
    }
    if (target == kMaxKeptFolders) target = LeastRecentlyUsed(kMaxKeptFolders);
    if (g_slots.lengths[target] != 0) TakeOut(target, &dropped[count++]);
    g_slots.slots[target] = incoming;
    g_slots.slots[target].used = ++g_slots.uses;
    g_slots.lengths[target] = length;
    g_slots.bytes += incoming.bytes;
    const size_t budget = g_slots.budget != 0 ? g_slots.budget : kSnapshotBudget;
    while (g_slots.bytes > budget) {
      const size_t oldest = LeastRecentlyUsed(target);
      if (oldest == kMaxKeptFolders) break;  // the new one alone: kept, however large
      TakeOut(oldest, &dropped[count++]);
    }
  }
  for (size_t i = 0; i < count; ++i) Empty(dropped[i]);
}

void ForgetFolderSnapshots() {
  Slot dropped[kMaxKeptFolders];
  size_t count = 0;
  {
    const SpinLock lock(g_slots.busy);
    for (size_t i = 0; i < kMaxKeptFolders; ++i) {
      if (g_slots.lengths[i] != 0) TakeOut(i, &dropped[count++]);
    }
  }
  for (size_t i = 0; i < count; ++i) Empty(dropped[i]);
}

size_t KeptSnapshotCount() {
  const SpinLock lock(g_slots.busy);
  size_t count = 0;
  for (const size_t length : g_slots.lengths) count += length != 0;
  return count;
}

size_t KeptSnapshotBytes() {
  const SpinLock lock(g_slots.busy);
  return g_slots.bytes;
}

void SetSnapshotBudget(size_t bytes) {
  const SpinLock lock(g_slots.busy);
  g_slots.budget = bytes;
}

}  // namespace pf

// The kept snapshots: a few slots, least recently used replaced first, guarded by a spin lock that
// is held only to copy or swap a pointer and count a reference, never while listing or freeing.
#include "fields/snapshot_cache.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "platform/platform.h"

namespace pf {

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

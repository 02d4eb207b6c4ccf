// The kept listings: a growing array of slots (slot_array.h), each the owner of its folder text and
// its noted names, found by folder text and by watch through two open-addressing tables, in a list
// from the most to the least recently used, all guarded by one spin lock (snapshot_cache.h says
// what it holds and why its answers stay right).
#include "twin/snapshot_cache.h"

#include <atomic>
#include <cstring>
#include <type_traits>
#include <utility>

#include "twin/photo_names.h"
#include "twin/index_table.h"
#include "twin/pair_names.h"
#include "twin/noted_names.h"
#include "twin/slot_array.h"
#include "twin/spin_lock.h"
#include "twin/text_hash.h"
#include "platform/platform.h"

namespace pf {

namespace {

// The watches of the last events read, to tell whether a listing made meanwhile missed one of them.
constexpr size_t kRecentEvents = 64;

struct Slot {
  platform::OwnedBlock folder;  // the folder text, a block of `length` units
  size_t length;
  uint64_t hash;                 // of the folder text
  FolderSnapshot* snapshot;      // one reference, counted for the slot; null for a free slot
  platform::OwnedBlock changes;  // NotedNames; empty until a name is noted
  platform::FolderWatch watch;
  uint32_t taken;         // the tick of the listing
  uint32_t newer, older;  // the list by use; `older` links the free slots too
  size_t bytes;           // the snapshot, the folder text and the noted names
  bool stale;             // to be given up (a name could not be noted)

  const char16_t* text() const { return folder.As<char16_t>(); }
  NotedNames* noted() const { return changes.As<NotedNames>(); }
};

// Plain data, set up before any code runs and with nothing to destroy: no constructor guard and
// nothing registered at exit. The library's unload empties it.
struct KeptListings {
  std::atomic_flag busy;
  SlotArray<Slot> slots;
  uint32_t free_head = kNoSlot;
  uint32_t newest = kNoSlot, oldest = kNoSlot;
  uint32_t kept;
  IndexTable by_text, by_watch;
  size_t bytes;                   // of every slot
  size_t budget;                  // 0: kSnapshotBudget
  bool grown;                     // a listing took a name in place during the last read of the events
  uint64_t events;                // read so far
  size_t watches;                 // distinct watches held by kept listings
  int32_t recent[kRecentEvents];  // the watch of each of the last events read (-1: every watch)
};
constinit KeptListings listings{};
static_assert(std::is_trivially_destructible_v<KeptListings>);

// Around a fork without exec: the forking thread takes the lock before the fork, so that no
// listing is copied half changed, and lets it go after it in both processes. The child forgets
// every listing (its watches are the parent's, whose events the child must not read: the platform
// closes the child's copy of their descriptor) without freeing their blocks, which are copies of
// the parent's: a free goes through the allocator, whose locks another thread of the parent may
// have held at the fork. They stay with the child, as much as the budget at most.
void TakeLockBeforeFork() { TakeSpinLock(listings.busy); }
void LetGoOfLockInParent() { GiveSpinLock(listings.busy); }
void ForgetAllInChild() {
  listings.slots.Forget();
  listings.free_head = listings.newest = listings.oldest = kNoSlot;
  listings.kept = 0;
  listings.by_text = IndexTable{};
  listings.by_watch = IndexTable{};
  listings.bytes = 0;
  listings.watches = 0;
  GiveSpinLock(listings.busy);
}
constexpr platform::ForkHooks kForkHooks{&TakeLockBeforeFork, &LetGoOfLockInParent, &ForgetAllInChild};

// True once the fork hooks are in place, which they must be before the lock is first taken; false
// when they could not be registered, and then nothing is kept.
bool ForkSafe() { return platform::HookFork(kForkHooks); }

uint64_t WatchKey(int32_t id) { return static_cast<uint32_t>(id); }

uint32_t FindText(const char16_t* folder, size_t length, uint64_t hash) {
  return listings.by_text.Find(hash, [&](uint32_t i) {
    const Slot& slot = listings.slots[i];
    return slot.length == length && std::memcmp(slot.text(), folder, length * sizeof(char16_t)) == 0;
  });
}

bool WatchShared(int32_t id, uint32_t except) {
  return listings.by_watch.Find(WatchKey(id), [&](uint32_t i) { return i != except; }) != kNoSlot;
}

void Unlink(uint32_t i) {
  Slot& slot = listings.slots[i];
  if (slot.newer != kNoSlot) listings.slots[slot.newer].older = slot.older;
  else listings.newest = slot.older;
  if (slot.older != kNoSlot) listings.slots[slot.older].newer = slot.newer;
  else listings.oldest = slot.newer;
}

void PushNewest(uint32_t i) {
  Slot& slot = listings.slots[i];
  slot.newer = kNoSlot;
  slot.older = listings.newest;
  if (listings.newest != kNoSlot) listings.slots[listings.newest].newer = i;
  listings.newest = i;
  if (listings.oldest == kNoSlot) listings.oldest = i;
}

// Puts slot `i`, empty, at the head of the free slots.
void PushFree(uint32_t i) {
  listings.slots[i].older = listings.free_head;
  listings.free_head = i;
}

// Gives up slot `i`: its watch ends unless another kept listing shares it.
void Drop(uint32_t i) {
  Slot& slot = listings.slots[i];
  Unlink(i);
  listings.by_text.Remove(slot.hash, i);
  if (slot.watch.id >= 0) {
    listings.by_watch.Remove(WatchKey(slot.watch.id), i);
    if (!WatchShared(slot.watch.id, kNoSlot)) {
      platform::EndWatch(slot.watch.id);
      --listings.watches;
    }
  }
  listings.bytes -= slot.bytes;
  --listings.kept;
  slot.snapshot->Release();
  slot = Slot{};  // gives back the folder text and the noted names
  PushFree(i);
}

void DropWatched(int32_t id, bool only_stale) {
  for (;;) {
    const uint32_t i =
        listings.by_watch.Find(WatchKey(id), [&](uint32_t s) { return !only_stale || listings.slots[s].stale; });
    if (i == kNoSlot) return;
    Drop(i);
  }
}

void DropAll() {
  while (listings.newest != kNoSlot) Drop(listings.newest);
}

// A name that no question can be answered by: neither a JPEG nor a raw name, as a lookup (its
// ending, folded) or the search (its last extension) sees it.
bool BearsOnAnswers(const char16_t* name, size_t length) {
  return LastExtensionIsRaw(name, length) || FolderEnding(name, length) != Ending::kOther ||
         PairKindOfName(name, length) != PairKind::kNeither;
}

// The indexes asked for so far in this process (FolderSnapshot's kTwinIndex, kPairIndex).
constinit std::atomic<uint8_t> asked_indexes{0};

size_t Budget() { return listings.budget != 0 ? listings.budget : kSnapshotBudget; }

// A name added to the folder of slot `i`: noted, when an earlier event of it is (it was removed
// since the listing: the listing may hold another spelling of it); else taken into the listing
// itself, which then answers as one made after the name came. False when the listing must be
// given up: memory ran short, or it outgrew the budget alone.
bool TakeAdded(uint32_t i, const char16_t* name, size_t length) {
  Slot& slot = listings.slots[i];
  if (slot.changes && slot.noted()->Renote(name, length, true)) return true;
  const size_t before = slot.snapshot->bytes();
  if (!slot.snapshot->AddName(name, length)) return false;
  const size_t grown = slot.snapshot->bytes() - before;
  slot.bytes += grown;
  listings.bytes += grown;
  listings.grown = listings.grown || grown > 0;
  return slot.bytes <= Budget();
}

// Notes `name` with its last event beside slot `i`'s listing; false when there is no room.
bool Note(uint32_t i, const char16_t* name, size_t length, bool present) {
  Slot& slot = listings.slots[i];
  if (!slot.changes) {
    slot.changes = platform::OwnedBlock(platform::AllocateBlock(sizeof(NotedNames)));
    if (!slot.changes) return false;
    slot.noted()->count = slot.noted()->used = 0;
    slot.bytes += sizeof(NotedNames);
    listings.bytes += sizeof(NotedNames);
  }
  return slot.noted()->Note(name, length, present);
}

void OnEvent(void*, const platform::WatchEvent& event) {
  listings.recent[listings.events++ % kRecentEvents] = event.kind == platform::WatchEvent::kAllLost ? -1 : event.watch;
  switch (event.kind) {
    case platform::WatchEvent::kAllLost:
      DropAll();
      return;
    case platform::WatchEvent::kFolderGone:
      DropWatched(event.watch, false);
      return;
    case platform::WatchEvent::kNameAdded:
    case platform::WatchEvent::kNameRemoved:
      break;
  }
  if (!BearsOnAnswers(event.name, event.name_length)) return;
  const bool present = event.kind == platform::WatchEvent::kNameAdded;
  bool stale = false;
  listings.by_watch.Find(WatchKey(event.watch), [&](uint32_t i) {
    const bool kept = present ? TakeAdded(i, event.name, event.name_length)
                              : Note(i, event.name, event.name_length, false);
    if (!kept) stale = listings.slots[i].stale = true;
    return false;
  });
  if (stale) DropWatched(event.watch, true);
}

// Reads and applies the events heard since the last read; listings that grew may give up the least
// recently used others to fit the budget.
void ReadEvents() {
  listings.grown = false;
  platform::ReadWatchEvents(&OnEvent, nullptr);
  if (!listings.grown) return;
  while (listings.bytes > Budget() && listings.kept > 1) Drop(listings.oldest);
}

// How a noted name bears on a question.
// clang-format off
enum class Bearing { kNone, kAnswers, kWould };  // kWould: it would answer were it not passed over
// clang-format on

Bearing BearingOf(const char16_t* name, size_t length, const TwinQuestion& q) {
  const size_t stem = q.stem_length();
  if (length < stem || !EqualFolderFolded(name, q.stem(), stem)) return Bearing::kNone;
  if (!q.jpeg) {
    // A lookup of stem.JPG.
    if (length != stem + kExtensionUnits) return Bearing::kNone;
    return FolderEnding(name, length) == Ending::kJpeg ? Bearing::kAnswers : Bearing::kNone;
  }
  // A lookup of stem + a raw extension.
  if (length == stem + kExtensionUnits && FolderEnding(name, length) == Ending::kRaw) return Bearing::kAnswers;
  // The search of stem.*: the stem alone or followed by a dot, with a raw last extension.
  if (length != stem && name[stem] != u'.') return Bearing::kNone;
  if (!LastExtensionIsRaw(name, length)) return Bearing::kNone;
  return IsStemAlone(name, length, q.component, q.component_length) ? Bearing::kWould : Bearing::kAnswers;
}

KeptAnswer Answer(const Slot& slot, const TwinQuestion& q) {
  if (const NotedNames* changes = slot.noted(); changes != nullptr) {
    bool unsure = false;
    for (size_t k = 0; k < changes->count; ++k) {
      const NotedNames::Name& noted = changes->names[k];
      const Bearing bearing = BearingOf(changes->pool + noted.offset, noted.length, q);
      if (bearing == Bearing::kNone) continue;
      if (noted.present && bearing == Bearing::kAnswers) return KeptAnswer::kPresent;
      unsure = true;
    }
    if (unsure) return KeptAnswer::kSearch;
  }
  return SnapshotAnswers(*slot.snapshot, q) ? KeptAnswer::kPresent : KeptAnswer::kAbsent;
}

// A free slot, the array grown as needed; kNoSlot when memory runs short.
uint32_t TakeFreeSlot() {
  if (listings.free_head == kNoSlot) {
    const uint32_t before = listings.slots.capacity;
    if (!listings.slots.Grow()) return kNoSlot;
    const uint32_t capacity = listings.slots.capacity;
    for (uint32_t i = before; i < capacity; ++i) listings.slots[i].older = i + 1 < capacity ? i + 1 : kNoSlot;
    listings.free_head = before;
  }
  const uint32_t i = listings.free_head;
  listings.free_head = listings.slots[i].older;
  return i;
}

bool MissedEventsOf(int32_t id, uint64_t ticket) {
  if (listings.events - ticket > kRecentEvents) return true;
  for (uint64_t e = ticket; e < listings.events; ++e) {
    const int32_t watch = listings.recent[e % kRecentEvents];
    if (watch == -1 || watch == id) return true;
  }
  return false;
}

}  // namespace

bool SnapshotAnswers(const FolderSnapshot& snapshot, const TwinQuestion& q) {
  return q.jpeg ? snapshot.HasRawCompanion(q.stem(), q.stem_length(), q.component, q.component_length)
                : snapshot.HasJpegCompanion(q.stem(), q.stem_length());
}

KeptAnswer AskKeptListing(const char16_t* folder, size_t length, const platform::FolderStamp& stamp,
                          const TwinQuestion& question, uint32_t now) {
  if (length == 0) return KeptAnswer::kNone;
  if (!ForkSafe()) return KeptAnswer::kNone;
  const uint64_t hash = HashText(folder, length);
  const SpinLock lock(listings.busy);
  ReadEvents();
  if (listings.slots.empty()) return KeptAnswer::kNone;
  const uint32_t i = FindText(folder, length, hash);
  if (i == kNoSlot) return KeptAnswer::kNone;
  Slot& slot = listings.slots[i];
  // A watched listing asks the stamp only which folder the text names; one without a watch also
  // whether its times moved (a change the watch would have told).
  const bool unwatched = slot.watch.reach == platform::WatchReach::kNone;
  if (!(unwatched ? platform::SameFolderUnchanged : platform::SameFolder)(slot.snapshot->stamp(), stamp) ||
      (slot.watch.reach != platform::WatchReach::kEvery && now - slot.taken >= kUnheardLifetimeMs)) {
    Drop(i);
    return KeptAnswer::kNone;
  }
  // A listing made before field 25 was first asked holds no index for it: listed again.
  if ((slot.snapshot->indexes() & kTwinIndex) == 0) return KeptAnswer::kNone;
  Unlink(i);
  PushNewest(i);
  const KeptAnswer answer = Answer(slot, question);
  return answer == KeptAnswer::kPresent && unwatched ? KeptAnswer::kConfirm : answer;
}

uint8_t IndexesToBuild(uint8_t asking) {
  return static_cast<uint8_t>(asked_indexes.fetch_or(asking, std::memory_order_relaxed) | asking);
}

KeptPair AskKeptPair(const char16_t* folder, size_t length, const platform::FolderStamp& stamp,
                     const PairQuestion& question, uint32_t now, PairPartner* out) {
  if (length == 0 || !ForkSafe()) return KeptPair::kNone;
  const uint64_t hash = HashText(folder, length);
  const SpinLock lock(listings.busy);
  ReadEvents();
  if (listings.slots.empty()) return KeptPair::kNone;
  const uint32_t i = FindText(folder, length, hash);
  if (i == kNoSlot) return KeptPair::kNone;
  Slot& slot = listings.slots[i];
  const bool unwatched = slot.watch.reach == platform::WatchReach::kNone;
  if (!(unwatched ? platform::SameFolderUnchanged : platform::SameFolder)(slot.snapshot->stamp(), stamp) ||
      (slot.watch.reach != platform::WatchReach::kEvery && now - slot.taken >= kUnheardLifetimeMs)) {
    Drop(i);
    return KeptPair::kNone;
  }
  if ((slot.snapshot->indexes() & kPairIndex) == 0) return KeptPair::kNone;
  // A name of the stem and the wanted kind that changed since the listing: which of its spellings
  // are there, and which comes first, only a listing can tell.
  if (const NotedNames* changes = slot.noted(); changes != nullptr) {
    for (size_t k = 0; k < changes->count; ++k) {
      const char16_t* name = changes->pool + changes->names[k].offset;
      const size_t name_length = changes->names[k].length;
      const size_t dot = PairDot(name, name_length);
      if (dot == question.stem_length && EqualFolderFolded(name, question.stem, dot) &&
          PairKindOfName(name, name_length) == question.wanted)
        return KeptPair::kNone;
    }
  }
  Unlink(i);
  PushNewest(i);
  slot.snapshot->FindPairPartner(question.stem, question.stem_length, question.wanted, out);
  return out->found && unwatched ? KeptPair::kConfirm : KeptPair::kAnswered;
}

uint64_t ListingTicket() {
  if (!ForkSafe()) return 0;
  const SpinLock lock(listings.busy);
  return listings.events;
}

void LetGoOfWatch(const platform::FolderWatch& watch) {
  if (watch.id < 0) return;
  if (!ForkSafe()) {
    platform::EndWatch(watch.id);  // nothing was ever kept, so no listing shares it
    return;
  }
  const SpinLock lock(listings.busy);
  if (!WatchShared(watch.id, kNoSlot)) platform::EndWatch(watch.id);
}

void KeepListing(const char16_t* folder, size_t length, const SnapshotRef& snapshot,
                 const platform::FolderWatch& watch, uint32_t now, uint64_t ticket) {
  if (!snapshot || length == 0 || !ForkSafe()) {
    LetGoOfWatch(watch);
    return;
  }
  const uint64_t hash = HashText(folder, length);
  // Given back by its owner on every way out but the one that keeps it in a slot (after the lock
  // is let go: it is declared before the lock).
  platform::OwnedBlock text(platform::AllocateBlock(length * sizeof(char16_t)));
  if (text) std::memcpy(text.get(), folder, length * sizeof(char16_t));
  const SpinLock lock(listings.busy);
  platform::FolderWatch kept_watch = watch;
  const auto refuse = [&] {
    if (kept_watch.id >= 0 && !WatchShared(kept_watch.id, kNoSlot)) platform::EndWatch(kept_watch.id);
  };
  if (!text || MissedEventsOf(watch.id, ticket)) return refuse();
  // The watches are the user's, shared with every other program the user runs (a file manager's
  // own folder monitors among them): past kMaxWatchedFolders a new folder is kept without one,
  // and so answers as any unwatched listing does (the short lifetime, its answers of 1 confirmed),
  // which is right whatever the watch would have heard.
  const bool new_watch = kept_watch.id >= 0 && !WatchShared(kept_watch.id, kNoSlot);
  if (new_watch && listings.watches >= kMaxWatchedFolders) {
    platform::EndWatch(kept_watch.id);
    kept_watch = platform::FolderWatch{};
  }
  const uint32_t replaced = listings.slots.empty() ? kNoSlot : FindText(folder, length, hash);
  const uint32_t i = TakeFreeSlot();
  if (i == kNoSlot) return refuse();
  if (!listings.by_text.Insert(hash, i)) {
    PushFree(i);
    return refuse();
  }
  if (kept_watch.id >= 0 && !listings.by_watch.Insert(WatchKey(kept_watch.id), i)) {
    listings.by_text.Remove(hash, i);
    PushFree(i);
    return refuse();
  }
  snapshot->Hold();
  Slot& slot = listings.slots[i];
  // From here on the snapshot is the cache's to change, under the lock: the call that made it read
  // it before it was kept, and answers from it no more.
  slot = Slot{.folder = std::move(text),
              .length = length,
              .hash = hash,
              .snapshot = const_cast<FolderSnapshot*>(snapshot.get()),
              .changes = {},
              .watch = kept_watch,
              .taken = now,
              .newer = kNoSlot,
              .older = kNoSlot,
              .bytes = snapshot->bytes() + length * sizeof(char16_t),
              .stale = false};
  if (new_watch && kept_watch.id >= 0) ++listings.watches;
  PushNewest(i);
  ++listings.kept;
  listings.bytes += slot.bytes;
  if (replaced != kNoSlot) Drop(replaced);
  while (listings.bytes > Budget() && listings.oldest != i) Drop(listings.oldest);
  // Events of the watch that came while the folder was listed.
  ReadEvents();
}

void ForgetFolderSnapshots() {
  const SpinLock lock(listings.busy);
  DropAll();
  listings.by_text.Free();
  listings.by_watch.Free();
  listings.watches = 0;
  listings.slots.Free();
  listings.free_head = kNoSlot;
  listings.newest = listings.oldest = kNoSlot;
}

size_t KeptSnapshotCount() {
  const SpinLock lock(listings.busy);
  return listings.kept;
}

size_t KeptSnapshotBytes() {
  const SpinLock lock(listings.busy);
  return listings.bytes;
}

void SetSnapshotBudget(size_t bytes) {
  const SpinLock lock(listings.busy);
  listings.budget = bytes;
}

}  // namespace pf

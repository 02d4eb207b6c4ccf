// The worker of the queue of later cells. It holds the lock only to take an ask and to put an
// answer: the reads themselves, which may wait for a slow disk, run with the lock free, so the
// caller can always ask, cancel and take answers without waiting for a disk. An ask's block
// becomes its answer, so the worker allocates nothing and cannot fail for memory.
#include "desktop/taken_queue.h"

#include <atomic>
#include <cstring>
#include <new>

#include "desktop/row.h"
#include "desktop/twin_answer.h"
#include "desktop/utf8_path.h"

namespace pf::desktop {

namespace {

// -1 gives every block; a count of zero or more gives that many more blocks and then refuses each
// one, so tests can make any allocation here fail.
std::atomic<long> blocks_allowed{-1};

// A block of this file's; null when refused (by the system, or by a test).
void* Block(size_t bytes) {
  long allowed = blocks_allowed.load(std::memory_order_relaxed);
  // A failed compare_exchange_weak reloads `allowed`, and the loop checks it again. With a count
  // of 2, two calls get blocks and the third gets null.
  while (allowed >= 0) {
    if (allowed == 0) return nullptr;
    if (blocks_allowed.compare_exchange_weak(allowed, allowed - 1, std::memory_order_relaxed)) break;
  }
  return platform::AllocateBlock(bytes);
}

// Mixes the high bits into the low ones, because Find keeps only the low bits (capacity - 1).
// Without it, tickets that differ only above the mask would share a home slot.
size_t Spread(uint64_t ticket) {
  ticket ^= ticket >> 33;
  ticket *= 0xff51afd7ed558ccdULL;
  ticket ^= ticket >> 33;
  return static_cast<size_t>(ticket);
}

// The caller holds the lock. A null `prev` or `next` means the ask is at an end of the list, so
// `first_ask` or `last_ask` moves instead.
void Unlink(PfDesktopTakenQueue* queue, Ask* ask) {
  (ask->prev != nullptr ? ask->prev->next : queue->first_ask) = ask->next;
  (ask->next != nullptr ? ask->next->prev : queue->last_ask) = ask->prev;
}

void FreeList(Ask* ask) {
  while (ask != nullptr) {
    // Reads `next` before the block is released.
    Ask* next = ask->next;
    platform::ReleaseBlock(ask);
    ask = next;
  }
}

// The cells asked of one ask, read here with no lock held.
void Read(Ask* ask) {
  PfDesktopLater& answer = ask->answer;
  // These defaults stand for any cell not asked, and for every cell when the path does not decode.
  answer.taken_result = PfDesktopNoValue;
  answer.twin = -1;
  WidePath wide;
  if (!DecodePath(ask->path, ask->path_bytes, &wide)) {
    answer.taken_result = PfDesktopBadPath;
    return;
  }
  if ((ask->what & PF_DESKTOP_ASK_TAKEN) != 0) answer.taken_result = ReadTakenOf(wide.units, &answer.taken);
  if ((ask->what & PF_DESKTOP_ASK_TWIN) != 0) answer.twin = TwinOf(wide.units, wide.length);
}

// Holds the lock except while reading. Asks that are still unread when `closing` is seen are left
// for the destructor to free.
void Serve(void* context) {
  auto* queue = static_cast<PfDesktopTakenQueue*>(context);
  std::unique_lock<std::mutex> held(queue->lock);
  for (;;) {
    queue->asked.wait(held, [queue] { return queue->closing || queue->first_ask != nullptr; });
    if (queue->closing) return;
    Ask* ask = queue->first_ask;
    Unlink(queue, ask);
    // The ask leaves both the list and the ticket table before the lock drops, so a CancelTaken
    // during Read cannot find it or free it. Its answer still arrives.
    queue->tickets.RemoveOldest(ask);
    held.unlock();
    Read(ask);
    held.lock();
    // `next` is reused by the list of answers, so it must be cleared before the ask is appended
    // there.
    ask->next = nullptr;
    (queue->last_answer != nullptr ? queue->last_answer->next : queue->first_answer) = ask;
    queue->last_answer = ask;
    platform::RaiseSignal(queue->signal.get());
  }
}

}  // namespace

// ---- AsksByTicket ----------------------------------------------------------------------------------

size_t AsksByTicket::Find(uint64_t ticket) const {
  // Probing ends because Reserve keeps the table at most three quarters full, so an empty slot
  // always exists. `capacity_` must not be 0; Oldest and RemoveTicket check this, and Add relies
  // on Reserve.
  const size_t mask = capacity_ - 1;
  const Slot* slots = block_.As<Slot>();
  size_t i = Spread(ticket) & mask;
  while (slots[i].oldest != nullptr && slots[i].ticket != ticket) i = (i + 1) & mask;
  return i;
}

bool AsksByTicket::Reserve() {
  // With capacity 64, used 47 passes (192 <= 192). Used 48 fails (196 > 192), so the table grows
  // to 128. Capacity 0 always fails and starts the table at 64.
  if ((used_ + 1) * 4 <= capacity_ * 3) return true;  // at most three quarters full
  const size_t capacity = capacity_ == 0 ? 64 : capacity_ * 2;
  if (capacity > SIZE_MAX / sizeof(Slot)) return false;
  platform::OwnedBlock grown(Block(capacity * sizeof(Slot)));
  if (!grown) return false;
  // The zeroed memory makes every `oldest` null, which marks each slot empty.
  std::memset(grown.get(), 0, capacity * sizeof(Slot));
  // The old block lives until the return while its entries move. Find must already see the new
  // block and capacity.
  platform::OwnedBlock old = static_cast<platform::OwnedBlock&&>(block_);
  const size_t old_capacity = capacity_;
  block_ = static_cast<platform::OwnedBlock&&>(grown);
  capacity_ = capacity;
  for (size_t i = 0; i < old_capacity; ++i) {
    const Slot& slot = old.As<Slot>()[i];
    if (slot.oldest != nullptr) block_.As<Slot>()[Find(slot.ticket)] = slot;
  }
  return true;
}

Ask* AsksByTicket::Oldest(uint64_t ticket) const {
  if (capacity_ == 0) return nullptr;
  return block_.As<Slot>()[Find(ticket)].oldest;
}

// A new ticket takes an empty slot and counts in `used_`. A known ticket appends the ask to that
// ticket's chain.
void AsksByTicket::Add(Ask* ask) {
  ask->next_of_ticket = nullptr;
  Slot& slot = block_.As<Slot>()[Find(ask->ticket)];
  if (slot.oldest == nullptr) {
    slot = Slot{ask->ticket, ask, ask};
    ++used_;
  } else {
    slot.newest->next_of_ticket = ask;
    slot.newest = ask;
  }
}

// The worker always takes the first ask on the list, which is the oldest of its ticket, so the
// chain only ever loses its head.
void AsksByTicket::RemoveOldest(Ask* ask) {
  const size_t i = Find(ask->ticket);
  Slot& slot = block_.As<Slot>()[i];
  slot.oldest = ask->next_of_ticket;
  if (slot.oldest == nullptr) Erase(i);
}

// Clears only the slot; the caller walks the chain from Oldest, which it fetched first.
void AsksByTicket::RemoveTicket(uint64_t ticket) {
  if (capacity_ == 0) return;
  const size_t i = Find(ticket);
  if (block_.As<Slot>()[i].oldest != nullptr) Erase(i);
}

void AsksByTicket::Erase(size_t hole) {
  Slot* slots = block_.As<Slot>();
  const size_t mask = capacity_ - 1;
  slots[hole] = Slot{};
  --used_;
  // Moves back each following entry that its lookup would no longer reach past the hole.
  for (size_t i = (hole + 1) & mask; slots[i].oldest != nullptr; i = (i + 1) & mask) {
    const size_t home = Spread(slots[i].ticket) & mask;
    // An entry is still reachable if its home lies in the cyclic range (hole, i]. With 64 slots,
    // hole 62 and i 1: home 63 stays; home 60 would be cut off, so it moves into 62.
    const bool reachable = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (reachable) continue;
    slots[hole] = slots[i];
    slots[i] = Slot{};
    hole = i;
  }
}

// ---- The queue -------------------------------------------------------------------------------------

}  // namespace pf::desktop

PfDesktopTakenQueue::~PfDesktopTakenQueue() {
  {
    const std::lock_guard<std::mutex> held(lock);
    // Set under the lock so that the worker's wait predicate cannot miss it.
    closing = true;
  }
  asked.notify_one();
  worker.Reset();  // joined here, before the lists it reads are freed
  pf::desktop::FreeList(first_ask);
  pf::desktop::FreeList(first_answer);
}

namespace pf::desktop {

PfDesktopTakenQueue* MakeTakenQueue() {
  void* block = Block(sizeof(PfDesktopTakenQueue));
  if (block == nullptr) return nullptr;
  // Built in place in a refusable block, so a lack of memory returns null instead of throwing.
  // CloseTakenQueue undoes this.
  auto* queue = new (block) PfDesktopTakenQueue;
  queue->signal = OwnedSignal(platform::OpenSignal());
  if (!queue->signal) {
    CloseTakenQueue(queue);
    return nullptr;
  }
  return queue;
}

bool StartTakenQueue(PfDesktopTakenQueue* queue) {
  queue->worker = OwnedThread(platform::StartThread(Serve, queue));
  return static_cast<bool>(queue->worker);
}

int32_t AskLater(PfDesktopTakenQueue* queue, const char* path, size_t bytes, uint32_t what, uint64_t ticket) {
  // The path is stored inline after the fixed members, plus one byte for its terminator.
  auto* ask = static_cast<Ask*>(Block(offsetof(Ask, path) + bytes + 1));
  if (ask == nullptr) return PfDesktopNotAsked;
  ask->next = nullptr;
  ask->ticket = ticket;
  ask->what = what;
  // The answer is pre-filled with full sizes and the ticket, so the worker only writes results.
  ask->answer = PfDesktopLater{};
  ask->answer.size = sizeof(PfDesktopLater);
  ask->answer.filled = sizeof(PfDesktopLater);
  ask->answer.ticket = ticket;
  ask->answer.asked = what;
  ask->answer.taken.size = sizeof(PfDesktopTaken);
  ask->answer.taken.filled = sizeof(PfDesktopTaken);
  ask->path_bytes = bytes;
  std::memcpy(ask->path, path, bytes);
  ask->path[bytes] = 0;
  {
    const std::lock_guard<std::mutex> held(queue->lock);
    // On refusal nothing is linked yet, so releasing the block is enough.
    if (!queue->tickets.Reserve()) {
      platform::ReleaseBlock(ask);
      return PfDesktopNotAsked;
    }
    queue->tickets.Add(ask);
    ask->prev = queue->last_ask;
    (queue->last_ask != nullptr ? queue->last_ask->next : queue->first_ask) = ask;
    queue->last_ask = ask;
  }
  queue->asked.notify_one();
  return PfDesktopDone;
}

void CancelTaken(PfDesktopTakenQueue* queue, uint64_t ticket) {
  Ask* dropped = nullptr;
  {
    const std::lock_guard<std::mutex> held(queue->lock);
    Ask* ask = queue->tickets.Oldest(ticket);
    if (ask == nullptr) return;
    // `next` of each unlinked ask is free again and gathers the drop list. An ask already taken by
    // the worker is no longer in the table, so its answer still comes.
    queue->tickets.RemoveTicket(ticket);
    while (ask != nullptr) {
      Ask* next = ask->next_of_ticket;
      Unlink(queue, ask);
      ask->next = dropped;
      dropped = ask;
      ask = next;
    }
  }
  FreeList(dropped);  // freed with the lock free
}

bool NextAnswer(PfDesktopTakenQueue* queue, PfDesktopLater* out) {
  Ask* answer = nullptr;
  {
    const std::lock_guard<std::mutex> held(queue->lock);
    answer = queue->first_answer;
    if (answer != nullptr) {
      queue->first_answer = answer->next;
      if (queue->first_answer == nullptr) queue->last_answer = nullptr;
    }
    // Cleared under the lock, so a raise by the worker after it appends cannot be lost.
    if (queue->first_answer == nullptr) platform::ClearSignal(queue->signal.get());
  }
  if (answer == nullptr) return false;
  *out = answer->answer;
  platform::ReleaseBlock(answer);
  return true;
}

void CloseTakenQueue(PfDesktopTakenQueue* queue) {
  // The destructor is called by hand because the queue was built with placement new.
  queue->~PfDesktopTakenQueue();
  platform::ReleaseBlock(queue);
}

void RefuseBlocksAfterForTest(long allowed) { blocks_allowed.store(allowed, std::memory_order_relaxed); }

}  // namespace pf::desktop

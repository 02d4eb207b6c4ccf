// The cells of a row that may wait for a disk (the date taken, "JPG+RAW present"), read by a
// thread of the library's own, asked and answered through a queue that a window's event loop
// watches (the exported PfDesktopTakenQueue).
//
// Nothing here can end the host's process when memory is refused: every block comes from
// platform::AllocateBlock (an ask is one block, its path inside it; the table of tickets is one
// block), and a refused block leaves the ask not asked (PfDesktopNotAsked).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "persianfields_desktop.h"
#include "platform/platform.h"

namespace pf::desktop {

using OwnedSignal = platform::Owner<platform::Signal, &platform::CloseSignal>;
using OwnedThread = platform::Owner<platform::Thread, &platform::JoinThread>;

// One ask: its path (the caller's bytes, terminated), what is asked, and once read, its answer.
// An ask is first on the list of asks, then (the same block) on the list of answers.
struct Ask {
  Ask* next;            // the next older-to-newer on the list it is on
  Ask* prev;            // on the list of asks only
  Ask* next_of_ticket;  // the next newer ask of the same ticket (list of asks only)
  uint64_t ticket;
  uint32_t what;        // PF_DESKTOP_ASK_* bits
  PfDesktopLater answer;
  size_t path_bytes;
  char path[1];         // path_bytes of them, then a terminator
};

// Unread asks by ticket: open addressing, linear probing, deletion by moving back the entries
// that follow, so a lookup stops at the first empty slot. A cancel finds every ask of its ticket
// in one lookup however many asks wait.
class AsksByTicket {
 public:
  AsksByTicket() = default;
  AsksByTicket(const AsksByTicket&) = delete;
  AsksByTicket& operator=(const AsksByTicket&) = delete;

  // Room for one more ticket; false when memory for a larger table is refused.
  bool Reserve();
  // The oldest unread ask of `ticket`, or null.
  Ask* Oldest(uint64_t ticket) const;
  // Notes `ask` as the newest of its ticket (Reserve came first).
  void Add(Ask* ask);
  // Forgets the oldest ask of its ticket, `ask` itself.
  void RemoveOldest(Ask* ask);
  // Forgets the ticket and all its asks (which the caller frees).
  void RemoveTicket(uint64_t ticket);

 private:
  struct Slot {
    uint64_t ticket;
    Ask* oldest;  // null: the slot is empty
    Ask* newest;
  };
  size_t Find(uint64_t ticket) const;  // its slot, or the empty slot where it would go
  void Erase(size_t slot);

  platform::OwnedBlock block_;
  size_t capacity_ = 0;  // a power of two, or 0
  size_t used_ = 0;
};

}  // namespace pf::desktop

struct PfDesktopTakenQueue {
  PfDesktopTakenQueue() = default;
  // Stops the worker (after the read in hand) and frees every ask and answer.
  ~PfDesktopTakenQueue();
  PfDesktopTakenQueue(const PfDesktopTakenQueue&) = delete;
  PfDesktopTakenQueue& operator=(const PfDesktopTakenQueue&) = delete;

  std::mutex lock;
  std::condition_variable asked;
  // Under `lock`: the unread asks, oldest first, and the answers, oldest first (the signal is up
  // while any waits).
  pf::desktop::Ask* first_ask = nullptr;
  pf::desktop::Ask* last_ask = nullptr;
  pf::desktop::Ask* first_answer = nullptr;
  pf::desktop::Ask* last_answer = nullptr;
  pf::desktop::AsksByTicket tickets;
  bool closing = false;
  // Declared in this order so that the worker is joined before the signal closes.
  pf::desktop::OwnedSignal signal;
  pf::desktop::OwnedThread worker;
};

namespace pf::desktop {

// A queue with its signal, its worker not started yet; null when no memory or signal can be had.
PfDesktopTakenQueue* MakeTakenQueue();
// Starts the worker, which reads the oldest ask and answers it, until the queue closes; false
// when no thread can be had.
bool StartTakenQueue(PfDesktopTakenQueue* queue);
// Asks for the cells `what` (PF_DESKTOP_ASK_* bits, at least one) of the path of `bytes` (checked
// by the caller: no zero inside, not empty, not too long). PfDesktopDone, or PfDesktopNotAsked
// when memory is refused.
int32_t AskLater(PfDesktopTakenQueue* queue, const char* path, size_t bytes, uint32_t what, uint64_t ticket);
// Drops the unread asks of `ticket`; costs one lookup and the asks it drops.
void CancelTaken(PfDesktopTakenQueue* queue, uint64_t ticket);
// Takes the oldest answer into `out`; false when none waits. The signal is down once none waits.
bool NextAnswer(PfDesktopTakenQueue* queue, PfDesktopLater* out);
// Frees the queue and all it holds (its worker stopped first).
void CloseTakenQueue(PfDesktopTakenQueue* queue);

// Tests: the next `allowed` blocks this file asks for are given, every one after is refused; a
// negative `allowed` gives every block again.
void RefuseBlocksAfterForTest(long allowed);

}  // namespace pf::desktop

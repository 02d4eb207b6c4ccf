// Dates taken read by a thread of the library's own, asked and answered through a queue that a
// window's event loop watches (the exported PfDesktopTakenQueue).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "persianfields_desktop.h"
#include "platform/platform.h"

struct PfDesktopTakenQueue {
  struct Ask {
    uint64_t ticket;
    std::u16string path;
  };
  struct Answer {
    uint64_t ticket;
    int32_t result;
    PfDesktopTaken taken;
  };

  std::mutex lock;
  std::condition_variable asked;
  std::deque<Ask> asks;        // under `lock`
  std::deque<Answer> answers;  // under `lock`; the signal is up while it holds any
  bool closing = false;        // under `lock`
  pf::platform::Signal* signal = nullptr;
  pf::platform::Thread* worker = nullptr;
};

namespace pf::desktop {

// A queue with its signal, its worker not started yet; null when no signal can be had.
PfDesktopTakenQueue* MakeTakenQueue();
// Starts the worker, which reads the oldest ask and answers it, until the queue closes; false
// when no thread can be had.
bool StartTakenQueue(PfDesktopTakenQueue* queue);
void AskTaken(PfDesktopTakenQueue* queue, std::u16string path, uint64_t ticket);
// Drops the unread asks of `ticket`.
void CancelTaken(PfDesktopTakenQueue* queue, uint64_t ticket);
// Takes the oldest answer; false when none waits. The signal is down once none waits.
bool NextAnswer(PfDesktopTakenQueue* queue, PfDesktopTakenQueue::Answer* out);
// Stops the worker (after the read in hand) and frees the queue and all it holds.
void CloseTakenQueue(PfDesktopTakenQueue* queue);

}  // namespace pf::desktop

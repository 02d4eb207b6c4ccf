// The worker of a queue of dates taken. It holds the lock only to take an ask and to put an
// answer: the read itself, which may wait for a slow disk, runs with the lock free, so the caller
// can always ask, cancel and take answers without waiting.
#include "desktop/taken_queue.h"

#include <new>

#include "desktop/row.h"

namespace pf::desktop {

namespace {

void Serve(void* context) {
  auto* queue = static_cast<PfDesktopTakenQueue*>(context);
  std::unique_lock<std::mutex> held(queue->lock);
  for (;;) {
    queue->asked.wait(held, [queue] { return queue->closing || !queue->asks.empty(); });
    if (queue->closing) return;
    PfDesktopTakenQueue::Ask ask = std::move(queue->asks.front());
    queue->asks.pop_front();
    held.unlock();
    PfDesktopTakenQueue::Answer answer{ask.ticket, 0, PfDesktopTaken{}};
    answer.result = ReadTakenOf(ask.path.c_str(), &answer.taken);
    held.lock();
    queue->answers.push_back(answer);
    platform::RaiseSignal(queue->signal);
  }
}

}  // namespace

PfDesktopTakenQueue* MakeTakenQueue() {
  auto* queue = new (std::nothrow) PfDesktopTakenQueue;
  if (queue == nullptr) return nullptr;
  queue->signal = platform::OpenSignal();
  if (queue->signal == nullptr) {
    delete queue;
    return nullptr;
  }
  return queue;
}

bool StartTakenQueue(PfDesktopTakenQueue* queue) {
  queue->worker = platform::StartThread(Serve, queue);
  return queue->worker != nullptr;
}

void AskTaken(PfDesktopTakenQueue* queue, std::u16string path, uint64_t ticket) {
  {
    const std::lock_guard<std::mutex> held(queue->lock);
    queue->asks.push_back({ticket, std::move(path)});
  }
  queue->asked.notify_one();
}

void CancelTaken(PfDesktopTakenQueue* queue, uint64_t ticket) {
  const std::lock_guard<std::mutex> held(queue->lock);
  std::erase_if(queue->asks, [ticket](const PfDesktopTakenQueue::Ask& ask) { return ask.ticket == ticket; });
}

bool NextAnswer(PfDesktopTakenQueue* queue, PfDesktopTakenQueue::Answer* out) {
  const std::lock_guard<std::mutex> held(queue->lock);
  const bool any = !queue->answers.empty();
  if (any) {
    *out = queue->answers.front();
    queue->answers.pop_front();
  }
  if (queue->answers.empty()) platform::ClearSignal(queue->signal);
  return any;
}

void CloseTakenQueue(PfDesktopTakenQueue* queue) {
  {
    const std::lock_guard<std::mutex> held(queue->lock);
    queue->closing = true;
  }
  queue->asked.notify_one();
  platform::JoinThread(queue->worker);
  platform::CloseSignal(queue->signal);
  delete queue;
}

}  // namespace pf::desktop

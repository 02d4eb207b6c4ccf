// The desktop library's two exports: the checks every call makes in one order (pointers, record
// size, path), then one answer written into the caller's record, no byte past its `size`.
#include <cstring>

#include "desktop/row.h"
#include "desktop/taken_queue.h"
#include "desktop/twin_answer.h"
#include "desktop/utf8_path.h"
#include "persianfields_desktop.h"

namespace {

// Copies the first `size` bytes of the library's own `record` (`own` bytes) to the caller's, with
// `filled` set: a record of a later version keeps whatever lies past what this library knows.
template <typename Record>
void Deliver(Record* caller, Record& record) {
  const uint32_t size = caller->size;
  record.size = size;
  record.filled = size < sizeof record ? size : static_cast<uint32_t>(sizeof record);
  std::memcpy(caller, &record, record.filled);
}

// A caller's record with room for every member of this version; sizes below it are refused, as
// no caller was ever built with one.
template <typename Record>
bool Usable(const Record* record) {
  return record != nullptr && record->size >= sizeof(Record);
}

// Unloaded (or the process ends): what field 25 keeps goes back.
__attribute__((destructor)) void ReleaseOnUnload() { pf::desktop::ForgetTwinListings(); }

}  // namespace

extern "C" {

PF_DESKTOP_EXPORT int32_t PfDesktopReadRow(const char* path, uint64_t path_bytes, PfDesktopRow* row) {
  if (path == nullptr || !Usable(row)) return PfDesktopBadArgument;
  pf::desktop::WidePath wide;
  if (!pf::desktop::DecodePath(path, path_bytes, &wide)) return PfDesktopBadPath;
  PfDesktopRow answer{};
  if (!pf::desktop::ReadRowOf(wide.units, wide.length, &answer)) return PfDesktopNoFile;
  Deliver(row, answer);
  return PfDesktopDone;
}

PF_DESKTOP_EXPORT int32_t PfDesktopReadTaken(const char* path, uint64_t path_bytes, PfDesktopTaken* taken) {
  if (path == nullptr || !Usable(taken)) return PfDesktopBadArgument;
  pf::desktop::WidePath wide;
  if (!pf::desktop::DecodePath(path, path_bytes, &wide)) return PfDesktopBadPath;
  PfDesktopTaken answer{};
  const int32_t result = pf::desktop::ReadTakenOf(wide.units, &answer);
  if (result != PfDesktopDone) return result;
  Deliver(taken, answer);
  return PfDesktopDone;
}

PF_DESKTOP_EXPORT PfDesktopTakenQueue* PfDesktopOpenTakenQueue(void) {
  PfDesktopTakenQueue* queue = pf::desktop::MakeTakenQueue();
  if (queue != nullptr && !pf::desktop::StartTakenQueue(queue)) {
    pf::desktop::CloseTakenQueue(queue);
    return nullptr;
  }
  return queue;
}

PF_DESKTOP_EXPORT int32_t PfDesktopTakenQueueDescriptor(const PfDesktopTakenQueue* queue) {
  return queue == nullptr ? -1 : pf::platform::SignalDescriptor(queue->signal);
}

PF_DESKTOP_EXPORT int32_t PfDesktopAskTaken(PfDesktopTakenQueue* queue, const char* path, uint64_t path_bytes,
                                            uint64_t ticket) {
  if (queue == nullptr || path == nullptr) return PfDesktopBadArgument;
  pf::desktop::WidePath wide;
  if (!pf::desktop::DecodePath(path, path_bytes, &wide)) return PfDesktopBadPath;
  pf::desktop::AskTaken(queue, std::u16string(wide.units, wide.length), ticket);
  return PfDesktopDone;
}

PF_DESKTOP_EXPORT int32_t PfDesktopCancelTaken(PfDesktopTakenQueue* queue, uint64_t ticket) {
  if (queue == nullptr) return PfDesktopBadArgument;
  pf::desktop::CancelTaken(queue, ticket);
  return PfDesktopDone;
}

PF_DESKTOP_EXPORT int32_t PfDesktopNextTaken(PfDesktopTakenQueue* queue, uint64_t* ticket, PfDesktopTaken* taken) {
  if (queue == nullptr || ticket == nullptr || !Usable(taken)) return PfDesktopBadArgument;
  PfDesktopTakenQueue::Answer answer;
  if (!pf::desktop::NextAnswer(queue, &answer)) return PfDesktopNoAnswer;
  *ticket = answer.ticket;
  if (answer.result == PfDesktopDone) Deliver(taken, answer.taken);
  return answer.result;
}

PF_DESKTOP_EXPORT void PfDesktopCloseTakenQueue(PfDesktopTakenQueue* queue) {
  if (queue != nullptr) pf::desktop::CloseTakenQueue(queue);
}

}  // extern "C"

// The desktop library's exports: the checks every call makes in one order (pointers, record
// size, path), then one answer written into the caller's record, no byte past its `size`.
#include <cstring>

#include "desktop/row.h"
#include "desktop/taken_queue.h"
#include "desktop/twin_answer.h"
#include "desktop/utf8_path.h"
#include "taken/photo_formats.h"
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

int32_t ReadRow(const char* path, uint64_t path_bytes, bool at_once, PfDesktopRow* row) {
  if (path == nullptr || !Usable(row)) return PfDesktopBadArgument;
  pf::desktop::WidePath wide;
  if (!pf::desktop::DecodePath(path, path_bytes, &wide)) return PfDesktopBadPath;
  PfDesktopRow answer{};
  if (!pf::desktop::ReadRowOf(wide.units, wide.length, at_once, &answer)) return PfDesktopNoFile;
  Deliver(row, answer);
  return PfDesktopDone;
}

// A path the queue may keep: what DecodePath refuses without decoding (the worker decodes).
bool Keepable(const char* path, uint64_t bytes) {
  return bytes != 0 && bytes <= pf::desktop::kMaxPathBytes && std::memchr(path, 0, bytes) == nullptr;
}

// Unloaded (or the process ends): what field 25 keeps goes back.
__attribute__((destructor)) void ReleaseOnUnload() { pf::desktop::ForgetTwinListings(); }

}  // namespace

extern "C" {

PF_DESKTOP_EXPORT int32_t PfDesktopReadRow(const char* path, uint64_t path_bytes, PfDesktopRow* row) {
  return ReadRow(path, path_bytes, false, row);
}

PF_DESKTOP_EXPORT int32_t PfDesktopReadRowAtOnce(const char* path, uint64_t path_bytes, PfDesktopRow* row) {
  // The bytes go to the system's lookup as they are: the row converts no path.
  if (path == nullptr || !Usable(row)) return PfDesktopBadArgument;
  if (!Keepable(path, path_bytes)) return PfDesktopBadPath;
  PfDesktopRow answer{};
  if (!pf::desktop::ReadRowAtOnceOf(path, static_cast<size_t>(path_bytes), &answer)) return PfDesktopNoFile;
  Deliver(row, answer);
  return PfDesktopDone;
}

PF_DESKTOP_EXPORT int32_t PfDesktopMayHoldTaken(const char* name, uint64_t name_bytes) {
  if (name == nullptr || name_bytes > pf::desktop::kMaxPathBytes) return 0;
  return pf::taken::IsPhotoName(name, static_cast<size_t>(name_bytes)) ? 1 : 0;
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
  return queue == nullptr ? -1 : pf::platform::SignalDescriptor(queue->signal.get());
}

PF_DESKTOP_EXPORT int32_t PfDesktopAskLater(PfDesktopTakenQueue* queue, const char* path, uint64_t path_bytes,
                                            uint32_t what, uint64_t ticket) {
  constexpr uint32_t kAll = PF_DESKTOP_ASK_TAKEN | PF_DESKTOP_ASK_TWIN;
  if (queue == nullptr || path == nullptr || what == 0 || (what & ~kAll) != 0) return PfDesktopBadArgument;
  if (!Keepable(path, path_bytes)) return PfDesktopBadPath;
  return pf::desktop::AskLater(queue, path, static_cast<size_t>(path_bytes), what, ticket);
}

PF_DESKTOP_EXPORT int32_t PfDesktopAskTaken(PfDesktopTakenQueue* queue, const char* path, uint64_t path_bytes,
                                            uint64_t ticket) {
  return PfDesktopAskLater(queue, path, path_bytes, PF_DESKTOP_ASK_TAKEN, ticket);
}

PF_DESKTOP_EXPORT int32_t PfDesktopCancelTaken(PfDesktopTakenQueue* queue, uint64_t ticket) {
  if (queue == nullptr) return PfDesktopBadArgument;
  pf::desktop::CancelTaken(queue, ticket);
  return PfDesktopDone;
}

PF_DESKTOP_EXPORT int32_t PfDesktopNextLater(PfDesktopTakenQueue* queue, PfDesktopLater* later) {
  if (queue == nullptr || !Usable(later)) return PfDesktopBadArgument;
  PfDesktopLater answer;
  if (!pf::desktop::NextAnswer(queue, &answer)) return PfDesktopNoAnswer;
  Deliver(later, answer);
  return PfDesktopDone;
}

PF_DESKTOP_EXPORT int32_t PfDesktopNextTaken(PfDesktopTakenQueue* queue, uint64_t* ticket, PfDesktopTaken* taken) {
  if (queue == nullptr || ticket == nullptr || !Usable(taken)) return PfDesktopBadArgument;
  PfDesktopLater answer;
  if (!pf::desktop::NextAnswer(queue, &answer)) return PfDesktopNoAnswer;
  *ticket = answer.ticket;
  if (answer.taken_result == PfDesktopDone) Deliver(taken, answer.taken);
  return answer.taken_result;
}

PF_DESKTOP_EXPORT void PfDesktopCloseTakenQueue(PfDesktopTakenQueue* queue) {
  if (queue != nullptr) pf::desktop::CloseTakenQueue(queue);
}

}  // extern "C"

// The per-thread word on Windows: one TLS slot of the system, which holds the word itself. The
// compiler's own thread-local storage is not used: on this runtime it goes through emulated TLS,
// which registers a key and a per-thread record with the threads library on the first access and
// never gives them back when the library is unloaded.
#include <atomic>

#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace pf::platform {

namespace {

static_assert(sizeof(void*) == sizeof(uint64_t), "a TLS slot holds the whole word");

// The slot, taken on first use; TLS_OUT_OF_INDEXES until then.
std::atomic<DWORD> g_slot{TLS_OUT_OF_INDEXES};

DWORD Slot() {
  DWORD slot = g_slot.load(std::memory_order_acquire);
  if (slot != TLS_OUT_OF_INDEXES) return slot;
  const DWORD taken = TlsAlloc();
  if (taken == TLS_OUT_OF_INDEXES) return taken;
  // Two first users at once: one slot wins, the other goes back.
  if (g_slot.compare_exchange_strong(slot, taken, std::memory_order_acq_rel)) return taken;
  TlsFree(taken);
  return slot;
}

}  // namespace

// With no slot to be had (the process ran out of them) the word reads 0 and stores are lost: the
// generator then seeds itself on every draw, which still gives numbers in range.
uint64_t LoadThreadWord() {
  const DWORD slot = Slot();
  if (slot == TLS_OUT_OF_INDEXES) return 0;
  return reinterpret_cast<uint64_t>(TlsGetValue(slot));
}

void StoreThreadWord(uint64_t word) {
  const DWORD slot = Slot();
  if (slot != TLS_OUT_OF_INDEXES) TlsSetValue(slot, reinterpret_cast<void*>(word));
}

void YieldThread() { SwitchToThread(); }

void ReleaseThreadWords() {
  const DWORD slot = g_slot.exchange(TLS_OUT_OF_INDEXES, std::memory_order_acq_rel);
  if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
}

}  // namespace pf::platform

#include "photos/photo_source.h"

#include "photos/stop.h"

namespace pf::photos {

namespace {
ReadHook g_read_hook = nullptr;
void* g_read_hook_context = nullptr;
}  // namespace

void SetReadHookForTest(ReadHook hook, void* context) {
  g_read_hook = hook;
  g_read_hook_context = context;
}

bool PhotoSource::ReadAt(uint64_t offset, void* into, size_t size) {
  if (failed_ || offset > size_ || size > size_ - offset) return false;
  if (g_read_hook != nullptr) g_read_hook(g_read_hook_context, offset, size);
  if (reads_++ > 0) {
    if (StopRaised()) {
      stopped_ = failed_ = true;
      return false;
    }
  }
  if (size == 0) return true;
  if (!platform::ReadAt(file_.get(), offset, into, size)) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace pf::photos

/*
 * Serves the date-taken reader's byte reads from one opened photo. The stop flag and the test hook
 * are consulted between reads. A refused read sets failed_, and failed_ then refuses every later
 * read.
 */
#include "photos/photo_source.h"

#include "photos/stop.h"

namespace pf::photos {

namespace {
// These are shared by all sources and are set without synchronization.
void (*g_between_reads_hook)(void*) = nullptr;
void* g_between_reads_context = nullptr;
}  // namespace

void SetBetweenReadsHookForTest(void (*hook)(void* context), void* context) {
  g_between_reads_hook = hook;
  g_between_reads_context = context;
}

bool PhotoSource::ReadAt(uint64_t offset, void* into, size_t size) {
  // Writing the check as `size > size_ - offset` cannot overflow. For example, with size_ 100,
  // offset 90 and size 20, 20 > 10 is refused.
  if (failed_ || offset > size_ || size > size_ - offset) return false;
  // The first read skips the stop check, and every later one makes it.
  if (reads_++ > 0) {
    if (g_between_reads_hook != nullptr) g_between_reads_hook(g_between_reads_context);
    if (StopRaised()) {
      stopped_ = failed_ = true;
      return false;
    }
  }
  // An empty read inside the size succeeds without a system call.
  if (size == 0) return true;
  if (!platform::ReadAt(file_.get(), offset, into, size)) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace pf::photos

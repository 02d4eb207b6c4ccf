// Reads of a photo for the reader of the date taken: a read past the size the file was opened
// with is refused before the platform is asked, so a hostile offset costs no system call.
#include "desktop/file_source.h"

namespace pf::desktop {

bool FileSource::ReadAt(uint64_t offset, void* into, size_t size) {
  const uint64_t total = Size();
  if (offset > total || size > total - offset) return false;
  if (size == 0) return true;
  if (!platform::ReadAt(file_.get(), offset, into, size)) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace pf::desktop

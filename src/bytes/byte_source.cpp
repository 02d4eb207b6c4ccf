/*
 * Serves reads from memory and refuses any that would pass its end, checked without overflow.
 */
#include "bytes/byte_source.h"

#include <cstring>

namespace pf::bytes {

bool MemorySource::ReadAt(uint64_t offset, void* into, size_t size) {
  if (offset > size_ || size > size_ - offset) return false;
  if (size != 0) std::memcpy(into, data_ + offset, size);
  return true;
}

}  // namespace pf::bytes

// The reader's entry: the first read, the format told by its first bytes, the format's reader.
#include "taken/date_taken.h"

#include <algorithm>
#include <cstring>

#include "taken/bounded_file.h"
#include "taken/iso_bmff.h"
#include "taken/jpeg.h"
#include "taken/tiff.h"

namespace pf::taken {

bool MemorySource::ReadAt(uint64_t offset, void* into, size_t size) {
  if (offset > size_ || size > size_ - offset) return false;
  if (size != 0) std::memcpy(into, data_ + offset, size);
  return true;
}

std::optional<DateTaken> ReadDateTaken(ByteSource& source) {
  BoundedFile file(source);
  if (!file.Start()) return std::nullopt;
  const Region whole(&file, 0, file.size());
  uint8_t head[16] = {};
  const size_t head_size = static_cast<size_t>(std::min<uint64_t>(sizeof head, file.size()));
  if (!whole.Read(0, head, head_size)) return std::nullopt;
  std::optional<DateTaken> date;
  if (IsJpeg(head, head_size)) {
    date = DateFromJpeg(whole);
  } else if (IsRaf(head, head_size)) {
    date = DateFromRaf(whole);
  } else if (IsIsoBmff(head, head_size)) {
    date = DateFromIsoBmff(whole);
  } else {  // last, as the TIFF reader checks its own header: II or MM and one of the raw magics
    date = DateFromTiff(whole);
  }
  // A source that refused a read gives up the file, even where a date was found before it.
  if (file.failed()) return std::nullopt;
  return date;
}

}  // namespace pf::taken

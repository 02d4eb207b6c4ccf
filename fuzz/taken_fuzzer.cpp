// The date-taken reader on arbitrary bytes. Every read of its byte source must lie inside the
// size, the first at offset 0 and at most kFirstReadBytes, all of them together at most
// kReadBudget; a date it gives must be a valid civil time with an offset within 14 hours; and the
// same bytes must give the same answer over MemorySource and when the source refuses a read
// halfway (then nothing, never another date).
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "taken/date_taken.h"

namespace {

using pf::taken::ByteSource;
using pf::taken::DateTaken;

class CheckedSource final : public ByteSource {
 public:
  CheckedSource(const uint8_t* data, size_t size, size_t fail_read) : data_(data), size_(size), fail_read_(fail_read) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* into, size_t size) override {
    PF_FUZZ_CHECK(!failed_, "a read after the source refused one");
    PF_FUZZ_CHECK(offset <= size_ && size <= size_ - offset, "read of %zu bytes at %llu past %zu", size,
                  static_cast<unsigned long long>(offset), size_);
    PF_FUZZ_CHECK(++reads_ > 1 || (offset == 0 && size <= pf::taken::kFirstReadBytes), "first read %zu at %llu",
                  size, static_cast<unsigned long long>(offset));
    total_ += size;
    PF_FUZZ_CHECK(total_ <= pf::taken::kReadBudget, "%zu bytes read in all", total_);
    if (reads_ == fail_read_) {
      failed_ = true;
      return false;
    }
    if (size != 0) std::memcpy(into, data_ + offset, size);
    return true;
  }
  size_t reads() const { return reads_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t fail_read_;
  size_t reads_ = 0;
  size_t total_ = 0;
  bool failed_ = false;
};

bool Same(const std::optional<DateTaken>& a, const std::optional<DateTaken>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->year == b->year && a->month == b->month && a->day == b->day && a->hour == b->hour &&
                a->minute == b->minute && a->second == b->second && a->has_offset == b->has_offset &&
                (!a->has_offset || a->offset_minutes == b->offset_minutes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pf::taken::Scratch scratch;
  CheckedSource checked(data, size, 0);
  const auto date = pf::taken::ReadDateTaken(checked, scratch);
  if (date) {
    PF_FUZZ_CHECK(date->year >= 1 && date->year <= 9999 && date->month >= 1 && date->month <= 12 && date->day >= 1 &&
                      date->day <= 31 && date->hour >= 0 && date->hour <= 23 && date->minute >= 0 &&
                      date->minute <= 59 && date->second >= 0 && date->second <= 59,
                  "invalid date %d-%d-%d %d:%d:%d", date->year, date->month, date->day, date->hour, date->minute,
                  date->second);
    PF_FUZZ_CHECK(!date->has_offset || (date->offset_minutes >= -840 && date->offset_minutes <= 840), "offset %d",
                  date->offset_minutes);
  }
  pf::taken::MemorySource memory(data, size);
  PF_FUZZ_CHECK(Same(date, pf::taken::ReadDateTaken(memory, scratch)), "memory and checked source differ");
  // The last read refused: the reader must give up.
  if (checked.reads() > 0) {
    CheckedSource failing(data, size, checked.reads());
    PF_FUZZ_CHECK(!pf::taken::ReadDateTaken(failing, scratch), "a date from a file whose read failed");
  }
  return 0;
}

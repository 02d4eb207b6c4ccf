// The version-resource reader of the Linux side on arbitrary bytes. It must read only inside the
// image (every request of its byte source lies within the length it was given), answer the same
// over a byte source as over memory, and the same again when no read of a whole window succeeds
// and each request is read on its own, and never fault.
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "windows/pe_version.h"

namespace {

class Image final : public pf::bytes::ByteSource {
 public:
  Image(const uint8_t* data, uint64_t size, size_t longest) : data_(data), size_(size), longest_(longest) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* out, size_t size) override {
    PF_FUZZ_CHECK(offset <= size_ && size <= size_ - offset, "read of %zu bytes at %llu past %llu", size,
                  static_cast<unsigned long long>(offset), static_cast<unsigned long long>(size_));
    PF_FUZZ_CHECK(++requests_ < 100000, "the reader walks without end");
    if (size > longest_) return false;
    std::memcpy(out, data_ + offset, size);
    return true;
  }

 private:
  const uint8_t* data_;
  uint64_t size_;
  size_t longest_;  // reads longer than this fail
  uint64_t requests_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pf;
  FileVersion from_memory{}, from_source{};
  const bool in_memory = windows::ReadPeFileVersion(std::span<const uint8_t>(data, size), &from_memory);
  Image image(data, size, SIZE_MAX);
  const bool through_source = windows::ReadPeFileVersion(image, &from_source);
  PF_FUZZ_CHECK(in_memory == through_source, "memory %d, byte source %d", in_memory, through_source);
  if (in_memory) {
    PF_FUZZ_CHECK(std::memcmp(&from_memory, &from_source, sizeof from_memory) == 0, "two versions");
  }
  // 128 bytes: no window, but the largest single request (the 92-byte version block).
  FileVersion piecemeal{};
  Image narrow(data, size, 128);
  const bool read_piecemeal = windows::ReadPeFileVersion(narrow, &piecemeal);
  PF_FUZZ_CHECK(in_memory == read_piecemeal, "windows %d, piece by piece %d", in_memory, read_piecemeal);
  if (in_memory) {
    PF_FUZZ_CHECK(std::memcmp(&from_memory, &piecemeal, sizeof from_memory) == 0, "two versions");
  }
  return 0;
}

// The version-resource reader of the Linux side on arbitrary bytes. It must read only inside the
// image (every request of its byte source lies within the length it was given), answer the same
// over a byte source as over memory, and the same again when no read of a whole window succeeds
// and each request is read on its own, and never fault.
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "windows/pe_version.h"

namespace {

struct Image {
  const uint8_t* data;
  uint64_t size;
  uint64_t requests;
  size_t longest;  // reads longer than this fail
};

bool ReadAt(void* context, uint64_t offset, void* out, size_t size) {
  auto* image = static_cast<Image*>(context);
  PF_FUZZ_CHECK(offset <= image->size && size <= image->size - offset, "read of %zu bytes at %llu past %llu",
                size, static_cast<unsigned long long>(offset), static_cast<unsigned long long>(image->size));
  PF_FUZZ_CHECK(++image->requests < 100000, "the reader walks without end");
  if (size > image->longest) return false;
  std::memcpy(out, image->data + offset, size);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pf;
  FileVersion from_memory{}, from_source{};
  const bool in_memory = windows::ReadPeFileVersion(std::span<const uint8_t>(data, size), &from_memory);
  Image image{data, size, 0, SIZE_MAX};
  const windows::ByteSource source{ReadAt, &image, size};
  const bool through_source = windows::ReadPeFileVersion(source, &from_source);
  PF_FUZZ_CHECK(in_memory == through_source, "memory %d, byte source %d", in_memory, through_source);
  if (in_memory) {
    PF_FUZZ_CHECK(std::memcmp(&from_memory, &from_source, sizeof from_memory) == 0, "two versions");
  }
  // 128 bytes: no window, but the largest single request (the 92-byte version block).
  FileVersion piecemeal{};
  Image narrow{data, size, 0, 128};
  const windows::ByteSource narrow_source{ReadAt, &narrow, size};
  const bool read_piecemeal = windows::ReadPeFileVersion(narrow_source, &piecemeal);
  PF_FUZZ_CHECK(in_memory == read_piecemeal, "windows %d, piece by piece %d", in_memory, read_piecemeal);
  if (in_memory) {
    PF_FUZZ_CHECK(std::memcmp(&from_memory, &piecemeal, sizeof from_memory) == 0, "two versions");
  }
  return 0;
}

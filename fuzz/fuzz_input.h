// Takes typed values off the front of a fuzzer's input; an exhausted input yields zeros, so every
// input, however short, is a complete case. Shared by the fuzz targets and their corpus replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pf::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t left() const { return size_ - at_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
  // A value in [low, high].
  uint32_t Range(uint32_t low, uint32_t high) {
    const uint64_t span = uint64_t{high} - low + 1;
    // clang-format off
    const uint32_t raw = span <= 0x100 ? Byte() : span <= 0x10000 ? U16() : U32();
    // clang-format on
    return static_cast<uint32_t>(low + raw % span);
  }
  // Up to `n` bytes, fewer when the input ends.
  std::string Bytes(size_t n) {
    if (n > left()) n = left();
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace pf::fuzz

// A failed check ends the run the way a sanitizer report does, so that libFuzzer keeps the input.
#define PF_FUZZ_CHECK(condition, ...)                                                      \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "check failed at %s:%d: %s: ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                   \
      std::fprintf(stderr, "\n");                                                          \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

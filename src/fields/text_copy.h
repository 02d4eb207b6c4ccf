// Bounded copies of narrow and UTF-16 text into a caller's value buffer, and the byte budgets of a value
// buffer whose capacity the host counts in bytes.
#pragma once

#include <cstdint>

namespace pf {

// Copies the first min(length, count) bytes of `source` and a terminator into `destination`:
// at most count + 1 bytes, nothing after the terminator. Callers pass the buffer's size - 1; a
// negative count writes nothing.
char* CopyNarrowBounded(char* destination, const char* source, int32_t count);

// Copies the first min(length, count) units of `source` and a terminator into `destination`: at
// most count + 1 units, nothing after the terminator. A negative count writes nothing. The
// destination need not be aligned for 16-bit units (it is the host's buffer).
void* CopyWideBounded(void* destination, const char16_t* source, int32_t count);

// The counts to hand the bounded copies for a buffer of `capacity` bytes, so that text and
// terminator never pass its end: capacity - 1 bytes of narrow text, capacity / 2 - 1 UTF-16
// units. Negative when not even a terminator fits.
constexpr int32_t NarrowCountForBytes(int32_t capacity) noexcept { return capacity < 1 ? -1 : capacity - 1; }
constexpr int32_t WideCountForBytes(int32_t capacity) noexcept { return capacity < 2 ? -1 : capacity / 2 - 1; }

static_assert(WideCountForBytes(8) == 3 && WideCountForBytes(9) == 3 && WideCountForBytes(2) == 0);
static_assert(WideCountForBytes(1) < 0 && NarrowCountForBytes(0) < 0 && NarrowCountForBytes(1) == 0);

}  // namespace pf

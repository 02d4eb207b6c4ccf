/*
 * Bounded terminator-aware copies: each copy stops at the count or at the source's first zero,
 * whichever comes first, and then writes one zero.
 */
#include "fields/text_copy.h"

#include <cstring>

namespace pf {

void* CopyWideBounded(void* destination, const char16_t* source, int32_t count) {
  if (count < 0) return destination;
  int32_t length = 0;
  while (length < count && source[length] != 0) ++length;
  auto* out = static_cast<unsigned char*>(destination);
  // The copy goes through bytes with memcpy, so a destination that is not aligned for 16-bit units
  // still works.
  std::memcpy(out, source, static_cast<size_t>(length) * sizeof(char16_t));
  const char16_t terminator = 0;
  std::memcpy(out + static_cast<size_t>(length) * sizeof(char16_t), &terminator, sizeof terminator);
  return destination;
}

char* CopyNarrowBounded(char* destination, const char* source, int32_t count) {
  if (count < 0) return destination;
  int32_t i = 0;
  for (; i < count && source[i] != '\0'; ++i) destination[i] = source[i];
  destination[i] = '\0';
  return destination;
}

}  // namespace pf

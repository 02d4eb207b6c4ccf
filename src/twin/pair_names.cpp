/*
 * Sorts names into today's pair kinds: PairDot finds the extension, PairExtensionOf looks it up in
 * the JPEG list, then the raw one.
 */
#include "twin/pair_names.h"

#include "twin/photo_names.h"

namespace pf {

PairExtension PairExtensionOf(const char16_t* extension, size_t length) {
  for (size_t i = 0; i < kPairJpegCount; ++i) {
    if (EqualAsciiFoldedTo(extension, length, kPairJpegExtensions[i])) return {PairKind::kJpeg, static_cast<uint8_t>(i)};
  }
  for (size_t i = 0; i < kPairRawCount; ++i) {
    if (EqualAsciiFoldedTo(extension, length, kPairRawExtensions[i])) return {PairKind::kRaw, static_cast<uint8_t>(i)};
  }
  return {PairKind::kNeither, 0};
}

// dot ends just past the last dot; "a.b.nef" gives 3, while ".nef" stops at 1 and a dotless name
// at 0, and both of those return length.
size_t PairDot(const char16_t* name, size_t length) {
  size_t dot = length;
  while (dot > 0 && name[dot - 1] != u'.') --dot;
  return dot > 1 ? dot - 1 : length;
}

PairKind PairKindOfName(const char16_t* name, size_t length) {
  const size_t dot = PairDot(name, length);
  return dot == length ? PairKind::kNeither : PairExtensionOf(name + dot, length - dot).kind;
}

}  // namespace pf

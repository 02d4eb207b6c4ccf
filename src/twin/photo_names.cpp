/*
 * Implements field 25's name tests. Extensions and the stem-alone rule compare with ASCII folding,
 * the folder's rule compares with platform::FoldNameUnit, and the ending tests build on these.
 * Each test is a plain loop over the units and keeps no state.
 */
#include "twin/photo_names.h"

#include <string_view>

#include "platform/platform.h"

namespace pf {

// Stops at whichever text ends first, then needs both to end there: ".JPEG" against ".JPG" stops
// at i = 4 with length 5, so the result is false.
bool EqualAsciiFoldedTo(const char16_t* text, size_t length, const char16_t* upper) {
  size_t i = 0;
  for (; i < length && upper[i] != 0; ++i) {
    if (FoldAscii(text[i]) != upper[i]) return false;
  }
  return i == length && upper[i] == 0;
}

bool EqualAsciiFolded(const char16_t* a, const char16_t* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool EqualFolderFolded(const char16_t* a, const char16_t* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (platform::FoldNameUnit(a[i]) != platform::FoldNameUnit(b[i])) return false;
  }
  return true;
}

bool IsJpegExtension(const char16_t* extension, size_t length) {
  return EqualAsciiFoldedTo(extension, length, kJpegExtension);
}

bool IsRawExtension(const char16_t* extension, size_t length) {
  for (const char16_t* raw : kRawExtensions) {
    if (EqualAsciiFoldedTo(extension, length, raw)) return true;
  }
  return false;
}

// dot is one past the last dot. Unlike PairDot, a leading dot counts: ".CR2" alone gives dot 1,
// and the whole name is tested.
bool LastExtensionIsRaw(const char16_t* name, size_t length) {
  size_t dot = length;
  while (dot > 0 && name[dot - 1] != u'.') --dot;
  return dot > 0 && IsRawExtension(name + dot - 1, length - dot + 1);
}

bool IsStemAlone(const char16_t* name, size_t length, const char16_t* component, size_t component_length) {
  return length == component_length && EqualAsciiFolded(name, component, length);
}

bool IsRawCompanionMatch(const char16_t* name, size_t length, const char16_t* component, size_t component_length) {
  return LastExtensionIsRaw(name, length) && !IsStemAlone(name, length, component, component_length);
}

// The tail is compared without further folding, so only names whose last four units are already
// upper case match; a name of fewer than four units is kOther.
Ending LookupEnding(const char16_t* folded, size_t length) {
  if (length < kExtensionUnits) return Ending::kOther;
  const std::u16string_view tail(folded + length - kExtensionUnits, kExtensionUnits);
  if (tail == kJpegExtension) return Ending::kJpeg;
  for (const char16_t* raw : kRawExtensions) {
    if (tail == raw) return Ending::kRaw;
  }
  return Ending::kOther;
}

Ending FolderEnding(const char16_t* name, size_t length) {
  if (length < kExtensionUnits) return Ending::kOther;
  char16_t ending[kExtensionUnits];
  for (size_t i = 0; i < kExtensionUnits; ++i) ending[i] = platform::FoldNameUnit(name[length - kExtensionUnits + i]);
  return LookupEnding(ending, kExtensionUnits);
}

}  // namespace pf

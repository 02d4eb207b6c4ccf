// The name rules of field 25, in one place: which names are JPEGs and which are camera raw files,
// which names a search of "stem.*" counts as a raw companion, and the two letter-case rules the
// comparisons use, one helper for each:
// - the extension rule, ASCII letters only (FoldAscii, EqualAsciiFolded, EqualAsciiFoldedTo): which
//   extensions count is this program's own rule, the same on every system and file system, so
//   ".JPG" and ".jpg" count and the same letters in another script do not;
// - the folder's rule (EqualFolderFolded, FolderEnding: platform::FoldNameUnit), by which the
//   folder's searches and lookups find a name: which names a lookup finds is the system's doing,
//   and on Windows it folds letters beyond ASCII too; a kept listing that stands in for lookups
//   and searches must fold as they do. The search (raw_companion.cpp) and the folder snapshot (folder_snapshot.cpp)
// both call these functions, so that the two cannot disagree about a name.
#pragma once

#include <cstddef>

namespace pf {

// The extensions that count, dot included; compared whole, ASCII letters without regard to case.
inline constexpr const char16_t* kJpegExtension = u".JPG";
inline constexpr const char16_t* kRawExtensions[] = {u".CAM", u".CCD", u".CR2", u".CRW", u".RAW"};
// Every extension that counts has this many units, the dot included.
inline constexpr size_t kExtensionUnits = 4;

// The raw extensions in the order the lookups that stand in for a search try them (the common
// ones first), in upper and in lower case: each of kRawExtensions once, as the checks below say.
inline constexpr const char16_t* kRawProbesUpper[] = {u".CR2", u".CRW", u".RAW", u".CAM", u".CCD"};
inline constexpr const char16_t* kRawProbesLower[] = {u".cr2", u".crw", u".raw", u".cam", u".ccd"};

// a..z onto A..Z; every other unit as it is.
constexpr char16_t FoldAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

namespace photo_names_check {
constexpr bool SameExtension(const char16_t* a, const char16_t* b, bool fold) {
  for (size_t i = 0; i < kExtensionUnits; ++i) {
    if ((fold ? FoldAscii(a[i]) : a[i]) != b[i]) return false;
  }
  return a[kExtensionUnits] == 0 && b[kExtensionUnits] == 0;
}
// Each probe, in both spellings, is one of the raw extensions, and each raw extension is probed.
constexpr bool ProbesAreTheRawExtensions() {
  constexpr size_t count = sizeof kRawExtensions / sizeof kRawExtensions[0];
  if (sizeof kRawProbesUpper / sizeof kRawProbesUpper[0] != count ||
      sizeof kRawProbesLower / sizeof kRawProbesLower[0] != count)
    return false;
  for (size_t i = 0; i < count; ++i) {
    if (!SameExtension(kRawProbesLower[i], kRawProbesUpper[i], true)) return false;
    bool found = false, probed = false;
    for (size_t j = 0; j < count; ++j) {
      found = found || SameExtension(kRawProbesUpper[i], kRawExtensions[j], false);
      probed = probed || SameExtension(kRawProbesUpper[j], kRawExtensions[i], false);
    }
    if (!found || !probed) return false;
  }
  return true;
}
static_assert(ProbesAreTheRawExtensions(), "the probes and the raw extensions disagree");
}  // namespace photo_names_check

// True when `text` (`length` units) equals `upper` (terminated, upper case), ASCII letters folded.
bool EqualAsciiFoldedTo(const char16_t* text, size_t length, const char16_t* upper);

// True when the two texts of `length` units are equal, ASCII letters folded on both sides.
bool EqualAsciiFolded(const char16_t* a, const char16_t* b, size_t length);

// True when the two texts of `length` units are equal by the folder's rule.
bool EqualFolderFolded(const char16_t* a, const char16_t* b, size_t length);

// Whole extensions (`length` units from the dot): the JPEG one, one of the raw ones.
bool IsJpegExtension(const char16_t* extension, size_t length);
bool IsRawExtension(const char16_t* extension, size_t length);

// True when the last extension of `name` (the text from its last dot) is a raw one. A name
// without a dot has none.
bool LastExtensionIsRaw(const char16_t* name, size_t length);

// The stem alone, which a search of "stem.*" yields besides the names with a dot after the stem:
// `name` equals the stem's last path component `component`, ASCII letters folded on both sides.
// The JPEG case passes it over: IMG.CR2 beside IMG.CR2.JPG is that JPEG's stem, not its twin.
bool IsStemAlone(const char16_t* name, size_t length, const char16_t* component, size_t component_length);

// Whether a name that the search of "stem.*" yields is a raw companion of the JPEG whose stem's
// last component is `component`: its last extension is a raw one and it is not the stem alone.
bool IsRawCompanionMatch(const char16_t* name, size_t length, const char16_t* component, size_t component_length);

// The kinds of name ending that a lookup of "stem.JPG" or "stem" + a raw extension finds.
// clang-format off
enum class Ending { kOther, kJpeg, kRaw };
// clang-format on

// The ending of a name already folded by the folder's case rule (platform::FoldNameUnit), as a
// lookup of it sees it: its last four units against the upper-case extensions.
Ending LookupEnding(const char16_t* folded, size_t length);
// The same for a name as it stands: its last four units folded by the folder's rule first.
Ending FolderEnding(const char16_t* name, size_t length);

}  // namespace pf

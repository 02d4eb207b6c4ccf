// Today's photo pairs, by name: which names are JPEGs and which are camera raw files of the
// formats cameras write today, apart from field 25's list (photo_names.h), which the interface
// fixes and which stays as it is. The desktop's pair column and the photo plug-in's pair fields
// ask this list (photo_pair.h).
//
// A name's extension is the text from the last dot of the name itself (never of a folder), dot
// included; a name whose only dot is its first unit (".nef", a hidden file) has none. Extensions
// are compared whole, ASCII letters without regard to case (".nef", ".Nef" and ".NEF" are one);
// the stems of a pair are compared by the folder's letter-case rule (platform::FoldNameUnit), as
// the folder's own lookups compare them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pf {

// clang-format off
enum class PairKind : uint8_t { kNeither, kJpeg, kRaw };
// clang-format on

// The JPEG extensions, then the raw ones, each list in the order that picks the other file of a
// pair when there are several (a JPEG's first raw is its pair name): the order of the lists.
inline constexpr const char16_t* kPairJpegExtensions[] = {u".JPG", u".JPEG"};
// clang-format off
inline constexpr const char16_t* kPairRawExtensions[] = {
    u".CR2", u".CR3", u".CRW",            // Canon
    u".NEF", u".NRW",                      // Nikon
    u".ARW", u".SR2", u".SRF",             // Sony
    u".DNG",                               // Adobe's open format, many makers
    u".ORF", u".RW2", u".RAF", u".PEF",    // Olympus and OM, Panasonic, Fujifilm, Pentax
    u".SRW", u".RWL", u".3FR", u".IIQ",    // Samsung, Leica, Hasselblad, Phase One
    u".ERF", u".MRW", u".KDC", u".DCR",    // Epson, Minolta, Kodak
    u".X3F",                               // Sigma
    u".CAM", u".CCD", u".RAW",             // the older names field 25 knows too
};
// clang-format on
inline constexpr size_t kPairJpegCount = sizeof kPairJpegExtensions / sizeof kPairJpegExtensions[0];
inline constexpr size_t kPairRawCount = sizeof kPairRawExtensions / sizeof kPairRawExtensions[0];

// What an extension is: its kind and its place in its list.
struct PairExtension {
  PairKind kind;
  uint8_t order;  // index in kPairJpegExtensions or kPairRawExtensions
};

// The extension `extension` (`length` units from the dot) by today's list.
PairExtension PairExtensionOf(const char16_t* extension, size_t length);

// Where the extension of the name `name` (`length` units, no separator) starts: its last dot,
// when that is not the first unit; else `length` (no extension).
size_t PairDot(const char16_t* name, size_t length);

// The kind of a name: its extension's.
PairKind PairKindOfName(const char16_t* name, size_t length);

namespace pair_names_check {
constexpr bool Wellformed(const char16_t* const* list, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char16_t* e = list[i];
    if (e[0] != u'.' || e[1] == 0) return false;
    for (size_t k = 1; e[k] != 0; ++k) {
      if (e[k] == u'.' || (e[k] >= u'a' && e[k] <= u'z')) return false;  // upper case, one dot
    }
    for (size_t j = 0; j < i; ++j) {
      size_t k = 0;
      while (e[k] != 0 && e[k] == list[j][k]) ++k;
      if (e[k] == list[j][k]) return false;  // each once
    }
  }
  return true;
}
static_assert(Wellformed(kPairJpegExtensions, kPairJpegCount), "JPEG extensions: upper case, one dot, each once");
static_assert(Wellformed(kPairRawExtensions, kPairRawCount), "raw extensions: upper case, one dot, each once");
static_assert(kPairRawCount < 64, "a kind and its order fit a byte of the snapshot's pair records");
}  // namespace pair_names_check

}  // namespace pf

// The JPEG case searches the folder for "stem.*" and looks for a match whose last extension is a
// raw one; the raw case looks up "stem.JPG". Both first probe the likely names with a plain
// lookup (the spelling that follows the case of the file's own extension): a probe that finds
// the name proves the answer 1, which the search would give too, since the probed name is one of
// its matches. Only when no probe hits does the search run. The working copy holds the whole
// path, however long, so every pattern names the file's own folder.
#include "fields/raw_companion.h"

#include <cstring>
#include <iterator>

#include "persianfields.h"
#include "platform/platform.h"

namespace pf {

namespace {

constexpr char16_t FoldAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

// True when `text` (`length` units) equals `upper` (terminated, upper case), ASCII letters folded.
bool EqualsFolded(const char16_t* text, size_t length, const char16_t* upper) {
  size_t i = 0;
  for (; i < length && upper[i] != 0; ++i) {
    if (FoldAscii(text[i]) != upper[i]) return false;
  }
  return i == length && upper[i] == 0;
}

// True when the two texts of `length` units are equal, ASCII letters folded on both sides.
bool EqualFoldedBoth(const char16_t* a, const char16_t* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool IsRawExtension(const char16_t* text, size_t length) {
  for (const char16_t* raw : kRawExtensions) {
    if (EqualsFolded(text, length, raw)) return true;
  }
  return false;
}

bool IsSeparator(char16_t unit) { return unit == u'/' || unit == u'\\'; }

bool HasLowerCaseLetter(const char16_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] >= u'a' && text[i] <= u'z') return true;
  }
  return false;
}
bool HasUpperCaseLetter(const char16_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] >= u'A' && text[i] <= u'Z') return true;
  }
  return false;
}

// The path with its extension rewritten, in a buffer on the stack for ordinary paths and on the
// heap for long ones.
class WorkingCopy {
 public:
  // Copies the stem (the first `stem_length` units of `path`); room is left for a four-unit
  // extension and a terminator.
  WorkingCopy(const char16_t* path, size_t stem_length) : stem_length_(stem_length) {
    const size_t units = stem_length + 5;
    units_ = units <= kStackUnits ? stack_ : static_cast<char16_t*>(platform::AllocateBlock(units * sizeof(char16_t)));
    if (units_ != nullptr) std::memcpy(units_, path, stem_length * sizeof(char16_t));
  }
  ~WorkingCopy() {
    if (units_ != stack_) platform::ReleaseBlock(units_);
  }
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  bool valid() const { return units_ != nullptr; }
  // The stem followed by `extension` (at most four units), terminated.
  const char16_t* With(const char16_t* extension) {
    size_t i = 0;
    for (; extension[i] != 0; ++i) units_[stem_length_ + i] = extension[i];
    units_[stem_length_ + i] = 0;
    return units_;
  }

 private:
  static constexpr size_t kStackUnits = 1024;
  char16_t stack_[kStackUnits];
  char16_t* units_;
  size_t stem_length_;
};

bool Exists(const char16_t* path) {
  EntryInfo unused;
  return platform::FindEntry(path, &unused);
}

// Spellings of the probes: upper case for ".JPG", lower case for ".jpg", both for mixed case.
struct Spellings {
  bool upper;
  bool lower;
};
Spellings SpellingsOf(const char16_t* extension, size_t length) {
  const bool lower = HasLowerCaseLetter(extension, length);
  return {!lower || HasUpperCaseLetter(extension, length), lower};
}

// Raw extensions in the order they are probed: the common ones first.
constexpr const char16_t* kRawProbesUpper[] = {u".CR2", u".CRW", u".RAW", u".CAM", u".CCD"};
constexpr const char16_t* kRawProbesLower[] = {u".cr2", u".crw", u".raw", u".cam", u".ccd"};

// The JPEG case: any match of "stem.*" whose last extension is a raw one, other than the stem
// alone (`component` is the stem's last path component, `component_length` units).
bool HasRawCompanion(WorkingCopy& copy, Spellings spellings, const char16_t* component, size_t component_length) {
  // With an empty last component the pattern would not name the stem, so the probes could not
  // stand in for it.
  if (component_length > 0) {
    for (size_t i = 0; i < std::size(kRawProbesUpper); ++i) {
      if (spellings.upper && Exists(copy.With(kRawProbesUpper[i]))) return true;
      if (spellings.lower && Exists(copy.With(kRawProbesLower[i]))) return true;
    }
  }
  platform::MatchName match;
  platform::Search* search = platform::SearchFirst(copy.With(u".*"), &match);
  if (search == nullptr) return false;
  bool found = false;
  do {
    size_t length = 0;
    const char16_t* dot = nullptr;
    for (; length < platform::kMaxNameUnits && match.units[length] != 0; ++length) {
      if (match.units[length] == u'.') dot = match.units + length;
    }
    // A name without a dot is no companion, nor is the stem alone when the stem holds a dot
    // itself (IMG.CR2 beside IMG.CR2.JPG has the stem IMG, not IMG.CR2).
    if (dot == nullptr) continue;
    if (length == component_length && EqualFoldedBoth(match.units, component, length)) continue;
    const size_t extension_length = static_cast<size_t>(match.units + length - dot);
    if (IsRawExtension(dot, extension_length)) found = true;
  } while (!found && platform::SearchNext(search, &match));
  platform::SearchClose(search);
  return found;
}

// The raw case: "stem.JPG" itself, probed in the file's own spelling first.
bool HasJpegCompanion(WorkingCopy& copy, Spellings spellings) {
  if (spellings.lower && Exists(copy.With(u".jpg"))) return true;
  if (spellings.upper && Exists(copy.With(kJpegExtension))) return true;
  platform::MatchName match;
  platform::Search* search = platform::SearchFirst(copy.With(kJpegExtension), &match);
  if (search == nullptr) return false;
  platform::SearchClose(search);
  return true;
}

}  // namespace

int32_t RawCompanionValue(const char16_t* path, size_t length, void* value) {
  // The last dot of the whole path, even when it lies in a folder name.
  size_t dot = length;
  while (dot > 0 && path[dot - 1] != u'.') --dot;
  if (dot == 0) return ResultFileError;
  --dot;
  const char16_t* extension = path + dot;
  const size_t extension_length = length - dot;

  const bool jpeg = EqualsFolded(extension, extension_length, kJpegExtension);
  if (!jpeg && !IsRawExtension(extension, extension_length)) return ResultFileError;

  WorkingCopy copy(path, dot);
  if (!copy.valid()) return ResultFileError;
  const Spellings spellings = SpellingsOf(extension, extension_length);
  bool present;
  if (jpeg) {
    size_t start = dot;
    while (start > 0 && !IsSeparator(path[start - 1])) --start;
    present = HasRawCompanion(copy, spellings, path + start, dot - start);
  } else {
    present = HasJpegCompanion(copy, spellings);
  }
  const int32_t answer = present ? 1 : 0;
  std::memcpy(value, &answer, sizeof answer);
  return Boolean;
}

}  // namespace pf

// The JPEG case searches the folder for "stem.*" and looks for a match whose last extension is a
// raw one; the raw case looks up "stem.JPG". Both may first probe the likely names with a plain
// lookup (the spelling that follows the case of the file's own extension): a probe that finds
// the name proves the answer 1, which the search would give too, since the probed name is one of
// its matches, where lookups are trusted (platform::LookupsTrusted: not on FUSE, whose kernel
// keeps a looked-up name under each spelling for a while; there the folder is listed instead).
// The working copy holds the whole path, however long, so every pattern names the file's own
// folder.
//
// A host asks the field of every file of a folder, and a search per file would read the folder
// once per file. So a folder with a kept listing (snapshot_cache.h, which says why its answers
// stay right) answers from it; one without lets the probes try first, and when they miss (or are
// not trusted), lists the folder once, watched, keeps the listing and answers from it. A folder
// that cannot be stamped or listed is searched as before.
#include "twin/raw_companion.h"

#include <cstring>
#include <iterator>

#include "twin/snapshot_cache.h"
#include "twin/photo_names.h"
#include "twin/twin_question.h"
#include "platform/platform.h"

namespace pf {

namespace {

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

ProbeSpellings SpellingsOf(const char16_t* extension, size_t length) {
  const bool lower = HasLowerCaseLetter(extension, length);
  return {!lower || HasUpperCaseLetter(extension, length), lower};
}

// The JPEG case's probes: stem + a raw extension, in the spellings given. With an empty last
// component the pattern would not name the stem, so the probes could not stand in for it.
bool ProbeRawCompanion(WorkingCopy& copy, ProbeSpellings spellings, size_t component_length) {
  if (component_length == 0) return false;
  for (size_t i = 0; i < std::size(kRawProbesUpper); ++i) {
    if (spellings.upper && Exists(copy.With(kRawProbesUpper[i]))) return true;
    if (spellings.lower && Exists(copy.With(kRawProbesLower[i]))) return true;
  }
  return false;
}

// The JPEG case's search: any match of "stem.*" whose last extension is a raw one, other than the
// stem alone (`component` is the stem's last path component, `component_length` units).
bool SearchRawCompanion(WorkingCopy& copy, const char16_t* component, size_t component_length) {
  platform::MatchName match;
  const platform::OwnedSearch search(platform::SearchFirst(copy.With(u".*"), &match));
  if (!search) return false;
  do {
    size_t length = 0;
    while (length < platform::kMaxNameUnits && match.units[length] != 0) ++length;
    if (IsRawCompanionMatch(match.units, length, component, component_length)) return true;
  } while (platform::SearchNext(search.get(), &match));
  return false;
}

// The raw case's probes: "stem.JPG" itself, in the file's own spelling first.
bool ProbeJpegCompanion(WorkingCopy& copy, ProbeSpellings spellings) {
  return (spellings.lower && Exists(copy.With(u".jpg"))) || (spellings.upper && Exists(copy.With(kJpegExtension)));
}

bool SearchJpegCompanion(WorkingCopy& copy) {
  platform::MatchName match;
  return static_cast<bool>(platform::OwnedSearch(platform::SearchFirst(copy.With(kJpegExtension), &match)));
}

bool ProbesFind(const TwinQuestion& q, WorkingCopy& copy) {
  return q.jpeg ? ProbeRawCompanion(copy, q.spellings, q.component_length) : ProbeJpegCompanion(copy, q.spellings);
}

bool SearchFinds(const TwinQuestion& q, WorkingCopy& copy) {
  return q.jpeg ? SearchRawCompanion(copy, q.component, q.component_length) : SearchJpegCompanion(copy);
}

bool TwinFound(const TwinQuestion& q, WorkingCopy& copy) {
  // A bare name has no folder to list, and the JPEG case's empty stem searches with a pattern
  // that matches otherwise than a stem's.
  if (q.folder_length == 0 || (q.jpeg && q.folder_length == q.dot)) return ProbesFind(q, copy) || SearchFinds(q, copy);
  const uint32_t now = platform::TickCount();
  platform::FolderStamp stamp;
  if (platform::ReadFolderStamp(q.path, q.folder_length, &stamp)) {
    switch (AskKeptListing(q.path, q.folder_length, stamp, q, now)) {
      case KeptAnswer::kPresent:
        return true;
      case KeptAnswer::kAbsent:
        return false;
      case KeptAnswer::kSearch:
        return SearchFinds(q, copy);
      case KeptAnswer::kConfirm:
        return (ProbesFind(q, copy) && platform::LookupsTrusted(q.path, q.folder_length)) || SearchFinds(q, copy);
      case KeptAnswer::kNone:
        break;
    }
  }
  // A probe that finds proves the answer where lookups are trusted; elsewhere the listing decides.
  // A probe that misses proves nothing either way.
  if (ProbesFind(q, copy) && platform::LookupsTrusted(q.path, q.folder_length)) return true;
  const uint64_t ticket = ListingTicket();
  platform::FolderWatch watch;
  const SnapshotRef fresh = FolderSnapshot::Take(q.path, q.folder_length, &watch, IndexesToBuild(kTwinIndex));
  if (!fresh) {
    LetGoOfWatch(watch);
    return SearchFinds(q, copy);
  }
  const bool found = SnapshotAnswers(*fresh, q);
  KeepListing(q.path, q.folder_length, fresh, watch, now, ticket);
  return found;
}

}  // namespace

TwinAnswer TwinExists(const char16_t* path, size_t length) {
  // The last dot of the whole path, even when it lies in a folder name.
  size_t dot = length;
  while (dot > 0 && path[dot - 1] != u'.') --dot;
  if (dot == 0) return TwinAnswer::kError;
  --dot;
  const char16_t* extension = path + dot;
  const size_t extension_length = length - dot;

  const bool jpeg = IsJpegExtension(extension, extension_length);
  if (!jpeg && !IsRawExtension(extension, extension_length)) return TwinAnswer::kError;

  WorkingCopy copy(path, dot);
  if (!copy.valid()) return TwinAnswer::kError;
  size_t start = dot;
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  const TwinQuestion question{.path = path,
                              .folder_length = platform::FolderPartLength(path, dot),
                              .dot = dot,
                              .component = path + start,
                              .component_length = dot - start,
                              .jpeg = jpeg,
                              .spellings = SpellingsOf(extension, extension_length)};
  return TwinFound(question, copy) ? TwinAnswer::kYes : TwinAnswer::kNo;
}

}  // namespace pf

// Today's pairs from the kept listings (snapshot_cache.h): a folder is listed once, with the pair
// index, and kept; each question then costs a stamp read and a search of the sorted pair names. A
// listing without a watch (every Windows folder) confirms a pair it finds by a lookup of that name;
// a folder that cannot be stamped or listed is searched for "stem.*", as field 25 searches it.
#include "twin/photo_pair.h"

#include <cstring>

#include "twin/folder_snapshot.h"
#include "twin/snapshot_cache.h"
#include "platform/platform.h"

namespace pf {

namespace {

// A path put together from parts, on the stack for ordinary lengths and in a block for long ones.
class PathText {
 public:
  explicit PathText(size_t units) {
    units_ = units <= kStackUnits ? stack_ : static_cast<char16_t*>(platform::AllocateBlock(units * sizeof(char16_t)));
  }
  ~PathText() {
    if (units_ != stack_) platform::ReleaseBlock(units_);
  }
  PathText(const PathText&) = delete;
  PathText& operator=(const PathText&) = delete;

  bool valid() const { return units_ != nullptr; }
  // `a` (`a_length` units) then `b` (terminated), terminated.
  const char16_t* Join(const char16_t* a, size_t a_length, const char16_t* b) {
    std::memcpy(units_, a, a_length * sizeof(char16_t));
    size_t i = 0;
    for (; b[i] != 0; ++i) units_[a_length + i] = b[i];
    units_[a_length + i] = 0;
    return units_;
  }

 private:
  static constexpr size_t kStackUnits = 1024;
  char16_t stack_[kStackUnits];
  char16_t* units_;
};

// Whether `candidate` (of `candidate_order` in its list) comes before the partner found so far.
bool ComesFirst(const PairPartner& found, uint8_t found_order, const char16_t* candidate, size_t length,
                uint8_t candidate_order) {
  if (!found.found || candidate_order != found_order) return !found.found || candidate_order < found_order;
  const size_t common = length < found.length ? length : found.length;
  for (size_t i = 0; i < common; ++i) {
    if (candidate[i] != found.units[i]) return candidate[i] < found.units[i];
  }
  return length < found.length;
}

// The search of "stem.*" (`path` up to the end of the stem, `stem_end` units): the first match,
// by the order of rule 3, that is the stem, a dot and an extension of the wanted kind.
bool SearchPartner(const char16_t* path, size_t stem_end, size_t stem_length, PairKind wanted, PairPartner* out) {
  out->found = false;
  out->length = 0;
  out->units[0] = 0;
  PathText pattern(stem_end + 3);
  if (!pattern.valid()) return false;
  platform::MatchName match;
  const platform::OwnedSearch search(platform::SearchFirst(pattern.Join(path, stem_end, u".*"), &match));
  if (!search) return true;
  uint8_t order = 0;
  do {
    size_t length = 0;
    while (length < platform::kMaxNameUnits && match.units[length] != 0) ++length;
    if (length <= stem_length + 1 || length >= platform::kMaxNameUnits || PairDot(match.units, length) != stem_length)
      continue;
    const PairExtension extension = PairExtensionOf(match.units + stem_length, length - stem_length);
    if (extension.kind != wanted || !ComesFirst(*out, order, match.units, length, extension.order)) continue;
    std::memcpy(out->units, match.units, length * sizeof(char16_t));
    out->units[length] = 0;
    out->length = length;
    out->found = true;
    order = extension.order;
  } while (platform::SearchNext(search.get(), &match));
  return true;
}

// A listing's partner confirmed by a lookup of its name, where lookups are trusted.
bool Confirmed(const char16_t* folder, size_t folder_length, const PairPartner& partner) {
  PathText path(folder_length + partner.length + 1);
  if (!path.valid()) return false;
  EntryInfo unused;
  return platform::FindEntry(path.Join(folder, folder_length, partner.units), &unused) &&
         platform::LookupsTrusted(folder, folder_length);
}

// The partner from the kept listing of the folder, or from a listing made now and kept; false when
// the folder cannot be stamped or listed.
bool ListedPartner(const char16_t* folder, size_t folder_length, const PairQuestion& q, PairPartner* out) {
  const uint32_t now = platform::TickCount();
  platform::FolderStamp stamp;
  if (!platform::ReadFolderStamp(folder, folder_length, &stamp)) return false;
  switch (AskKeptPair(folder, folder_length, stamp, q, now, out)) {
    case KeptPair::kAnswered:
      return true;
    case KeptPair::kConfirm:
      if (Confirmed(folder, folder_length, *out)) return true;
      break;
    case KeptPair::kNone:
      break;
  }
  const uint64_t ticket = ListingTicket();
  platform::FolderWatch watch;
  const SnapshotRef fresh = FolderSnapshot::Take(folder, folder_length, &watch, IndexesToBuild(kPairIndex));
  if (!fresh) {
    LetGoOfWatch(watch);
    return false;
  }
  fresh->FindPairPartner(q.stem, q.stem_length, q.wanted, out);
  KeepListing(folder, folder_length, fresh, watch, now, ticket);
  return true;
}

}  // namespace

PhotoPairAnswer AskPhotoPair(const PhotoPairQuestion& question) {
  PhotoPairAnswer answer;
  answer.kind = PairKind::kNeither;
  answer.presence = PairPresence::kUnknown;
  answer.partner_length = 0;
  answer.partner[0] = 0;
  const char16_t* const path = question.path;
  const size_t folder_length = platform::FolderPartLength(path, question.length);
  const char16_t* const name = path + folder_length;
  const size_t name_length = question.length - folder_length;
  const size_t dot = PairDot(name, name_length);
  if (dot == name_length || dot >= platform::kMaxNameUnits) return answer;
  const PairKind kind = PairExtensionOf(name + dot, name_length - dot).kind;
  if (kind == PairKind::kNeither) return answer;

  const PairQuestion q{.stem = name, .stem_length = dot, .wanted = kind == PairKind::kJpeg ? PairKind::kRaw : PairKind::kJpeg};
  PairPartner partner;
  const bool told = (folder_length > 0 && ListedPartner(path, folder_length, q, &partner)) ||
                    SearchPartner(path, folder_length + dot, dot, q.wanted, &partner);
  if (!told) return answer;
  answer.kind = kind;
  if (partner.found) {
    answer.presence = PairPresence::kJpegAndRaw;
    std::memcpy(answer.partner, partner.units, (partner.length + 1) * sizeof(char16_t));
    answer.partner_length = partner.length;
  } else {
    answer.presence = kind == PairKind::kJpeg ? PairPresence::kJpegOnly : PairPresence::kRawOnly;
  }
  return answer;
}

}  // namespace pf

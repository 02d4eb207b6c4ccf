// Folder snapshots for field 25; see folder_snapshot.h for what they hold and why the answers
// stay right.
#include "fields/folder_snapshot.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "fields/block_array.h"
#include "fields/photo_names.h"

namespace pf {

namespace {

bool StartsWith(std::u16string_view text, std::u16string_view start) {
  return text.size() >= start.size() && std::u16string_view(text.data(), start.size()) == start;
}

// A stem folded into a buffer with room for one more unit; empty when no name can be that long.
class FoldedStem {
 public:
  FoldedStem(const char16_t* stem, size_t length) : length_(length) {
    if (length >= platform::kMaxNameUnits - 1) {
      length_ = kTooLong;
      return;
    }
    for (size_t i = 0; i < length; ++i) units_[i] = platform::FoldNameUnit(stem[i]);
  }
  bool too_long() const { return length_ == kTooLong; }
  std::u16string_view view() const { return {units_, length_}; }
  // The stem and a dot: the start of every name that a search of "stem.*" matches besides the stem.
  std::u16string_view WithDot() {
    units_[length_] = u'.';
    return {units_, length_ + 1};
  }

 private:
  static constexpr size_t kTooLong = ~size_t{0};
  char16_t units_[platform::kMaxNameUnits];
  size_t length_;
};

// What one entry adds to a snapshot: offsets into the snapshot's texts.
struct Listed {
  size_t folded, length;              // the name, folded
  size_t folded_short, short_length;  // the short name, folded
  size_t name;                        // the name as listed (only when its last extension is raw)
  Ending ending, short_ending;
  bool raw;
};

// Stem offsets are 32-bit: a listing whose texts outgrow them is given up.
constexpr size_t kMaxTextUnits = 0xFFFFFFFFu;

}  // namespace

// The listing's state while it runs.
struct FolderSnapshot::Builder {
  BlockArray<char16_t> texts;
  BlockArray<Listed> listed;
};

bool FolderSnapshot::Receive(void* context, const platform::ListedName& entry) {
  auto* builder = static_cast<Builder*>(context);
  BlockArray<char16_t>& texts = builder->texts;
  const size_t start = texts.size();
  const size_t needed = 2 * entry.name_length + entry.short_length;
  if (needed > kMaxTextUnits - start || !texts.Reserve(start + needed)) return false;
  const bool raw = LastExtensionIsRaw(entry.name, entry.name_length);
  Listed listed{start, entry.name_length, start + entry.name_length, entry.short_length, 0, Ending::kOther,
                Ending::kOther, raw};
  char16_t* units = texts.data() + start;
  for (size_t i = 0; i < entry.name_length; ++i) *units++ = platform::FoldNameUnit(entry.name[i]);
  for (size_t i = 0; i < entry.short_length; ++i) *units++ = platform::FoldNameUnit(entry.short_name[i]);
  listed.ending = LookupEnding(texts.data() + listed.folded, listed.length);
  listed.short_ending = LookupEnding(texts.data() + listed.folded_short, listed.short_length);
  if (!raw && listed.ending == Ending::kOther && listed.short_ending == Ending::kOther) return true;  // nothing to ask
  listed.name = start + entry.name_length + entry.short_length;
  if (raw) {
    std::memcpy(texts.data() + listed.name, entry.name, entry.name_length * sizeof(char16_t));
    texts.Grow(needed);
  } else {
    texts.Grow(entry.name_length + entry.short_length);
  }
  return builder->listed.Push(listed);
}

SnapshotRef FolderSnapshot::Take(const char16_t* folder, size_t length, uint32_t now) {
  void* block = platform::AllocateBlock(sizeof(FolderSnapshot));
  if (block == nullptr) return {};
  auto* made = new (block) FolderSnapshot();  // placed in the block: no allocation
  SnapshotRef snapshot(made);                 // freed with it on every early return
  made->taken_ = now;
  Builder builder;
  if (!platform::ListFolder(folder, length, &made->stamp_, &FolderSnapshot::Receive, &builder)) return {};
  // The texts are complete: from here on pointers into them stay valid.
  made->texts_size_ = builder.texts.size();
  made->texts_ = builder.texts.Release();
  const Listed* listed = builder.listed.data();
  const size_t count = builder.listed.size();
  size_t jpeg_stems = 0, raw_stems = 0, raw_names = 0;
  for (size_t i = 0; i < count; ++i) {
    const Listed& l = listed[i];
    jpeg_stems += (l.ending == Ending::kJpeg) + (l.short_ending == Ending::kJpeg);
    raw_stems += (l.ending == Ending::kRaw) + (l.short_ending == Ending::kRaw);
    if (l.raw) raw_names += l.short_length > 0 ? 2 : 1;
  }
  if (!made->jpeg_stems_.Reserve(jpeg_stems) || !made->raw_stems_.Reserve(raw_stems)) return {};
  if (raw_names > 0) {
    made->raw_names_ = static_cast<RawName*>(platform::AllocateBlock(raw_names * sizeof(RawName)));
    if (made->raw_names_ == nullptr) return {};
  }
  const char16_t* texts = made->texts_;
  for (size_t i = 0; i < count; ++i) {
    const Listed& l = listed[i];
    const struct {
      size_t offset, length;
      Ending ending;
    } matched[] = {{l.folded, l.length, l.ending}, {l.folded_short, l.short_length, l.short_ending}};
    for (const auto& m : matched) {
      const auto offset = static_cast<uint32_t>(m.offset), stem = static_cast<uint32_t>(m.length - 4);
      if (m.ending == Ending::kJpeg) made->jpeg_stems_.Insert(made->texts_, offset, stem);
      if (m.ending == Ending::kRaw) made->raw_stems_.Insert(made->texts_, offset, stem);
    }
    if (l.raw) {
      const std::u16string_view name(texts + l.name, l.length);
      made->raw_names_[made->raw_count_++] = {std::u16string_view(texts + l.folded, l.length), name};
      if (l.short_length > 0)
        made->raw_names_[made->raw_count_++] = {std::u16string_view(texts + l.folded_short, l.short_length), name};
    }
  }
  std::sort(made->raw_names_, made->raw_names_ + made->raw_count_,
            [](const RawName& a, const RawName& b) { return a.folded < b.folded; });
  return snapshot;
}

FolderSnapshot::~FolderSnapshot() {
  platform::ReleaseBlock(texts_);
  platform::ReleaseBlock(raw_names_);
}

void FolderSnapshot::Release() const {
  if (references_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  this->~FolderSnapshot();
  platform::ReleaseBlock(const_cast<FolderSnapshot*>(this));
}

bool FolderSnapshot::UsableAt(const platform::FolderStamp& stamp, uint32_t now) const {
  return stamp_.settled && platform::SameFolder(stamp_, stamp) && now - taken_ < kSnapshotLifetimeMs;
}

bool FolderSnapshot::HasRawCompanion(const char16_t* stem, size_t stem_length, const char16_t* component,
                                     size_t component_length) const {
  FoldedStem folded(stem, stem_length);
  if (folded.too_long()) return false;
  // A lookup of stem + a raw extension: the names that the probes find.
  if (raw_stems_.Contains(texts_, folded.view())) return true;
  const auto by_folded = [](const RawName& a, std::u16string_view b) { return a.folded < b; };
  const RawName* const begin = raw_names_;
  const RawName* const end = begin + raw_count_;
  // The stem alone, when it is not the last component itself.
  const std::u16string_view alone = folded.view();
  for (const RawName* it = std::lower_bound(begin, end, alone, by_folded); it != end && it->folded == alone;
       ++it) {
    if (!IsStemAlone(it->name.data(), it->name.size(), component, component_length)) return true;
  }
  // The stem followed by a dot and more.
  const std::u16string_view dotted = folded.WithDot();
  for (const RawName* it = std::lower_bound(begin, end, dotted, by_folded);
       it != end && StartsWith(it->folded, dotted); ++it) {
    if (!IsStemAlone(it->name.data(), it->name.size(), component, component_length)) return true;
  }
  return false;
}

bool FolderSnapshot::HasJpegCompanion(const char16_t* stem, size_t stem_length) const {
  const FoldedStem folded(stem, stem_length);
  return !folded.too_long() && jpeg_stems_.Contains(texts_, folded.view());
}

}  // namespace pf

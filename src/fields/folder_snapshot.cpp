// Folder snapshots for field 25; see folder_snapshot.h for what they hold and why the answers
// stay right.
#include "fields/folder_snapshot.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <new>
#include <string>

#include "fields/raw_companion.h"

namespace pf {

namespace {

constexpr char16_t FoldAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

// The kinds of name ending that count, the last four units of a name.
enum class Ending { kOther, kJpeg, kRaw };

// The ending as a lookup of the name sees it: folded by the folder's case rule.
Ending LookupEnding(std::u16string_view folded) {
  if (folded.size() < 4) return Ending::kOther;
  const std::u16string_view tail = folded.substr(folded.size() - 4);
  if (tail == kJpegExtension) return Ending::kJpeg;
  for (const char16_t* raw : kRawExtensions) {
    if (tail == raw) return Ending::kRaw;
  }
  return Ending::kOther;
}

// True when the last extension of `name` is a raw one, ASCII letters folded (the test the search's
// matches go through).
bool HasRawExtension(std::u16string_view name) {
  if (name.size() < 4) return false;
  for (const char16_t* raw : kRawExtensions) {
    size_t i = 0;
    while (i < 4 && FoldAscii(name[name.size() - 4 + i]) == raw[i]) ++i;
    if (i == 4) return true;
  }
  return false;
}

// The stem alone, which the search of "stem.*" yields and the JPEG case passes over: the name
// equals the last component, ASCII letters folded on both sides.
bool IsStemAlone(std::u16string_view name, const char16_t* component, size_t component_length) {
  if (name.size() != component_length) return false;
  for (size_t i = 0; i < component_length; ++i) {
    if (FoldAscii(name[i]) != FoldAscii(component[i])) return false;
  }
  return true;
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

}  // namespace

// The listing's state while it runs.
struct FolderSnapshot::Builder {
  FolderSnapshot* snapshot;
  std::vector<Listed> listed;
};

bool FolderSnapshot::Receive(void* context, const platform::ListedName& entry) {
  auto* builder = static_cast<Builder*>(context);
  std::u16string& texts = builder->snapshot->texts_;
  try {
    const std::u16string_view name(entry.name, entry.name_length), short_name(entry.short_name, entry.short_length);
    const bool raw = HasRawExtension(name);
    Listed listed{texts.size(), name.size(), 0, short_name.size(), 0, Ending::kOther, Ending::kOther, raw};
    for (char16_t unit : name) texts.push_back(platform::FoldNameUnit(unit));
    listed.ending = LookupEnding(std::u16string_view(texts).substr(listed.folded));
    listed.folded_short = texts.size();
    for (char16_t unit : short_name) texts.push_back(platform::FoldNameUnit(unit));
    listed.short_ending = LookupEnding(std::u16string_view(texts).substr(listed.folded_short));
    if (!raw && listed.ending == Ending::kOther && listed.short_ending == Ending::kOther) {
      texts.resize(listed.folded);  // nothing to ask of this name
      return true;
    }
    listed.name = texts.size();
    if (raw) texts.append(name);
    builder->listed.push_back(listed);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::shared_ptr<const FolderSnapshot> FolderSnapshot::Take(const char16_t* folder, size_t length, uint32_t now) {
  try {
    auto snapshot = std::make_shared<FolderSnapshot>();
    snapshot->taken_ = now;
    Builder builder{snapshot.get(), {}};
    if (!platform::ListFolder(folder, length, &snapshot->stamp_, &FolderSnapshot::Receive, &builder)) return nullptr;
    // The texts are complete: from here on views into them stay valid.
    const std::u16string_view texts = snapshot->texts_;
    snapshot->jpeg_stems_.reserve(builder.listed.size());
    for (const Listed& l : builder.listed) {
      const std::u16string_view folded = texts.substr(l.folded, l.length);
      const std::u16string_view folded_short = texts.substr(l.folded_short, l.short_length);
      for (auto [text, ending] : {std::pair{folded, l.ending}, std::pair{folded_short, l.short_ending}}) {
        if (ending == Ending::kJpeg) snapshot->jpeg_stems_.insert(text.substr(0, text.size() - 4));
        if (ending == Ending::kRaw) snapshot->raw_stems_.insert(text.substr(0, text.size() - 4));
      }
      if (l.raw) {
        const std::u16string_view name = texts.substr(l.name, l.length);
        snapshot->raw_names_.push_back({folded, name});
        if (!folded_short.empty()) snapshot->raw_names_.push_back({folded_short, name});
      }
    }
    std::sort(snapshot->raw_names_.begin(), snapshot->raw_names_.end(),
              [](const RawName& a, const RawName& b) { return a.folded < b.folded; });
    return snapshot;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool FolderSnapshot::UsableAt(const platform::FolderStamp& stamp, uint32_t now) const {
  return stamp_.settled && platform::SameFolder(stamp_, stamp) && now - taken_ < kSnapshotLifetimeMs;
}

bool FolderSnapshot::HasRawCompanion(const char16_t* stem, size_t stem_length, const char16_t* component,
                                     size_t component_length) const {
  FoldedStem folded(stem, stem_length);
  if (folded.too_long()) return false;
  // A lookup of stem + a raw extension: the names that the probes find.
  if (raw_stems_.count(folded.view()) > 0) return true;
  const auto by_folded = [](const RawName& a, std::u16string_view b) { return a.folded < b; };
  // The stem alone, when it is not the last component itself.
  const std::u16string_view alone = folded.view();
  for (auto it = std::lower_bound(raw_names_.begin(), raw_names_.end(), alone, by_folded);
       it != raw_names_.end() && it->folded == alone; ++it) {
    if (!IsStemAlone(it->name, component, component_length)) return true;
  }
  // The stem followed by a dot and more.
  const std::u16string_view dotted = folded.WithDot();
  for (auto it = std::lower_bound(raw_names_.begin(), raw_names_.end(), dotted, by_folded);
       it != raw_names_.end() && it->folded.starts_with(dotted); ++it) {
    if (!IsStemAlone(it->name, component, component_length)) return true;
  }
  return false;
}

bool FolderSnapshot::HasJpegCompanion(const char16_t* stem, size_t stem_length) const {
  const FoldedStem folded(stem, stem_length);
  return !folded.too_long() && jpeg_stems_.count(folded.view()) > 0;
}

// ---- The slots ---------------------------------------------------------------------------------

namespace {

struct Slot {
  std::u16string folder;
  std::shared_ptr<const FolderSnapshot> snapshot;
  uint64_t used = 0;
};

struct Slots {
  std::mutex mutex;
  Slot slots[kSnapshotSlots];
  uint64_t uses = 0;
};

// Destroyed with the library's static data, and every snapshot with it.
Slots& TheSlots() {
  static Slots slots;
  return slots;
}

}  // namespace

std::shared_ptr<const FolderSnapshot> KeptSnapshot(const char16_t* folder, size_t length) {
  const std::u16string_view text(folder, length);
  Slots& s = TheSlots();
  const std::lock_guard<std::mutex> lock(s.mutex);
  for (Slot& slot : s.slots) {
    if (slot.snapshot != nullptr && slot.folder == text) {
      slot.used = ++s.uses;
      return slot.snapshot;
    }
  }
  return nullptr;
}

void KeepSnapshot(const char16_t* folder, size_t length, std::shared_ptr<const FolderSnapshot> snapshot) {
  std::u16string text;
  try {
    text.assign(folder, length);
  } catch (const std::bad_alloc&) {
    return;
  }
  Slots& s = TheSlots();
  {
    const std::lock_guard<std::mutex> lock(s.mutex);
    Slot* target = &s.slots[0];
    for (Slot& slot : s.slots) {
      if (slot.snapshot != nullptr && slot.folder == text) {
        target = &slot;
        break;
      }
      if (slot.used < target->used) target = &slot;
    }
    // The replaced snapshot and text leave in the locals, freed after the lock is let go.
    std::swap(target->folder, text);
    std::swap(target->snapshot, snapshot);
    target->used = ++s.uses;
  }
}

void ForgetFolderSnapshots() {
  Slots& s = TheSlots();
  Slot dropped[kSnapshotSlots];
  const std::lock_guard<std::mutex> lock(s.mutex);
  for (size_t i = 0; i < kSnapshotSlots; ++i) std::swap(dropped[i], s.slots[i]);
}

size_t KeptSnapshotCount() {
  Slots& s = TheSlots();
  const std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<size_t>(
      std::count_if(std::begin(s.slots), std::end(s.slots), [](const Slot& slot) { return slot.snapshot != nullptr; }));
}

}  // namespace pf

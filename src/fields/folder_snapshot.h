// Folder snapshots for field 25: the plug-in's only cache.
//
// What it holds: for at most kSnapshotSlots folders, the names of one listing, folded and indexed
// the way the raw companion test asks for them, with the folder's stamp (identity and change
// times) read before the listing and the tick at which the call that listed it began. A host asks
// field 25 of every file of a folder; with a snapshot each call costs one stamp read and a hash
// probe instead of a search of the whole folder.
//
// Why the answers stay right: a snapshot answers exactly what the lookups and the search would
// answer for the names it holds (the same names, the same letter-case rule, the same matches passed
// over), and it is used only while
//   - the folder's stamp, read again on every call, is the one read before the listing, so that
//     a name created, removed or renamed since (or during) the listing shows as a moved stamp;
//   - that stamp was settled when read: a folder changed within the last tick of the file
//     system's clock could change again without moving it, so such a listing is never reused;
//   - it is younger than kSnapshotLifetimeMs, for file systems whose folder stamps are coarse or
//     lazy (FAT, network shares): at worst such a folder is seen as it was that long ago.
// Anything else (a folder that cannot be stamped or listed, memory that runs short) leaves the
// caller to the lookups and the search it uses without a snapshot.
//
// Threads: a snapshot never changes once made and is shared through shared_ptr; the slots are
// guarded by one mutex, held only to copy or swap a pointer, never while listing. A snapshot is
// freed when the last call using it returns after it was replaced, and the slots with the
// library's static data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"

namespace pf {

inline constexpr uint32_t kSnapshotLifetimeMs = 2000;
inline constexpr size_t kSnapshotSlots = 4;

class FolderSnapshot {
 public:
  // Lists the folder (`length` units of `folder`, a platform::FolderPartLength prefix) at tick
  // `now`. Null when it cannot be listed or memory runs short.
  static std::shared_ptr<const FolderSnapshot> Take(const char16_t* folder, size_t length, uint32_t now);

  // True when the snapshot may answer at tick `now` for a folder whose stamp now reads `stamp`.
  bool UsableAt(const platform::FolderStamp& stamp, uint32_t now) const;

  // The JPEG case: whether the search of "stem.*" (`stem`, the last component as the folder's
  // search takes it) meets a name whose last extension is a raw one, other than the stem alone
  // (`component`, the last component after either separator).
  bool HasRawCompanion(const char16_t* stem, size_t stem_length, const char16_t* component,
                       size_t component_length) const;
  // The raw case: whether a lookup of "stem.JPG" finds a name.
  bool HasJpegCompanion(const char16_t* stem, size_t stem_length) const;

  // Public for make_shared; use Take.
  FolderSnapshot() = default;

 private:
  struct RawName {
    std::u16string_view folded;  // a name the search matches (the name or its short name), folded
    std::u16string_view name;    // the entry's name as listed
  };
  struct Builder;
  static bool Receive(void* context, const platform::ListedName& entry);

  platform::FolderStamp stamp_{};
  uint32_t taken_ = 0;
  // Every text below is a view into `texts_`, which the listing fills and nothing changes after.
  std::u16string texts_;
  // Folded stems of the names that end in ".JPG" (the raw case's lookups and search) and in a raw
  // extension (the JPEG case's lookups), as the folder's case rule folds them.
  std::unordered_set<std::u16string_view> jpeg_stems_, raw_stems_;
  // The names whose last extension is a raw one, sorted by their folded match name.
  std::vector<RawName> raw_names_;
};

// The snapshot kept for the folder text, or null.
std::shared_ptr<const FolderSnapshot> KeptSnapshot(const char16_t* folder, size_t length);
// Keeps `snapshot` for the folder text, in place of the one kept for it or of the least recently
// used one.
void KeepSnapshot(const char16_t* folder, size_t length, std::shared_ptr<const FolderSnapshot> snapshot);
// Drops every snapshot (tests start from none).
void ForgetFolderSnapshots();
// How many folders have a snapshot kept.
size_t KeptSnapshotCount();

}  // namespace pf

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
// Threads: a snapshot never changes once made; it carries its own count of references, one for
// the slot that keeps it and one for each call that answers from it. The slots are guarded by a
// spin lock, held only to copy or swap a pointer and count a reference, never while listing or
// freeing. A snapshot is freed when the last call using it returns after it was replaced, and the
// slots when the library is unloaded.
//
// Memory: the library is built without exceptions, so nothing here goes through operator new or a
// standard container. Every block (the snapshot, its texts, its stem tables and its sorted raw
// names) comes from platform::AllocateBlock; a block that cannot be had ends the listing, and the
// caller searches as it does without a snapshot.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "fields/stem_set.h"
#include "platform/platform.h"

namespace pf {

inline constexpr uint32_t kSnapshotLifetimeMs = 2000;

class FolderSnapshot;

// One counted reference to a snapshot, given back when the handle goes.
class SnapshotRef {
 public:
  SnapshotRef() = default;
  // Takes over a reference already counted for it.
  explicit SnapshotRef(const FolderSnapshot* snapshot) : snapshot_(snapshot) {}
  SnapshotRef(SnapshotRef&& other) noexcept : snapshot_(std::exchange(other.snapshot_, nullptr)) {}
  SnapshotRef& operator=(SnapshotRef&& other) noexcept {
    std::swap(snapshot_, other.snapshot_);
    return *this;
  }
  SnapshotRef(const SnapshotRef&) = delete;
  SnapshotRef& operator=(const SnapshotRef&) = delete;
  ~SnapshotRef();

  explicit operator bool() const { return snapshot_ != nullptr; }
  const FolderSnapshot& operator*() const { return *snapshot_; }
  const FolderSnapshot* operator->() const { return snapshot_; }
  const FolderSnapshot* get() const { return snapshot_; }
  // Hands the reference over to the caller.
  const FolderSnapshot* release() { return std::exchange(snapshot_, nullptr); }

 private:
  const FolderSnapshot* snapshot_ = nullptr;
};

class FolderSnapshot {
 public:
  // Lists the folder (`length` units of `folder`, a platform::FolderPartLength prefix) at tick
  // `now`. Empty when it cannot be listed or memory runs short.
  static SnapshotRef Take(const char16_t* folder, size_t length, uint32_t now);

  // True when the snapshot may answer at tick `now` for a folder whose stamp now reads `stamp`.
  bool UsableAt(const platform::FolderStamp& stamp, uint32_t now) const;

  // The JPEG case: whether the search of "stem.*" (`stem`, the last component as the folder's
  // search takes it) meets a name whose last extension is a raw one, other than the stem alone
  // (`component`, the last component after either separator).
  bool HasRawCompanion(const char16_t* stem, size_t stem_length, const char16_t* component,
                       size_t component_length) const;
  // The raw case: whether a lookup of "stem.JPG" finds a name.
  bool HasJpegCompanion(const char16_t* stem, size_t stem_length) const;

  // One more reference; the last Release frees the snapshot.
  void Hold() const { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const;

 private:
  struct RawName {
    std::u16string_view folded;  // a name the search matches (the name or its short name), folded
    std::u16string_view name;    // the entry's name as listed
  };
  struct Builder;

  FolderSnapshot() = default;
  ~FolderSnapshot();
  FolderSnapshot(const FolderSnapshot&) = delete;
  FolderSnapshot& operator=(const FolderSnapshot&) = delete;

  static bool Receive(void* context, const platform::ListedName& entry);

  mutable std::atomic<uint32_t> references_{1};
  platform::FolderStamp stamp_{};
  uint32_t taken_ = 0;
  // Every text below points into `texts_`, which the listing fills and nothing changes after.
  char16_t* texts_ = nullptr;
  size_t texts_size_ = 0;
  // Folded stems of the names that end in ".JPG" (the raw case's lookups and search) and in a raw
  // extension (the JPEG case's lookups), as the folder's case rule folds them.
  StemSet jpeg_stems_, raw_stems_;
  // The names whose last extension is a raw one, sorted by their folded match name.
  RawName* raw_names_ = nullptr;
  size_t raw_count_ = 0;
};

inline SnapshotRef::~SnapshotRef() {
  if (snapshot_ != nullptr) snapshot_->Release();
}

}  // namespace pf

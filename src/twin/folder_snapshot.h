// Folder snapshots for field 25: one listing of a folder, as the cache of snapshot_cache.h keeps
// it (that header says when a kept listing may answer and why its answers stay right).
//
// What it holds: the JPEG and raw names of one listing of a folder, folded and indexed the way the
// raw companion test asks for them (names of other files are not kept), with the folder's stamp
// (platform.h: what names the folder) read before the listing. A host asks field 25 of every file
// of a folder; with a snapshot each call costs a hash probe instead of a search of the whole
// folder.
//
// Why its answers are the search's: a snapshot answers exactly what the lookups and the search
// would answer, at the time of the listing, for the names it holds (the same names, the same name
// rules of photo_names.h, which the search calls too, the same letter-case rule, the same matches
// passed over; a name is kept as its folded units written one by one as bytes, which keeps
// equality, prefixes and order, and the stem-alone rule compares the entry's own name, kept beside
// a record that differs from it). Anything else (a folder that cannot be listed, memory that runs
// short) leaves the caller to the lookups and the search it uses without a snapshot. A name that
// comes into a kept listing's folder is added to it in place (AddName), through the same rules,
// so that the snapshot answers as a listing made after it would.
//
// Today's pairs (kPairIndex, pair_names.h) are a second index of the same listing: every name with
// an extension of today's list, by its folded stem, kind and name. Its answers are those of a
// fresh listing of the folder: the same names, the same rules (pair_names.h), kept whole (a pair's
// name is given as the folder spells it). A snapshot builds only the indexes its library has been
// asked about, so that field 25 alone costs what it did.
//
// Threads: a snapshot never changes once made; it carries its own count of references, one for
// the slot that keeps it and one for each call that holds it. A snapshot is freed when the last
// holder lets it go.
//
// Memory: the library is built without exceptions, so nothing here goes through operator new or a
// standard container. Every block (the snapshot, its records, its stem tables and its sorted raw
// names) comes from platform::AllocateBlock, the kept ones of their exact sizes; a block that
// cannot be had ends the listing, and the caller searches as it does without a snapshot. A JPEG
// name costs its stem's bytes, a header byte and a slot of four bytes at most three quarters full;
// a raw name its folded name's bytes, a header byte, a slot and four bytes of the sorted array.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "twin/block_array.h"
#include "twin/name_bytes.h"
#include "twin/pair_names.h"
#include "twin/photo_names.h"
#include "twin/stem_set.h"
#include "platform/platform.h"

namespace pf {

class FolderSnapshot;

// The indexes a snapshot builds from its listing: field 25's (kTwinIndex: its stems and raw names)
// and today's pairs' (kPairIndex, pair_names.h); a snapshot answers only the questions whose index
// it holds.
inline constexpr uint8_t kTwinIndex = 1;
inline constexpr uint8_t kPairIndex = 2;

// The other file of a pair, as a snapshot finds it: the first name, in the order of today's list
// and then of its units, of the wanted kind with the stem asked (the folder's letter-case rule).
struct PairPartner {
  bool found;
  size_t length;
  char16_t units[platform::kMaxNameUnits];  // `length` units, terminated
};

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

 private:
  const FolderSnapshot* snapshot_ = nullptr;
};

class FolderSnapshot {
 public:
  // Lists the folder (`length` units of `folder`, a platform::FolderPartLength prefix), watched
  // from before its first name when `watch` is given (platform::ListFolder). Empty when it cannot
  // be listed or memory runs short; a watch started is in `watch` either way, for the caller to
  // keep or end.
  // Builds the indexes `indexes` (kTwinIndex, kPairIndex or both).
  static SnapshotRef Take(const char16_t* folder, size_t length, platform::FolderWatch* watch,
                          uint8_t indexes = kTwinIndex);

  uint8_t indexes() const { return indexes_; }

  // What names the listed folder, read before its names.
  const platform::FolderStamp& stamp() const { return stamp_; }

  // The JPEG case: whether the search of "stem.*" (`stem`, the last component as the folder's
  // search takes it) meets a name whose last extension is a raw one, other than the stem alone
  // (`component`, the last component after either separator).
  bool HasRawCompanion(const char16_t* stem, size_t stem_length, const char16_t* component,
                       size_t component_length) const;
  // The raw case: whether a lookup of "stem.JPG" finds a name.
  bool HasJpegCompanion(const char16_t* stem, size_t stem_length) const;

  // Today's pairs (kPairIndex): the first name of kind `wanted` whose stem (before its extension,
  // pair_names.h) is `stem` by the folder's letter-case rule. False when there is none.
  bool FindPairPartner(const char16_t* stem, size_t stem_length, PairKind wanted, PairPartner* out) const;

  // Takes `name`, which came into the folder after the listing, as the listing would have taken
  // it: from then on the snapshot answers as a listing made after the name came. Only a kept
  // snapshot, under the lock of the cache, which no one else reads (snapshot_cache.h). False when
  // memory runs short: the snapshot may then have taken part of the name, and must be dropped.
  bool AddName(const char16_t* name, size_t length);

  // One more reference; the last Release frees the snapshot.
  void Hold() const { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const;

  // The bytes the snapshot holds, itself included.
  size_t bytes() const;

 private:
  struct Builder;

  FolderSnapshot() = default;
  ~FolderSnapshot();
  FolderSnapshot(const FolderSnapshot&) = delete;
  FolderSnapshot& operator=(const FolderSnapshot&) = delete;

  static bool Receive(void* context, const platform::ListedName& entry);
  bool AddEntry(Builder* builder, const platform::ListedName& entry);
  bool AddPairName(const char16_t* name, size_t length);
  bool AddMatchName(Builder* builder, const char16_t* units, size_t length, const platform::ListedName& entry,
                    bool raw);
  ByteText SecondOrSelf(uint32_t record) const;

  mutable std::atomic<uint32_t> references_{1};
  platform::FolderStamp stamp_{};
  // The records (name_bytes.h) of every name that a question can meet, which the listing fills
  // and nothing changes after; everything below holds offsets into it.
  BlockArray<uint8_t> texts_;
  // Folded stems of the names that end in ".JPG" (the raw case's lookups and search), and folded
  // names that end in a raw extension (the JPEG case's lookups, their extension trimmed), as the
  // folder's case rule folds them. A JPEG name is kept as its stem alone.
  StemSet jpeg_stems_{0}, raw_stems_{kExtensionUnits};
  // The names a search matches (a name, or its short name) of the entries whose last extension is
  // a raw one, folded, sorted by their bytes. A record whose entry's name, ASCII letters folded,
  // is another text than the record (a short name; on Windows, letters beyond ASCII) is followed
  // by that text, for the stem-alone rule.
  BlockArray<uint32_t> raw_names_;
  // Today's pairs: a record for each name with an extension of today's list, its folded stem, a
  // zero byte, a byte of its kind and order (kPairJpegByte, kPairRawByte), then the name's own
  // units; sorted by their bytes, so that a stem's names of one kind lie together, first in the
  // order that picks a pair's name.
  BlockArray<uint32_t> pair_names_;
  uint8_t indexes_ = kTwinIndex;
};

inline SnapshotRef::~SnapshotRef() {
  if (snapshot_ != nullptr) snapshot_->Release();
}

}  // namespace pf

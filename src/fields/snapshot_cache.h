// The folder listings that field 25 keeps between calls, by the folder's text as the path spells
// it: the plug-in's only cache. A cache never changes an answer: it only decides which folders are
// listed again. What follows says when a kept listing answers, and why that answer is the one the
// lookups and the search would give on the same call.
//
// What is kept: for each folder, a snapshot of one listing (folder_snapshot.h: its JPEG and raw
// names, indexed, and what names the folder), the watch started before that listing
// (platform.h), and the names the watch reported removed since, up to kMaxChangedNames. A name
// reported added is taken into the listing in place, however many come (a folder that a camera
// imports into is served from its listing, not listed again); one added after it was removed
// stays noted, with its last event.
//
// What tells it of changes: the watch. At the start of each call the events heard since the last
// one are read (one read that does not wait when there are none) and applied: a JPEG or raw name
// added or removed is noted beside the listing, any other name cannot change an answer and is
// passed over; a folder removed, moved or unmounted, or a watch that ended, forgets the listings
// of that watch; lost events forget every listing. The kernel reports a change before the call
// that made it returns, so a change made before a call began is applied before the call answers.
// The watch was started before the listing read its first name, so a change made while the
// listing ran is either in the listing or among the events (or both, and applying it again leaves
// the same names). Two paths to one folder (a bind mount, a symbolic link) share the watch, and
// every listing kept under it hears each event. A listing answers on every call while it is kept,
// whatever the folder's time stamps and our clock say: stamps are written by a clock that need not
// be ours, cut to a tick, and on FAT not moved at all when a name goes, so they decide nothing.
//
// The answer from a listing and the noted names: a name taken into the listing is answered as a
// listing made after it came would answer (the same rules, folder_snapshot.h); a noted name holds
// its last event, folded (the
// folder's letter-case rule, so that img.cr2 removed after IMG.CR2 was added on a FAT card, where
// both are one file, is one noted name). A noted name last added that answers the question makes
// the answer 1 (it is there: its removal would be a later event). A noted name last removed that
// would have answered it leaves the question to the search (another spelling of it, or a name of
// the listing, may still be there; only the folder can tell). Otherwise no noted name bears on
// the question and the listing answers it as it would have at the time of listing, which is still
// the truth for the names no event touched.
//
// Where the kernel cannot tell every change (WatchReach::kThisMount: network file systems and
// FUSE file systems such as bindfs), the listing is still watched and, besides, answers only for
// kUnheardLifetimeMs after it was made, by a clock that moves only forward and that no stamp and
// no change of the system's time moves (platform::TickCount): a change made behind such a mount
// shows at the latest that long after. The same short time serves a listing without a watch
// (kNone: the system's limit of watches reached; every Windows folder, win32/folders.cpp), which
// besides is listed again as soon as the folder's times move, and whose answers of 1 are
// confirmed by the lookups and the search (kConfirm), so that a twin removed never shows as
// present there (FAT and exFAT do not move a folder's stamp when a name goes); only a twin added
// behind times that did not move (within the file system's tick) can show late, by at most the
// short time.
// Each call also checks that the folder text still names the listed folder (platform::
// ReadFolderStamp: a folder moved away with its parent and another put in its place is listed
// anew; on Windows a moved last-write time too), since a watch follows the folder and not its
// path.
//
// Bounds: as many folders are kept as fit kSnapshotBudget bytes (listings, folder texts and noted
// names), the least recently used given up first; a folder larger than the budget is still kept,
// alone, and a listing that outgrows it by the names it takes in place is given up. No count of folders bounds them; past kMaxWatchedFolders watched ones, a folder is kept
// without a watch (as where none can be added), since the user's other programs need watches too.
//
// Threads: every kept listing, its noted names and the tables that find them are guarded by one
// spin lock, held to read the events, find a listing and answer from it, never while a folder is
// listed. A listing made while another call read events of its watch is not kept (it may have
// missed them); it still answers its own call.
//
// Fork: the lock is taken around a fork without exec (platform::HookFork, registered before the
// lock is first taken), so no listing is copied half changed and no child inherits the lock held by
// a thread it does not have; the child starts with no listing and no watch of the parent's (it
// would read the parent's events, and they the child's), the parent keeps its own. A process
// that forks while no call of field 25 runs waits for nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/folder_snapshot.h"
#include "fields/twin_question.h"
#include "platform/platform.h"

namespace pf {

inline constexpr size_t kSnapshotBudget = size_t{32} << 20;
// How long a listing whose watch does not hear every change answers (milliseconds).
inline constexpr uint32_t kUnheardLifetimeMs = 1000;
// The most folders kept with a watch of their own: the system's watches are counted per user, for
// all of the user's programs (8,192 by default before Linux 5.11), and a file manager needs its own.
inline constexpr size_t kMaxWatchedFolders = 1024;
// The most removed names noted beside a listing; one more, and the folder is listed again.
inline constexpr size_t kMaxChangedNames = 256;

// What a kept listing answers.
// clang-format off
enum class KeptAnswer {
  kNone,     // no listing may answer: list the folder
  kPresent,
  kAbsent,
  kSearch,   // a name that bears on the question was removed: only a search can tell
  kConfirm,  // 1 from a listing without a watch: the lookups and the search must confirm it
};
// clang-format on

// The answer of a snapshot alone, as of its listing.
bool SnapshotAnswers(const FolderSnapshot& snapshot, const TwinQuestion& question);

// Reads the events heard since the last call, then answers from the listing kept for the folder
// text, when one is and may answer at tick `now` for a folder that `stamp` names now.
KeptAnswer AskKeptListing(const char16_t* folder, size_t length, const platform::FolderStamp& stamp,
                          const TwinQuestion& question, uint32_t now);

// To be read before a folder is listed and handed to KeepListing with the listing.
uint64_t ListingTicket();
// Keeps `snapshot`, listed at tick `now` under `watch` (taken over: kept or ended), for the folder
// text, in place of the one kept for it, then gives up the least recently used others until the
// kept bytes fit the budget. Keeps nothing when events of the watch were read since `ticket` was
// or memory runs short.
void KeepListing(const char16_t* folder, size_t length, const SnapshotRef& snapshot,
                 const platform::FolderWatch& watch, uint32_t now, uint64_t ticket);
// Ends a watch that no listing was kept with, unless a kept listing shares it.
void LetGoOfWatch(const platform::FolderWatch& watch);

// Drops every listing and ends their watches (tests start from none; the library's unload frees
// them, then closes the watches).
void ForgetFolderSnapshots();
// How many folders have a listing kept, and the bytes they hold (snapshots, folder texts, noted
// names).
size_t KeptSnapshotCount();
size_t KeptSnapshotBytes();
// The budget from now on (tests; kSnapshotBudget until changed).
void SetSnapshotBudget(size_t bytes);

}  // namespace pf

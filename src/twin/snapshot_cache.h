// The folder listings that field 25 and today's pairs (photo_pair.h) keep between calls, by the
// folder's text as the path spells it: the plug-in's only cache. A cache never changes an answer: it only decides which folders are
// listed again. The rules below say when a kept listing answers and why that answer is the one the
// lookups and the search would give on the same call; each names the test that holds it
// (tests/twin/: folder_snapshot_test over the stand-in platform, the others through the library).
//
// What is kept
//  1. For each folder: a snapshot of one listing (folder_snapshot.h: its JPEG and raw names,
//     indexed, and what names the folder), the watch started before that listing (platform.h), and
//     the names the watch reported removed since, up to kMaxChangedNames; one more, and the folder
//     is listed again. (FolderSnapshot.AKeptSnapshotAnswersWithOneStampReadAndNoLookup)
//  2. A name reported added is taken into the listing in place, however many come: a folder that a
//     camera imports into is listed once. One added after it was removed stays noted, with its last
//     event. (FolderSnapshot.AFolderThatKeepsChangingIsListedOnce,
//     RawCompanionChange.AnImportAskedThroughout)
//  3. Only JPEG and raw names are kept or noted; any other name cannot change an answer.
//     (FolderSnapshot.NamesOfOtherFilesCostNothing)
//
// When a listing answers
//  4. At the start of each call the events heard since the last one are read (one read that does
//     not wait when there are none) and applied. The kernel reports a change before the call that
//     made it returns, so a change made before a call began is applied before the call answers.
//     (FolderSnapshot.ChangesHeardByTheWatchShowAtTheNextCallWithoutAListing,
//     RawCompanionChange.ShowsAtTheNextCall and ...AfterASettledListing)
//  5. The watch was started before the listing read its first name, so a change made while the
//     listing ran is in the listing or among the events (or both, and applying it again leaves the
//     same names). (RawCompanionStress.EveryAnswerWasTrueDuringTheCall)
//  6. A folder removed, moved or unmounted, or a watch that ended, forgets the listings of that
//     watch; lost events forget every listing. (FolderSnapshot.AFolderGoneOrLostEventsAreListedAgain,
//     RawCompanionChange.AFolderRemovedOrMovedWhileKept, ...AFileSystemUnmountedUnderAKeptFolder)
//  7. A watched listing answers on every call while it is kept, whatever the folder's time stamps
//     and our clock say: stamps are written by a clock that need not be ours, cut to a tick, and on
//     FAT not moved at all when a name goes, so they decide nothing. Each call checks only that the
//     folder text still names the listed folder (platform::ReadFolderStamp: a folder moved away
//     with its parent and another put in its place is listed anew), since a watch follows the
//     folder and not its path. (FolderSnapshot.AWatchedListingAnswersWhateverTheClockSays,
//     RawCompanionChange.ShowsAtTheNextCallInAFolderStampedAhead)
//  8. A name taken into the listing answers as a listing made after it came would (the same rules,
//     folder_snapshot.h). A noted name holds its last event, folded by the folder's letter-case
//     rule (img.cr2 removed after IMG.CR2 was added on a FAT card, one file, is one noted name).
//     One last added that answers the question makes the answer 1 (its removal would be a later
//     event); one last removed that would have answered it leaves the question to the search
//     (another spelling, or a name of the listing, may still be there: only the folder can tell).
//     Otherwise the listing answers as at its listing, still the truth for the names no event
//     touched. (FolderSnapshot.ChangesHeardByTheWatchShowAtTheNextCallWithoutAListing,
//     RawCompanionChange.LetterCaseBeyondAsciiAsTheSearchTakesIt)
//  9. Two paths to one folder (a bind mount, a symbolic link) share the watch, and every listing
//     kept under it hears each event. (RawCompanionChange.TheSameFolderByTwoPaths)
// 10. Where the kernel cannot tell every change (WatchReach::kThisMount: network file systems and
//     FUSE file systems such as bindfs), the listing is still watched and, besides, answers only
//     for kUnheardLifetimeMs after it was made, by a clock that moves only forward and that no
//     stamp and no change of the system's time moves (platform::TickCount).
//     (FolderSnapshot.AListingThatCannotHearEveryChangeAnswersForAShortTimeOnly)
// 11. A listing without a watch (kNone: the system's limit of watches reached; every Windows
//     folder, win32/folders.cpp) has the same short time, is listed again as soon as the folder's
//     times move, and its answers of 1 are confirmed by the lookups and the search (kConfirm), so
//     that a twin removed never shows as present (FAT and exFAT do not move a folder's stamp when
//     a name goes); only a twin added behind times that did not move can show late, by at most
//     the short time. (FolderSnapshot.AFolderThatCannotBeWatchedIsListedAgainAfterTheShortTime,
//     FolderSnapshot.AMovedStampIsListedAgainWhereNoWatchTells,
//     RawCompanionChange.WhereNoWatchCanBeAdded)
//
// Today's pairs (photo_pair.h)
// 18. A listing holds the indexes its process has asked for (FolderSnapshot's kTwinIndex and
//     kPairIndex, IndexesToBuild); a question whose index it lacks lists the folder again, for
//     both. A listing answers a pair question under rules 4 to 11 as it answers field 25's, with
//     one difference: a noted name (rule 8) of the question's stem and of the kind it wants, added
//     or removed, sends it to a listing made now rather than to the search, since only a listing
//     can tell which spelling comes first; that listing is kept in place of the other. Without a
//     watch (rule 11) the other file it names is confirmed by a lookup of that name (kConfirm).
//     The index is built from the same listing by the same rules (pair_names.h), so its answer is
//     the answer a listing made at the call would give: the cache cannot change it.
//     (PhotoPair.Answers, PhotoPairChanges.ShowAtTheNextCall, FolderSnapshot.PairQuestionsListAFolderOnce,
//     FolderSnapshot.APairWithoutAWatchIsConfirmedByALookup, PhotoPairField25.AnswersAsBefore)
//
// Bounds
// 12. As many folders are kept as fit kSnapshotBudget bytes (listings, folder texts and noted
//     names), the least recently used given up first; no count of folders bounds them. A folder
//     larger than the budget is still kept, alone; a listing that outgrows it by the names it
//     takes in place is given up. (FolderSnapshot.GivesUpTheLeastRecentlyUsedBeyondTheBudget,
//     FolderSnapshot.KeepsEveryFolderOfARoundRobin, FolderSnapshot.AFolderThatKeepsChangingIsListedOnce)
// 13. Past kMaxWatchedFolders watched ones, a folder is kept without a watch (as where none can be
//     added), since the user's other programs need watches too.
//     (FolderSnapshot.KeepsNoMoreThanItsShareOfTheUsersWatches)
//
// Threads
// 14. Every kept listing, its noted names and the tables that find them are guarded by one spin
//     lock (spin_lock.h), held to read the events, find a listing, answer from it and take names
//     into it, never while a folder is listed. A listing is read by the call that made it before it
//     is kept, and after that only under the lock. (RawCompanionStress.EveryAnswerWasTrueDuringTheCall,
//     under the thread sanitizer in tools/test-hardening)
// 15. A listing made while another call read events of its watch is not kept (it may have missed
//     them); it still answers its own call. (RawCompanionStress.EveryAnswerWasTrueDuringTheCall)
//
// Fork
// 16. The lock is taken around a fork without exec (platform::HookFork, registered before the lock
//     is first taken), so no listing is copied half changed and no child inherits the lock held by
//     a thread it does not have. A process that forks while no call of field 25 runs waits for
//     nothing. (RawCompanionFork.NoChildOfABusyProcessHangs)
// 17. The child starts with no listing and no watch of the parent's (it would read the parent's
//     events, and they the child's); the parent keeps its own and stays right.
//     (RawCompanionFork.ParentAndChildEachSeeTheOthersChange)
#pragma once

#include <cstddef>
#include <cstdint>

#include "twin/folder_snapshot.h"
#include "twin/noted_names.h"
#include "twin/pair_names.h"
#include "twin/twin_question.h"
#include "platform/platform.h"

namespace pf {

inline constexpr size_t kSnapshotBudget = size_t{32} << 20;
// How long a listing whose watch does not hear every change answers (milliseconds).
inline constexpr uint32_t kUnheardLifetimeMs = 1000;
// The most folders kept with a watch of their own: the system's watches are counted per user, for
// all of the user's programs (8,192 by default before Linux 5.11), and a file manager needs its own.
inline constexpr size_t kMaxWatchedFolders = 1024;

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

// The indexes a listing made now builds (FolderSnapshot::Take): `asking`'s and every one asked for
// before in this process, so that a process that asks both kinds of question keeps one listing of
// a folder for both. A library that asks field 25 alone builds its index alone.
uint8_t IndexesToBuild(uint8_t asking);

// A question of today's pairs (photo_pair.h) as the kept listings take it: the name's stem, after
// the folder, and the kind of the other file wanted.
struct PairQuestion {
  const char16_t* stem;
  size_t stem_length;
  PairKind wanted;
};

// What a kept listing answers to a pair question.
// clang-format off
enum class KeptPair {
  kNone,      // no listing may answer: list the folder
  kAnswered,  // the listing's answer is in `out`
  kConfirm,   // a partner from a listing without a watch: a lookup of it must confirm it
};
// clang-format on

// As AskKeptListing, for a pair question: reads the events, then answers from the listing kept for
// the folder text into `out`, when one with a pair index is kept, may answer, and no name changed
// since its listing bears on the question.
KeptPair AskKeptPair(const char16_t* folder, size_t length, const platform::FolderStamp& stamp,
                     const PairQuestion& question, uint32_t now, PairPartner* out);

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

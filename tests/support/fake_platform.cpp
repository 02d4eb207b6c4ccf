// The in-memory platform of the fault tests and the fuzz targets; see fake_platform.h.
#include "fake_platform.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "calendar/file_time.h"
#include "twin/snapshot_cache.h"
#include "platform/platform.h"

namespace pf::fake {

namespace {

// Everything the seam answers from lives here and is reached only through S(). Entries are keyed
// by full path in a sorted map, so searches and listings meet names in path order. `files`,
// `searches` and `blocks` hold what was handed out and not yet given back, which is how a close of
// anything else is told apart and counted.
struct State {
  std::map<std::u16string, FakeEntry> entries;
  Counters counters;
  // For each operation, the 1-based call number that fails; 0 makes none fail.
  int fail_at[kOpCount] = {};
  bool fail_always[kOpCount] = {};
  std::function<uint32_t(const std::u16string&, uint32_t)> sizer;
  uint32_t clock = 0;
  uint32_t clock_step = 0;
  int64_t offset_seconds = 0;
  std::set<const void*> files, searches;
  std::map<const void*, int> blocks;  // each live block's number, in the order of allocation
  int blocks_allocated = 0;
  std::optional<FakeEntry> fallback;
  std::function<FileStamp(FileStamp)> keeper;
  uint64_t file_clock = 0;
  std::function<void(std::string_view)> hook;
  CallLog log;
  // A folder keeps the id of its first watched listing; ids are not removed before Reset, so they
  // count up from 1 and are never shared between folders.
  std::map<std::u16string, int32_t> watch_ids;  // by folder path
  std::set<int32_t> live_watches;
  struct Queued {
    platform::WatchEvent::Kind kind;
    int32_t watch;
    std::u16string name;
  };
  std::vector<Queued> events;
  bool refuse_watches = false;
};

// A function-local static, built on first use; only Reset returns it to its starting values.
State& S() {
  static State state;
  return state;
}

// Logs a call of the seam.
void Note(std::string_view function) {
  // The call is logged and the hook run before any fault check, so failing calls appear in the log
  // and the hook still acts before them.
  S().log.calls.push_back(function);
  if (S().hook) S().hook(function);
}

// Logs a call of a sequential read with what it was given.
void NoteRead(std::string_view function, std::string_view what) {
  S().log.reads.push_back(std::string(function) + " " + std::string(what));
}
std::string Ascii(const std::u16string& path) {
  std::string out;
  // A unit of 0x80 or more becomes '?', so a surrogate pair gives two.
  for (const char16_t unit : path) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// Counts the call and tells whether the schedule makes it fail.
bool Fails(Op op) {
  State& s = S();
  const int i = static_cast<int>(op);
  // Every call is counted, failing or not, and the count starts again from 1 after Reset, so
  // FailAt(op, 1) fails the first call.
  const int n = ++s.counters.calls[i];
  return s.fail_always[i] || s.fail_at[i] == n;
}

std::u16string FolderOf(const std::u16string& path) {
  // E.g. "/d/a" gives "/d", "/a" gives "", and text with no slash gives "" too.
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

std::u16string NameOf(const std::u16string& path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Folds only a to z, so every other unit must match exactly.
bool AsciiEqualNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Lost events are queued with watch -1 whatever the folder; other kinds are dropped unless the
// folder has an id and that watch is still live.
void Notify(const std::u16string& folder, platform::WatchEvent::Kind kind, const std::u16string& name) {
  State& s = S();
  if (kind == platform::WatchEvent::kAllLost) {
    s.events.push_back({kind, -1, u""});
    return;
  }
  const auto it = s.watch_ids.find(folder);
  if (it == s.watch_ids.end() || s.live_watches.count(it->second) == 0) return;
  s.events.push_back({kind, it->second, name});
}

// The names follow the order of Op, which indexes them directly.
const char* OpName(Op op) {
  // clang-format off
  static const char* const kNames[] = {"FindEntry",        "SearchFirst", "SearchNext",  "StampToLocal", "LocalToStamp",
                                       "OpenForStampEdit", "ReadStamp",   "WriteStamp",  "OpenForRead",  "ReadBytes",
                                       "Allocate",         "ReadVersion", "FolderStamp", "ListFolder"};
  // clang-format on
  return kNames[static_cast<int>(op)];
}

void Reset() {
  State& s = S();
  // An earlier test's hook may hold what that test's scope freed: it goes before any call.
  s.hook = nullptr;
  // Kept from an earlier folder tree, they would answer for this one; their blocks go back first.
  ForgetFolderSnapshots();
  s.entries.clear();
  s.counters = Counters{};
  std::fill(std::begin(s.fail_at), std::end(s.fail_at), 0);
  std::fill(std::begin(s.fail_always), std::end(s.fail_always), false);
  s.sizer = nullptr;
  s.clock = 0;
  s.clock_step = 0;
  s.offset_seconds = 0;
  s.files.clear();
  s.searches.clear();
  s.blocks.clear();
  s.blocks_allocated = 0;
  s.fallback.reset();
  s.keeper = nullptr;
  s.file_clock = 0;
  s.hook = nullptr;
  s.log = CallLog{};
  s.watch_ids.clear();
  s.live_watches.clear();
  s.events.clear();
  s.refuse_watches = false;
}

// Keyed by entry.path, so a second entry with the same path replaces the first.
void AddEntry(const FakeEntry& entry) { S().entries[entry.path] = entry; }

void RemoveEntry(const std::u16string& path) { S().entries.erase(path); }

// Only paths without an entry of their own reach the fallback.
const FakeEntry* FindFake(const std::u16string& path) {
  auto it = S().entries.find(path);
  if (it != S().entries.end()) return &it->second;
  return S().fallback ? &*S().fallback : nullptr;
}

void SetFallbackEntry(const FakeEntry& entry) { S().fallback = entry; }

void SetStampKeeper(std::function<FileStamp(FileStamp)> keeper) { S().keeper = std::move(keeper); }

void SetFileClock(uint64_t ticks) { S().file_clock = ticks; }

FileStamp TickFileClock() { return FileStamp{S().file_clock++}; }

void SetCallHook(std::function<void(std::string_view)> hook) { S().hook = std::move(hook); }

void FailAt(Op op, int nth) { S().fail_at[static_cast<int>(op)] = nth; }
void FailAlways(Op op) { S().fail_always[static_cast<int>(op)] = true; }

void SetReadSizer(std::function<uint32_t(const std::u16string&, uint32_t)> sizer) {
  S().sizer = std::move(sizer);
}

void SetClock(uint32_t start, uint32_t step) {
  S().clock = start;
  S().clock_step = step;
}

void SetLocalOffset(int64_t seconds) { S().offset_seconds = seconds; }

const Counters& Count() { return S().counters; }

const CallLog& Log() { return S().log; }

}  // namespace pf::fake

// ---- The seam itself ---------------------------------------------------------------------------

namespace pf::platform {

using fake::Ascii;
using fake::Fails;
using fake::Note;
using fake::NoteRead;
using fake::Op;
using fake::S;

struct File {
  std::u16string path;
  size_t position = 0;
  bool for_edit = false;
};

struct Search {
  std::vector<std::u16string> names;
  size_t next = 0;
};

bool FindEntry(const char16_t* path, EntryInfo* out) {
  Note("FindEntry");
  if (Fails(Op::kFindEntry)) return false;
  const fake::FakeEntry* entry = fake::FindFake(path);
  if (entry == nullptr) return false;
  *out = entry->info;
  return true;
}

// The pattern splits at its last '/' into folder and name. A name ending in ".*" matches its stem
// alone or the stem followed by a dot; otherwise the whole name must match, in both cases without
// regard to ASCII case. E.g. "/d/a.*" finds "/d/a" and "/d/A.txt" but not "/d/ab". Only entries
// directly in that folder count, the fallback never, and names too long for MatchName with its
// terminator are passed over.
Search* SearchFirst(const char16_t* pattern, MatchName* first) {
  Note("SearchFirst");
  if (Fails(Op::kSearchFirst)) return nullptr;
  const std::u16string text(pattern);
  const std::u16string folder = fake::FolderOf(text);
  std::u16string last = fake::NameOf(text);
  const bool stem_form = last.size() >= 2 && last.compare(last.size() - 2, 2, u".*") == 0;
  if (stem_form) last.resize(last.size() - 2);
  // An empty name, as in "/d/" or "/d/.*", finds nothing.
  if (last.empty()) return nullptr;
  auto search = std::make_unique<Search>();
  for (const auto& [path, entry] : S().entries) {
    if (fake::FolderOf(path) != folder) continue;
    const std::u16string name = fake::NameOf(path);
    if (name.size() + 1 > static_cast<size_t>(kMaxNameUnits)) continue;
    bool match;
    if (stem_form) {
      match = name.size() >= last.size() && fake::AsciiEqualNoCase(name.substr(0, last.size()), last) &&
              (name.size() == last.size() || name[last.size()] == u'.');
    } else {
      match = fake::AsciiEqualNoCase(name, last);
    }
    if (match) search->names.push_back(name);
  }
  // With no match nothing is opened or counted, so the caller gets null and has nothing to close.
  if (search->names.empty()) return nullptr;
  std::copy(search->names[0].begin(), search->names[0].end(), first->units);
  first->units[search->names[0].size()] = 0;
  search->next = 1;
  ++S().counters.open_searches;
  S().searches.insert(search.get());
  return search.release();
}

bool SearchNext(Search* search, MatchName* next) {
  Note("SearchNext");
  if (Fails(Op::kSearchNext)) return false;
  // The names were gathered by SearchFirst, so entries added since are not seen.
  if (search->next >= search->names.size()) return false;
  const std::u16string& name = search->names[search->next++];
  std::copy(name.begin(), name.end(), next->units);
  next->units[name.size()] = 0;
  return true;
}

void SearchClose(Search* search) {
  Note("SearchClose");
  if (search == nullptr) return;
  // A null search returns quietly; a pointer never handed out is counted and left alone.
  if (S().searches.erase(search) == 0) {
    ++S().counters.closes_of_unknown;
    return;
  }
  --S().counters.open_searches;
  delete search;
}

size_t FolderPartLength(const char16_t* path, size_t length) {
  Note("FolderPartLength");
  while (length > 0 && path[length - 1] != u'/') --length;
  return length;
}

namespace {
// The folder entry of a folder text ("/d/"), or null.
const fake::FakeEntry* FolderEntry(const char16_t* folder, size_t length) {
  std::u16string path(folder, length);
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  const fake::FakeEntry* entry = fake::FindFake(path);
  // The fallback counts here too when it carries kAttrDirectory.
  return entry != nullptr && (entry->info.attributes & kAttrDirectory) ? entry : nullptr;
}

FolderStamp StampOf(const fake::FakeEntry& folder) {
  // Built from the path's hash and the last-write ticks alone, so adding or removing entries
  // inside leaves it unchanged.
  return FolderStamp{1, std::hash<std::u16string>()(folder.path), {folder.info.last_write.ticks, 0}};
}
}  // namespace

bool LookupsTrusted(const char16_t*, size_t) { return true; }

bool ReadFolderStamp(const char16_t* folder, size_t length, FolderStamp* out) {
  Note("ReadFolderStamp");
  if (Fails(Op::kFolderStamp)) return false;
  const fake::FakeEntry* entry = FolderEntry(folder, length);
  if (entry == nullptr) return false;
  *out = StampOf(*entry);
  return true;
}

bool ListFolder(const char16_t* folder, size_t length, FolderStamp* stamp, FolderWatch* watch, NameSink sink,
                void* context) {
  Note("ListFolder");
  // The ListFolder fault is checked first; ReadFolderStamp then runs as its own logged and counted
  // call and can fail on its own. The names of the entries directly inside go to the sink in path
  // order, and a sink answering false ends the listing with false before any watch is added.
  if (Fails(Op::kListFolder)) return false;
  // The stamp is read before the names, and can fail as any stamp read.
  if (!ReadFolderStamp(folder, length, stamp)) return false;
  const fake::FakeEntry* entry = FolderEntry(folder, length);
  for (const auto& [path, listed] : S().entries) {
    // entry is not null here: ReadFolderStamp succeeded on the same text.
    if (fake::FolderOf(path) != entry->path) continue;
    const std::u16string name = fake::NameOf(path);
    if (name.size() + 1 > static_cast<size_t>(kMaxNameUnits)) continue;
    if (!sink(context, ListedName{name.c_str(), name.size(), name.c_str(), 0})) return false;
  }
  if (watch != nullptr && entry->reach != WatchReach::kNone && !S().refuse_watches) {
    // A folder listed again keeps its id; a new one gets one more than the number of folders
    // already given ids. The live count rises only when the id was not already live.
    auto [it, added] = S().watch_ids.emplace(entry->path, static_cast<int32_t>(S().watch_ids.size() + 1));
    watch->id = it->second;
    watch->reach = entry->reach;
    if (S().live_watches.insert(watch->id).second) ++S().counters.live_watches;
  }
  return true;
}

void ReadWatchEvents(WatchSink sink, void* context) {
  Note("ReadWatchEvents");
  // The queue is taken out and emptied before the sink runs, so events queued from inside the sink
  // wait for the next read.
  const auto events = std::move(S().events);
  S().events.clear();
  for (const auto& e : events) sink(context, WatchEvent{e.kind, e.watch, e.name.c_str(), e.name.size()});
}

void EndWatch(int32_t watch) {
  Note("EndWatch");
  // Ending a watch that is not live counts as a close of something unknown.
  if (S().live_watches.erase(watch) != 0) --S().counters.live_watches;
  else ++S().counters.closes_of_unknown;
}

void CloseWatches() {
  // Drops every live watch without counting any as unknown; folder ids and queued events stay.
  S().live_watches.clear();
  S().counters.live_watches = 0;
}

void RefuseWatchesForTest(bool refuse) { S().refuse_watches = refuse; }

bool HookFork(const ForkHooks&) { return true; }  // the stand-in never forks

char16_t FoldNameUnit(char16_t unit) {
  Note("FoldNameUnit");
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

bool StampToLocalTime(FileStamp utc, SYSTEMTIME* local) {
  Note("StampToLocalTime");
  if (Fails(Op::kStampToLocal)) return false;
  // Ticks with the top bit set do not fit int64_t and are refused, as is a shift that overflows or
  // goes below 0. E.g. an offset of 12600 s adds 126,000,000,000 ticks before the conversion.
  if (utc.ticks >= (uint64_t{1} << 63)) return false;
  int64_t shifted = 0;
  if (__builtin_add_overflow(static_cast<int64_t>(utc.ticks), S().offset_seconds * kTicksPerSecond, &shifted) ||
      shifted < 0)
    return false;
  return TicksToSystemTime(static_cast<uint64_t>(shifted), local);
}

bool LocalTimeToStamp(const SYSTEMTIME& local, FileStamp /*near*/, FileStamp* utc) {
  Note("LocalTimeToStamp");
  // Recorded before the fault check, so even a failing call leaves what it was given. `near` is
  // ignored, since one offset holds at every date.
  S().log.last_local_to_stamp = local;
  if (Fails(Op::kLocalToStamp)) return false;
  uint64_t ticks = 0;
  if (!SystemTimeToTicks(local, &ticks)) return false;
  const int64_t shifted = static_cast<int64_t>(ticks) - S().offset_seconds * kTicksPerSecond;
  // A local time earlier than the offset allows, counted from the start of the tick range, has no
  // stamp.
  if (shifted < 0) return false;
  utc->ticks = static_cast<uint64_t>(shifted);
  return true;
}

int64_t CurrentTimeSeconds() {
  Note("CurrentTimeSeconds");
  // Fixed, so every call returns the same moment.
  return 1'700'000'000;
}

namespace {
// Each thread keeps its own word; ReleaseThreadWords leaves it as it is.
thread_local uint64_t t_word = 0;
}  // namespace
uint64_t LoadThreadWord() {
  Note("LoadThreadWord");
  return t_word;
}
void StoreThreadWord(uint64_t word) {
  Note("StoreThreadWord");
  t_word = word;
}
void ReleaseThreadWords() {
  Note("ReleaseThreadWords");
}

void YieldThread() {
  Note("YieldThread");
}

uint32_t TickCount() {
  Note("TickCount");
  // Returns the value before the step: after SetClock(10, 5) the calls give 10, 15, 20, wrapping
  // at 2^32.
  const uint32_t now = S().clock;
  S().clock += S().clock_step;
  return now;
}

namespace {
File* NewFile(const std::u16string& path, bool for_edit) {
  // Registered so that CloseFile can tell its own handles from anything else.
  File* file = new File{path, 0, for_edit};
  ++S().counters.open_files;
  S().files.insert(file);
  return file;
}

fake::FakeEntry* EntryOf(File* file) {
  // The path is looked up again at every use, so an entry removed after the open leaves the handle
  // with the fallback or nothing, and a replaced one is seen at once.
  auto it = S().entries.find(file->path);
  if (it != S().entries.end()) return &it->second;
  return S().fallback ? &*S().fallback : nullptr;
}
}  // namespace

File* OpenForStampEdit(const char16_t* path) {
  Note("OpenForStampEdit");
  if (Fails(Op::kOpenForStampEdit)) return nullptr;
  const fake::FakeEntry* entry = fake::FindFake(path);
  // Folders, entries marked not writable and missing paths are refused.
  if (entry == nullptr || (entry->info.attributes & kAttrDirectory) || !entry->writable) return nullptr;
  return NewFile(path, true);
}

bool ReadStamp(File* file, StampKind kind, FileStamp* out, FileStamp* changed) {
  Note("ReadStamp");
  if (Fails(Op::kReadStamp)) return false;
  const fake::FakeEntry* entry = EntryOf(file);
  // Any kind other than creation or last access reads the last-write stamp.
  if (entry == nullptr) return false;
  *out = kind == StampKind::kCreation     ? entry->info.creation
         : kind == StampKind::kLastAccess ? entry->info.last_access
                                          : entry->info.last_write;
  *changed = entry->changed;
  return true;
}

bool WriteStamp(File* file, StampKind kind, FileStamp stamp) {
  Note("WriteStamp");
  if (Fails(Op::kWriteStamp)) return false;
  fake::FakeEntry* entry = EntryOf(file);
  // A handle from OpenForSequentialRead cannot write.
  if (entry == nullptr || !file->for_edit) return false;
  (kind == StampKind::kCreation     ? entry->info.creation
   : kind == StampKind::kLastAccess ? entry->info.last_access
                                    : entry->info.last_write) = S().keeper ? S().keeper(stamp) : stamp;
  // While the file clock runs, each write takes its tick and moves it on, as the file system's
  // change time would.
  if (S().file_clock != 0) entry->changed = fake::TickFileClock();
  ++S().counters.stamp_writes;
  // The log keeps the stamp as given, not what the keeper stored.
  S().log.last_written = stamp;
  return true;
}

File* OpenForSequentialRead(const char16_t* path) {
  Note("OpenForSequentialRead");
  // The open is logged in `reads` before the fault check, so a failed open still shows there.
  NoteRead("OpenForSequentialRead", Ascii(path));
  if (Fails(Op::kOpenForRead)) return nullptr;
  const fake::FakeEntry* entry = fake::FindFake(path);
  if (entry == nullptr || (entry->info.attributes & kAttrDirectory)) return nullptr;
  return NewFile(path, false);
}

ReadStatus ReadBytes(File* file, void* buffer, uint32_t max, uint32_t* count) {
  Note("ReadBytes");
  NoteRead("ReadBytes", Ascii(file->path));
  if (Fails(Op::kReadBytes)) {
    // Marks the entry NoteRead has just added.
    S().log.reads.back() += " failed";
    return ReadStatus::kFailed;
  }
  const fake::FakeEntry* entry = EntryOf(file);
  // A handle from OpenForStampEdit cannot read.
  if (entry == nullptr || file->for_edit) return ReadStatus::kFailed;
  // The min covers a position already past content that a replaced entry has since shortened.
  const size_t left = entry->content.size() - std::min(file->position, entry->content.size());
  size_t n = std::min<size_t>(left, max);
  // The sizer is asked only while bytes remain, and its answer is clamped to 1..n: with 10 left,
  // an answer of 0 delivers 1 and an answer of 100 delivers 10. At the end the read still
  // succeeds, with a count of 0.
  if (S().sizer && n > 0) n = std::clamp<size_t>(S().sizer(file->path, max), 1, n);
  std::copy_n(entry->content.data() + file->position, n, static_cast<char*>(buffer));
  file->position += n;
  *count = static_cast<uint32_t>(n);
  return ReadStatus::kRead;
}

// The fake's files are all in memory: a read never waits.
bool WaitForBytes(File* file, uint32_t) {
  Note("WaitForBytes");
  NoteRead("WaitForBytes", Ascii(file->path));
  return true;
}

void CloseFile(File* file) {
  Note("CloseFile");
  // The path is logged only for a handle still registered; a null file is logged as "null" and not
  // counted as unknown.
  std::string what = file == nullptr ? "null" : "?";
  if (file != nullptr && S().files.count(file) != 0) what = Ascii(file->path);
  NoteRead("CloseFile", what);
  if (file == nullptr) return;
  if (S().files.erase(file) == 0) {
    ++S().counters.closes_of_unknown;
    return;
  }
  --S().counters.open_files;
  delete file;
}

void* AllocateBlock(size_t bytes) {
  Note("AllocateBlock");
  // A zero-byte request still gets a one-byte block, so a success is never null. A scheduled
  // failure and a failed malloc are both logged without a number.
  void* block = Fails(Op::kAllocate) ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) {
    NoteRead("AllocateBlock", std::to_string(bytes));
    return nullptr;
  }
  // Numbers count successful allocations only, from 0 after Reset.
  const int number = S().blocks_allocated++;
  NoteRead("AllocateBlock", std::to_string(bytes) + " #" + std::to_string(number));
  ++S().counters.live_blocks;
  S().blocks[block] = number;
  return block;
}

void ReleaseBlock(void* block) {
  Note("ReleaseBlock");
  if (block == nullptr) {
    NoteRead("ReleaseBlock", "null");
    return;
  }
  const auto it = S().blocks.find(block);
  // A block never handed out, or already released, is counted and not freed.
  if (it == S().blocks.end()) {
    NoteRead("ReleaseBlock", "?");
    ++S().counters.closes_of_unknown;
    return;
  }
  NoteRead("ReleaseBlock", "#" + std::to_string(it->second));
  S().blocks.erase(it);
  --S().counters.live_blocks;
  std::free(block);
}

bool ReadFileVersion(const char16_t* path, FileVersion* out) {
  Note("ReadFileVersion");
  if (Fails(Op::kReadVersion)) return false;
  const fake::FakeEntry* entry = fake::FindFake(path);
  // An entry without has_version answers false even when it is found.
  if (entry == nullptr || !entry->has_version) return false;
  *out = entry->version;
  return true;
}

int32_t NarrowLength(const char16_t* path) {
  Note("NarrowLength");
  int64_t total = 0;
  for (size_t i = 0; path[i] != 0; ++i) {
    const char16_t u = path[i];
    if (u < 0x80) {
      total += 1;
    } else if (u < 0x800) {
      total += 2;
    } else if (u >= 0xD800 && u <= 0xDBFF && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
      total += 4;
      ++i;
    } else {
      total += 3;
    }
  }
  return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

}  // namespace pf::platform

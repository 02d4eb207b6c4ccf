// Fault injection through the platform seam. The logic is linked with the in-memory platform of
// fake_platform.cpp; each scenario is run once to count the calls it makes of every operation,
// and then once per call with exactly that call failing. After every run: the result is the one
// the interface documents for that failure, every file and search handle opened was closed, every
// block allocated was released, and nothing was written (a stamp edit that reports success wrote
// its one stamp once; one that fails wrote nothing, or wrote its stamp and then the one it read
// before, when the stamp could not be read back).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "twin/snapshot_cache.h"
#include "persianfields.h"
#include "calendar/file_time.h"

namespace pf {
namespace {

using fake::Op;

constexpr uint64_t kStampCreation = 130'020'000'000'000'000;  // 2013 or so, away from year ends
constexpr uint64_t kStampAccess = 130'030'000'000'000'000;
constexpr uint64_t kStampWrite = 130'040'000'000'000'000;

// A photo pair in a folder whose path is longer than any fixed working copy.
const std::u16string& LongFolder() {
  static const std::u16string folder = u"/d/" + std::u16string(1500, u'f');
  return folder;
}
const char16_t* LongPath(const char* extension) {
  static const std::u16string jpeg = LongFolder() + u"/IMG.JPG", raw = LongFolder() + u"/IMG.CR2";
  return (extension[1] == 'J' ? jpeg : raw).c_str();
}

// About 250 KB, the first 140 KB (more than one read) the same on both sides.
std::string Lines(bool crlf_from_14000) {
  std::string text;
  for (int i = 0; i < 24000; ++i) text += "line " + std::to_string(i) + (crlf_from_14000 && i >= 14000 ? "\r\n" : "\n");
  return text;
}

// The folder every scenario works in: photo pairs, a plain file with a version, two texts.
void BuildFolder() {
  fake::Reset();
  fake::SetLocalOffset(12'600);  // +03:30
  fake::SetClock(0, 600);        // every progress check reports
  auto file = [](const char16_t* path, std::string content) {
    fake::FakeEntry e;
    e.path = path;
    e.info.attributes = kAttrArchive;
    e.info.creation.ticks = kStampCreation;
    e.info.last_access.ticks = kStampAccess;
    e.info.last_write.ticks = kStampWrite;
    e.info.size = content.size();
    e.content = std::move(content);
    return e;
  };
  fake::FakeEntry folder = file(u"/d", "");
  folder.info.attributes = kAttrDirectory;
  fake::AddEntry(folder);
  fake::AddEntry(file(u"/d/IMG_0001.JPG", "jpeg"));
  fake::AddEntry(file(u"/d/IMG_0001", "no extension"));
  fake::AddEntry(file(u"/d/IMG_0001.TXT", "other"));
  fake::AddEntry(file(u"/d/IMG_0001.CR2", "raw"));
  fake::AddEntry(file(u"/d/IMG_0002.JPG", "jpeg"));
  fake::AddEntry(file(u"/d/IMG_0002.edit.CR2", "raw"));
  fake::FakeEntry long_folder = folder;
  long_folder.path = LongFolder();
  fake::AddEntry(long_folder);
  fake::AddEntry(file(LongPath(".JPG"), "jpeg"));
  fake::AddEntry(file(LongPath(".CR2"), "raw"));
  fake::FakeEntry app = file(u"/d/app.exe", "MZ");
  app.has_version = true;
  app.version = FileVersion{6, 10, 7, 1234};
  fake::AddEntry(app);
  // Two texts that differ only in line ends, long enough for several reads and both passes.
  static const std::string lf = Lines(false), crlf = Lines(true);
  fake::AddEntry(file(u"/d/a.txt", lf));
  fake::AddEntry(file(u"/d/b.txt", crlf));
  fake::AddEntry(file(u"/d/c.txt", lf));
}

std::vector<fake::FakeEntry> Snapshot() {
  std::vector<fake::FakeEntry> all;
  for (const char16_t* p : {u"/d", u"/d/IMG_0001.JPG", u"/d/IMG_0001", u"/d/IMG_0001.TXT",
                            u"/d/IMG_0001.CR2", u"/d/app.exe", u"/d/a.txt", u"/d/b.txt", u"/d/c.txt"})
    all.push_back(*fake::FindFake(p));
  return all;
}

bool SameStamps(const EntryInfo& a, const EntryInfo& b) {
  return a.creation.ticks == b.creation.ticks && a.last_access.ticks == b.last_access.ticks &&
         a.last_write.ticks == b.last_write.ticks && a.attributes == b.attributes && a.size == b.size;
}

std::string Ascii(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out.size() > 40 ? "..." + out.substr(out.size() - 20) : out;
}

// clang-format off
enum class Kind { kGet, kSet, kCompare };
// clang-format on

struct Scenario {
  std::string name;
  Kind kind;
  std::function<int32_t(unsigned char* buffer)> run;
  // The result with no failure, and the results allowed when a call of `op` fails.
  int32_t clean;
  std::function<std::set<int32_t>(Op op, int nth)> on_failure;
  const char16_t* edited = nullptr;  // the file a set scenario edits
};

int32_t progress_aborts_at = 0;  // the callback answers nonzero on this call (1-based); 0 never
int32_t progress_calls = 0;
int32_t Progress(int32_t) { return ++progress_calls == progress_aborts_at ? 1 : 0; }

std::set<int32_t> AnyGetResult() { return {1, 2, 3, 4, 5, 6, 7, 11, 0, -1, -2, -4}; }

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> all;
  // Value calls: every field of a photo with a raw companion and of a program with a version.
  // IMG_0002.JPG's twin has two extensions: no probe finds it, so its folder is listed.
  for (const char16_t* path : {u"/d/IMG_0001.JPG", u"/d/app.exe", u"/d/IMG_0001.CR2", u"/d/IMG_0002.JPG",
                               LongPath(".JPG"), LongPath(".CR2")}) {
    for (int32_t field = 0; field < FieldCount; ++field) {
      Scenario s;
      s.name = "get " + std::to_string(field) + " of " + Ascii(path);
      s.kind = Kind::kGet;
      s.run = [path, field](unsigned char* buffer) {
        return ContentGetValueW(path, field, 1, buffer, 64, 0);
      };
      s.clean = 0;  // filled in by the clean run
      s.on_failure = [](Op op, int nth) -> std::set<int32_t> {
        // The path's own entry; later lookups are the companion test's probes, whose failure
        // only means that the search decides.
        if (op == Op::kFindEntry) return nth == 1 ? std::set<int32_t>{ResultFileError} : std::set<int32_t>{Boolean};
        if (op == Op::kReadVersion) return {ResultFileError};
        if (op == Op::kSearchFirst || op == Op::kSearchNext) return {Boolean};  // a search that finds nothing
        // A folder that cannot be stamped or listed is searched instead.
        if (op == Op::kFolderStamp || op == Op::kListFolder) return {Boolean};
        // A long path's working copy (the first block), or a block of a folder snapshot: then the
        // folder is searched as without one.
        // clang-format off
        if (op == Op::kAllocate) return nth == 1 ? std::set<int32_t>{ResultFileError, Boolean} : std::set<int32_t>{Boolean};
        return AnyGetResult();  // a stamp that cannot be converted: ours to choose, but documented
        // clang-format on
      };
      all.push_back(s);
    }
  }
  // Edits: every date and time field, a valid value each.
  for (int32_t field = 2; field <= 7; ++field) {
    Scenario s;
    s.name = "set " + std::to_string(field);
    s.kind = Kind::kSet;
    s.edited = u"/d/a.txt";
    s.run = [field](unsigned char*) {
      const DateValue date{2014, 2, 3};
      const TimeValue time{8, 9, 10};
      return ContentSetValueW(u"/d/a.txt", field, 0, 0, field % 2 == 0 ? static_cast<const void*>(&date) : &time, 0);
    };
    s.clean = ResultSetDone;
    s.on_failure = [](Op, int) -> std::set<int32_t> { return {ResultFileError}; };
    all.push_back(s);
  }
  // Comparisons: equal text with mixed line ends (both passes), a file with itself, a difference.
  // clang-format off
  struct Pair { const char* name; const char16_t* a; const char16_t* b; int32_t expected; };
  // clang-format on
  for (const Pair& p : {Pair{"lf vs crlf", u"/d/a.txt", u"/d/b.txt", CompareEqualText},
                        Pair{"crlf vs lf", u"/d/b.txt", u"/d/a.txt", CompareEqualText},
                        Pair{"same", u"/d/a.txt", u"/d/c.txt", CompareIdentical},
                        Pair{"different", u"/d/a.txt", u"/d/IMG_0001.TXT", CompareDifferent}}) {
    Scenario s;
    s.name = std::string("compare ") + p.name;
    s.kind = Kind::kCompare;
    s.run = [p](unsigned char*) { return ContentCompareFilesW(Progress, TextCompareIndex, p.a, p.b, nullptr); };
    s.clean = p.expected;
    s.on_failure = [](Op op, int) -> std::set<int32_t> {
      if (op == Op::kAllocate || op == Op::kOpenForRead) return {CompareFileError};
      if (op == Op::kReadBytes) return {CompareDifferent};
      return {};
    };
    all.push_back(s);
  }
  return all;
}

struct Outcome {
  int32_t result;
  unsigned char buffer[96];
};

Outcome RunOnce(const Scenario& s) {
  Outcome out;
  std::memset(out.buffer, 0xA5, sizeof out.buffer);
  progress_calls = 0;
  out.result = s.run(out.buffer);
  return out;
}

// What must hold after every run, failing or not.
void CheckAftermath(const Scenario& s, const Outcome& out, const std::vector<fake::FakeEntry>& before) {
  ForgetFolderSnapshots();  // the kept snapshots hold blocks until the library lets them go
  const fake::Counters& c = fake::Count();
  EXPECT_EQ(c.open_files, 0) << "a file handle was left open";
  EXPECT_EQ(c.open_searches, 0) << "a search was left open";
  EXPECT_EQ(c.live_blocks, 0) << "a block was not released";
  EXPECT_EQ(c.closes_of_unknown, 0) << "something never handed out was closed or released";
  const std::vector<fake::FakeEntry> after = Snapshot();
  for (size_t i = 0; i < before.size(); ++i) {
    if (s.kind == Kind::kSet && out.result == ResultSetDone && before[i].path == s.edited) continue;
    EXPECT_TRUE(SameStamps(before[i].info, after[i].info)) << "entry changed: " << i;
  }
  if (s.kind != Kind::kSet) EXPECT_EQ(c.stamp_writes, 0);
  if (s.kind == Kind::kSet && out.result != ResultSetDone) EXPECT_TRUE(c.stamp_writes == 0 || c.stamp_writes == 2);
  if (s.kind == Kind::kSet && out.result == ResultSetDone) EXPECT_EQ(c.stamp_writes, 1);
  if (s.kind == Kind::kGet && out.result <= 0) {
    for (unsigned char b : out.buffer) ASSERT_EQ(b, 0xA5) << "a result code came with a written buffer";
  }
  if (s.kind == Kind::kGet) {
    for (size_t i = 64; i < sizeof out.buffer; ++i) ASSERT_EQ(out.buffer[i], 0xA5) << "written past the capacity";
  }
}

TEST(FaultInjection, EveryFailingCallEndsWithItsDocumentedResultAndReleasesEverything) {
  int runs = 0, failures_injected = 0;
  for (const Scenario& s : Scenarios()) {
    SCOPED_TRACE(s.name);
    BuildFolder();
    const std::vector<fake::FakeEntry> before = Snapshot();
    const Outcome clean = RunOnce(s);
    if (s.kind != Kind::kGet) EXPECT_EQ(clean.result, s.clean);
    CheckAftermath(s, clean, before);
    const fake::Counters counted = fake::Count();
    ++runs;
    for (int op = 0; op < fake::kOpCount; ++op) {
      for (int n = 1; n <= counted.calls[op]; ++n) {
        SCOPED_TRACE(std::string(fake::OpName(static_cast<Op>(op))) + " call " + std::to_string(n));
        BuildFolder();
        fake::FailAt(static_cast<Op>(op), n);
        const Outcome out = RunOnce(s);
        std::set<int32_t> allowed = s.on_failure(static_cast<Op>(op), n);
        if (allowed.empty()) allowed = {clean.result};  // an operation whose failure is not ours to see
        EXPECT_TRUE(allowed.count(out.result)) << "result " << out.result;
        CheckAftermath(s, out, before);
        ++runs;
        ++failures_injected;
      }
    }
  }
  std::printf("fault injection: %d runs, %d with one failing call\n", runs, failures_injected);
}

// The progress callback is the host's way to abort: an abort answered at any report ends the
// comparison with CompareAborted and releases everything.
TEST(FaultInjection, AbortAtEveryReport) {
  BuildFolder();
  const std::vector<fake::FakeEntry> before = Snapshot();
  progress_calls = 0;
  progress_aborts_at = 0;
  ASSERT_EQ(ContentCompareFilesW(Progress, TextCompareIndex, u"/d/a.txt", u"/d/b.txt", nullptr), CompareEqualText);
  const int reports = progress_calls;
  ASSERT_GT(reports, 1);
  for (int k = 1; k <= reports; ++k) {
    SCOPED_TRACE(k);
    BuildFolder();
    progress_calls = 0;
    progress_aborts_at = k;
    EXPECT_EQ(ContentCompareFilesW(Progress, TextCompareIndex, u"/d/a.txt", u"/d/b.txt", nullptr), CompareAborted);
    EXPECT_EQ(progress_calls, k);
    Scenario s{"abort", Kind::kCompare, nullptr, 0, nullptr};
    CheckAftermath(s, Outcome{CompareAborted, {}}, before);
  }
  progress_aborts_at = 0;
}

// Calls that the interface answers without the file system make no platform call at all.
TEST(FaultInjection, CallsThatNeedNoFileSystemMakeNoPlatformCall) {
  // clang-format off
  struct Case { const char* name; std::function<void()> call; };
  // clang-format on
  char name[64], units[64];
  unsigned char value[64];
  const Case cases[] = {
      {"catalogue", [&] { for (int32_t i = -2; i <= 27; ++i) ContentGetSupportedField(i, name, units, 64); ContentGetSupportedField(10000, name, units, 64); }},
      {"flags and sort order", [&] { for (int32_t i = -2; i <= 27; ++i) ContentGetSupportedFieldFlags(i), ContentGetDefaultSortOrder(i); }},
      {"detect string", [&] { ContentGetDetectString(name, 64); }},
      {"stop and defaults", [&] { ContentStopGetValueW(nullptr); ContentSetDefaultParams(nullptr); }},
      {"short path", [&] { for (int32_t f = -1; f <= 26; ++f) ContentGetValueW(u"/d/", f, 0, value, 64, 0); }},
      {"delayed version", [&] { ContentGetValueW(u"/d/app.exe", 17, 0, value, 64, DelayIfSlow); ContentGetValueW(u"/d/app.exe", 18, 0, value, 64, DelayIfSlow); }},
      {"pass-through", [&] { double d = 1536.9; std::memcpy(value, &d, 8); ContentGetValueW(u"/d/a.txt", 1, 1, value, 64, PassThrough); ContentGetValueW(u"/d/a.txt", 2, 1, value, 64, PassThrough); }},
      {"path length", [&] { ContentGetValueW(u"/nowhere/x", 24, 0, value, 64, 0); ContentGetValueW(u"/nowhere/x", 23, 0, value, 64, 0); }},
      {"set without a file", [&] { ContentSetValueW(nullptr, 2, 0, 0, nullptr, 0); ContentSetValueW(u"/d/a.txt", 26, 0, 0, nullptr, 0); ContentSetValueW(u"/d/a.txt", 1, 0, 0, nullptr, 0); ContentSetValueW(u"/d/a.txt", 8, 0, 0, nullptr, 0); }},
      {"unsupported compare", [&] { ContentCompareFilesW(Progress, 9999, u"/d/a.txt", u"/d/b.txt", nullptr); ContentCompareFilesW(Progress, 10001, u"/d/a.txt", u"/d/b.txt", nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildFolder();
    c.call();
    const fake::Counters& counted = fake::Count();
    for (int op = 0; op < fake::kOpCount; ++op)
      EXPECT_EQ(counted.calls[op], 0) << fake::OpName(static_cast<Op>(op));
  }
}

}  // namespace
}  // namespace pf

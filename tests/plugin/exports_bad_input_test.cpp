// A sweep of bad input through the real export table (the native library, and the DLL under
// Wine): paths from 0 to 40,000 units, unpaired surrogates, wildcard characters, trailing dots and
// blanks, device names, symbolic links and folders, a named pipe and a device node; capacities 0,
// 1, 2, negative and huge over small real buffers with guard bytes behind them; every field index
// from -5 to 30 and 10000 with every flag combination; a file held open for writing while it is
// compared or edited.
//
// Every answer must be a documented code of its export, no guard byte may change, a result code
// leaves the buffer as it was, texts end inside the capacity, and the fixtures keep their bytes
// and stamps wherever no edit was asked. The named pipe and the device node give no version and
// take no edit, and a writer waiting at the pipe is not let through by any value call or edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "edit_support.h"
#include "special_files.h"
#include "test_support.h"
#include "value_checks.h"

namespace pf {

namespace {

using test::U16;
using test::U8;

constexpr unsigned char kFill = 0xA5;
constexpr size_t kGuardBytes = 32;
constexpr size_t kLargestValue = 64;  // the real buffer behind a huge capacity

// clang-format off
const int32_t kFieldIndexes[] = {-5, -4, -3, -2, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                 27, 28, 29, 30, TextCompareIndex, INT_MIN, INT_MAX};
// clang-format on
const int32_t kCapacities[] = {0, 1, 2, 3, 5, 9, -1, -2, INT_MIN, INT_MAX};
const int32_t kFlagSets[] = {0, DelayIfSlow, PassThrough, DelayIfSlow | PassThrough, 4, -1};

// The fixture folder: a text, a photo pair, a folder, and a copy of the text to compare against.
struct Fixture {
  test::TempDir dir;
  std::string file, copy, jpg, raw, folder;
  std::vector<std::string> all;  // whose bytes and stamps must not change

  Fixture() {
    file = dir.Join("file.txt");
    copy = dir.Join("copy.txt");
    jpg = dir.Join("IMG_0001.JPG");
    raw = dir.Join("IMG_0001.CR2");
    folder = dir.Join("folder");
    test::WriteFile(file, "line one\r\nline two\r\n");
    test::WriteFile(copy, "line one\nline two\n");
    test::WriteFile(jpg, "jpeg");
    test::WriteFile(raw, "raw");
    test::MakeDir(folder);
    test::WriteFile(folder + test::Separator() + "inner.txt", "inner");
    const uint64_t t = test::UtcTicks(2013, 1, 9, 10, 20, 30, 456);
    for (const std::string& p : {file, copy, jpg, raw}) test::SetStamps(p, t, t + 10'000'000, t + 20'000'000);
    all = {file, copy, jpg, raw, folder, folder + test::Separator() + "inner.txt", dir.path()};
  }
};

struct State {
  test::Stamps stamps{};
  std::string bytes;
  bool exists = false;
  bool folder = false;
};

std::map<std::string, State> SnapshotAll(const Fixture& f, bool with_bytes) {
  std::map<std::string, State> out;
  for (const std::string& p : f.all) {
    State s;
    s.exists = test::Exists(p);
    test::GetStamps(p, &s.stamps);
    s.folder = p == f.folder || p == f.dir.path();
    if (with_bytes && !s.folder) s.bytes = test::ReadFile(p);
    out[p] = s;
  }
  return out;
}

// Reads every fixture once, files and folders, so that their last-access stamps have settled
// before a baseline is taken: a first read after a change may move them.
void SettleAccessStamps(const Fixture& f) {
  for (const std::string& p : f.all) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      for (auto it = std::filesystem::directory_iterator(p, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      }
    } else {
      test::ReadFile(p);
    }
  }
}

// Describes how two snapshots differ, or gives "" when they do not. `edited` may differ in the
// stamp `edited_stamp` (0 creation, 1 last access, 2 last write) only. The stamps compared are
// those that only the code under test moves: the creation (where the platform keeps one of its
// own) and the last write, and the last access unless it moved to the present, as any reader of
// the file moves it (`since`: NowTicks() before `before` was taken). A difference names every
// stamp compared for that path, with its values before and after.
std::string Differences(const std::map<std::string, State>& before, const std::map<std::string, State>& after,
                        uint64_t since, const std::string& edited = "", int edited_stamp = -1) {
  std::string out;
  for (const auto& [path, b] : before) {
    const State& a = after.at(path);
    const bool is_edited = path == edited;
    std::string problem;
    if (a.exists != b.exists) problem += "appeared or vanished; ";
    if (a.bytes != b.bytes) problem += "bytes changed; ";
    struct Compared {
      const char* name;
      int kind;
      uint64_t test::Stamps::*stamp;
    };
    // Wine keeps no creation stamp of its own: it reports the last write there. Looking a name up
    // may read its folder (Wine does, to match names without regard to case), and a read may move
    // the folder's last-access stamp: a folder's is not compared.
    std::vector<Compared> compared;
    if (!test::UnderWine()) compared.push_back({"creation", 0, &test::Stamps::creation});
    compared.push_back({"last write", 2, &test::Stamps::last_write});
    if (!b.folder) compared.push_back({"last access", 1, &test::Stamps::last_access});
    std::string values;
    for (const Compared& c : compared) {
      const uint64_t was = b.stamps.*c.stamp, is = a.stamps.*c.stamp;
      values += std::string(" ") + c.name + " " + test::DescribeTicks(was) + " -> " + test::DescribeTicks(is) + ";";
      if (was == is || (is_edited && edited_stamp == c.kind)) continue;
      if (c.kind == 1 && test::ReaderMayHaveMoved(is, since)) continue;
      problem += std::string(c.name) + " changed; ";
    }
    if (!problem.empty()) out += path + ": " + problem + "compared:" + values + " ";
  }
  return out;
}

// The bad paths, each with a name for messages. Built from the fixture's folder where a real
// folder helps the call get further.
struct NamedPath {
  std::string name;
  std::u16string path;
  bool special = false;  // a named pipe or a device: no version is read, no stamp edited
};

std::vector<NamedPath> BadPaths(const Fixture& f) {
  const std::u16string dir = U16(f.dir.path());
  const std::u16string sep(1, static_cast<char16_t>(test::Separator()));
  std::vector<NamedPath> paths;
  auto add = [&](const std::string& name, std::u16string path) { paths.push_back({name, std::move(path)}); };
  for (size_t n : {0, 1, 2, 3, 4}) add("length " + std::to_string(n), std::u16string(n, u'x'));
  // Long names inside the real folder: too long for a name, for MAX_PATH, for PATH_MAX, for 16 bits.
  for (size_t n : {259, 260, 261, 1023, 1024, 1025, 4095, 4096, 4097, 32767, 32768, 40000}) {
    std::u16string p = dir + sep;
    p.resize(std::max(n, p.size() + 1), u'n');
    add("length " + std::to_string(p.size()), p);
  }
  // A real file reached through a long run of "." components. Wine takes time quadratic in their
  // number to resolve such a path (a 40,000-unit one costs a quarter of a second per call), so the
  // Windows run stops at 4,000 units; the plain long names above still reach 40,000 there.
  for (size_t n : {size_t{300}, size_t{2000}, test::IsWindows() ? size_t{4000} : size_t{40000}}) {
    std::u16string p = dir;
    while (p.size() + 2 + 13 < n) p += sep + u".";
    add("dotted " + std::to_string(n), p + sep + u"IMG_0001.JPG");
  }
  // clang-format off
  add("lone high surrogate", dir + sep + u"a\xD800" u"b.txt");
  // clang-format on
  add("lone low surrogate", dir + sep + u"\xDC00.txt");
  add("high surrogate at the end", dir + sep + u"file.txt\xD800");
  add("reversed pair", dir + sep + u"\xDC00\xD800.JPG");
  add("star", dir + sep + u"*");
  add("star dot star", dir + sep + u"*.*");
  add("question mark", dir + sep + u"file.tx?");
  add("bracket", dir + sep + u"[f]ile.txt");
  add("star JPG", dir + sep + u"*.JPG");
  add("photo star", dir + sep + u"IMG_0001.*");
  add("trailing dot", dir + sep + u"file.txt.");
  add("trailing blank", dir + sep + u"file.txt ");
  add("trailing dots and blanks", dir + sep + u"IMG_0001.JPG. . ");
  add("only dots", dir + sep + u"...");
  add("NUL", u"NUL");
  add("CON", u"CON");
  add("folder NUL", dir + sep + u"NUL");
  add("folder CON", dir + sep + u"CON");
  add("folder con.txt", dir + sep + u"con.txt");
  add("folder com1.txt", dir + sep + u"com1.txt");
  add("device path", u"\\\\.\\COM1");
  add("folder", U16(f.folder));
  add("folder with separator", U16(f.folder) + sep);
  add("folder dot", U16(f.folder) + sep + u".");
  add("folder dotdot", U16(f.folder) + sep + u"..");
  add("the fixture folder", dir);
  add("file", U16(f.file));
  add("photo", U16(f.jpg));
  add("raw", U16(f.raw));
  add("file as folder", U16(f.file) + sep + u"x.txt");
  add("embedded separator run", dir + sep + sep + sep + u"file.txt");
  if (!test::IsWindows()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_symlink(f.file, f.dir.Join("link-file"), ec);
    fs::create_directory_symlink(f.folder, f.dir.Join("link-folder"), ec);
    fs::create_symlink(f.dir.Join("nowhere"), f.dir.Join("link-dangling"), ec);
    fs::create_symlink(f.dir.Join("link-loop"), f.dir.Join("link-loop"), ec);
    fs::create_symlink(f.jpg, f.dir.Join("link.JPG"), ec);
    for (const char* name : {"link-file", "link-folder", "link-dangling", "link-loop", "link.JPG"})
      add(name, U16(f.dir.Join(name)));
    add("through a folder link", U16(f.dir.Join("link-folder")) + sep + u"inner.txt");
    // A named pipe: the comparison must not wait for a writer. The value and edit sweeps keep a
    // writer waiting at it, which none of their calls may let through.
    if (MakeNamedPipe(f.dir.Join("pipe"))) add("named pipe", U16(f.dir.Join("pipe"))), paths.back().special = true;
    if (MakeDeviceNode(f.dir.Join("device"))) add("device node", U16(f.dir.Join("device"))), paths.back().special = true;
  }
  return paths;
}

bool IsTextType(int32_t type) { return type == MultipleChoice || type == WideString; }

class BadInput : public ::testing::Test {
 protected:
  Fixture f;
  const host::PluginApi& api = test::Plugin();
};

// A named pipe's writer, waiting in open() at the sweep's pipe, must still be waiting after the
// sweep, and its data reach the reader that then comes.
void ExpectWriterUntouched(WaitingWriter& writer, const std::string& data) {
  if (!writer.started()) return;  // no named pipes in folders here
  EXPECT_TRUE(writer.StillWaiting()) << "a call opened the named pipe and let its writer through";
  bool clean = false;
  EXPECT_EQ(writer.ReadAll(&clean), data);
  EXPECT_TRUE(clean) << "the pipe's writer did not exit cleanly";
}

TEST_F(BadInput, ValueCalls) {
  const std::vector<NamedPath> paths = BadPaths(f);
  WaitingWriter writer(f.dir.Join("pipe"), "value sweep\n");
  SettleAccessStamps(f);
  const uint64_t since = test::NowTicks();
  const auto before = SnapshotAll(f, true);
  long calls = 0, faults = 0;
  std::vector<unsigned char> buffer;
  auto one = [&](const std::u16string* path, const std::string& name, int32_t index, int32_t unit,
                 int32_t capacity, int32_t flags, bool null_buffer, bool special = false) {
    const size_t real = capacity <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(capacity), kLargestValue);
    buffer.assign(real + kGuardBytes, kFill);
    if (flags & PassThrough) {  // a size for the conversion to work on, where there is room for it
      const double size = 3221225472.0;
      if (real >= 8) std::memcpy(buffer.data(), &size, 8);
    }
    const std::vector<unsigned char> given = buffer;
    const int32_t result = api.GetValueW(path == nullptr ? nullptr : path->c_str(), index, unit,
                                         null_buffer ? nullptr : buffer.data(), capacity, flags);
    ++calls;
    std::string problem = CheckValueAnswer(index, flags, capacity, result, buffer, given, real);
    const bool version_read = (index == 17 || index == 18) && (flags & (DelayIfSlow | PassThrough)) == 0;
    if (special && version_read && result != ResultFileError) problem += "a version read from a special file; ";
    if (!problem.empty()) {
      ++faults;
      if (faults <= 50) {
        ADD_FAILURE() << name << ": field " << index << " unit " << unit << " capacity " << capacity << " flags "
                      << flags << ": " << problem;
      }
    }
  };
  for (const NamedPath& p : paths) {
    for (int32_t index : kFieldIndexes)
      for (int32_t flags : kFlagSets)
        for (int32_t capacity : kCapacities) one(&p.path, p.name, index, 1, capacity, flags, false, p.special);
    for (int32_t unit : {-1, 0, 2, 3, 4, INT_MIN, INT_MAX}) one(&p.path, p.name, 1, unit, 9, 0, false);
    for (int32_t index : {0, 1, 17, 19, 25}) one(&p.path, p.name, index, 0, 64, 0, true);
  }
  for (int32_t index : kFieldIndexes) one(nullptr, "null path", index, 0, 64, 0, false);

  const auto after = SnapshotAll(f, true);
  EXPECT_EQ(Differences(before, after, since), "");
  EXPECT_EQ(faults, 0);
  ExpectWriterUntouched(writer, "value sweep\n");
  std::printf("bad input, value calls: %zu paths, %ld calls, %ld faults\n", paths.size(), calls, faults);
}

TEST_F(BadInput, EditCalls) {
  const std::vector<NamedPath> paths = BadPaths(f);
  WaitingWriter writer(f.dir.Join("pipe"), "edit sweep\n");
  const DateValue date{2014, 2, 3};
  const TimeValue time{8, 9, 10};
  const DateValue bad_month{2014, 13, 3};
  const DateValue persian_year{1402, 10, 20};
  const DateValue no_persian_day{1402, 12, 30};  // 1402 is a common year
  const TimeValue bad_hour{24, 0, 0};
  unsigned char ones[8];
  std::memset(ones, 0xFF, sizeof ones);
  // clang-format off
  struct Value { const char* name; const void* bytes; bool valid_date; bool valid_time; };
  const Value values[] = {{"date", &date, true, false},          {"time", &time, false, true},
                          {"month 13", &bad_month, false, false}, {"year 1402", &persian_year, true, false},
                          {"1402-12-30", &no_persian_day, false, false},
                          {"hour 24", &bad_hour, false, false},   {"all ones", ones, false, false},
                          {"null", nullptr, false, false}};
  // clang-format on
  const std::set<int32_t> kCodes = {ResultSetDone, ResultNoSuchField, ResultFileError};
  const test::Stamps original = [&] { test::Stamps s{}; test::GetStamps(f.file, &s); return s; }();
  long calls = 0, faults = 0, edits = 0;
  for (const NamedPath& p : paths) {
    for (int32_t index : kFieldIndexes) {
      for (const Value& v : values) {
        const uint64_t since = test::NowTicks();
        const auto before = SnapshotAll(f, false);
        const int32_t result = api.SetValueW(p.path.c_str(), index, 7, 9, v.bytes, 11);
        ++calls;
        std::string problem;
        if (!kCodes.count(result)) problem = "undocumented result " + std::to_string(result);
        // What the call must answer whatever the path: the index decides first.
        if (index < 0 || index >= FieldCount) {
          if (result != ResultNoSuchField) problem += "index outside 0..25 not refused; ";
        } else if (index == 1) {
          if (result != ResultFileError) problem += "size accepted; ";
        } else if (index < 2 || index > 7) {
          if (result != ResultSetDone) problem += "a field without a stamp not left alone; ";
        } else if (result == ResultSetDone && !((index % 2 == 0 && v.valid_date) || (index % 2 == 1 && v.valid_time))) {
          problem += std::string("value ") + v.name + " accepted; ";
        } else if (result != ResultFileError && p.special) {
          problem += "a special file edited; ";
        }
        // Which fixture a successful edit may have changed, and which stamp.
        std::string edited;
        int stamp = -1;
        if (result == ResultSetDone && index >= 2 && index <= 7) {
          for (const std::string& fixture : f.all) {
            test::Stamps s{};
            test::GetStamps(fixture, &s);
            const test::Stamps& was = before.at(fixture).stamps;
            const bool access_edited = s.last_access != was.last_access && !test::ReaderMayHaveMoved(s.last_access, since);
            if (s.creation != was.creation || access_edited || s.last_write != was.last_write) {
              edited = fixture;
            }
          }
          // clang-format off
          stamp = index <= 3 ? 0 : index <= 5 ? 2 : 1;
          // clang-format on
          ++edits;
        }
        const auto after = SnapshotAll(f, false);
        problem += Differences(before, after, since, edited, stamp);
        if (!edited.empty()) test::SetStamps(edited, 0, before.at(edited).stamps.last_access, before.at(edited).stamps.last_write);
        if (!problem.empty()) {
          ++faults;
          if (faults <= 50) ADD_FAILURE() << p.name << ": field " << index << " value " << v.name << ": " << problem;
        }
      }
    }
  }
  for (int32_t index : kFieldIndexes) {
    ++calls;
    if (api.SetValueW(nullptr, index, 0, 0, &date, 0) != ResultNoSuchField) {
      ++faults;
      ADD_FAILURE() << "null path, field " << index;
    }
  }
  test::Stamps now{};
  test::GetStamps(f.file, &now);
  EXPECT_EQ(now.last_write, original.last_write);
  EXPECT_EQ(faults, 0);
  ExpectWriterUntouched(writer, "edit sweep\n");
  std::printf("bad input, edit calls: %zu paths, %ld calls, %ld edits done, %ld faults\n", paths.size(), calls,
              edits, faults);
}

int32_t NeverAbort(int32_t) { return 0; }

TEST_F(BadInput, Comparisons) {
  std::vector<NamedPath> paths = BadPaths(f);
  // Reading the console's device would wait for input.
  paths.erase(std::remove_if(paths.begin(), paths.end(), [](const NamedPath& p) { return p.name.find("CON") != std::string::npos; }),
              paths.end());
  SettleAccessStamps(f);
  const uint64_t since = test::NowTicks();
  const auto before = SnapshotAll(f, true);
  const std::u16string file = U16(f.file);
  const std::set<int32_t> kCodes = {CompareIdentical, CompareEqualText, CompareDifferent, CompareFileError,
                                    CompareAborted, CompareUnsupported};
  long calls = 0, faults = 0;
  auto check = [&](const std::string& what, int32_t index, int32_t result) {
    ++calls;
    std::string problem;
    if (!kCodes.count(result)) problem = "undocumented result " + std::to_string(result);
    if (index != TextCompareIndex && result != CompareUnsupported) problem += "index not refused";
    if (result == CompareAborted) problem += "aborted without being asked";
    if (!problem.empty()) {
      ++faults;
      if (faults <= 50) ADD_FAILURE() << what << " index " << index << ": " << problem;
    }
  };
  for (const NamedPath& p : paths) {
    for (int32_t index : kFieldIndexes) {
      check(p.name + " first", index, api.CompareFilesW(NeverAbort, index, p.path.c_str(), file.c_str(), nullptr));
      check(p.name + " second", index, api.CompareFilesW(NeverAbort, index, file.c_str(), p.path.c_str(), nullptr));
    }
    check(p.name + " with itself", TextCompareIndex, api.CompareFilesW(NeverAbort, TextCompareIndex, p.path.c_str(), p.path.c_str(), nullptr));
  }
  check("null first", TextCompareIndex, api.CompareFilesW(NeverAbort, TextCompareIndex, nullptr, file.c_str(), nullptr));
  check("null second", TextCompareIndex, api.CompareFilesW(NeverAbort, TextCompareIndex, file.c_str(), nullptr, nullptr));
  check("unsupported, null paths", 0, api.CompareFilesW(nullptr, 0, nullptr, nullptr, nullptr));
  const auto after = SnapshotAll(f, true);
  EXPECT_EQ(Differences(before, after, since), "");
  EXPECT_EQ(faults, 0);
  std::printf("bad input, comparisons: %ld calls, %ld faults\n", calls, faults);
}

// The catalogue exports over every index, with buffer sizes 0, 1, 2, negative and huge.
TEST_F(BadInput, CatalogueCopies) {
  const int32_t sizes[] = {0, 1, 2, 3, 9, 10, 16, 53, -1, INT_MIN, INT_MAX};
  long calls = 0, faults = 0;
  for (int32_t index : kFieldIndexes) {
    for (int32_t extra : {0, 9999, 10001}) {
      const int32_t i = extra == 0 ? index : extra;
      if (extra != 0 && index != 0) continue;
      for (int32_t size : sizes) {
        const size_t real = size <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(size), kLargestValue);
        std::vector<unsigned char> name(real + kGuardBytes, kFill), units(real + kGuardBytes, kFill);
        const int32_t type = api.GetSupportedField(i, reinterpret_cast<char*>(name.data()), reinterpret_cast<char*>(units.data()), size);
        ++calls;
        std::string problem;
        const bool field = i >= 0 && i < FieldCount;
        if (!field && i != TextCompareIndex && type != NoMoreFields) problem += "an entry for " + std::to_string(i) + "; ";
        // clang-format off
        for (const auto* buffer : {&name, &units}) {
          const std::vector<unsigned char>& b = *buffer;
          for (size_t k = real; k < b.size(); ++k)
            if (b[k] != kFill) { problem += "guard changed; "; break; }
          if (type == NoMoreFields) {
            for (size_t k = 0; k < real; ++k)
              if (b[k] != kFill) { problem += "buffer written for no entry; "; break; }
            continue;
          }
          size_t end = 0;
          while (end < real && b[end] != 0) ++end;
          if (end == real) {
            for (size_t k = 0; k < real; ++k)
              if (b[k] != kFill) { problem += "text without terminator; "; break; }
          } else {
            for (size_t k = end + 1; k < real; ++k)
              if (b[k] != kFill) { problem += "written after the terminator; "; break; }
          }
        }
        // clang-format on
        if (!problem.empty()) {
          ++faults;
          ADD_FAILURE() << "index " << i << " size " << size << ": " << problem;
        }
      }
      const int32_t flags = api.GetSupportedFieldFlags(i);
      const int32_t sort = api.GetDefaultSortOrder(i);
      calls += 2;
      if (flags < 0 || flags > 15 || sort < -1 || sort > 1) {
        ++faults;
        ADD_FAILURE() << "index " << i << ": flags " << flags << " sort " << sort;
      }
    }
  }
  for (int32_t size : sizes) {
    const size_t real = size <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(size), kLargestValue);
    std::vector<unsigned char> detect(real + kGuardBytes, kFill);
    const int32_t result = api.GetDetectString(reinterpret_cast<char*>(detect.data()), size);
    ++calls;
    bool sound = result == 0;
    for (size_t k = 0; k < detect.size(); ++k) sound = sound && detect[k] == (k == 0 && real > 0 ? 0 : kFill);
    if (!sound) {
      ++faults;
      ADD_FAILURE() << "detect string, size " << size;
    }
  }
  api.StopGetValueW(nullptr);
  api.SetDefaultParams(nullptr);
  EXPECT_EQ(faults, 0);
  std::printf("bad input, catalogue: %ld calls, %ld faults\n", calls, faults);
}

// A file whose stamps no 64-bit stamp can hold: every field gives a documented answer (the date
// and time fields cannot convert it), and an edit leaves it alone or writes the one stamp.
TEST_F(BadInput, StampsBeyondTheRange) {
  std::string path;
  if (!MakeFarFutureFile(&path)) GTEST_SKIP() << "no file system here keeps stamps that far ahead";
  const std::u16string wide = U16(path);
  long faults = 0;
  for (int32_t index = 0; index < FieldCount; ++index) {
    std::vector<unsigned char> buffer(64 + kGuardBytes, kFill);
    const std::vector<unsigned char> given = buffer;
    const int32_t result = api.GetValueW(wide.c_str(), index, 0, buffer.data(), 64, 0);
    const std::string problem = CheckValueAnswer(index, 0, 64, result, buffer, given, 64);
    if (!problem.empty()) ++faults, ADD_FAILURE() << "field " << index << ": " << problem;
  }
  const DateValue date{2014, 2, 3};
  const int32_t edited = api.SetValueW(wide.c_str(), 4, 0, 0, &date, 0);
  EXPECT_TRUE(edited == ResultFileError || edited == ResultSetDone) << edited;
  std::remove(path.c_str());
  EXPECT_EQ(faults, 0);
}

// A file that another program holds open for writing. Windows shares nothing with an edit and
// only reading with a comparison, so both must fail cleanly there; Linux has no sharing modes.
TEST_F(BadInput, FileHeldOpenForWriting) {
  const uint64_t since = test::NowTicks();
  const auto before = SnapshotAll(f, true);
  test::HeldOpen holder(f.file, test::HeldOpen::Access::kWrite);
  const std::u16string file = U16(f.file), copy = U16(f.copy);
  const int32_t compared = api.CompareFilesW(NeverAbort, TextCompareIndex, file.c_str(), copy.c_str(), nullptr);
  const int32_t reversed = api.CompareFilesW(NeverAbort, TextCompareIndex, copy.c_str(), file.c_str(), nullptr);
  const DateValue date{2014, 2, 3};
  const int32_t edited = api.SetValueW(file.c_str(), 4, 0, 0, &date, 0);
  if (holder.held()) {
    EXPECT_EQ(compared, CompareFileError);
    EXPECT_EQ(reversed, CompareFileError);
    EXPECT_EQ(edited, ResultFileError);
    EXPECT_EQ(Differences(before, SnapshotAll(f, true), since), "");
  } else {
    EXPECT_EQ(compared, CompareEqualText);
    EXPECT_EQ(reversed, CompareEqualText);
    EXPECT_EQ(edited, ResultSetDone);
    EXPECT_EQ(Differences(before, SnapshotAll(f, true), since, f.file, 2), "");
  }
}

}  // namespace
}  // namespace pf

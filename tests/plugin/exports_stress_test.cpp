// Eight threads call all nine exports of the real library at once, in an order each thread draws
// from a generator of its own: value calls on a shared folder, edits of a file per thread followed
// by value calls on it, comparisons, stop requests, catalogue calls. Every answer (result code and
// every byte of the buffers, guards included) must equal the answer of the same script run on one
// thread, so that no call sees another's intermediate values. Built with the thread sanitizer, the
// run must also come out without a report. The random field is left out of that comparison: each
// thread's draws must instead be consecutive outputs of the generator, and differ between threads.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fields/random.h"
#include "test_support.h"

namespace pf {
namespace {

using test::U16;

constexpr int kThreads = 8;
constexpr int kCallsPerThread = 400;
constexpr size_t kBufferBytes = 64;
constexpr size_t kGuardBytes = 16;
constexpr unsigned char kFill = 0xA5;

struct Fixture {
  test::TempDir dir;
  std::vector<std::u16string> value_paths;                       // shared, never changed
  std::vector<std::pair<std::u16string, std::u16string>> pairs;  // shared comparison operands
  std::vector<std::string> edit_files;                           // one per thread
  uint64_t initial = test::UtcTicks(2013, 1, 9, 10, 20, 30, 456);

  Fixture() {
    const std::string values = dir.Join("values");
    const std::string texts = dir.Join("texts");
    test::MakeDir(values);
    test::MakeDir(texts);
    const std::string sep(1, test::Separator());
    for (const char* name : {"a.txt", "IMG_0001.JPG", "IMG_0001.CR2", "photo.jpg", "empty"}) {
      test::WriteFile(values + sep + name, std::string("content of ") + name);
      value_paths.push_back(U16(values + sep + name));
    }
    test::MakeDir(values + sep + "sub.RAW");
    value_paths.push_back(U16(values + sep + "sub.RAW"));
    value_paths.push_back(U16(values + sep + "missing.txt"));
    value_paths.push_back(U16(test::PluginPath()));        // a program with a version resource on Windows
    for (size_t i = 0; i + 2 < value_paths.size(); ++i) {  // not the folder's own entry, not missing
      const std::string path = test::U8(value_paths[i]);
      test::SetStamps(path, initial, initial + 10'000'000, initial + 20'000'000);
    }

    std::string lf, crlf, cr, other;
    for (int i = 0; i < 6000; ++i) {
      const std::string line = "line " + std::to_string(i);
      lf += line + "\n", crlf += line + "\r\n", cr += line + "\r";
      other += (i == 4000 ? std::string("lime ") + std::to_string(i) : line) + "\n";
    }
    const std::pair<const char*, const std::string*> texts_made[] = {
        {"lf", &lf}, {"crlf", &crlf}, {"cr", &cr}, {"other", &other}};
    for (const auto& [name, bytes] : texts_made) test::WriteFile(texts + sep + name, *bytes);
    for (const auto& [a, unused_a] : texts_made) {
      for (const auto& [b, unused_b] : texts_made) {
        pairs.emplace_back(U16(texts + sep + a), U16(texts + sep + b));
      }
    }
    pairs.emplace_back(U16(texts + sep + "lf"), U16(texts + sep + "absent"));

    for (int t = 0; t < kThreads; ++t) {
      edit_files.push_back(dir.Join("edit" + std::to_string(t) + ".txt"));
      test::WriteFile(edit_files.back(), "edited by one thread");
    }
    ResetEdits();
  }

  void ResetEdits() const {
    for (const std::string& path : edit_files) test::SetStamps(path, initial, initial, initial);
  }
};

int32_t NeverAbort(int32_t) { return 0; }

std::string Hex(const unsigned char* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) out += kDigits[bytes[i] >> 4], out += kDigits[bytes[i] & 15];
  return out;
}

// A value buffer with guard bytes behind the capacity the call is given.
struct Buffer {
  std::array<unsigned char, kBufferBytes + kGuardBytes> bytes;
  Buffer() { bytes.fill(kFill); }
  bool GuardsIntact(size_t capacity) const {
    for (size_t i = capacity; i < bytes.size(); ++i)
      if (bytes[i] != kFill) return false;
    return true;
  }
};

// Runs thread `t`'s script and returns its answers, one text per call. Draws of the random field
// go to `draws` instead. `guard_faults` counts calls that wrote behind what they were given.
std::vector<std::string> RunScript(const Fixture& f, int t, std::vector<int32_t>* draws, int* guard_faults) {
  const host::PluginApi& api = test::Plugin();
  std::mt19937 script(static_cast<uint32_t>(1000 + t));
  auto pick = [&](int n) { return static_cast<int>(script() % static_cast<uint32_t>(n)); };
  const std::u16string own = U16(f.edit_files[static_cast<size_t>(t)]);
  const int32_t capacities[] = {0, 1, 2, 3, 4, 6, 8, 9, 16, 17, 64};
  std::vector<std::string> answers;
  for (int call = 0; call < kCallsPerThread; ++call) {
    Buffer a, b;
    std::string answer;
    switch (pick(10)) {
      case 0: {  // the catalogue
        const int32_t index = pick(8) == 0 ? TextCompareIndex : pick(30) - 2;
        const int32_t size = capacities[pick(11)];
        const int32_t type = api.GetSupportedField(index, reinterpret_cast<char*>(a.bytes.data()),
                                                   reinterpret_cast<char*>(b.bytes.data()), size);
        if (!a.GuardsIntact(static_cast<size_t>(size)) || !b.GuardsIntact(static_cast<size_t>(size))) ++*guard_faults;
        answer = "field " + std::to_string(index) + " " + std::to_string(type) + " " + Hex(a.bytes.data(), a.bytes.size()) +
                 " " + Hex(b.bytes.data(), b.bytes.size());
        break;
      }
      case 1: {
        const int32_t index = pick(30) - 2;
        answer = "flags " + std::to_string(api.GetSupportedFieldFlags(index)) + " sort " +
                 std::to_string(api.GetDefaultSortOrder(index));
        break;
      }
      case 2: {
        const int32_t size = capacities[pick(11)];
        api.GetDetectString(reinterpret_cast<char*>(a.bytes.data()), size);
        if (!a.GuardsIntact(static_cast<size_t>(size))) ++*guard_faults;
        answer = "detect " + Hex(a.bytes.data(), 4);
        break;
      }
      case 3:
      case 4: {  // a value of a shared entry
        const std::u16string& path = f.value_paths[static_cast<size_t>(pick(static_cast<int>(f.value_paths.size())))];
        int32_t field = pick(FieldCount);
        if (field == 20) field = 24;
        const int32_t capacity = capacities[pick(11)];
        const int32_t flags = pick(4);
        const int32_t unit = pick(4);
        const int32_t result = api.GetValueW(path.c_str(), field, unit, a.bytes.data(), capacity, flags);
        if (!a.GuardsIntact(static_cast<size_t>(std::max(capacity, 8)))) ++*guard_faults;
        answer = "value " + std::to_string(field) + " " + std::to_string(result) + " " + Hex(a.bytes.data(), a.bytes.size());
        break;
      }
      case 5: {
        int32_t value = -1;
        const int32_t result = api.GetValueW(u"random", 20, 0, &value, 4, 0);
        if (result == Numeric32) draws->push_back(value);
        answer = "random " + std::to_string(result);
        break;
      }
      case 6: {  // an edit of this thread's file, and the value it left
        const int32_t field = 2 + pick(6);
        const DateValue date{static_cast<uint16_t>(2000 + pick(30)), static_cast<uint16_t>(1 + pick(12)),
                             static_cast<uint16_t>(1 + pick(28))};
        const TimeValue time{static_cast<uint16_t>(pick(24)), static_cast<uint16_t>(pick(60)),
                             static_cast<uint16_t>(pick(60))};
        const void* value = field % 2 == 0 ? static_cast<const void*>(&date) : &time;
        const int32_t set = api.SetValueW(own.c_str(), field, 0, 0, value, 0);
        const int32_t got = api.GetValueW(own.c_str(), field, 0, a.bytes.data(), 64, 0);
        answer = "edit " + std::to_string(field) + " " + std::to_string(set) + " " + std::to_string(got) + " " +
                 Hex(a.bytes.data(), 6);
        break;
      }
      case 7:
        api.StopGetValueW(nullptr);
        answer = "stop";
        break;
      case 8:
        api.SetDefaultParams(nullptr);
        answer = "defaults";
        break;
      default: {
        const auto& [first, second] = f.pairs[static_cast<size_t>(pick(static_cast<int>(f.pairs.size())))];
        answer = "compare " + std::to_string(api.CompareFilesW(NeverAbort, TextCompareIndex, first.c_str(), second.c_str(), nullptr));
        break;
      }
    }
    answers.push_back(std::move(answer));
  }
  return answers;
}

TEST(Stress, EightThreadsGetTheAnswersOfOne) {
  Fixture f;
  // One pass over every shared value first: reading a file may move its last-access stamp once.
  for (const auto& path : f.value_paths) {
    for (int32_t field = 0; field < FieldCount; ++field) {
      unsigned char unused[64];
      test::Plugin().GetValueW(path.c_str(), field, 0, unused, 64, 0);
    }
  }
  for (const auto& [first, second] : f.pairs) test::Plugin().CompareFilesW(NeverAbort, TextCompareIndex, first.c_str(), second.c_str(), nullptr);

  std::vector<std::vector<std::string>> expected(kThreads);
  int guard_faults = 0;
  {
    std::vector<int32_t> unused;
    for (int t = 0; t < kThreads; ++t) expected[static_cast<size_t>(t)] = RunScript(f, t, &unused, &guard_faults);
  }
  f.ResetEdits();

  std::vector<std::vector<std::string>> got(kThreads);
  std::vector<std::vector<int32_t>> draws(kThreads);
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      const size_t i = static_cast<size_t>(t);
      got[i] = RunScript(f, t, &draws[i], &faults[i]);
    });
  }
  for (std::thread& w : workers) w.join();

  int calls = 0, mismatches = 0;
  for (size_t t = 0; t < kThreads; ++t) {
    guard_faults += faults[t];
    ASSERT_EQ(got[t].size(), expected[t].size());
    for (size_t i = 0; i < got[t].size(); ++i, ++calls) {
      if (got[t][i] != expected[t][i]) {
        ++mismatches;
        ADD_FAILURE() << "thread " << t << " call " << i << ":\n  alone:    " << expected[t][i]
                      << "\n  together: " << got[t][i];
      }
    }
  }
  EXPECT_EQ(guard_faults, 0) << "calls wrote behind the capacity they were given";

  size_t total_draws = 0;
  for (size_t t = 0; t < kThreads; ++t) {
    total_draws += draws[t].size();
    EXPECT_GE(draws[t].size(), 2u);
    EXPECT_TRUE(test::AreConsecutiveDraws(draws[t])) << "thread " << t << " draws are not one generator's sequence";
    for (size_t u = 0; u < t; ++u) EXPECT_NE(draws[t], draws[u]) << "threads " << t << " and " << u << " drew alike";
  }
  std::printf("stress: %d threads, %d calls each run, %d mismatches, %zu random draws\n", kThreads, calls,
              mismatches, total_draws);
}

}  // namespace
}  // namespace pf

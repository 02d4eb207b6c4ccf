// Another program writing a file while an edit of its last-write time runs, on the real file system
// (TMPDIR): it sets the stamp itself (utimensat, as cp -p and rsync -t do, to 2015-06-01
// 12:00:00.123) or appends a byte, at a moment drawn at random. Whatever the moment, and whatever
// our clock says of the file system's (tests/fields/mounts.sh runs this again with libfaketime
// moving our clock two days ahead and two days behind), the other program's stamp is never put
// back under an older one, and the edit never answers done while the stamp is not its own.
//
// The verdict must not depend on timing, so the moment is made exact: the edit is linked here
// with the platform, and its statx and futimens calls are wrapped (the linker's --wrap) to take
// one lock that the other program's write takes too. Each round thus knows where among the
// edit's calls the other write fell: before its write, between its write and its last look, or
// after. The moments are drawn by a spin of random length; no verdict rests on how long anything
// takes.
//
// PF_RACE_EDITS sets the edits per case (2,000 by default; the report's figures are of 20,000).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "fields/catalogue.h"
#include "fields/set_value.h"
#include "persianfields.h"
#include "test_support.h"

namespace {

std::mutex g_file_calls;              // the edit's stamp calls and the other program's write
thread_local bool t_editing = false;  // this thread is in an edit: its calls are logged
std::string g_calls;                  // this round's: 'r' a look, 'w' a write, 'X' the other write
// A round that hands over: before the edit's call numbered `g_hand_over_at` (from 0), the edit
// lets the other program write and waits until it has (1: its turn, 2: written).
int g_hand_over_at = -1;
int g_edit_calls = 0;
std::atomic<int> g_turn{0};

void Wait(const std::atomic<int>& word, int until) {
  for (int turn = 0; word.load() < until; ++turn) {
    if (turn > 1000) std::this_thread::yield();
  }
}

void HandOverIfDue() {
  if (g_edit_calls++ != g_hand_over_at) return;
  g_turn.store(1);
  Wait(g_turn, 2);
}

}  // namespace

extern "C" {
int __real_statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out);
int __real_futimens(int fd, const struct timespec times[2]);

int __wrap_statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out) {
  if (!t_editing) return __real_statx(dirfd, path, flags, mask, out);
  HandOverIfDue();
  const std::lock_guard<std::mutex> hold(g_file_calls);
  g_calls += 'r';
  return __real_statx(dirfd, path, flags, mask, out);
}

int __wrap_futimens(int fd, const struct timespec times[2]) {
  if (!t_editing) return __real_futimens(fd, times);
  HandOverIfDue();
  const std::lock_guard<std::mutex> hold(g_file_calls);
  g_calls += 'w';
  return __real_futimens(fd, times);
}
}  // extern "C"

namespace pf {
namespace {

// clang-format off
enum class Other { kSetsItsStamp, kAppends, kSetsTheRangeEnd };
// clang-format on

struct Tally {
  int edits = 0;
  int put_back = 0;       // the other write came after ours, and its stamp is not the one there
  int done_not_ours = 0;  // the edit saw the other write and still answered done
  int ours_lost = 0;      // the other write came before ours, and ours is not there
  int seen = 0;           // rounds whose read-back saw the other write (refused, left)
  int after = 0;          // rounds whose other write came after the edit's last look
};

// The last-write stamp as the file system keeps it, by statx, as the edit reads it: libfaketime
// (the mount test's shifted clock) moves what fstat reports, not what statx does.
struct timespec LastWrite(int fd) {
  struct statx st {};
  if (__real_statx(fd, "", AT_EMPTY_PATH, STATX_MTIME, &st) != 0) return {-1, -1};
  return {static_cast<time_t>(st.stx_mtime.tv_sec), static_cast<long>(st.stx_mtime.tv_nsec)};
}

int EditsPerCase() {
  const char* text = std::getenv("PF_RACE_EDITS");
  const int count = text != nullptr ? std::atoi(text) : 0;
  return count > 0 && count <= 1'000'000 ? count : 2'000;
}

// The local second of 2013-01-09 at hh:mm:07, as the edit writes it.
int64_t LocalSecond(int hour, int minute, int second) {
  struct tm tm {};
  tm.tm_year = 2013 - 1900, tm.tm_mon = 0, tm.tm_mday = 9;
  tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = second, tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

// `cut`: the edit writes the date 1850-06-15, which the file system cuts (ext4: to 1901-12-13
// 20:45:52), so that the edit undoes its write; else a time of day it holds.
Tally Race(const std::string& path, Other kind, bool cut, int edits) {
  const std::u16string wide(path.begin(), path.end());  // ASCII: the test's own folder
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  EXPECT_GE(fd, 0);
  // The fixture: 2013-01-09 10:20:30.456 local.
  const struct timespec fixture[2] = {{LocalSecond(10, 20, 30), 456'000'000}, {LocalSecond(10, 20, 30), 456'000'000}};
  // 2015-06-01 12:00:00.123 UTC, the stamp the other program sets.
  const struct timespec theirs_set[2] = {{1'433'160'000, 123'000'000}, {1'433'160'000, 123'000'000}};
  // ext4's lower range end, 1901-12-13 20:45:52 UTC, the very stamp it cuts 1850 to.
  const struct timespec range_end[2] = {{-2'147'483'648, 0}, {-2'147'483'648, 0}};

  // How many turns of a spin one edit takes, so that the other write's moment is drawn over the
  // whole edit and a little around it. It only spreads the moments.
  auto spin = [](uint32_t turns) {
    std::atomic<uint32_t> k{0};
    while (k.fetch_add(1, std::memory_order_relaxed) < turns) continue;
  };
  const auto start = std::chrono::steady_clock::now();
  spin(200'000);
  const auto spun = std::chrono::steady_clock::now();
  const TimeValue probe{8, 9, 10};
  for (int i = 0; i < 50; ++i) SetFieldValue(wide.c_str(), kWriteTime, &probe);
  const auto edited = std::chrono::steady_clock::now();
  const double turns_per_edit =
      200'000.0 * static_cast<double>((edited - spun).count()) / 50 /
      static_cast<double>(std::max<int64_t>(1, (spun - start).count()));
  const uint32_t spread = std::max<uint32_t>(1, static_cast<uint32_t>(turns_per_edit * 1.5));

  // Even rounds hand over at a drawn call of the edit (or after it), odd rounds let the other
  // program write after a drawn spin, free-running.
  std::atomic<int> go{-1}, written{-1};
  struct timespec theirs_now {};  // the other write's stamp, as the file system keeps it
  std::thread other([&] {
    std::mt19937 draw(20'261'213 + static_cast<int>(kind));
    for (int i = 0; i < edits; ++i) {
      if (i % 2 == 0) {
        Wait(g_turn, 1);
      } else {
        Wait(go, i);
        spin(draw() % spread);
      }
      {
        const std::lock_guard<std::mutex> hold(g_file_calls);
        if (kind == Other::kSetsItsStamp) {
          futimens(fd, theirs_set);  // the real one: this thread is not editing
        } else if (kind == Other::kSetsTheRangeEnd) {
          futimens(fd, range_end);
        } else if (write(fd, "x", 1) != 1) {
          ADD_FAILURE() << "the append failed";
        }
        g_calls += 'X';
        theirs_now = LastWrite(fd);
      }
      if (i % 2 == 0) g_turn.store(2);
      written.store(i);
    }
  });

  Tally tally;
  std::mt19937 draw(20'261'214);
  for (int i = 0; i < edits; ++i) {
    EXPECT_EQ(__real_futimens(fd, fixture), 0);
    {
      const std::lock_guard<std::mutex> hold(g_file_calls);
      g_calls.clear();
    }
    const TimeValue value{static_cast<uint16_t>(i % 24), static_cast<uint16_t>(i / 24 % 60), 7};
    g_turn.store(0);
    g_edit_calls = 0;
    g_hand_over_at = i % 2 == 0 ? static_cast<int>(draw() % 6) : -1;  // an edit makes 3 to 5 calls
    go.store(i);
    t_editing = true;
    const DateValue date{1850, 6, 15};
    const int32_t result =
        cut ? SetFieldValue(wide.c_str(), kWriteDate, &date) : SetFieldValue(wide.c_str(), kWriteTime, &value);
    t_editing = false;
    if (i % 2 == 0 && g_turn.load() == 0) {  // the edit made fewer calls: after it
      g_turn.store(1);
      Wait(g_turn, 2);
    }
    Wait(written, i);

    std::string calls;
    struct timespec theirs {};
    {
      const std::lock_guard<std::mutex> hold(g_file_calls);
      calls = g_calls;
      theirs = theirs_now;
    }
    const struct timespec now = LastWrite(fd);
    const bool is_theirs = now.tv_sec == theirs.tv_sec && now.tv_nsec == theirs.tv_nsec;
    // Ours: the time of day written, on whichever date the edit read (the other's, when it came first).
    struct tm local {};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    const bool is_ours = local.tm_hour == value.hour && local.tm_min == value.minute && local.tm_sec == value.second &&
                         now.tv_nsec == 0;
    const size_t other_at = calls.find('X');
    const size_t our_write = calls.find('w');
    const size_t last_look = calls.rfind('r');
    const bool after_our_write = other_at > our_write;
    const bool seen = after_our_write && other_at < last_look;
    ++tally.edits;
    tally.seen += seen;
    tally.after += other_at > last_look;
    const bool put_back = after_our_write && !is_theirs;
    const bool done_not_ours = (seen || cut) && result == ResultSetDone;
    const bool ours_lost = !cut && !after_our_write && (!is_ours || result != ResultSetDone);
    if (!cut && (put_back || done_not_ours || ours_lost) && tally.put_back + tally.done_not_ours + tally.ours_lost == 0) {
      ADD_FAILURE() << "round " << i << " (the first wrong): calls " << calls << ", result " << result
                    << ", stamp " << now.tv_sec << "." << now.tv_nsec << " (the other's "
                    << theirs.tv_sec << "." << theirs.tv_nsec << ")";
    }
    tally.put_back += put_back;
    tally.done_not_ours += done_not_ours;
    tally.ours_lost += ours_lost;
  }
  other.join();
  close(fd);
  return tally;
}

void Report(const char* name, const Tally& t) {
  std::printf("edit race, %s: %d edits, %d whose read-back saw the other write, %d with it after "
              "their last look; another program's stamp put back: %d, done while the stamp is not ours: %d, our own "
              "edit lost: %d\n",
              name, t.edits, t.seen, t.after, t.put_back, t.done_not_ours, t.ours_lost);
  EXPECT_EQ(t.put_back, 0) << name;
  EXPECT_EQ(t.done_not_ours, 0) << name;
  EXPECT_EQ(t.ours_lost, 0) << name;
}

// What the values cannot tell apart, measured, not judged: an edit the file system cuts (1850 on
// ext4) while another program writes. Its put-backs: another program that sets the very range end
// between the edit's write and its read-back (taken for the cut, and undone), and a write that
// lands after the edit's last look and before its undoing (replaced by it).
void ReportMeasured(const char* name, const Tally& t) {
  std::printf("edit race (measured), 1850-06-15 cut by the file system, %s: %d edits, %d with the other write "
              "between the edit's write and its last look; another program's stamp put back: %d, done: %d\n",
              name, t.edits, t.seen, t.put_back, t.done_not_ours);
  EXPECT_EQ(t.done_not_ours, 0) << name;
}

class EditRaceOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.Join("raced.txt");
    test::WriteFile(path_, "x");
  }
  // Whether the file system here cuts 1850 to a range end, as ext4 does (tmpfs holds it).
  bool CutsEighteenFifty() {
    const int fd = open(path_.c_str(), O_RDONLY);
    const struct timespec times[2] = {{-3'770'000'000, 0}, {-3'770'000'000, 0}};  // 1850-06-20
    const bool cut = fd >= 0 && __real_futimens(fd, times) == 0 && LastWrite(fd).tv_sec != times[1].tv_sec;
    if (fd >= 0) close(fd);
    return cut;
  }
  test::TempDir dir_;
  std::string path_;
};

TEST_F(EditRaceOnDisk, AnotherProgramSettingItsStamp) {
  Report("utimensat to 2015-06-01 12:00:00.123", Race(path_, Other::kSetsItsStamp, false, EditsPerCase()));
}

TEST_F(EditRaceOnDisk, AnotherProgramAppending) {
  Report("append", Race(path_, Other::kAppends, false, EditsPerCase()));
}

TEST_F(EditRaceOnDisk, MeasuredCutDateWithAnotherProgramsWrites) {
  if (!CutsEighteenFifty()) GTEST_SKIP() << "the file system here holds 1850: no edit is cut";
  ReportMeasured("another program setting the range end 1901-12-13 20:45:52",
                 Race(path_, Other::kSetsTheRangeEnd, true, EditsPerCase()));
  ReportMeasured("another program appending", Race(path_, Other::kAppends, true, EditsPerCase()));
}

}  // namespace
}  // namespace pf

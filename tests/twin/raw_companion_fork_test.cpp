// Field 25 across fork without exec, through the real export table. A child starts with no kept
// listing, no watch of its parent's and no lock held by a thread it does not have:
// - threads ask field 25 while the main thread forks 1,000 times; each child asks once and exits:
//   none may hang (the parent waits for each at most 30 seconds, then kills it and fails) and
//   each answers right;
// - after a fork, parent and child each see the twin that the other created or removed: no event
//   of one is read by the other, and neither answers from a listing the other keeps up to date.
// Under the thread sanitizer it runs in tools/test-hardening's tsan group.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "persianfields.h"
#include "test_support.h"

namespace pf {
namespace {

using test::U16;

constexpr int kForks = 1000;
constexpr int kReaders = 3;
// Generous: a child asks one question of a small folder.
constexpr int kChildLimitSeconds = 30;

// Field 25 of `path`: 1 or 0, or -1 for any other result.
int32_t Ask(const std::u16string& path) {
  alignas(4) unsigned char value[8] = {};
  if (test::Plugin().GetValueW(path.c_str(), 25, 0, value, sizeof value, 0) != Boolean) return -1;
  int32_t answer;
  std::memcpy(&answer, value, sizeof answer);
  return answer;
}
int32_t Ask(const std::string& path) { return Ask(U16(path)); }

// The exit code of child `pid`, waited for at most kChildLimitSeconds; -1 when it had not ended by
// then (it is killed), -2 when it ended by a signal.
int WaitBounded(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kChildLimitSeconds);
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// One byte through a pipe, read within kChildLimitSeconds; false when none came.
bool AwaitByte(int fd) {
  pollfd ready{fd, POLLIN, 0};
  char byte;
  return poll(&ready, 1, kChildLimitSeconds * 1000) == 1 && read(fd, &byte, 1) == 1;
}
void SendByte(int fd) {
  const char byte = 1;
  (void)!write(fd, &byte, 1);
}

TEST(RawCompanionFork, NoChildOfABusyProcessHangs) {
  test::TempDir dir;
  std::vector<std::pair<std::u16string, int32_t>> files;
  for (int f = 0; f < 3; ++f) {
    const std::string folder = dir.Join("folder" + std::to_string(f));
    ASSERT_TRUE(test::MakeDir(folder));
    for (int i = 0; i < 40; ++i) {
      const std::string stem = folder + "/IMG_" + std::to_string(i);
      test::WriteFile(stem + ".JPG", "x");
      if (i % 4 == 0) test::WriteFile(stem + ".CR2", "x");
      if (f != 0 || i != 1) files.emplace_back(U16(stem + ".JPG"), i % 4 == 0 ? 1 : 0);
    }
  }
  // The plug-in is loaded before any thread starts: a fork while another thread loads it would
  // leave the child the half-made guard of the test's own loader.
  test::Plugin();
  // A twin that comes and goes (its JPEG is asked by no one), so that the readers also read events
  // and note names.
  const std::string toggled = dir.Join("folder0/IMG_1.CR2");
  std::atomic<bool> running{true};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&, r] {
      for (size_t i = static_cast<size_t>(r); running; i += kReaders) {
        const auto& [path, expected] = files[(i * 7) % files.size()];
        if (Ask(path) != expected) ++wrong;
      }
    });
  }
  threads.emplace_back([&] {
    for (bool present = false; running; present = !present) {
      if (present) test::RemoveFile(toggled);
      else test::WriteFile(toggled, "x");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  // Each child asks a JPEG with a twin: it takes the cache's lock, finds no listing (it starts
  // with none) and finds the twin by a lookup. None lists a folder: a child with a watch of its own
  // waits at exit for the kernel to tear the watch down, which other programs' watches can make
  // take any time. ParentAndChildEachSeeTheOthersChange lists and watches in children.
  std::vector<const std::pair<std::u16string, int32_t>*> twinned;
  for (const auto& file : files) {
    if (file.second == 1) twinned.push_back(&file);
  }
  int hung = 0, failed = 0;
  for (int n = 0; n < kForks && hung == 0; ++n) {
    const auto& [path, expected] = *twinned[(static_cast<size_t>(n) * 7) % twinned.size()];
    const pid_t pid = fork();
    if (pid == 0) _exit(Ask(path) == expected ? 0 : 1);  // the child asks once, however it went
    ASSERT_GT(pid, 0) << "fork failed";
    const int code = WaitBounded(pid);
    if (code == -1) ++hung;
    else if (code != 0) ++failed;
  }
  running = false;
  for (std::thread& t : threads) t.join();
  std::printf("stress (field 25 across fork): %d forks, %d children hung, %d answered wrong or died\n", kForks,
              hung, failed);
  EXPECT_EQ(hung, 0) << "a child still running after " << kChildLimitSeconds << " s was killed";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(wrong.load(), 0);
}

// The parent keeps a listing of `a` and forks; the child changes the twin, asks another folder
// (where a shared descriptor would hand it the parent's event) and the changed folder, and exits;
// the parent must then see the change. And the other way: the child keeps its listing, the
// parent changes the twin and asks, and the child must see the change.
TEST(RawCompanionFork, ParentAndChildEachSeeTheOthersChange) {
  test::TempDir dir;
  ASSERT_TRUE(test::MakeDir(dir.Join("a")));
  ASSERT_TRUE(test::MakeDir(dir.Join("b")));
  test::WriteFile(dir.Join("a/IMG.JPG"), "x");
  test::WriteFile(dir.Join("b/OTHER.JPG"), "x");
  const std::string jpeg = dir.Join("a/IMG.JPG"), twin = dir.Join("a/IMG.CR2"), other = dir.Join("b/OTHER.JPG");

  // The child changes, the parent sees.
  for (const bool create : {true, false}) {
    SCOPED_TRACE(create ? "the child creates the twin" : "the child removes the twin");
    const int32_t before = create ? 0 : 1, after = create ? 1 : 0;
    ASSERT_EQ(Ask(jpeg), before);
    ASSERT_EQ(Ask(jpeg), before);  // now from the kept listing
    const pid_t pid = fork();
    if (pid == 0) {
      if (create) test::WriteFile(twin, "x");
      else test::RemoveFile(twin);
      _exit(Ask(other) == 0 && Ask(jpeg) == after ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitBounded(pid), 0) << "the child answered wrong, died or hung";
    EXPECT_EQ(Ask(other), 0);
    EXPECT_EQ(Ask(jpeg), after);
  }

  // The parent changes, the child sees.
  for (const bool create : {true, false}) {
    SCOPED_TRACE(create ? "the parent creates the twin" : "the parent removes the twin");
    const int32_t before = create ? 0 : 1, after = create ? 1 : 0;
    ASSERT_EQ(Ask(jpeg), before);
    int asked[2], changed[2];
    ASSERT_EQ(pipe(asked), 0);
    ASSERT_EQ(pipe(changed), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      const bool first = Ask(jpeg) == before && Ask(jpeg) == before;  // listed and kept by the child
      SendByte(asked[1]);
      if (!AwaitByte(changed[0])) _exit(2);
      _exit(first && Ask(other) == 0 && Ask(jpeg) == after ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    const bool child_asked = AwaitByte(asked[0]);
    if (create) test::WriteFile(twin, "x");
    else test::RemoveFile(twin);
    EXPECT_EQ(Ask(other), 0);
    EXPECT_EQ(Ask(jpeg), after);
    SendByte(changed[1]);
    EXPECT_TRUE(child_asked);
    EXPECT_EQ(WaitBounded(pid), 0) << "the child answered wrong, died or hung";
    for (const int fd : {asked[0], asked[1], changed[0], changed[1]}) close(fd);
  }
}

}  // namespace
}  // namespace pf

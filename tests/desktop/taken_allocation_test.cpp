// A refused allocation never ends the host: the date taken of a photo, read through the desktop
// library while this process refuses its Nth allocation (malloc, which the platform's blocks and
// every operator new reach), for every N the read makes. Each answer is the date or "no value",
// and an allocation refused with a throwing new inside would end the test (the library is built
// without exceptions). Linux only (the desktop library), and not under the sanitizers, whose own
// allocator this replacement would bypass.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "persianfields_desktop.h"
#include "photo_fixtures.h"

extern "C" void* __libc_malloc(size_t size);

namespace {

// Counting is on for the test's own thread while it is armed.
thread_local bool armed = false;
thread_local int allocations = 0;
thread_local int refuse_at = 0;  // 0: refuse none

}  // namespace

extern "C" void* malloc(size_t size) {
  if (armed && ++allocations == refuse_at) return nullptr;
  return __libc_malloc(size);
}

namespace pf {
namespace {

int32_t ReadTaken(const std::string& path, int refuse, int* made, PfDesktopTaken* taken) {
  std::memset(taken, 0, sizeof *taken);
  taken->size = sizeof *taken;
  allocations = 0, refuse_at = refuse, armed = true;
  const int32_t result = PfDesktopReadTaken(path.c_str(), path.size(), taken);
  armed = false;
  *made = allocations;
  return result;
}

TEST(TakenAllocationTest, EveryAllocationRefusedInTurn) {
  const std::string path = ::testing::TempDir() + "taken_allocation.jpg";
  {
    const std::string bytes = taken::fixtures::HandFixtures().front().bytes;  // "jpeg", 2021-07-01 10:00
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }
  PfDesktopTaken taken;
  int made = 0;
  ASSERT_EQ(ReadTaken(path, 0, &made, &taken), PfDesktopDone);
  EXPECT_EQ(taken.year * 10000 + taken.month * 100 + taken.day, 14000410);
  ASSERT_GE(made, 1) << "the reader's scratch is allocated";
  for (int refuse = 1; refuse <= made; ++refuse) {
    SCOPED_TRACE("allocation " + std::to_string(refuse) + " of " + std::to_string(made) + " refused");
    int again = 0;
    EXPECT_EQ(ReadTaken(path, refuse, &again, &taken), PfDesktopNoValue);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace pf

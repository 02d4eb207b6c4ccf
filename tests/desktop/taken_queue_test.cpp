// The queue of later cells from inside, with its worker started when the test says: an ask
// cancelled before the worker reads it is never read nor answered, whatever else is asked; and a
// refused block at any point leaves a queue that answers what it took and nothing else.
#include "desktop/taken_queue.h"

#include <poll.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace pf::desktop {
namespace {

// The tickets of every answer until `count` came (or 30 s without one went by).
std::vector<uint64_t> Answered(PfDesktopTakenQueue* queue, size_t count, int32_t expected) {
  std::vector<uint64_t> answered;
  while (answered.size() < count) {
    struct pollfd watched = {platform::SignalDescriptor(queue->signal.get()), POLLIN, 0};
    if (poll(&watched, 1, 30000) != 1) break;
    PfDesktopLater answer;
    while (NextAnswer(queue, &answer)) {
      EXPECT_EQ(answer.taken_result, expected);
      answered.push_back(answer.ticket);
    }
  }
  return answered;
}

TEST(TakenQueueInsideTest, CancelledAsksAreNeverAnswered) {
  test::TempDir dir;
  const std::string text = dir.Join("notes.txt");
  test::WriteFile(text, "no photo");
  PfDesktopTakenQueue* queue = MakeTakenQueue();
  ASSERT_NE(queue, nullptr);
  // Enough tickets that the table grows and entries move back on removal.
  for (uint64_t ticket = 100; ticket < 400; ++ticket)
    ASSERT_EQ(AskLater(queue, text.data(), text.size(), PF_DESKTOP_ASK_TAKEN, ticket), PfDesktopDone);
  for (const uint64_t ticket : {1, 2, 3, 2, 1})
    ASSERT_EQ(AskLater(queue, text.data(), text.size(), PF_DESKTOP_ASK_TAKEN, ticket), PfDesktopDone);
  for (uint64_t ticket = 100; ticket < 400; ++ticket) CancelTaken(queue, ticket);
  CancelTaken(queue, 2);
  CancelTaken(queue, 9);  // none asked: nothing happens
  ASSERT_TRUE(StartTakenQueue(queue));
  EXPECT_EQ(Answered(queue, 3, PfDesktopNoValue), (std::vector<uint64_t>{1, 3, 1}));
  struct pollfd watched = {platform::SignalDescriptor(queue->signal.get()), POLLIN, 0};
  EXPECT_EQ(poll(&watched, 1, 0), 0);  // all taken: the descriptor is quiet
  // Read and answered: a cancel now drops nothing.
  CancelTaken(queue, 1);
  CloseTakenQueue(queue);
}

// Each block refused in turn, from the queue's own to the table's growth: the queue is not made,
// or the ask that needed the block is not asked and every ask that was gets its answer.
TEST(TakenQueueInsideTest, RefusedBlocksGiveNotAsked) {
  test::TempDir dir;
  const std::string text = dir.Join("notes.txt");
  test::WriteFile(text, "no photo");
  constexpr uint64_t kAsks = 100;  // the table grows once on the way (64 slots, three quarters)
  for (long allowed = 0;; ++allowed) {
    SCOPED_TRACE(allowed);
    RefuseBlocksAfterForTest(allowed);
    PfDesktopTakenQueue* queue = MakeTakenQueue();
    if (queue == nullptr) {
      EXPECT_EQ(allowed, 0);
      continue;
    }
    std::vector<uint64_t> asked;
    for (uint64_t ticket = 1; ticket <= kAsks; ++ticket) {
      const int32_t result = AskLater(queue, text.data(), text.size(), PF_DESKTOP_ASK_TAKEN, ticket);
      ASSERT_TRUE(result == PfDesktopDone || result == PfDesktopNotAsked) << result;
      if (result == PfDesktopDone) asked.push_back(ticket);
    }
    RefuseBlocksAfterForTest(-1);
    ASSERT_TRUE(StartTakenQueue(queue));
    EXPECT_EQ(Answered(queue, asked.size(), PfDesktopNoValue), asked);
    CloseTakenQueue(queue);
    if (asked.size() == kAsks) break;  // nothing was refused: every block was counted
  }
}

}  // namespace
}  // namespace pf::desktop

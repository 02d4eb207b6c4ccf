// The queue of dates taken from inside, with its worker started when the test says: an ask
// cancelled before the worker reads it is never read nor answered, whatever else is asked.
#include "desktop/taken_queue.h"

#include <poll.h>

#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace pf::desktop {
namespace {

TEST(TakenQueueInsideTest, CancelledAsksAreNeverAnswered) {
  test::TempDir dir;
  const std::string text = dir.Join("notes.txt");
  test::WriteFile(text, "no photo");
  PfDesktopTakenQueue* queue = MakeTakenQueue();
  ASSERT_NE(queue, nullptr);
  const std::u16string path = test::U16(text);
  for (const uint64_t ticket : {1, 2, 3, 2, 1}) AskTaken(queue, path, ticket);
  CancelTaken(queue, 2);
  CancelTaken(queue, 9);  // none asked: nothing happens
  ASSERT_TRUE(StartTakenQueue(queue));

  std::vector<uint64_t> answered;
  while (answered.size() < 3) {
    struct pollfd watched = {platform::SignalDescriptor(queue->signal), POLLIN, 0};
    ASSERT_EQ(poll(&watched, 1, 30000), 1);
    PfDesktopTakenQueue::Answer answer;
    while (NextAnswer(queue, &answer)) {
      EXPECT_EQ(answer.result, PfDesktopNoValue);
      answered.push_back(answer.ticket);
    }
  }
  EXPECT_EQ(answered, (std::vector<uint64_t>{1, 3, 1}));
  struct pollfd watched = {platform::SignalDescriptor(queue->signal), POLLIN, 0};
  EXPECT_EQ(poll(&watched, 1, 0), 0);  // all taken: the descriptor is quiet
  CloseTakenQueue(queue);
}

}  // namespace
}  // namespace pf::desktop

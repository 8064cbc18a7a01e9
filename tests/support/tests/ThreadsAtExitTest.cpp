#include "zvtests/ThreadsAtExit.h"

#include <gtest/gtest.h>

#include "kit/Handles.h"

namespace {

struct Signals {
  kit::CHandle started{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  kit::CHandle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

DWORD WINAPI RunUntilStopped(LPVOID param) {
  auto* signals = static_cast<Signals*>(param);
  SetEvent(signals->started.Get());
  WaitForSingleObject(signals->stop.Get(), INFINITE);
  return 0;
}

}  // namespace

// A thread counts from its creation until its entry point runs, and again once it has ended
// until the system lets it go.
TEST(ThreadsAtExit, AThreadCountsUntilItHasStartedAndIsFreeOnceJoined) {
  ASSERT_TRUE(zvtests::WaitForThreadsToSettle(10000));
  Signals signals;
  kit::CHandle thread(CreateThread(nullptr, 0, RunUntilStopped, &signals, CREATE_SUSPENDED,
                                   nullptr));
  ASSERT_TRUE(thread);
  EXPECT_EQ(1, zvtests::ThreadsNotSettled());
  EXPECT_FALSE(zvtests::WaitForThreadsToSettle(50));

  ResumeThread(thread.Get());
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(signals.started.Get(), 10000));
  EXPECT_EQ(0, zvtests::ThreadsNotSettled());

  SetEvent(signals.stop.Get());
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.Get(), 10000));
  EXPECT_TRUE(zvtests::WaitForThreadsToSettle(10000));
}

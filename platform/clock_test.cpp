/*
 * Checks that the tick count advances with real time, then that a fake source takes over until it
 * is removed.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Clock, TickCountCountsMilliseconds) {
  const DWORD start = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Unsigned difference: correct across the wrap at 2^32.
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 50u);
  // The upper bound is loose because a sleep can overrun on a busy machine.
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace

namespace {

DWORD g_fakeNow = 0;
DWORD FakeNow() { return g_fakeNow; }

TEST(Clock, ATestSourceDrivesTheTickCountUntilRemoved) {
  g_fakeNow = 0xFFFFFFF0u;
  plat::SetTickSourceForTesting(FakeNow);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  g_fakeNow += 5000;  // across the wrap
  // The start is 16 short of the wrap, so 5000 - 16 = 4984.
  EXPECT_EQ(GetTickCount(), 4984u);
  plat::SetTickSourceForTesting(nullptr);
  const DWORD a = GetTickCount(), b = GetTickCount();
  EXPECT_LT(b - a, 1000u);  // the clock again
}

}  // namespace

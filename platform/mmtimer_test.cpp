/*
 * Exercises the event timer and the period bookkeeping, with real threads and short sleeps. Each
 * timed case passes a Ticks on its own stack as the user value, and Count writes to it from
 * whichever thread runs the callback. That struct has to outlive its event, so a case kills the
 * event, or sees it end, before returning.
 */
#include "platform/mmtimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct Ticks {
  std::atomic<int> count{0};
  std::atomic<bool> otherThread{false};
  // Taken when the struct is built, so a Ticks must be made on the test's own thread for
  // otherThread to mean anything.
  std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> killSelf{false};
};

// The thread is noted before the count rises, so a test that has seen the count also sees
// otherThread. The kill comes after the count.
void Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* t = reinterpret_cast<Ticks*>(user);
  if (std::this_thread::get_id() != t->caller) t->otherThread = true;
  ++t->count;
  if (t->killSelf) EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

// Gives up after 500 sleeps of 2 ms, so a dead timer fails after a second or so instead of
// hanging.
bool WaitFor(const std::atomic<int>& count, int atLeast) {
  for (int i = 0; i < 500 && count < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return count >= atLeast;
}

TEST(MultimediaTimer, APeriodicEventTicksOnItsOwnThreadUntilKilled) {
  Ticks ticks;
  const UINT id = timeSetEvent(2, 1, Count, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  UINT delay = 0;
  bool periodic = false;
  ASSERT_TRUE(plat::TimerForTesting(id, &delay, &periodic));
  EXPECT_EQ(delay, 2u);
  EXPECT_TRUE(periodic);
  EXPECT_TRUE(WaitFor(ticks.count, 3));
  EXPECT_TRUE(ticks.otherThread);
  // The kill waits for a tick under way: none comes after it.
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  // Read once the kill has returned; the sleep below spans ten periods of 2 ms, enough for a stray
  // tick to show.
  const int after = ticks.count;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ticks.count, after);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_FALSE(plat::TimerForTesting(id, nullptr, nullptr));
}

TEST(MultimediaTimer, AnEventMayKillItselfAndAOneShotFiresOnce) {
  Ticks self;
  self.killSelf = true;
  const UINT selfId = timeSetEvent(1, 1, Count, reinterpret_cast<DWORD_PTR>(&self), TIME_PERIODIC);
  ASSERT_NE(selfId, 0u);
  EXPECT_TRUE(WaitFor(self.count, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A periodic event that survived its own kill would have counted well past 1 in those 20 ms.
  EXPECT_EQ(self.count, 1);
  EXPECT_EQ(timeKillEvent(selfId), MMSYSERR_INVALPARAM);

  Ticks once;
  const UINT id = timeSetEvent(1, 1, Count, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(WaitFor(once.count, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(once.count, 1);
  // A one-shot that has fired keeps its id until it is killed, hence no error here.
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

TEST(MultimediaTimer, RefusesWhatItCannotDoAndBalancesPeriods) {
  Ticks ticks;
  const auto user = reinterpret_cast<DWORD_PTR>(&ticks);
  EXPECT_EQ(timeSetEvent(0, 1, Count, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(TIMER_MAX_PERIOD + 1, 1, Count, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, Count, user, 0x100), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);

  const int before = plat::TimerPeriodsForTesting();
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(20), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(20), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(20), TIMERR_NOERROR);
  // Measured against the earlier total, not zero, and the same period begun twice counts twice.
  EXPECT_EQ(plat::TimerPeriodsForTesting(), before + 2);
  EXPECT_EQ(timeEndPeriod(20), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(20), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(20), TIMERR_NOCANDO);
  EXPECT_EQ(plat::TimerPeriodsForTesting(), before);
}

TEST(MultimediaTimer, ManualEventsFireOnlyWhenTheTestSays) {
  plat::SetManualTimersForTesting(true);
  Ticks ticks;
  const UINT id = timeSetEvent(1, 1, Count, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  // Switched back before the first assertion that can leave the test; the event made above stays
  // manual.
  plat::SetManualTimersForTesting(false);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ticks.count, 0);
  EXPECT_TRUE(plat::FireTimerForTesting(id));
  EXPECT_EQ(ticks.count, 1);
  EXPECT_FALSE(ticks.otherThread);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_FALSE(plat::FireTimerForTesting(id));
}

}  // namespace

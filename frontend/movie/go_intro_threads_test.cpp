// The intro on its own timer thread against the window's thread: the
// window's thread keeps looking at its queue and mixing sound while the
// timer's thread draws, flips, feeds the sound and stops the movie. In a
// program of its own, so that the ThreadSanitizer build runs it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "frontend/movie/intro_fixture.h"
#include "platform/input.h"

namespace {

using Clock = std::chrono::steady_clock;

class IntroThreads : public introtest::IntroTest {
 protected:
  // Looks at the queue and mixes a little sound until done() or a deadline.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      Pump();
      plat::AdvanceSoundSink(128);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  bool Ended() const { return Procedure() == goWindowProc; }
};

TEST_F(IntroThreads, AMoviePlaysToItsEndOnTheTimersThread) {
  WriteMovie(true, true, 8);
  ASSERT_EQ(goPlayIntro(Window()), 1);
  const int presents = Presents();
  ASSERT_TRUE(RunUntil([this] { return Ended(); }, std::chrono::seconds(10)));
  EXPECT_EQ(goAVIPlaying, 0);
  EXPECT_EQ(goAVIViewer->timerId, 0u);
  EXPECT_EQ(Shown(), screenPicture_);
  EXPECT_NE(goCDDevice, 0u);
  // One end: one transition (four presents), and nothing after it.
  const int afterEnd = Presents();
  EXPECT_EQ(afterEnd - presents, 4);
  RunUntil([] { return false; }, std::chrono::milliseconds(150));
  EXPECT_EQ(Presents(), afterEnd);
}

TEST_F(IntroThreads, EscAndTheMoviesOwnEndStopItOnce) {
  // Esc at moments around the end of a short movie: whichever Stop comes
  // first ends it, once.
  for (int wait = 80; wait <= 320; wait += 60) {
    SCOPED_TRACE(wait);
    WriteMovie(true, true, 4);
    ASSERT_EQ(goPlayIntro(Window()), 1);
    const int presents = Presents();
    RunUntil([] { return false; }, std::chrono::milliseconds(wait));
    SendMessageA(Window(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(RunUntil([this] { return Ended(); }, std::chrono::seconds(10)));
    const int afterEnd = Presents();
    RunUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(Presents(), afterEnd);
    EXPECT_EQ(afterEnd - presents, 4);
    EXPECT_EQ(goAVIPlaying, 0);
    EXPECT_EQ(goAVIViewer->timerId, 0u);
  }
}

}  // namespace

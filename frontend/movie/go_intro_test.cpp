// The intro on a clock the test moves, its timer fired by the test: every
// tick runs on the test's thread as the timer thread's would.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/movie/intro_fixture.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/mmtimer.h"
#include "testing/read_only_folder.h"
#include "testing/reference_image.h"

namespace {

using introtest::IntroTest;

DWORD fakeNow = 0;
DWORD FakeClock() { return fakeNow; }

constexpr DWORD kPeriod = 66;

class IntroClock : public IntroTest {
 protected:
  void SetUp() override {
    IntroTest::SetUp();
    plat::SetManualTimersForTesting(true);
    fakeNow = 5000;
    plat::SetTickSourceForTesting(FakeClock);
  }
  void TearDown() override {
    IntroTest::TearDown();
    plat::SetTickSourceForTesting(nullptr);
    plat::SetManualTimersForTesting(false);
  }
  // Moves the clock on and fires the player's timer once.
  void Tick(DWORD milliseconds = kPeriod) {
    fakeNow += milliseconds;
    ASSERT_NE(goAVIViewer, nullptr);
    ASSERT_TRUE(plat::FireTimerForTesting(goAVIViewer->timerId));
  }
  // Ticks on time until the movie stops; the number of ticks, the first
  // (which draws nothing) included.
  int PlayToTheEnd(int limit = 200) {
    int ticks = 0;
    while (goAVIPlaying && ticks < limit) {
      Tick();
      ++ticks;
    }
    return ticks;
  }
};

TEST_F(IntroClock, TheMovieTakesTheWindowAndTicksEverySixtySixMilliseconds) {
  WriteMovie(true, true, 6);
  ASSERT_EQ(goPlayIntro(Window()), 1);
  EXPECT_EQ(Procedure(), goIntroWindowProc);
  EXPECT_LT(CursorCount(), 0);
  EXPECT_EQ(Shown()[640 * 240 + 320], 0u);  // faded to black
  UINT delay = 0;
  bool periodic = false;
  ASSERT_TRUE(plat::TimerForTesting(goAVIViewer->timerId, &delay, &periodic));
  EXPECT_EQ(delay, kPeriod);
  EXPECT_TRUE(periodic);
  EXPECT_GT(plat::TimerPeriodsForTesting(), 0);
  ASSERT_NE(goAVIViewer->audio, nullptr);
  EXPECT_EQ(goAVIViewer->audio->tickPeriod, static_cast<int32_t>(kPeriod));
}

TEST_F(IntroClock, LateTicksDrawNothingButTheMovieStillLastsOneTickAFrame) {
  constexpr int kFrames = 8;
  WriteMovie(true, false, kFrames);
  ASSERT_EQ(goPlayIntro(Window()), 1);
  Tick();  // the first: the clock starts, nothing drawn
  std::vector<uint32_t> before = Shown();
  Tick();
  EXPECT_EQ(goAVIViewer->video->currentFrame, 1);
  EXPECT_NE(Shown(), before);  // frame 1 drawn and shown
  before = Shown();
  Tick(kPeriod + 300);  // late: skipped
  EXPECT_EQ(goAVIViewer->video->currentFrame, 2);
  EXPECT_EQ(Shown(), before);
  const int rest = PlayToTheEnd();
  // Frames 1 to 7 then the end: as many ticks after the first as frames.
  EXPECT_EQ(2 + rest, kFrames);
  EXPECT_EQ(goAVIPlaying, 0);
}

TEST_F(IntroClock, TheEndBringsBackTheScreenThePointerTheMusicAndTheFrontEndsProcedure) {
  WriteMovie(true, true, 5);
  ASSERT_EQ(goPlayIntro(Window()), 1);
  EXPECT_FALSE(Heard(2000));  // the music faded out
  PlayToTheEnd();
  // The end message waits in the queue: the timer thread never waits.
  EXPECT_EQ(Procedure(), goIntroWindowProc);
  const UINT timer = goAVIViewer->timerId;
  Pump();
  EXPECT_EQ(Procedure(), goWindowProc);
  EXPECT_FALSE(plat::TimerForTesting(timer, nullptr, nullptr));
  EXPECT_EQ(Shown(), screenPicture_);
  EXPECT_GE(CursorCount(), 0);
  EXPECT_NE(goCDDevice, 0u);
  EXPECT_TRUE(Heard(500));
}

TEST_F(IntroClock, EscStopsOnceAndASecondEscDoesNothing) {
  WriteMovie(true, true, 20);
  ASSERT_EQ(goPlayIntro(Window()), 1);
  Tick();
  Tick();
  Tick();
  SendMessageA(Window(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(goAVIPlaying, 0);
  EXPECT_EQ(Procedure(), goWindowProc);
  EXPECT_EQ(goAVIViewer->timerId, 0u);
  EXPECT_EQ(Shown(), screenPicture_);
  EXPECT_TRUE(Heard(500));
  Pump();  // what the first stop left queued (the screen's repaint) is drawn
  const int presents = Presents();
  const uint32_t device = goCDDevice;
  goIntroWindowProc(Window(), WM_KEYDOWN, VK_ESCAPE, 0);
  goIntroWindowProc(Window(), WM_LBUTTONDBLCLK, 0, 0);
  Pump();
  EXPECT_EQ(Presents(), presents);
  EXPECT_EQ(goCDDevice, device);
  EXPECT_EQ(Procedure(), goWindowProc);
}

TEST_F(IntroClock, ClosingTheWindowEndsTheIntroFirst) {
  WriteMovie(true, false, 20);
  ASSERT_EQ(goPlayIntro(Window()), 1);
  Tick();
  Tick();
  SendMessageA(Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(goAVIPlaying, 0);
  EXPECT_EQ(Procedure(), goWindowProc);
  EXPECT_EQ(goAVIViewer->timerId, 0u);
}

TEST_F(IntroClock, AMovieWithoutSoundPlaysAndOneWithSoundIsHeard) {
  for (bool sound : {false, true}) {
    SCOPED_TRACE(sound);
    // A loud, steady sound, so that any of it is heard.
    std::optional<qorfmt::AviAudio> audio;
    if (sound) {
      audio = qorfmt::IntroAudio(6);
      for (size_t i = 0; i + 1 < audio->samples.size(); i += 2) audio->samples[i + 1] = 0x20;
    }
    WriteMovie(qorfmt::IntroVideo(6), audio);
    ASSERT_EQ(goPlayIntro(Window()), 1);
    EXPECT_EQ(goAVIViewer->audio != nullptr, sound);
    Tick();
    Tick();
    EXPECT_EQ(Heard(1000), sound);
    EXPECT_EQ(1 + PlayToTheEnd(), 6);
    Pump();
    EXPECT_EQ(Procedure(), goWindowProc);
    goCDStop(Window(), goCDDevice);
    SetWindowLongPtrA(Window(), GWLP_WNDPROC, procedure_);
  }
}

TEST_F(IntroClock, AMovieWithADamagedIndexPlaysWhole) {
  const qorfmt::Bytes movie =
      qorfmt::AviImage(qorfmt::IntroVideo(6), qorfmt::IntroAudio(6), qorfmt::AviIndex::Damaged);
  dir_.Write("NEW_03.AVI", std::string(movie.begin(), movie.end()));
  ASSERT_EQ(goPlayIntro(Window()), 1);
  Tick();
  std::vector<uint32_t> before = Shown();
  for (int frame = 1; frame < 6; ++frame) {
    Tick();
    EXPECT_NE(Shown(), before) << frame;
    before = Shown();
  }
  Tick();
  EXPECT_EQ(goAVIPlaying, 0);
  Pump();
  EXPECT_EQ(BoxText(), "");
  EXPECT_EQ(Procedure(), goWindowProc);
}

TEST_F(IntroClock, AMovieWithoutVideoEndsAfterItsBox) {
  WriteMovie(false, true, 6);
  EXPECT_EQ(goPlayIntro(Window()), 0);
  EXPECT_EQ(BoxText(), "Cannot locatate animation NEW_03.AVI");
  EXPECT_EQ(Procedure(), goWindowProc);
  EXPECT_FALSE(goAVIPlaying);
  EXPECT_GE(CursorCount(), 0);
  EXPECT_NE(goCDDevice, 0u);
  EXPECT_TRUE(Heard(500));
}

TEST_F(IntroClock, SoundWithoutABufferSizePlaysSilent) {
  qorfmt::AviAudio audio = qorfmt::IntroAudio(6);
  audio.suggestedBufferSize = 0;
  WriteMovie(qorfmt::IntroVideo(6), audio);
  ASSERT_EQ(goPlayIntro(Window()), 1);
  EXPECT_EQ(BoxText(), "AVI does not suggest buffer size for audio");
  EXPECT_EQ(goAVIViewer->audio, nullptr);
  Tick();
  Tick();
  EXPECT_FALSE(Heard(1000));
  EXPECT_EQ(1 + PlayToTheEnd(), 6);
}

TEST_F(IntroClock, ABoxOfTheTimerThreadIsShownByTheWindowsThread) {
  // Sound for only two ticks and a little: the third tick's read falls short.
  qorfmt::AviAudio audio = qorfmt::IntroAudio(6);
  audio.samples.resize((1455 * 2 + 100) * 2);
  WriteMovie(qorfmt::IntroVideo(6), audio);
  ASSERT_EQ(goPlayIntro(Window()), 1);
  Tick();
  Tick();
  EXPECT_EQ(BoxText(), "");  // raised, not shown: the window's thread shows it
  Pump();
  EXPECT_EQ(BoxText(), "Irregular AVISound Read, 100, 1455");
  PlayToTheEnd();
  Pump();
  EXPECT_EQ(Procedure(), goWindowProc);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);  // the box stays to be answered
}

TEST_F(IntroClock, AMissingMovieChangesNothingAndTheIntroIsTriedOnce) {
  uint8_t played = 9;
  EXPECT_EQ(goRegGetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1), 0);
  EXPECT_EQ(goPlayIntroOnce(Window()), 0);
  ASSERT_EQ(goRegGetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1), 1);
  EXPECT_EQ(played, 1);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(Procedure()), procedure_);
  EXPECT_GE(CursorCount(), 0);
  EXPECT_EQ(goAVIViewer, nullptr);

  // Played before: not tried again, and the value is not written again.
  WriteMovie(true, false, 4);
  const uint8_t other = 2;
  ASSERT_EQ(goRegSetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &other, 1), 1);
  EXPECT_EQ(goPlayIntroOnce(Window()), 0);
  EXPECT_EQ(goAVIViewer, nullptr);
  ASSERT_EQ(goRegGetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1), 1);
  EXPECT_EQ(played, 2);

  // A movie that cannot play still took the window: its end did the rest.
  const uint8_t zero = 0;
  ASSERT_EQ(goRegSetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &zero, 1), 1);
  WriteMovie(false, true, 4);
  EXPECT_EQ(goPlayIntroOnce(Window()), 1);
  EXPECT_EQ(Procedure(), goWindowProc);
}

// A first start's intro whose mark the settings file does not take (its
// folder mounted read-only): the intro's end says so over the screen it
// brings back.
TEST_F(IntroClock, TheIntrosEndSaysAMarkItCouldNotWrite) {
  WriteMovie(true, false, 4);
  qortest::ReadOnlyFolder readOnly(dir_.path());
  if (!readOnly.error().empty()) GTEST_SKIP() << readOnly.error();
  ASSERT_EQ(goPlayIntroOnce(Window()), 1);
  EXPECT_EQ(BoxText(), "") << "nothing is said over the intro";
  PlayToTheEnd();
  Pump();
  EXPECT_EQ(Procedure(), goWindowProc);
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
  EXPECT_STREQ(goOKBoxState.caption->text, "File Error!");
  EXPECT_EQ(BoxText().rfind("The settings file " + dir_.path() + "/registry", 0), 0u) << BoxText();
}

TEST_F(IntroClock, AFrameIsStretchedOverTheWholeDisplay) {
  const qorfmt::Bytes movie = qorfmt::IntroMovie();
  dir_.Write("NEW_03.AVI", std::string(movie.begin(), movie.end()));
  ASSERT_EQ(goPlayIntro(Window()), 1);
  Tick();
  while (goAVIViewer->video->currentFrame < 30) Tick();
  const qortest::Image image = qortest::ImageFromXrgb(Shown(), 640, 480);
  EXPECT_TRUE(qortest::MatchesReference(image, "frontend/movie/testdata/intro_frame.png"));
}

}  // namespace

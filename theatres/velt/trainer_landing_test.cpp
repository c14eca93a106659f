// The landing lesson: paced briefing steps, the reminder on the way to
// waypoint 1, the approach comments, the threshold window, abort, touchdown,
// halt and the player's death.
#include <gtest/gtest.h>

#include <memory>

#include "engine/player/cockpit/cockpit.h"
#include "engine/view/overlay/notify.h"
#include "theatres/script_classes.h"
#include "theatres/velt/lesson_test_fixture.h"
#include "theatres/velt/lessons.h"

namespace {

using lessontest::LessonTest;

// Checks the lesson's steps mostly one at a time: Enter puts the lesson at the start of a chosen
// step, the test sets what the player's jet shows or sends a sensor's report, and a counted number
// of 40 ms ticks follows. The outcome is read from the lesson's data and from the lines in the
// message ring. The first test instead runs the briefing from step 0, where each block counts as
// spoken at once because there is no sound device. Heights are given relative to the runway's y,
// and smaller y is higher.
constexpr int32_t kRunwayY = -100000;

class LandingTest : public LessonTest {
 protected:
  void SetUp() override {
    LessonTest::SetUp();
    jet_ = Jet(-2000000, kRunwayY - 240000, 0);
    // The approach comments take their ILS readings from the cockpit's navigation record, so the
    // jet needs one. The fixture owns it and the jet holds a plain pointer, so it must live as
    // long as the lesson ticks.
    Data(jet_).cockpit = cockpit_.get();
    approachA_ = Plane(-1000000, kRunwayY, 0);
    approachB_ = Plane(-1000000, kRunwayY, 300000);
    threshold_ = Plane(0, kRunwayY, 0);
    // The order gives the groups their roles: the player, the two sensors around waypoint 1, and
    // the threshold. A sensor's report is told apart by the group its sender belongs to.
    lesson_ = Lesson(TrainerLandingClass, qorfmt::ScriptBlockWriter()
                                              .Group({jet_})
                                              .Group({approachA_, approachB_})
                                              .Group({threshold_})
                                              .Owner(OM_NO_OBJECT)
                                              .bytes());
  }
  TrainerLandingData& Me() { return *static_cast<TrainerLandingData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson_)].data); }
  // Leaves the waypoint and runway flags, the last distance and the brake advice as they were; a
  // test that depends on one of those sets it itself.
  void Enter(int32_t step) {
    Me().step = step;
    Me().stepTimer = 0;
    Me().shown = 0;
    Me().spoken = 0;
  }
  void Report(ObjectId from, ObjectId found) {
    // The message carries a pointer to the found object's 3D record, as the handler compares that
    // record's owner with the player's id.
    SendFrom(from, lesson_, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(found)].data)));
  }
  LandingBombRecord& Nav() { return cockpit_->navigation; }
  std::unique_ptr<CockpitRecord> cockpit_ = std::make_unique<CockpitRecord>();
  ObjectId jet_ = 0, approachA_ = 0, approachB_ = 0, threshold_ = 0, lesson_ = 0;
};

TEST_F(LandingTest, WithoutASoundDevicePacedStepsGoOnInTheirBlocksTick) {
  EXPECT_NE(OM_SystemObject, lesson_) << "not the system object";
  Tick();
  EXPECT_EQ(Ring(), Texts({639, 640, 641, LESSON_BLANK, 642, 643, 644, LESSON_BLANK}));
  EXPECT_EQ(Me().step, 1) << "spoken at once, nothing else to wait for";
  Tick(100);
  EXPECT_EQ(Me().step, 1) << "step 1 waits for the landing mode";
  // The spoken mark is kept while the landing mode is missing, so the step ends on the first tick
  // after the mode is chosen, without the line being said again.
  EXPECT_EQ(Me().spoken, 1);
  Data(jet_).masterMode = LESSON_HUD_LANDING;
  Tick();
  EXPECT_EQ(Me().step, 2);
  // One tick each for steps 2 and 3, which wait for nothing but their lines. The ring then holds
  // step 3's block alone, as each block replaces the one before.
  Tick(2);
  EXPECT_EQ(Me().step, 4);
  EXPECT_EQ(Ring(), Texts({659, 660, 661, 662, 663, 664, LESSON_BLANK, 665, 666}));
}

TEST_F(LandingTest, TheWayToWaypointOneIsRemindedEveryTenSeconds) {
  Enter(4);
  // 250 ticks are exactly 10000 ms; the reminder needs more, so it comes on the next tick and sets
  // the timer back to 0.
  Tick(250);
  EXPECT_EQ(Ring(), std::vector<std::string>{});
  Tick();
  EXPECT_EQ(Ring(), Texts({705}));
  Tick(250);
  EXPECT_EQ(Me().stepTimer, 10000);
  Tick();
  EXPECT_EQ(Ring(), Texts({705})) << "cleared and said again";
  EXPECT_EQ(Me().stepTimer, 0);
  const ObjectId stranger = Plane();
  // Three reports that must not count for waypoint 1: a sender in neither sensor group, a right
  // sensor that found someone else, and the threshold finding the player.
  Report(stranger, jet_);
  Report(approachB_, stranger);
  Report(threshold_, jet_);
  EXPECT_EQ(Me().atWaypoint1, 0) << "the threshold's report only sets at runway";
  EXPECT_EQ(Me().atRunway, 1);
  Report(approachB_, jet_);
  Tick();
  EXPECT_EQ(Me().step, 5);
  // The block of step 5 counts as spoken on its first tick, so from then on only the gear holds
  // the lesson back.
  Data(jet_).publishedPilot.gearLever = 0;
  Tick(20);
  EXPECT_EQ(Me().step, 5) << "the gear is up";
  Data(jet_).publishedPilot.gearLever = 1;
  Tick();
  EXPECT_EQ(Me().step, 6);
}

TEST_F(LandingTest, TheApproachIsCommentedEveryTwentySeconds) {
  Enter(8);
  Tick(500);
  EXPECT_EQ(Ring(), std::vector<std::string>{});
  SetSpeed(jet_, 140);
  Nav().ilsFlags = 2;  // inside the cone
  Tick();
  EXPECT_EQ(Ring(), Texts({695})) << "the first comment never finds the distance grown";
  // Measured flat, from x -2000000 to the threshold at 0; the 240000 of height is left out.
  EXPECT_DOUBLE_EQ(Me().lastDistance, 2000000.0);
  // Knots are tried on both sides of the limits 120 and 160, which themselves count as right. A
  // deviation of exactly 0 is not above 0, so it gets the same lines as a negative one, 692 and
  // 694.
  const struct {
    const char* what;
    int32_t knots;
    uint32_t ils;
    double glide, localiser;
    std::vector<int32_t> said;
  } cases[] = {
      {"slow in the cone", 119, 2, 0.0, 0.0, {689}},
      {"120 knots", 120, 2, 0.0, 0.0, {695}},
      {"160 knots", 160, 2, 0.0, 0.0, {695}},
      {"fast in the cone", 161, 2, 0.0, 0.0, {688}},
      {"outside, below the path, turn left", 140, 0, 0.5, -0.1, {690, LESSON_BLANK, 691, 694}},
      {"outside, above the path, turn right", 140, 0, -0.5, 0.1, {690, LESSON_BLANK, 692, 693}},
      {"outside, on the path", 140, 0, 0.0, 0.0, {690, LESSON_BLANK, 692, 694}},
  };
  int32_t x = -2000000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is 1000 nearer than the last comment's distance. Were it farther, the lesson would
    // say 704 and skip the speed and ILS lines.
    Move(jet_, x += 1000, kRunwayY - 100000, 0);
    SetSpeed(jet_, c.knots);
    Nav().ilsFlags = c.ils;
    Nav().glideSlopeDeviation = c.glide;
    Nav().localiserDeviation = c.localiser;
    Tick(500);
    EXPECT_EQ(Ring(), Texts({695})) << "no comment before 20 s";
    Tick();
    std::vector<std::string> want;
    for (int32_t id : c.said) want.push_back(id == LESSON_BLANK ? "" : Texts({id})[0]);
    EXPECT_EQ(Ring(), want);
    // The next case expects 695 alone in the ring until its 20 s are over, so the ring is put back
    // to that.
    UserNotify_AddMessage_(1, nullptr);
    UserNotify_AddMessage_(1, Texts({695})[0].c_str());
  }
  // Farther than at the last comment: only that.
  Move(jet_, x - 1, kRunwayY - 100000, 0);
  Tick(501);
  EXPECT_EQ(Ring(), Texts({704}));
  // The larger distance is stored even when only 704 is said: the last case was at x -1993000,
  // this one at -1993001, so the next comparison is with 1993001.
  EXPECT_DOUBLE_EQ(Me().lastDistance, 1.0 - x);
}

TEST_F(LandingTest, TheThresholdWindowIsStrict) {
  const struct {
    int32_t knots, dy;
    bool cleared;
  } cases[] = {
      {219, 24999, true}, {81, -24999, true}, {150, 0, true},
      {220, 0, false},    {80, 0, false},     {150, 25000, false}, {150, -25000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.knots << " knots, dy " << c.dy);
    Enter(8);
    // Set beforehand so that the outcome shows: a refused landing clears both flags for the new
    // approach, while a cleared one leaves them alone.
    Me().atWaypoint1 = 1;
    Move(jet_, -10000, kRunwayY + c.dy, 0);
    SetSpeed(jet_, c.knots);
    Report(threshold_, jet_);
    // The threshold takes two ticks. This one only moves step 8 to 9; speed and height are judged
    // on the next, so both have to hold until then.
    Tick();
    EXPECT_EQ(Me().step, 9);
    Tick();
    EXPECT_EQ(Ring(), c.cleared ? Texts({698, 699}) : Texts({696, 697}));
    EXPECT_EQ(Me().step, c.cleared ? 11 : 10);
    EXPECT_EQ(Me().atRunway, c.cleared ? 1 : 0);
    EXPECT_EQ(Me().atWaypoint1, c.cleared ? 1 : 0);
  }
}

TEST_F(LandingTest, AfterAnAbortANewApproachOrALandingAnywayThenTheHalt) {
  Enter(10);
  // A made-up distance, to show that going round again does not reset it to the large starting
  // value.
  Me().lastDistance = 12345.0;
  Tick(10);
  EXPECT_EQ(Me().step, 10);
  Report(approachA_, jet_);
  Tick();
  EXPECT_EQ(Me().step, 8) << "a new approach from waypoint 1";
  EXPECT_DOUBLE_EQ(Me().lastDistance, 12345.0);

  Enter(10);
  // The report above left this flag set; with it cleared, only being on the ground can end step
  // 10.
  Me().atWaypoint1 = 0;
  Data(jet_).publishedFlags = LESSON_ON_GROUND;
  Tick();
  EXPECT_EQ(Me().step, 11) << "landed without waypoint 1";
  Tick();
  EXPECT_EQ(Ring(), Texts({700, 701}));
  EXPECT_EQ(Me().step, 12);
  // The brakes have not changed since the advice, so it is not repeated, and without the halted
  // flag step 12 goes on waiting.
  Tick(50);
  EXPECT_EQ(Ring(), Texts({700, 701}));
  Data(jet_).publishedFlags = LESSON_ON_GROUND | LESSON_HALTED;
  Tick();
  EXPECT_EQ(Ring(), Texts({700, 701, 702}));
  Tick(50);
  EXPECT_EQ(Ring(), Texts({700, 701, 702})) << "once";
}

// On the ground the advice says what the wheel brakes need: with them off,
// to set them (700) and keep them on to the halt (701); with them on (as the
// landing autopilot leaves them), only to keep them on (701). Set or let go
// before the halt, the advice is given anew; at the halt the lesson ends.
TEST_F(LandingTest, TheAdviceOnTheGroundFollowsTheWheelBrakes) {
  // The lesson remembers which advice it gave, 1 for brakes off and 2 for on, and speaks again
  // when the brakes no longer match. In the last case they go on, off, on: 701, then 700 and 701,
  // then 701 alone.
  const struct {
    uint8_t atTouchdown;
    std::vector<uint8_t> then;  // the brakes from one tick to the next
    bool toSet;  // the advice at the end asks to set them
  } cases[] = {
      {0, {0, 0}, true},
      {1, {1, 1}, false},
      {0, {1, 1}, false},  // set: the advice to keep them on alone
      {1, {0, 0}, true},   // let go: to set them again
      {1, {0, 1, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "brakes " << int(c.atTouchdown) << " at touchdown, then "
                                    << testing::PrintToString(c.then));
    Enter(11);
    // Also drops the halted flag left by the case before, which would end step 12 before the brake
    // changes are looked at.
    Data(jet_).publishedFlags = LESSON_ON_GROUND;
    Data(jet_).publishedPilot.wheelBrakes = c.atTouchdown;
    Tick();
    EXPECT_EQ(Me().step, 12);
    EXPECT_EQ(Ring(), c.atTouchdown ? Texts({701}) : Texts({700, 701}));
    for (uint8_t brakes : c.then) {
      Data(jet_).publishedPilot.wheelBrakes = brakes;
      Tick();
    }
    EXPECT_EQ(Ring(), c.toSet ? Texts({700, 701}) : Texts({701}));
    Data(jet_).publishedFlags = LESSON_ON_GROUND | LESSON_HALTED;
    Tick();
    const std::vector<std::string> ended = c.toSet ? Texts({700, 701, 702}) : Texts({701, 702});
    EXPECT_EQ(Ring(), ended) << "congratulated at the halt";
    // The brakes now differ from the advice last given, but shown was set at the halt and step 12
    // tests it first.
    Data(jet_).publishedPilot.wheelBrakes = 1 - Data(jet_).publishedPilot.wheelBrakes;
    Tick(5);
    EXPECT_EQ(Ring(), ended) << "nothing more after the halt";
  }
}

TEST_F(LandingTest, ThePlayersDeathIsToldOnceAndEndsTheLesson) {
  Tick(3);
  OM_DestroyObject_(jet_);
  Tick();
  EXPECT_EQ(Ring(), Texts({703}));
  // The step is kept to show that the lesson stands still after the death: it turns itself benign
  // in the tick that says 703, and 100 further ticks must not move it.
  const int32_t step = Me().step;
  Tick(100);
  EXPECT_EQ(Ring(), Texts({703}));
  EXPECT_EQ(Me().step, step);
  EXPECT_GE(OM_HeapIndexOf(lesson_), OM_BENIGN_BASE) << "benign";
}

// A paced line that has nothing to play (no speech file, or no text) counts
// as spoken: the lesson never waits for a sound that will not come.
TEST_F(LandingTest, APacedLineWithoutSpeechDoesNotStallTheLesson) {
  uint8_t spoken = 0;
  lessonPacedBlock(&spoken, 656, {});  // 656 has no speech file
  EXPECT_EQ(spoken, 1);
  // Put back to 0, or the mark from the first call would pass the second check by itself.
  spoken = 0;
  lessonPacedBlock(&spoken, 70, {});  // no such message
  EXPECT_EQ(spoken, 1);
}

}  // namespace

// The take-off lesson and the lesson frame, with a probe jet whose record
// the test sets tick by tick.
#include <gtest/gtest.h>

#include "theatres/script_classes.h"
#include "theatres/velt/lesson_test_fixture.h"
#include "theatres/velt/lessons.h"

namespace {

using lessontest::LessonTest;

class TakeoffTest : public LessonTest {
 protected:
  void SetUp() override {
    LessonTest::SetUp();
    jet_ = Jet(1000, -50000, 2000);
    lesson_ = Lesson(Trainer_TakeoffClass, qorfmt::ScriptBlockWriter().Group({jet_}).Owner(OM_NO_OBJECT).bytes());
    Tick();  // PostCreate reads the start height; step 0's block
  }
  TrainerTakeoffData& Me() { return *static_cast<TrainerTakeoffData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson_)].data); }
  PlayerData& J() { return Data(jet_); }
  // Puts the lesson at the start of a step, as leaving the previous one does.
  void Enter(int32_t step) {
    Me().step = step;
    Me().stepTimer = 0;
    Me().shown = 0;
  }
  void Climb(int32_t units) { Object(jet_).y = -50000 - units; }
  ObjectId jet_ = 0, lesson_ = 0;
};

TEST_F(TakeoffTest, TheBriefingLastsTwentySecondsThenAsksForFullThrust) {
  EXPECT_EQ(OM_SystemObject, lesson_);
  EXPECT_EQ(Me().startHeight, -50000);
  EXPECT_EQ(Ring(), Texts({477, 478, 507, 508, 509, 510, 511, 512, 513}));
  Tick(499);  // 20000 ms: not yet more than 20000
  EXPECT_EQ(Me().step, 0);
  Tick();
  EXPECT_EQ(Me().step, 1);
  EXPECT_EQ(Me().stepTimer, 0);
  EXPECT_TRUE(EndsWith({513})) << "the new step's work begins on the next tick";
  Tick();
  EXPECT_EQ(Ring(), Texts({479, 160, 480, 481}));
}

TEST_F(TakeoffTest, BrakesOnHoldTheLessonSilentlyUntilTheyComeOff) {
  Enter(1);
  J().publishedPilot.throttle = 100.0f;
  J().publishedPilot.wheelBrakes = 1;
  Tick(400);  // 16 s
  EXPECT_EQ(Me().step, 1);
  EXPECT_EQ(Ring(), Texts({479, 160, 480, 481})) << "nothing said about the brakes";
  EXPECT_GT(Me().stepTimer, 10000) << "the timer is not reset while the brakes are on";
  J().publishedPilot.wheelBrakes = 0;
  Tick();
  EXPECT_EQ(Me().step, 2) << "on the tick the brakes come off";
}

TEST_F(TakeoffTest, ALowThrottleIsTestedAgainTenSecondsLater) {
  Enter(1);
  J().publishedPilot.throttle = 60.0f;
  Tick(251);  // 10040 ms: the first test, failed
  EXPECT_EQ(Me().step, 1);
  EXPECT_EQ(Me().stepTimer, 0);
  EXPECT_EQ(Ring(), Texts({479, 160, 480, 481}));
  J().publishedPilot.throttle = 90.0f;  // 90 percent is enough
  Tick(250);
  EXPECT_EQ(Me().step, 1) << "no test before 10 s have passed again";
  Tick();
  EXPECT_EQ(Me().step, 2);
}

TEST_F(TakeoffTest, TheGearReminderRepeatsEveryFiveSecondsUntilTheGearIsUp) {
  Enter(4);
  Tick(201);  // still on the runway 8 s into step 4: no 491 or 492
  EXPECT_EQ(Me().step, 5);
  EXPECT_EQ(Ring(), Texts({477, 478, 507, 508, 509, 510, 511, 512, 513}));
  for (int reminder = 1; reminder <= 3; ++reminder) {
    Tick(125);
    EXPECT_EQ(Me().stepTimer, 5000) << reminder;
    Tick();
    EXPECT_EQ(Ring(), Texts({LESSON_BLANK, 493})) << reminder;
    EXPECT_EQ(Me().stepTimer, 0);
  }
  J().publishedPilot.gearLever = 0;
  Tick();
  EXPECT_EQ(Ring(), Texts({LESSON_BLANK, 493, 506})) << "not cleared";
  EXPECT_EQ(Me().step, 6);
  Tick();
  EXPECT_EQ(Ring(), Texts({LESSON_BLANK, 493, 506, LESSON_BLANK, 494, 503, 504, 505})) << "no clear before step 6";
}

TEST_F(TakeoffTest, AirborneInStepFourGivesTheGearAdviceOnce) {
  Enter(4);
  Climb(1000);
  Tick(10);
  EXPECT_EQ(Latest(), Texts({513})[0]) << "a climb of exactly 1000 is not enough";
  Climb(1001);
  Tick();
  EXPECT_EQ(Ring(), Texts({491, 492}));
  Tick(100);
  EXPECT_EQ(Ring(), Texts({491, 492}));
}

TEST_F(TakeoffTest, LevellingOffNeedsAClimbOfMoreThan5000Feet) {
  Enter(7);
  Climb(152500);
  Tick(300);
  EXPECT_EQ(Me().step, 7);
  EXPECT_EQ(Me().shown, 0);
  // Past 152500 more than 10 s into step 7: the block and the advance in
  // one tick.
  Climb(152501);
  Tick();
  EXPECT_EQ(Ring(), Texts({495, 496, 497}));
  EXPECT_EQ(Me().step, 8);
}

TEST_F(TakeoffTest, TheAfterburnerWarningRepeatsEveryTenSecondsUntilItIsOff) {
  Enter(8);
  J().publishedPilot.afterburner = 2;
  Tick(250);
  EXPECT_EQ(Latest(), Texts({513})[0]);
  for (int warning = 0; warning < 3; ++warning) {
    Tick();
    EXPECT_EQ(Ring(), Texts({498, 499, 497})) << warning;
    Tick(250);
  }
  J().publishedPilot.afterburner = 0;
  Tick();
  EXPECT_EQ(Ring(), Texts({500, 501}));
  EXPECT_EQ(Me().step, 9);
  Tick(1000);
  EXPECT_EQ(Ring(), Texts({500, 501})) << "the lesson is over";
}

TEST_F(TakeoffTest, ADeadPlayerFreezesTheLessonTimerIncluded) {
  Tick(100);
  const int32_t timer = Me().stepTimer;
  OM_DestroyObject_(jet_);
  Tick(1000);
  EXPECT_EQ(Me().stepTimer, timer);
  EXPECT_EQ(Me().step, 0);
}

// A step that the table does not hold: the lesson does nothing at all.
TEST_F(TakeoffTest, AStepOutsideTheTableDoesNothing) {
  for (int32_t step : {3, 9, 10, -1, 1000}) {
    Enter(step);
    Tick(600);
    EXPECT_EQ(Me().step, step);
    EXPECT_EQ(Me().shown, 0);
    EXPECT_EQ(Ring(), Texts({477, 478, 507, 508, 509, 510, 511, 512, 513}));
  }
}

TEST_F(LessonTest, OnlyTheFirstLessonIsTheSystemObjectAndAnEmptyGroupNeverRuns) {
  const ObjectId jet = Jet();
  const ObjectId first = Lesson(Trainer_TakeoffClass, qorfmt::ScriptBlockWriter().Group({}).Owner(OM_NO_OBJECT).bytes());
  const ObjectId second = Lesson(Trainer_TakeoffClass, qorfmt::ScriptBlockWriter().Group({jet}).Owner(OM_NO_OBJECT).bytes());
  EXPECT_EQ(OM_SystemObject, first);
  Tick(600);
  auto& empty = *static_cast<TrainerTakeoffData*>(_OM_HandlerHeap[OM_HeapIndexOf(first)].data);
  EXPECT_EQ(empty.playerEntry, nullptr);
  EXPECT_EQ(empty.step, 0);
  EXPECT_EQ(empty.stepTimer, 0) << "no player: never runs";
  auto& running = *static_cast<TrainerTakeoffData*>(_OM_HandlerHeap[OM_HeapIndexOf(second)].data);
  EXPECT_EQ(running.step, 1);
  OM_DelayKillMe_(first, 0);
  Tick();
  EXPECT_EQ(OM_SystemObject, OM_NO_OBJECT) << "released at its kill";
}

// An aircraft that is not a player's jet is no player: its data is never
// read as the jet's record, and the lesson waits.
TEST_F(LessonTest, AnAircraftThatIsNoJetCountsAsAbsent) {
  const ObjectId plane = Plane();
  const ObjectId lesson = Lesson(Trainer_TakeoffClass, qorfmt::ScriptBlockWriter().Group({plane}).Owner(OM_NO_OBJECT).bytes());
  Tick(600);
  auto& me = *static_cast<TrainerTakeoffData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson)].data);
  EXPECT_EQ(me.stepTimer, 0);
  EXPECT_TRUE(Ring().empty());
}

}  // namespace

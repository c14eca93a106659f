// The waypoint lesson: the 70 s briefing, waypoints confirmed by the
// navigation computer's changes only, and the sensor at the sixth.
#include <gtest/gtest.h>

#include "theatres/script_classes.h"
#include "theatres/velt/lesson_test_fixture.h"
#include "theatres/velt/lessons.h"

namespace {

using lessontest::LessonTest;

// The sensor goes in the first group and the jet in the second, as the lesson's Setup and
// PostCreate expect. The tick in SetUp runs PostCreate and shows the first briefing block, and its
// 40 ms already count towards step 10.
class WaypointTest : public LessonTest {
 protected:
  void SetUp() override {
    LessonTest::SetUp();
    jet_ = Jet(0, -200000, 0);
    sensor_ = Plane(0, 0, 900000);
    lesson_ = Lesson(Trainer_WaypointClass, qorfmt::ScriptBlockWriter().Group({sensor_}).Group({jet_}).Owner(OM_NO_OBJECT).bytes());
    Tick();
  }
  TrainerWaypointData& Me() { return *static_cast<TrainerWaypointData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson_)].data); }
  // The navigation computer (or the player) selects a waypoint, as the jet's
  // tick publishes it.
  void Select(uint8_t waypoint, bool byThePlayer = false) {
    Data(jet_).publishedPilot.currentWaypoint = waypoint;
    Data(jet_).publishedPilot.waypointStepped = byThePlayer ? 1 : 0;
    Tick();
  }
  // The handler takes a pointer to the found object's 3D part, not an id, and checks the sender as
  // well as the object's owner. A report only sets a flag; the step changes on the next tick.
  void Report(ObjectId from, ObjectId found) {
    SendFrom(from, lesson_, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(found)].data)));
  }
  // Step 0 shows 534, expects waypoint 2 and moves to step 1 within a single tick. A failed ASSERT
  // here leaves only this helper, not the test that called it.
  void SkipBriefing() {
    Me().step = 0;
    Me().shown = 0;
    Tick();
    ASSERT_EQ(Me().step, 1);
  }
  ObjectId jet_ = 0, sensor_ = 0, lesson_ = 0;
};

TEST_F(WaypointTest, TheBriefingLastsSeventySecondsWhateverThePlayerDoes) {
  EXPECT_EQ(OM_SystemObject, lesson_);
  EXPECT_EQ(Ring(), Texts({516, 517, 518, 519, 520, 521, 522}));
  Data(jet_).publishedPilot.currentWaypoint = 1;
  // With the tick from SetUp this makes 875 ticks, or exactly 35000 ms; the step needs more than
  // that, so one further tick is required.
  Tick(874);  // 35 s since the block
  EXPECT_EQ(Me().step, 10);
  Tick();
  EXPECT_EQ(Me().step, 11);
  Tick();
  EXPECT_EQ(Ring(), Texts({524, 525, 526, 527, 528, 529, 530, 531, 532, 533}));
  Tick(874);
  EXPECT_EQ(Me().step, 11);
  Tick();
  EXPECT_EQ(Me().step, 0);
  Tick();
  EXPECT_EQ(Ring(), Texts({534}));
  EXPECT_EQ(Me().step, 1);
  EXPECT_EQ(Me().expectedWaypoint, 2);
  EXPECT_EQ(Me().shown, 0);
  Tick();
  EXPECT_EQ(Me().step, 1) << "waypoint 1 is selected, 2 is expected";
}

TEST_F(WaypointTest, OnlyTheComputersChangeToTheExpectedWaypointCounts) {
  SkipBriefing();
  Select(2, true);
  EXPECT_EQ(Me().step, 1) << "the player cycling to it";
  Select(3);
  EXPECT_EQ(Me().step, 1) << "a later number";
  Select(2);
  EXPECT_EQ(Ring(), Texts({535, 541}));
  EXPECT_EQ(Me().step, 2);
  EXPECT_EQ(Me().expectedWaypoint, 3);
  // Each selection confirms the waypoint before it with text 534 plus the step: choosing 6 in step
  // 5 shows 539 and leads to step 6, which looks at the sensor's flag and no longer at the
  // selection.
  for (uint8_t w = 3; w <= 6; ++w) Select(w);
  EXPECT_EQ(Ring(), Texts({539, 541}));
  EXPECT_EQ(Me().step, 6);
  Select(7);
  EXPECT_EQ(Me().step, 6) << "the sixth is confirmed by its sensor";
}

TEST_F(WaypointTest, TheSensorsReportCountsOnlyInStepSixFromTheSensorAboutThePlayer) {
  SkipBriefing();
  // Sent in step 1, so the handler drops it without setting the flag; otherwise step 6 would end
  // as soon as it began.
  Report(sensor_, jet_);  // skipped ahead to the last waypoint
  Select(2);
  for (uint8_t w = 3; w <= 6; ++w) Select(w);
  ASSERT_EQ(Me().step, 6);
  Tick(10);
  EXPECT_EQ(Me().step, 6) << "the early report is forgotten";
  const ObjectId other = Plane();
  // One report has the right object from the wrong sender, the other the right sender with the
  // wrong object, so each check is tested alone.
  Report(other, jet_);
  Report(sensor_, other);
  Tick();
  EXPECT_EQ(Me().step, 6) << "another sender, another object";
  Report(sensor_, jet_);
  Tick();
  EXPECT_EQ(Ring(), Texts({540}));
  EXPECT_EQ(Me().step, 7);
  Tick();
  EXPECT_EQ(Ring(), Texts({540, LESSON_BLANK, 543, 544}));
  Tick(100);
  EXPECT_EQ(Ring(), Texts({540, LESSON_BLANK, 543, 544})) << "final";
}

TEST_F(WaypointTest, ADeadPlayerFreezesTheLesson) {
  Tick(100);
  const int32_t timer = Me().stepTimer;
  OM_DestroyObject_(jet_);
  // 2000 ticks are 80 s, longer than both briefing blocks together, so a timer that kept running
  // would have left step 10.
  Tick(2000);
  EXPECT_EQ(Me().stepTimer, timer);
  EXPECT_EQ(Me().step, 10);
}

}  // namespace

// The escort lesson: the take-off wait, the checks every 45 s with their
// clock bearings, the grading and the failures, and the ambush.
#include <gtest/gtest.h>

#include <cmath>

#include "theatres/script_classes.h"
#include "theatres/flat_distance.h"
#include "theatres/velt/lesson_test_fixture.h"
#include "theatres/velt/lessons.h"

namespace {

using lessontest::LessonTest;

// Sends the lesson the messages it would get in flight, runs ticks of 40 ms, and then reads its
// data and the lines in the message ring. SetUp leaves it in step 0 with its opening text shown;
// BeginEscort takes it through the take-off wait to step 1, the step in which range checks run.
// From there a test either lets the timers run in full or writes the timer, step or counters
// itself and ticks once. Smaller y is higher in this world, so a start at -200000 leaves room to
// climb or sink.
constexpr int32_t kStartY = -200000;

class EscortTest : public LessonTest {
 protected:
  void SetUp() override {
    LessonTest::SetUp();
    jet_ = Jet(1000000, kStartY, 1000000);
    escorted_ = Plane(1000000, kStartY, 1100000);
    ambush_ = Plane(3000000, -400000, 3000000);
    // Setup reads four groups in a fixed order and then the owner: escorted aircraft, ambush,
    // player, and a fourth that may be empty but has to be in the block, or the owner would be
    // read from the wrong place.
    lesson_ = Lesson(Trainer_EscortClass,
                     qorfmt::ScriptBlockWriter().Group({escorted_}).Group({ambush_}).Group({jet_}).Group({}).Owner(OM_NO_OBJECT).bytes());
    Tick(2);  // PostCreate; the ambush is benign from the next tick
  }
  // The heap index is looked up on each call because it changes when an object turns benign or
  // active. The reference is to the live data, so writing through it steers the lesson.
  TrainerEscortData& Me() { return *static_cast<TrainerEscortData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson_)].data); }
  static bool Active(ObjectId id) { return OM_HeapIndexOf(id) < OM_BENIGN_BASE; }
  // The escorted aircraft takes off and climbs: the escort begins.
  void BeginEscort() {
    // 250 ticks are exactly 10000 ms and step 0 wants more than that; the time already counted
    // during SetUp carries it over.
    Tick(250);  // step 0 ends after 10 s
    ASSERT_EQ(Me().step, 4);
    SendFrom(escorted_, lesson_, OMSlot::TakeOffComplete);
    // Step 4 needs both the take-off report and a height change above 70000, so 70001 is the
    // smallest move that passes.
    Move(escorted_, 1000000, kStartY - 70001, 1100000);
    Tick();
    ASSERT_EQ(Me().step, 1);
    // The timer starts at 45000 - 15000, which puts the first check 15 s into the escort.
    ASSERT_EQ(Me().stepTimer, 30000);
  }
  // Puts the escorted aircraft at an offset from the player and runs the
  // next check.
  void CheckAt(int32_t dx, int32_t dy, int32_t dz) {
    const pelObject& p = Object(jet_);
    Move(escorted_, p.x + dx, p.y + dy, p.z + dz);
    // The next tick adds 40 ms, and 45040 is over the period, so exactly one check runs with the
    // positions just set. This works in step 1 only.
    Me().stepTimer = 45000;
    Tick();
  }
  ObjectId jet_ = 0, escorted_ = 0, ambush_ = 0, lesson_ = 0;
};

TEST_F(EscortTest, TheEscortBeginsWhenTheEscortedAircraftIsAirborneAndClimbing) {
  EXPECT_EQ(OM_SystemObject, lesson_);
  EXPECT_FALSE(Active(ambush_)) << "held back from the start";
  EXPECT_EQ(Me().startHeight, kStartY);
  EXPECT_EQ(Ring(), Texts({555, 556, 557, 558, 559, 160, 560, 561, 562}));
  Tick(250);
  EXPECT_EQ(Me().step, 4);
  // High enough, but the airborne flag is still 0, so height alone must not start the escort.
  Move(escorted_, 1000000, kStartY - 70001, 1100000);
  Tick(10);
  EXPECT_EQ(Me().step, 4) << "not before its take-off report";
  Move(escorted_, 1000000, kStartY + 70000, 1100000);
  SendFrom(escorted_, lesson_, OMSlot::TakeOffComplete);
  EXPECT_EQ(Ring(), Texts({563, 564}));
  Tick(10);
  EXPECT_EQ(Me().step, 4) << "70000 off its start height is not enough";
  EXPECT_FALSE(Active(ambush_));
  Move(escorted_, 1000000, kStartY + 70001, 1100000);  // more than 70000 either way
  Tick();
  EXPECT_EQ(Me().step, 1);
  // The ambush is woken during the tick that enters step 1; one more tick passes before its place
  // in the heap is looked at.
  Tick();
  EXPECT_TRUE(Active(ambush_)) << "the ambush wakes";
}

TEST_F(EscortTest, ChecksComeAfterFifteenSecondsThenEveryFortyFiveAndTheAmbushWakesOnce) {
  BeginEscort();
  // 30000 + 375 * 40 = 45000, and the period must be exceeded, so the check falls on the tick
  // after.
  Tick(375);  // 45000: not yet more than 45000
  EXPECT_EQ(Me().checks, 1);
  Tick();
  EXPECT_EQ(Me().checks, 2);
  EXPECT_EQ(Ring(), Texts({566})) << "100000 away";
  EXPECT_EQ(Me().stepTimer, 0);
  Tick(1125);
  EXPECT_EQ(Me().checks, 2);
  Tick();
  EXPECT_EQ(Me().checks, 3);
  EXPECT_EQ(Me().inRange, 2);

  // Out and back: the destination's notice, then the checks again; the
  // ambush is not woken a second time.
  OM_MakeBenign_(ambush_);
  SendFrom(escorted_, lesson_, OMSlot::RouteFinished);
  EXPECT_EQ(Me().step, 5);
  // The last check left the timer at 0 and the route message does not touch it: 201 ticks make
  // 8040, just over the 8000 that step 5 lasts.
  Tick(201);
  EXPECT_EQ(Ring(), Texts({583}));
  EXPECT_EQ(Me().step, 1);
  // 48 s, longer than a whole check period, so a check has also passed without waking the ambush.
  // Only leaving step 4 wakes it.
  Tick(1200);
  EXPECT_FALSE(Active(ambush_));
  SendFrom(escorted_, lesson_, OMSlot::RouteFinished);
  EXPECT_EQ(Me().step, 5) << "from step 1 only";
  Me().step = 2;
  SendFrom(escorted_, lesson_, OMSlot::RouteFinished);
  EXPECT_EQ(Me().step, 2);
}

TEST_F(EscortTest, OutOfRangeTheBearingIsCalledAsAClockPosition) {
  BeginEscort();
  CheckAt(150000, 0, 0);
  EXPECT_EQ(Ring(), Texts({566})) << "exactly 150000 away counts";
  // The message is 568 plus the hour, with 580 for twelve. Heading west with the aircraft north
  // gives 0 - 9 = -9 hours, plus 12 is 3, so 571. At -20000, 200000 the bearing is about 354
  // degrees, or 11.8 hours, which rounds to 12.
  const struct {
    const char* where;
    float heading;  // the player's, radians
    int32_t dx, dz;
    int32_t clock;  // message
  } cases[] = {
      {"square to the right", 0.0f, 150001, 0, 571},
      {"straight ahead", 0.0f, 0, 200000, 580},
      {"behind", 0.0f, 0, -200000, 574},
      {"to the left", 0.0f, -200000, 0, 577},
      {"ahead and a little left rounds to 12", 0.0f, -20000, 200000, 580},
      {"heading east, the aircraft east", 1.5707964f, 200000, 0, 580},
      {"heading east, the aircraft north", 1.5707964f, 0, 200000, 577},
      {"heading west, the aircraft north", 4.712389f, 0, 200000, 571},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // Set before the check, since the heading is read in the same tick that works out the bearing.
    Data(jet_).publishedPilot.heading = c.heading;
    CheckAt(c.dx, 0, c.dz);
    EXPECT_EQ(Ring(), Texts({567, 568, c.clock}));
  }
  EXPECT_EQ(Me().inRange, 1);
  // One to start with, one check in range and eight out of range.
  EXPECT_EQ(Me().checks, 10);
}

TEST_F(EscortTest, AboveOrBelowIsToldBeyondFiveHundred) {
  BeginEscort();
  Data(jet_).publishedPilot.heading = 0.0f;
  // Height is told only when the aircraft is out of range, hence the 200000 to the right, which
  // also fixes the clock at 3 (571).
  CheckAt(200000, 500, 0);
  EXPECT_EQ(Ring(), Texts({567, 568, 571}));
  CheckAt(200000, -500, 0);
  EXPECT_EQ(Ring(), Texts({567, 568, 571}));
  CheckAt(200000, -501, 0);  // the escorted aircraft's y smaller: higher
  EXPECT_EQ(Ring(), Texts({567, 568, 571, 581}));
  CheckAt(200000, 501, 0);
  EXPECT_EQ(Ring(), Texts({567, 568, 571, 582}));
}

TEST_F(EscortTest, ThreeChecksInRangeGradeGoodBecauseTheCountStartsAtOne) {
  BeginEscort();
  // Each check adds one to both counts, but checks began at 1, so the ratio ends at 3 / 4 = 0.75,
  // between the limits 0.7 and 0.8.
  for (int i = 0; i < 3; ++i) CheckAt(1000, 0, 1000);
  EXPECT_EQ(Me().inRange, 3);
  SendFrom(escorted_, lesson_, OMSlot::LandingComplete);
  EXPECT_EQ(Ring(), Texts({584}));
  Tick();
  EXPECT_EQ(Ring(), Texts({584, 588, LESSON_BLANK, 592})) << "3 / 4: good, not excellent";
  // The landing does not restart the timer. It was 0 after the last check, so the grading tick and
  // these 250 make 10040, enough to leave step 2.
  Tick(250);
  EXPECT_EQ(Me().step, 3);
  Tick();
  EXPECT_EQ(Ring(), Texts({584, 588, LESSON_BLANK, 592, LESSON_BLANK, 585}));
}

TEST_F(EscortTest, GradesByTheShareOfChecksInRange) {
  const struct {
    int32_t inRange, checks;
    std::vector<int32_t> grade;
  } cases[] = {
      {4, 5, {588, LESSON_BLANK, 592}},  // 0.8 is not above 0.8
      {5, 6, {587, LESSON_BLANK, 592}},
      {3, 4, {588, LESSON_BLANK, 592}},
      {2, 3, {589, LESSON_BLANK, 592}},
      {1, 2, {590, LESSON_BLANK, 586}},
      {0, 1, {591, LESSON_BLANK, 586}},
  };
  for (const auto& c : cases) {
    Me().inRange = c.inRange;
    Me().checks = c.checks;
    // Grades 590 and 591 set failed, and a failed lesson gets no grade line, so the next case
    // would lose its own without this.
    Me().failed = 0;
    // The landing report leads to step 2 from whatever step the lesson is in and clears shown, so
    // each case is graded afresh on the next tick.
    SendFrom(escorted_, lesson_, OMSlot::LandingComplete);
    Tick();
    std::vector<std::string> want = Texts({584});
    for (int32_t id : c.grade) want.push_back(id == LESSON_BLANK ? "" : Texts({id})[0]);
    EXPECT_EQ(Ring(), want) << c.inRange << "/" << c.checks;
  }
}

TEST_F(EscortTest, ALandingBeforeAnyCheckIsAVeryPoorEscort) {
  BeginEscort();
  // With no check made the ratio is 0 / 1, because the count starts at 1; there is no division by
  // zero.
  SendFrom(escorted_, lesson_, OMSlot::LandingComplete);
  Tick();
  EXPECT_EQ(Ring(), Texts({584, 591, LESSON_BLANK, 586}));
  EXPECT_EQ(Me().failed, 1);
}

TEST_F(EscortTest, TheEscortedAircraftLostFailsTheLesson) {
  BeginEscort();
  const ObjectId other = Plane();
  // The loss is recognised by the sender, while the argument names who did it. The player as the
  // destroyer of another aircraft therefore changes nothing.
  SendFrom(other, lesson_, OMSlot::DestroyedReport, jet_);  // someone else died
  EXPECT_EQ(Me().step, 1);
  SendFrom(escorted_, lesson_, OMSlot::DestroyedReport, other);
  EXPECT_EQ(Me().step, 2);
  Tick();
  EXPECT_EQ(Ring(), Texts({563, 564, LESSON_BLANK, 586})) << "no clear, no grading, only the failure";
  // The failed flag is tested before the destroyer is, so even the player's id no longer brings
  // message 306.
  SendFrom(escorted_, lesson_, OMSlot::DestroyedReport, jet_);
  EXPECT_EQ(Ring(), Texts({563, 564, LESSON_BLANK, 586})) << "once failed, further reports change nothing";
}

TEST_F(EscortTest, ThePlayerShootingTheEscortedAircraftDownIsTold) {
  BeginEscort();
  SendFrom(escorted_, lesson_, OMSlot::DestroyedReport, jet_);
  // Said by the handler itself, before any tick, after clearing the take-off text; the failure
  // line follows on the next tick.
  EXPECT_EQ(Ring(), Texts({306}));
  Tick();
  EXPECT_EQ(Ring(), Texts({306, LESSON_BLANK, 586}));
}

TEST(EscortDistances, AreTruncatedAndDoNotOverflow) {
  // Between c and far each axis differs by 4294967295, too much for 32 bits, so the differences
  // are taken as doubles and the result is capped. From a to b the flat distance leaves out y: the
  // root of 9 + 144 is 12.37, cut to 12.
  const int32_t a[3] = {0, 0, 0}, b[3] = {3, 4, 12}, far[3] = {INT32_MAX, INT32_MIN, INT32_MAX};
  const int32_t c[3] = {INT32_MIN, INT32_MAX, INT32_MIN};
  EXPECT_EQ(Trainer_Escort_Distance(a, b), 13);
  EXPECT_EQ(Trainer_Escort_FlatDistance(a, b), 12);
  const int32_t d[3] = {1, 1, 1};
  EXPECT_EQ(Trainer_Escort_Distance(a, d), 1);  // 1.73 truncated
  EXPECT_EQ(Trainer_Escort_Distance(c, far), INT32_MAX);
  EXPECT_EQ(Trainer_Escort_FlatDistance(c, far), INT32_MAX);
}

}  // namespace

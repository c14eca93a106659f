// The air-to-air lesson: loadout, take-off steps, the drone attack and the
// reports it passes on as the system object.
#include <gtest/gtest.h>

#include <map>

#include "engine/player/stores/armament.h"
#include "theatres/script_classes.h"
#include "theatres/velt/lesson_test_fixture.h"
#include "theatres/velt/lessons.h"

namespace {

using lessontest::Heard;
using lessontest::heard;
using lessontest::LessonTest;

// The block's groups are read by position, so the order in SetUp decides which object plays which
// part; the first is left empty and the jet comes last. SetUp runs no tick, which lets a test look
// at the lesson before its first pass. One tick is 40 ms, so 250 ticks make 10 s.
class TrainerTest : public LessonTest {
 protected:
  void SetUp() override {
    LessonTest::SetUp();
    jet_ = Jet(0, -40000, 0);
    describer_ = Plane();
    reports_ = Plane();
    objectives_ = Plane();
    drone_ = Plane(0, -250000, 3000000);
    lesson_ = Lesson(TrainerClass, qorfmt::ScriptBlockWriter()
                                       .Group({})
                                       .Group({describer_})
                                       .Group({reports_})
                                       .Group({objectives_})
                                       .Group({drone_})
                                       .Group({jet_})
                                       .Owner(OM_NO_OBJECT)
                                       .bytes());
  }
  TrainerData& Me() { return *static_cast<TrainerData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson_)].data); }
  // Resets just the step's own three fields. Other state, such as armingPending and
  // recordedHeight, carries over, so the tests let the lesson tick at least once before they jump
  // to a later step.
  void Enter(int32_t step) {
    Me().step = step;
    Me().stepTimer = 0;
    Me().shown = 0;
  }
  // Adds up the units of each store over the pylons, so the result does not depend on how a store
  // is split among them. Pylons without units are skipped, which makes an empty map mean a bare
  // jet.
  std::map<int, uint32_t> Stores() {
    std::map<int, uint32_t> units;
    for (const ArmamentPylon& p : Data(jet_).armament.configuration.pylons)
      if (p.units) units[p.store] += p.units;
    return units;
  }
  ObjectId jet_ = 0, describer_ = 0, reports_ = 0, objectives_ = 0, drone_ = 0, lesson_ = 0;
};

TEST_F(TrainerTest, TheTrainingLoadoutIsHungOnceOnTheFirstTick) {
  EXPECT_EQ(OM_SystemObject, lesson_);
  EXPECT_TRUE(Stores().empty());
  Tick();
  EXPECT_EQ(Stores(), (std::map<int, uint32_t>{{PUT_AIM9M, 2}, {PUT_AIM120, 2}, {14, 6}, {PUT_FUEL_FUSELAGE, 1}}));
  // Strips the jet again, so that a second arming in the next ten ticks would show up as stores.
  _PlayerArmament_InitialiseConfiguration(&Data(jet_).armament.configuration);
  Tick(10);
  EXPECT_TRUE(Stores().empty()) << "armed once only";
  EXPECT_EQ(Ring(), Texts({598, 599, LESSON_BLANK, 600}));
}

TEST_F(TrainerTest, TheLoadoutWaitsForTheJetAndTheTimerRunsWithoutIt) {
  const ObjectId plane = Plane();
  const ObjectId lesson = Lesson(TrainerClass, qorfmt::ScriptBlockWriter()
                                                   .Group({}).Group({}).Group({}).Group({}).Group({})
                                                   .Group({plane})
                                                   .Owner(OM_NO_OBJECT)
                                                   .bytes());
  auto& me = *static_cast<TrainerData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson)].data);
  EXPECT_NE(OM_SystemObject, lesson) << "the first lesson keeps it";
  EXPECT_EQ(me.target, OM_NO_OBJECT) << "an empty group names no object";
  // 500 ticks are 20000 ms, well past the 15 s after which step 0 ends with a player present, so
  // it is the missing jet that holds the step.
  Tick(500);
  EXPECT_EQ(me.step, 0);
  EXPECT_EQ(me.stepTimer, 20000) << "the timer runs while there is no player";
  EXPECT_EQ(me.armingPending, 1);
}

TEST_F(TrainerTest, FastEnoughOnStepOnesFirstTickAdvancesAndTheClimbCountsFromThere) {
  Tick();
  Enter(1);
  SetSpeed(jet_, 150);
  Tick(5);
  EXPECT_EQ(Me().step, 1) << "150 knots is not more than 150";
  SetSpeed(jet_, 151);
  Object(jet_).y = -41000;
  // Entering step 1 a second time clears shown, so its block and the advance can be seen together
  // in one tick.
  Enter(1);
  Tick();
  EXPECT_EQ(Ring(), Texts({601, LESSON_BLANK, 602, 603, 604, 160}));
  EXPECT_EQ(Me().step, 2) << "in the block's own tick";
  EXPECT_EQ(Me().recordedHeight, -41000);
  // Heights grow towards negative y: from the recorded -41000 to -43000 is a climb of 2000, which
  // is still too little, and one unit more passes.
  Object(jet_).y = -43000;
  Tick(3);
  EXPECT_EQ(Me().step, 2) << "a climb of exactly 2000";
  EXPECT_EQ(Ring(), Texts({605}));
  Object(jet_).y = -43001;
  Tick();
  EXPECT_EQ(Me().step, 3);
}

TEST_F(TrainerTest, TheAim120ChosenEarlyStillWaitsTenSeconds) {
  Tick();
  Data(jet_).selectedStore = PUT_AIM120;
  Enter(7);
  // 250 ticks give exactly 10000 ms, which is not yet enough; the 251st makes 10040 and lets the
  // choice count.
  Tick(250);
  EXPECT_EQ(Me().step, 7);
  Tick();
  EXPECT_EQ(Me().step, 8);
  Data(jet_).selectedStore = PUT_AIM9M;
  Enter(7);
  Tick(600);
  EXPECT_EQ(Me().step, 7) << "the AIM-9M is not the one asked for";
}

TEST_F(TrainerTest, LockRangeAndTimeAllowTheLaunch) {
  Tick();
  Enter(8);
  Data(jet_).sensors.units[SENSOR_AIR_TO_AIR].unitFlags = UNIT_LOCKED;
  // With the jet at x 0 and z 0, 900000 and 1200000 are the sides of a 3-4-5 triangle. The next
  // tick advances on a change of position alone, so by then lock and time are already met and the
  // range is what holds the step.
  Move(drone_, 900000, -250000, 1200000);  // exactly 1500000 away over the ground
  Tick(501);
  EXPECT_EQ(Me().step, 8);
  EXPECT_EQ(Me().targetRange, 1500000);
  // One unit less in z gives about 1499999.2, stored as 1499999. The drone also moves 650000 units
  // higher, which would put it far out of range if height counted.
  Move(drone_, 900000, -900000, 1199999);
  Tick();
  EXPECT_EQ(Me().targetRange, 1499999) << "truncated, height ignored";
  EXPECT_EQ(Me().step, 9);
  Tick();
  EXPECT_EQ(Ring(), Texts({636, 637}));
  // In step 9 a lost lock does not matter once the drone is down: one tick notices it, the next
  // shows 638 and sends the command.
  Data(jet_).sensors.units[SENSOR_AIR_TO_AIR].unitFlags = 0;
  SetAlive(drone_, false);
  Tick(2);
  EXPECT_EQ(Ring(), Texts({638}));
  EXPECT_EQ(heard, (std::vector<Heard>{{OMSlot::Command, 11, lesson_}}));
}

TEST_F(TrainerTest, TheDroneDownInStepEightEndsTheLessonOnce) {
  Tick();
  Enter(8);
  Tick(3);
  EXPECT_EQ(Ring(), Texts({631, 632, LESSON_BLANK, 633, 634, LESSON_BLANK, 635}));
  // The object stays in place but is no longer alive. The end takes two ticks: this one only moves
  // to step 10, and the text and the command follow on the next.
  SetAlive(drone_, false);
  Tick();
  EXPECT_EQ(Me().step, 10);
  EXPECT_TRUE(heard.empty());
  Tick();
  EXPECT_EQ(Ring(), Texts({638}));
  EXPECT_EQ(heard, (std::vector<Heard>{{OMSlot::Command, 11, lesson_}}));
  Tick(500);
  EXPECT_EQ(heard.size(), 1u) << "once";
  EXPECT_EQ(Ring(), Texts({638}));
}

TEST_F(TrainerTest, ADroneDownEarlyIsNoticedOnlyInStepEight) {
  SetAlive(drone_, false);
  Tick(376);  // step 0 ends after 15 s
  EXPECT_EQ(Me().step, 1);
  EXPECT_TRUE(heard.empty());
  // Being dead and being gone are different to the lesson: a removed drone does not count as shot
  // down, so step 8 goes on waiting.
  OM_DestroyObject_(drone_);  // gone: its stale id answers IsAlive 1
  Enter(8);
  Tick(10);
  EXPECT_EQ(Me().step, 8);
}

TEST_F(TrainerTest, ReportsAndQuestionsArePassedOnWithTheirSender) {
  const ObjectId victim = Plane(), killer = Plane();
  // The last field of each record is the sender the receiver saw. It must be the original one and
  // not the lesson, and the answer to a question must come back through the lesson to the asker.
  SendFrom(victim, lesson_, OMSlot::DestroyedReport, killer);
  EXPECT_EQ(heard, (std::vector<Heard>{{OMSlot::DestroyedReport, static_cast<OM_Word>(killer), victim}}));
  heard.clear();
  const auto text = reinterpret_cast<const char*>(SendFrom(killer, lesson_, OMSlot::DescribeObject, victim));
  EXPECT_STREQ(text, "THE DRONE");
  EXPECT_EQ(heard, (std::vector<Heard>{{OMSlot::DescribeObject, static_cast<OM_Word>(victim), killer}}));
}

TEST_F(TrainerTest, TheLessonWaitsWhileThePlayerIsDeadButItsTimerRuns) {
  Tick(100);
  OM_DestroyObject_(jet_);
  // 100 and 300 ticks make 16000 ms, past the end of step 0. Unlike the take-off and waypoint
  // lessons, the timer counts on here and only the steps wait.
  Tick(300);
  EXPECT_EQ(Me().step, 0);
  EXPECT_EQ(Me().stepTimer, 16000);
  EXPECT_EQ(Ring(), Texts({598, 599, LESSON_BLANK, 600}));
}

}  // namespace

// The training flights as the game loads them: TRAIN.MIS through VELT-MAP,
// each lesson with the real jet, and the take-off lesson flown headless in
// lockstep with the jet at rest on the strip.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/objects/message_table.h"
#include "engine/view/overlay/notify.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/velt/lessons.h"

namespace {

const char* ClassOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  return heap == OM_NULL_HEAP_INDEX ? "" : _OM_HandlerHeap[heap].objectClass->name;
}

class TrainingFileTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    usernotify::ResetForTesting();
    UserNotify_Init_();
    // The jet's flight model and the AI aircraft's energy and climb tables
    // are read from the game's folder, as in flight.
    std::filesystem::create_directory_symlink(plat::ProgramDir() + "/FlightModels", dir_.Join("FlightModels"));
    for (const char* table : {"energy.dat", "climb.dat"})
      std::filesystem::create_symlink(plat::ProgramDir() + "/" + table, dir_.Join(table));
    library_ = LoadLibraryExA("VELT-MAP.dll", nullptr, 0);
    ASSERT_NE(library_, nullptr);
  }
  void TearDown() override {
    MissionTest::TearDown();
    usernotify::ResetForTesting();
    if (library_) FreeLibrary(library_);
  }
  // Loads a lesson mission afresh; the local jet.
  ObjectId Load(uint32_t mission) {
    RestartObjects();
    const auto load = reinterpret_cast<decltype(&_missionLoad)>(GetProcAddress(library_, "_missionLoad"));
    clean_ = reinterpret_cast<void (*)(void)>(GetProcAddress(library_, "_missionClean"));
    EXPECT_TRUE(load && clean_);
    MissionSlotTable slots = missiontest::Slots({1});
    const std::string file = plat::ProgramDir() + "/TRAIN.MIS";
    const ObjectId jet = load(file.c_str(), mission, &slots, nullptr, 0);
    // As the front end starts a flight: the jet takes on its stores and
    // finds its airfield's beacon.
    OM_Send(jet, OMSlot::Refuel, 1);
    return jet;
  }
  // The live objects of a class.
  static int Count(const char* className) {
    int n = 0;
    for (ObjectId id = 0; id < 0x10000; ++id)
      if (OM_IsLive(id) && std::strcmp(ClassOf(id), className) == 0) ++n;
    return n;
  }
  // One frame of the flight in lockstep: the jet's controls at rest.
  static void Frame(ObjectId jet) {
    Controls c{};
    std::memcpy(c.tag, "CTRLV1", 7);
    _Network_SendControlsUpdate(p_PlayerCommon_PlayerData_(jet), &c, 40);
    _vnUpdatePlayers(40);
  }
  static std::string Latest() {
    const char* text = p_UserNotify_LatestMessage_();
    return text ? text : "";
  }
  HMODULE library_ = nullptr;
};

TEST_F(TrainingFileTest, EveryLessonLoadsWithItsJetAndItsLessonObject) {
  const struct {
    uint32_t mission;
    const char* lesson;
    bool onTheGround;
    const char* others[2];
  } lessons[] = {
      {0, "Trainer", true, {"Plane", "IndentificationDatabase"}},
      {1, "Trainer_Takeoff", true, {nullptr, nullptr}},
      {2, "Trainer_Escort", true, {"Plane", "ILS"}},
      {3, "Trainer_Waypoint", false, {"Detector", nullptr}},
      {4, "TrainerLanding", false, {"Detector", "ILS"}},
  };
  for (const auto& l : lessons) {
    SCOPED_TRACE(l.lesson);
    const ObjectId jet = Load(l.mission);
    ASSERT_NE(jet, OM_NO_OBJECT) << (missiontest::boxes.empty() ? "" : missiontest::boxes.back());
    EXPECT_STREQ(ClassOf(jet), "Player_Plane");
    EXPECT_EQ(Count(l.lesson), 1);
    EXPECT_EQ(Count("Player_Plane"), 1) << "only this lesson's layer";
    for (const char* other : l.others)
      if (other) {
        EXPECT_GE(Count(other), 1) << other;
      }
    const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
    ASSERT_NE(d, nullptr);
    const pelObject& o = d->object->object;
    const int64_t aboveGround = int64_t{HeightAt(o.x, o.z)} - o.y;
    if (l.onTheGround) {
      EXPECT_TRUE(d->stateBits & PSB_ON_GROUND);
      EXPECT_LT(aboveGround, 1000) << "at rest on the strip";
    } else {
      EXPECT_FALSE(d->stateBits & PSB_ON_GROUND);
      EXPECT_GT(aboveGround, 100000) << "in the air";
    }
    EXPECT_TRUE(missiontest::boxes.empty());
  }
}

// The jets that start on the strip stand there, whole. In the escort lesson
// the jet's area scan finds the escorted aircraft beside it, and a scan pass
// that finds anything restarts the jet's beacon search: the runway's ILS must
// answer it again, or the gear gives way.
TEST_F(TrainingFileTest, TheJetsOnTheStripStandThereWhole) {
  for (uint32_t mission : {0u, 1u, 2u}) {
    SCOPED_TRACE(mission);
    const ObjectId jet = Load(mission);
    ASSERT_NE(jet, OM_NO_OBJECT);
    for (int frame = 0; frame < 500 && OM_IsLive(jet); ++frame) Frame(jet);
    const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
    ASSERT_NE(d, nullptr) << "the jet is gone: " << Latest();
    EXPECT_TRUE(d->stateBits & PSB_ON_GROUND);
    EXPECT_FALSE(d->stateBits & (PSB_CRASHED | PSB_GEAR_COLLAPSE)) << d->stateBits;
    EXPECT_EQ(d->deathBits & 1, 0);
  }
}

// Cleared for take-off by the airfield's traffic object after the briefing,
// the escorted aircraft rolls down the strip, climbs away and reports its
// take-off: the escort begins and the ambush wakes.
TEST_F(TrainingFileTest, TheEscortedAircraftTakesOffAndTheEscortBegins) {
  const ObjectId jet = Load(2);
  ASSERT_NE(jet, OM_NO_OBJECT);
  const ObjectId lesson = OM_SystemObject;
  ASSERT_STREQ(ClassOf(lesson), "Trainer_Escort");
  EXPECT_EQ(Count("takeoff"), 1);
  const TrainerEscortData& me = *static_cast<const TrainerEscortData*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson)].data);
  ASSERT_NE(me.escortedEntry, nullptr);
  const ObjectId escorted = me.escortedEntry->id;
  ASSERT_STREQ(ClassOf(escorted), "Plane");
  _OM_DoAI(40);  // set up in full; the lesson holds the ambush back
  _OM_DoAI(40);
  const pelObject& o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(escorted)].data)->object;
  const int32_t startY = o.y;
  EXPECT_EQ(me.startHeight, startY);
  EXPECT_GE(OM_HeapIndexOf(me.ambushEntry ? me.ambushEntry->id : OM_NO_OBJECT), OM_BENIGN_BASE) << "held back";
  int frames = 0;
  while (frames < 3000 && me.step != 1) {
    _OM_DoAI(40);
    ++frames;
  }
  ASSERT_TRUE(OM_IsLive(escorted));
  EXPECT_GT(int64_t{startY} - o.y, 70000) << "airborne and climbing";
  EXPECT_EQ(me.airborne, 1) << "its take-off report";
  EXPECT_EQ(me.step, 1) << "after " << frames * 40 << " ms";
  ASSERT_NE(me.ambushEntry, nullptr);
  const ObjectId ambush = me.ambushEntry->id;
  _OM_DoAI(40);
  EXPECT_LT(OM_HeapIndexOf(ambush), OM_BENIGN_BASE) << "the ambush is active";
}

TEST_F(TrainingFileTest, TheTakeoffLessonAsksForThrustAfterTwentySecondsOnTheStrip) {
  const ObjectId jet = Load(1);
  ASSERT_NE(jet, OM_NO_OBJECT);
  ASSERT_EQ(ClassOf(OM_SystemObject), std::string("Trainer_Takeoff"));
  int frames = 0;
  while (frames < 1000 && Latest() != stGetMessageString_(481)) {
    Frame(jet);
    ++frames;
  }
  // The briefing's block from the first tick; step 1's block on the tick
  // after the timer passed 20 s.
  EXPECT_GE(frames * 40, 20000);
  EXPECT_LE(frames * 40, 20200);
  const usernotify::Ring& ring = usernotify::Current();
  ASSERT_EQ(ring.count, 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(ring.entries[ring.first] + 1), stGetMessageString_(479));
  const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->stateBits & PSB_ON_GROUND) << "still at rest";
}

}  // namespace

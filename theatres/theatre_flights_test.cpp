// The flights and lone AI aircraft of the theatres' demo missions in a
// headless world: each theatre library loads its generated mission 0 and the
// world runs tick by tick, the jet flown level by a neutral controls record
// each tick as the lockstep layer would hand it.
// - The player's flight: the wingmen start on their stations beside the jet
//   and hold them; a wingman command sent through the controls record comes
//   back as the flight's radio chatter in the notification ring.
// - The enemy flight of four flies its circuit in line astern and splits
//   to attack when its leader sights the jet.
// - The enemy pair flies with the wingman on its leader's wing; the striker
//   runs in at its point beside the strip; the friendly fighter on the
//   approach is granted the strip's beacon and lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ai/plane.h"
#include "engine/ai/plane_formation.h"
#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/vector_maths.h"
#include "engine/player/player_common.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "platform/dynlib.h"
#include "theatres/local_jet_flight.h"
#include "theatres/mission_test_fixture.h"
#include "tools/ai/ai_content.h"
#include "tools/flightmodel/qor_flightmodel.h"

namespace {

using missiontest::boxes;

const char* const kTheatres[][2] = {
    {"SARN-MAP.dll", "SARN.MIS"}, {"VELT-MAP.dll", "VELT.MIS"}, {"ORIM-MAP.dll", "ORIM.MIS"}, {"TESK-MAP.dll", "TESK.MIS"}};
constexpr uint32_t kEnemyFlightRef = 460, kFriendlyFlightRef = 470;
constexpr uint32_t kWingmenRefs[2] = {471, 472};
constexpr uint32_t kRoamingFighterRefs[2] = {2, 99};
// Wingman commands of the controls record: engage my target (wingman),
// echelon to starboard.
constexpr uint32_t kEngageCommand = 13, kEchelonCommand = 4;
constexpr uint32_t kPairLeaderRef = 475, kPairWingmanRef = 476, kStrikerRef = 478, kApproachRef = 480;

std::vector<ObjectId> ObjectsOf(const ObjectClass& c) {
  std::vector<ObjectId> found;
  auto look = [&](int i) {
    if (_OM_HandlerHeap[i].objectClass == &c) found.push_back(OM_Object3DOf(_OM_HandlerHeap[i].data)->owner);
  };
  for (int i = 0; i < OM_ActiveCount; ++i) look(i);
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) look(i);
  return found;
}

ObjectId ByRef(uint32_t ref, const ObjectClass& c) {
  for (ObjectId id : ObjectsOf(c))
    if (OM_GetRefFromId_(id) == ref) return id;
  return OM_NO_OBJECT;
}

PlaneData* PlaneOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap == OM_NULL_HEAP_INDEX || _OM_HandlerHeap[heap].objectClass != &planeClass) return nullptr;
  return static_cast<PlaneData*>(_OM_HandlerHeap[heap].data);
}

PlaneFormationData* FormationOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap == OM_NULL_HEAP_INDEX || _OM_HandlerHeap[heap].objectClass != &planeFormationClass) return nullptr;
  return static_cast<PlaneFormationData*>(_OM_HandlerHeap[heap].data);
}

// How far a Plane is from its station beside its leader.
int32_t OffStation(ObjectId id) {
  const PlaneData* w = PlaneOf(id);
  if (!w || !OM_IsLive(w->leader)) return -1;
  const auto* l = reinterpret_cast<const GameObject3D*>(OM_Send(w->leader, OMSlot::GetMain3DObject));
  if (!l) return -1;
  const uint16_t angles[3] = {l->object.pitch, l->object.yaw, l->object.roll};
  int32_t station[3];
  planeFormStationPoint_(w->stationOffset, &l->object.x, angles, station);
  return vectorDistance_(&w->object3D->object.x, station);
}

bool RingHolds(const std::string& text) {
  const usernotify::Ring& ring = usernotify::Current();
  for (int i = 0; i < ring.count; ++i) {
    const uint8_t* entry = ring.entries[(ring.first + i) % usernotify::RING_ENTRIES];
    if (text == reinterpret_cast<const char*>(entry + 1)) return true;
  }
  return false;
}

class TheatreFlightsTest : public missiontest::MissionTest {
 protected:
  void TearDown() override {
    GameView_LocalPlayerId = OM_NO_OBJECT;
    MissionTest::TearDown();
  }
  ObjectId Load(const char* library, const char* file) {
    const auto load = OpenTheatre(library);
    // The jet's flight model: its description, standing in level flight.
    EXPECT_TRUE(fmw::WriteFiles(dir_.path(), fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(),
                                                                   fmw::QorStandingConditions())));
    // The AI aircraft's energy and climb tables, as beside the game.
    for (const auto& [name, bytes] : qorai::AiContentFiles()) dir_.Write(name, std::string(bytes.begin(), bytes.end()));
    return LoadBesideProgram(load, file);
  }
  // One 40 ms frame: the jet's controls go out (cruise power, the stick
  // centred, the given wingman command) and the lockstep layer runs the
  // jet's controls and the world's tick, as in play.
  void Frame(ObjectId jet, uint32_t wingmanCommand = 0) {
    if (!missiontest::FlyLocalFrame(jet, 80, wingmanCommand << 28)) _OM_DoAI(40);
  }
  // Loads the theatre's mission 0 with the jet as the local player, and
  // takes away the bombers ahead of the jet (it would fly into them) and the
  // two roaming fighters, which are not what these tests watch.
  ObjectId Start(const char* library, const char* file) {
    const ObjectId jet = Load(library, file);
    if (jet == OM_NO_OBJECT) {
      ADD_FAILURE() << (boxes.empty() ? "" : boxes.back());
      return jet;
    }
    missiontest::MakeLocalPlayer(jet);
    for (const ObjectClass* c : {&tyvBomberClass, &bomberFormationClass})
      for (ObjectId id : ObjectsOf(*c)) OM_DestroyObject_(id);
    for (uint32_t ref : kRoamingFighterRefs) OM_DestroyObject_(ByRef(ref, planeClass));
    return jet;
  }
};

// The wingmen hold their stations beside the jet; the wingman keys reach
// the flight through the controls record and come back as radio chatter
// with the call signs joined in.
TEST_F(TheatreFlightsTest, ThePlayersFlight) {
  for (const auto& [library, file] : kTheatres) {
    SCOPED_TRACE(library);
    const ObjectId jet = Start(library, file);
    ASSERT_NE(jet, OM_NO_OBJECT);
    const ObjectId flight = ByRef(kFriendlyFlightRef, planeFormationClass);
    const ObjectId wingmen[2] = {ByRef(kWingmenRefs[0], planeClass), ByRef(kWingmenRefs[1], planeClass)};
    ASSERT_NE(FormationOf(flight), nullptr);
    ASSERT_NE(PlaneOf(wingmen[0]), nullptr);
    ASSERT_NE(PlaneOf(wingmen[1]), nullptr);
    int32_t worst = 0;
    for (int frame = 0; frame < 31 * 25; ++frame) {
      // At 10 s the wingman is sent after the jet's target (it has none), at
      // 30 s the flight goes into echelon to starboard.
      Frame(jet, frame == 250 ? kEngageCommand : frame == 750 ? kEchelonCommand : 0);
      if (frame == 0) {
        const PlaneFormationData* f = FormationOf(flight);
        EXPECT_EQ(f->task, PLANE_FORM_TASK_PLAYER);
        EXPECT_EQ(f->spacing, 200);
        EXPECT_EQ(p_PlayerCommon_PlayerData_(jet)->formationLeader, static_cast<int16_t>(flight & 0xFFFF));
      }
      const bool settling = frame >= 750;
      for (ObjectId w : wingmen) {
        ASSERT_EQ(PlaneOf(w)->mode, PLANE_MODE_FORMATION_RIGHT) << frame;
        if (!settling) worst = std::max(worst, OffStation(w));
      }
    }
    EXPECT_LT(worst, 5000) << "on their stations beside the jet";
    EXPECT_TRUE(RingHolds("WINGMAN BREAK AND ENGAGE MY TARGET"));
    EXPECT_TRUE(RingHolds("NO JOY, TARGET NOT SEEN WINGMAN "));
    EXPECT_TRUE(RingHolds("GO INTO ECHELON FORMATION TO STARBOARD"));
    EXPECT_EQ(PlaneOf(wingmen[1])->stationOffset[0], 20000);
    EXPECT_EQ(PlaneOf(wingmen[1])->stationOffset[2], -20000);
    EXPECT_EQ(FormationOf(flight)->inFormation[1], 1) << "a wingman with no target stays in formation";
  }
}

// The enemy flight flies its circuit in line astern and splits into two
// sections to attack when its leader sights the jet's flight.
TEST_F(TheatreFlightsTest, TheEnemyFlightSplitsOnTheJet) {
  for (const auto& [library, file] : kTheatres) {
    SCOPED_TRACE(library);
    const ObjectId jet = Start(library, file);
    ASSERT_NE(jet, OM_NO_OBJECT);
    const ObjectId flight = ByRef(kEnemyFlightRef, planeFormationClass);
    ASSERT_NE(FormationOf(flight), nullptr);
    ObjectId members[4];
    for (int i = 0; i < 4; ++i) members[i] = FormationOf(flight)->members[i];
    const std::vector<ObjectId> players = {jet, ByRef(kWingmenRefs[0], planeClass), ByRef(kWingmenRefs[1], planeClass)};
    int frame = 0;
    for (; frame < 240 * 25 && FormationOf(flight)->inFormation[0]; ++frame) {
      Frame(jet);
      // Half a minute into its first leg north the flight is in line astern.
      if (frame == 30 * 25)
        for (int i = 1; i < 4; ++i) {
          EXPECT_EQ(PlaneOf(members[i])->stationOffset[2], -10000 * (i == 3 ? 6 : i)) << i;
          EXPECT_LT(OffStation(members[i]), 5000) << i;
        }
    }
    ASSERT_EQ(FormationOf(flight)->inFormation[0], 0) << "no split in 240 s";
    EXPECT_GT(frame, 30 * 25) << "the flight first flew its circuit";
    Frame(jet);
    const ObjectId target = PlaneOf(members[0])->target;
    EXPECT_NE(std::find(players.begin(), players.end(), target), players.end()) << "the leader goes for the jet's flight";
    EXPECT_EQ(PlaneOf(members[2])->target, target);
    EXPECT_EQ(PlaneOf(members[1])->leader, members[0]);
    EXPECT_EQ(PlaneOf(members[3])->leader, members[2]);
  }
}

// The enemy pair, the striker and the friendly fighter on the approach.
TEST_F(TheatreFlightsTest, ThePairTheStrikerAndTheApproach) {
  for (const auto& [library, file] : kTheatres) {
    SCOPED_TRACE(library);
    const ObjectId jet = Start(library, file);
    ASSERT_NE(jet, OM_NO_OBJECT);
    const ObjectId pairLeader = ByRef(kPairLeaderRef, planeClass), pairWing = ByRef(kPairWingmanRef, planeClass);
    const ObjectId striker = ByRef(kStrikerRef, planeClass), approach = ByRef(kApproachRef, planeClass);
    ASSERT_NE(PlaneOf(pairLeader), nullptr);
    ASSERT_NE(PlaneOf(pairWing), nullptr);
    ASSERT_NE(PlaneOf(striker), nullptr);
    ASSERT_NE(PlaneOf(approach), nullptr);
    EXPECT_EQ(PlaneOf(pairWing)->leader, pairLeader);
    int32_t nearest = INT32_MAX;
    bool released = false, landed = false;
    for (int frame = 0; frame < 180 * 25; ++frame) {
      Frame(jet);
      if (frame > 20 * 25 && PlaneOf(pairWing)) nearest = std::min(nearest, OffStation(pairWing));
      if (const PlaneData* s = PlaneOf(striker)) released = released || s->mode == PLANE_MODE_WEAPON_RELEASE;
      if (const PlaneData* a = PlaneOf(approach)) landed = landed || a->mode == PLANE_MODE_TAXI;
    }
    EXPECT_LT(nearest, 5000) << "the wingman on its leader's wing";
    EXPECT_TRUE(released) << "the striker reached its release";
    EXPECT_TRUE(landed) << "the fighter on the approach landed and taxies";
  }
}

}  // namespace

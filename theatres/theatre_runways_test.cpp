// The submarine, the generation point and the runway objects of the
// theatres' demo missions in a headless world: the strip's beacons stand on
// the ground at its two ends with the controller's points and the pad
// between them; the jet on final approach takes its ILS cue from the strip's
// ILS; in SARN the submarine fires at the freighter and its torpedo runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/vector_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/player/player_plane.h"
#include "engine/units/ground/ils.h"
#include "engine/units/ships/ship_gen_point.h"
#include "engine/units/ships/sub.h"
#include "engine/units/weapons/torpedo.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"

namespace {

using missiontest::boxes;
using missiontest::ByRef;

const char* const kTheatres[][2] = {
    {"SARN-MAP.dll", "SARN.MIS"}, {"VELT-MAP.dll", "VELT.MIS"}, {"ORIM-MAP.dll", "ORIM.MIS"}, {"TESK-MAP.dll", "TESK.MIS"}};
constexpr uint32_t kIlsRef = 308, kAdvIlsRef = 430, kPadRef = 444, kSubRef = 420, kPointRef = 422, kFreighterRef = 240;

std::vector<ObjectId> ObjectsOf(const ObjectClass& c) {
  std::vector<ObjectId> found;
  auto look = [&](int i) {
    if (_OM_HandlerHeap[i].objectClass == &c) found.push_back(OM_Object3DOf(_OM_HandlerHeap[i].data)->owner);
  };
  for (int i = 0; i < OM_ActiveCount; ++i) look(i);
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) look(i);
  return found;
}
template <typename Data>
Data* DataOf(ObjectId id) {
  return OM_IsLive(id) ? static_cast<Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data) : nullptr;
}
GameObject3D* Object3DOf(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

class TheatreRunwaysTest : public missiontest::MissionTest {
 protected:
  // Loads a theatre's demo mission 0 through its library; the local jet.
  ObjectId Load(const char* library, const char* file) { return LoadBesideProgram(OpenTheatre(library), file); }
};

// One frame of the world in lockstep with the jet's controls, as in flight.
void Frame(ObjectId jet) {
  PlayerData* d = p_PlayerCommon_PlayerData_(jet);
  Controls c{};
  std::memcpy(c.tag, "CTRLV1", 7);
  c.throttle = 60;
  _Network_SendControlsUpdate(d, &c, 40);
  _vnUpdatePlayers(40);
}

TEST_F(TheatreRunwaysTest, BeaconsOnTheStripAndTheJetOnFinalTakesTheIlsCue) {
  std::filesystem::current_path(plat::ProgramDir());  // the jet's flight models
  UserNotify_Init_();
  for (const auto& [library, file] : kTheatres) {
    SCOPED_TRACE(library);
    _iNetwork_InitialiseLocalPlayer();
    const ObjectId jet = Load(library, file);
    ASSERT_NE(jet, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
    const ObjectId ils = ByRef(kIlsRef), adv = ByRef(kAdvIlsRef), pad = ByRef(kPadRef);
    ASSERT_NE(DataOf<IlsData>(ils), nullptr);
    ASSERT_NE(DataOf<AdvIlsData>(adv), nullptr);
    ASSERT_NE(DataOf<RunwayPadData>(pad), nullptr);
    const pelObject& a = Object3DOf(ils)->object;
    const pelObject& b = Object3DOf(adv)->object;
    for (const pelObject* o : {&a, &b}) {
      EXPECT_EQ(o->y, HeightAt(o->x, o->z)) << "on the ground";
      EXPECT_EQ(reinterpret_cast<const GameObject3D*>(o)->kind, COL_KIND_BEACON);
    }
    // At the two ends, facing each other along the strip, each box reaching
    // to the other's end.
    EXPECT_EQ(static_cast<uint16_t>(a.yaw - b.yaw), 0x8000);
    EXPECT_EQ(a.z, b.z);
    EXPECT_GT(std::abs(a.x - b.x), 10 * 65536);
    const AdvIlsData* c = DataOf<AdvIlsData>(adv);
    for (ObjectId p : c->holdingPoints) EXPECT_TRUE(OM_IsLive(p));
    for (ObjectId p : {c->holdEntryPoint, c->lineUpPoint, c->takeOffPoint, c->touchdownPoint, c->taxiOffPoint})
      EXPECT_TRUE(OM_IsLive(p));
    EXPECT_EQ(c->newest, nullptr) << "no aircraft placed at the field";
    // The pad lies on the strip's centre line between the beacons.
    const pelObject& p = Object3DOf(pad)->object;
    EXPECT_EQ(p.z, a.z);
    EXPECT_GT(p.x, std::min(a.x, b.x));
    EXPECT_LT(p.x, std::max(a.x, b.x));

    // The jet on final approach to the ILS (once the world has started): 3 km
    // out on its heading, 200 m up, at 150 knots.
    GameView_LocalPlayerId = jet;
    _OM_DoAI(40);
    PlayerSetupBlock block{};
    int32_t at[3] = {a.x, a.y, a.z};
    const uint16_t back[3] = {0, static_cast<uint16_t>(a.yaw + 0x8000), 0};
    PELPROJECTPOINT(at, back, 300000);
    block.position[0] = at[0];
    block.position[1] = HeightAt(at[0], at[2]) - 20000;
    block.position[2] = at[2];
    block.angles[1] = a.yaw;
    block.initialSpeed = 150;
    ASSERT_EQ(OM_Send(jet, OMSlot::Command, QOR_PLAYER_COMMAND_REPOSITION, reinterpret_cast<OM_Word>(&block)), 1);
    for (int frame = 0; frame < 100 && OM_IsLive(jet) && p_PlayerCommon_PlayerData_(jet)->nearestBeacon != ils;
         ++frame)
      Frame(jet);
    ASSERT_TRUE(OM_IsLive(jet));
    const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
    EXPECT_EQ(d->nearestBeacon, ils);
    EXPECT_EQ(uiPlayerCommon_IlsBeacon_(d), ils);
    GameView_LocalPlayerId = OM_NO_OBJECT;
  }
}

// SARN: the submarine, surfaced, fires at the freighter and its torpedo runs
// toward it; the generation point counts the ships near it.
TEST_F(TheatreRunwaysTest, TheSubmarineFiresAtTheFreighter) {
  ASSERT_NE(Load("SARN-MAP.dll", "SARN.MIS"), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
  const ObjectId sub = ByRef(kSubRef), freighter = ByRef(kFreighterRef), point = ByRef(kPointRef);
  ASSERT_NE(DataOf<SubData>(sub), nullptr);
  ASSERT_NE(DataOf<ShipGenPointData>(point), nullptr);
  EXPECT_EQ(DataOf<SubData>(sub)->target, freighter);
  EXPECT_EQ(Object3DOf(sub)->side, 1);
  // The fighters roam and fight wherever they meet; they are not what this
  // test watches.
  for (ObjectId fighter : ObjectsOf(planeClass)) OM_DestroyObject_(fighter);
  ObjectId torpedo = OM_NO_OBJECT;
  for (int tick = 0; tick < 2000 && torpedo == OM_NO_OBJECT; ++tick) {
    _OM_DoAI(40);
    const std::vector<ObjectId> running = ObjectsOf(torpedoClass);
    if (!running.empty()) torpedo = running[0];
  }
  ASSERT_NE(torpedo, OM_NO_OBJECT) << "no torpedo";
  EXPECT_EQ(DataOf<TorpedoData>(torpedo)->launcher, sub);
  EXPECT_EQ(DataOf<SubData>(sub)->state, SUB_HUNTING) << "surfaced";
  const pelObject& t = Object3DOf(torpedo)->object;
  const int32_t start[3] = {t.x, t.y, t.z};
  const int32_t before = vectorDistanceXZ_(start, &Object3DOf(freighter)->object.x);
  for (int tick = 0; tick < 50 && OM_IsLive(torpedo); ++tick) _OM_DoAI(40);
  if (OM_IsLive(torpedo)) {
    EXPECT_GT(vectorDistanceXZ_(start, &Object3DOf(torpedo)->object.x), 4000) << "running";
    EXPECT_LT(vectorDistanceXZ_(&Object3DOf(torpedo)->object.x, &Object3DOf(freighter)->object.x), before);
  }
  EXPECT_GE(DataOf<ShipGenPointData>(point)->count, 1) << "the freighter is near the point";
}

}  // namespace

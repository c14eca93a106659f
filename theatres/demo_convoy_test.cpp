// The road vehicles of the theatres' demo missions in a headless world: the
// enemy's battle tank and anti-aircraft tank, whose destruction completes
// the primary objective, the friendly lorry, and the friendly convoy that
// drives the road beside the strip to its end node and reports there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/object_refs.h"
#include "engine/units/ground/tank.h"
#include "engine/view/overlay/notify.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/memory.h"
#include "platform/dynlib.h"
#include "theatres/mission_objectives.h"
#include "theatres/mission_test_fixture.h"

namespace {

using missiontest::boxes;

struct Theatre {
  const char* library;
  const char* missionFile;
};
const Theatre kTheatres[] = {
    {"SARN-MAP.dll", "SARN.MIS"},
    {"VELT-MAP.dll", "VELT.MIS"},
    {"ORIM-MAP.dll", "ORIM.MIS"},
    {"TESK-MAP.dll", "TESK.MIS"},
};

template <typename Data>
Data* DataOf(ObjectId id) {
  return static_cast<Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
}
// The object a mission reference number named.
ObjectId ByRef(uint32_t reference) {
  auto look = [&](int i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    const ObjectId id = e.objectClass ? OM_Object3DOf(e.data)->owner : OM_NO_OBJECT;
    return id != OM_NO_OBJECT && OM_GetRefFromId_(id) == reference ? id : OM_NO_OBJECT;
  };
  for (int i = 0; i < OM_ActiveCount; ++i)
    if (const ObjectId id = look(i); id != OM_NO_OBJECT) return id;
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i)
    if (const ObjectId id = look(i); id != OM_NO_OBJECT) return id;
  return OM_NO_OBJECT;
}
TankData* Tank(uint32_t reference) {
  const ObjectId id = ByRef(reference);
  EXPECT_TRUE(OM_IsLive(id)) << reference;
  EXPECT_EQ(_OM_HandlerHeap[OM_HeapIndexOf(id)].objectClass, &tankClass) << reference;
  return DataOf<TankData>(id);
}
pelObject& Body(TankData* d) { return d->object->game.object; }
std::string ShapeName(TankData* d) { return PELMEMNAME(Body(d).shape); }

// A controller that counts the arrivals reported to it.
int arrivals = 0;
ObjectClass listenerClass = {.name = "ConvoyListener", .size = sizeof(void*), .flags = 0, .init = [] {
                               OM_InitFunctionTable_(&listenerClass);
                               listenerClass.handlers[OMSlot::RouteFinished] = [](OM_Word, OM_Word, OM_Word,
                                                                                  OM_Word) -> OM_Word {
                                 ++arrivals;
                                 return 0;
                               };
                             }};

class DemoConvoyTest : public missiontest::MissionTest {
 protected:
  ObjectId Load(const Theatre& t, uint32_t mission) {
    return LoadBesideProgram(OpenTheatre(t.library), t.missionFile, mission);
  }
};

TEST_F(DemoConvoyTest, TheConvoyDrivesToItsEndNodeAndTheTargetsCanDie) {
  std::filesystem::current_path(plat::ProgramDir());
  UserNotify_Init_();
  for (const Theatre& t : kTheatres) {
    SCOPED_TRACE(t.library);
    _iNetwork_InitialiseLocalPlayer();
    const ObjectId jet = Load(t, 0);
    ASSERT_NE(jet, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());

    // The targets: an enemy battle tank and anti-aircraft tank, a friendly
    // lorry.
    TankData* t80 = Tank(9);
    TankData* zsu = Tank(10);
    TankData* lorry = Tank(11);
    EXPECT_EQ(ShapeName(t80), "T80_1.3DW");
    EXPECT_EQ(t80->weaponType, TANK_WEAPON_GUN);
    EXPECT_EQ(ShapeName(zsu), "ZSU23_1.3DW");
    EXPECT_EQ(zsu->weaponType, TANK_WEAPON_AA_GUN);
    EXPECT_EQ(ShapeName(lorry), "TRUCK1_1.3DW");
    EXPECT_EQ(t80->object->game.side, 1);
    EXPECT_EQ(lorry->object->game.side, 0);

    // Destroying both enemy targets, credited to the jet, completes the
    // primary objective (after the first tick, whose post-create steps
    // start the objectives afresh).
    _OM_DoAI(40);
    const ObjectId state = ByRef(4);  // the mission's MissionState
    ASSERT_NE(state, OM_NO_OBJECT);
    ASSERT_STREQ(_OM_HandlerHeap[OM_HeapIndexOf(state)].objectClass->name, "MissionState");
    EXPECT_EQ(DataOf<MissionStateData>(state)->flags.primary, 0u);
    for (uint32_t target : {9u, 10u})
      OM_Send(ByRef(target), OMSlot::Damage, 0, 10000, 10, static_cast<OM_Word>(jet));
    _OM_DoAI(40);
    EXPECT_EQ(t80->state, TANK_DYING);
    EXPECT_EQ(zsu->state, TANK_DYING);
    EXPECT_EQ(DataOf<MissionStateData>(state)->flags.primary, 1u);
    EXPECT_EQ(DataOf<MissionStateData>(state)->flags.failed, 0u);

    // The convoy: a jeep leading three lorries east along the road, which
    // report their arrival to a listener put in as the jeep's controller.
    TankData* convoy[4];
    for (uint32_t i = 0; i < 4; ++i) convoy[i] = Tank(402 + i);
    EXPECT_EQ(ShapeName(convoy[0]), "JEEP_1.3DW");
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(ShapeName(convoy[i]), "TRUCK1_1.3DW");
    const pelObject* end = reinterpret_cast<const pelObject*>(OM_Send(ByRef(401), OMSlot::Get3DObject));
    ASSERT_NE(end, nullptr);
    arrivals = 0;
    convoy[0]->controller = _OM_idCreateObject(OM_CreateClass_(&listenerClass));
    int ticks = 0;
    while (ticks < 9000 && arrivals == 0) {
      _OM_DoAI(40);
      ++ticks;
      for (TankData* d : convoy) ASSERT_NE(d->state, TANK_DYING) << ticks;
    }
    EXPECT_EQ(arrivals, 1) << "the convoy's leader reached the end node";
    EXPECT_LT(std::abs(Body(convoy[0]).x - end->x) + std::abs(Body(convoy[0]).z - end->z), TANK_ARRIVED);
    EXPECT_EQ(convoy[0]->state, TANK_STOPPED);
    _OM_DoAI(40);
    for (uint32_t i = 0; i < 4; ++i) {
      const pelObject& o = Body(convoy[i]);
      EXPECT_EQ(o.y, HeightAt(o.x, o.z)) << i;
      EXPECT_EQ(o.z, end->z) << i << ": on the road";
      if (i > 0) EXPECT_LT(o.x, Body(convoy[i - 1]).x) << i << ": behind the one ahead";
    }
    EXPECT_GT(Body(convoy[3]).x, end->x - 12000) << "the lorries closed up behind";
    EXPECT_TRUE(boxes.empty());
  }
  // At night the vehicles' lamps are lit.
  _iNetwork_InitialiseLocalPlayer();
  ASSERT_NE(Load(kTheatres[0], 1), OM_NO_OBJECT);
  EXPECT_EQ(renderer_nightFlag, 1);
  for (uint32_t reference : {9u, 11u, 402u, 403u}) {
    pelObject* lamp = PELFINDOBJECT(&Body(Tank(reference)), "LAMP");
    ASSERT_NE(lamp, nullptr) << reference;
    EXPECT_TRUE(lamp->data & TANK_LAMP_LIT) << reference;
  }
  _iNetwork_InitialiseLocalPlayer();
  std::filesystem::current_path(dir_.path());
}

}  // namespace

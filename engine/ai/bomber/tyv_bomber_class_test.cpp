// The TyvBomber class: its placement, its set-up per airframe and state,
// and its slot handlers.
#include <cmath>

#include "engine/ai/bomber/bomber_fixture.h"
#include "engine/objects/engine_classes.h"
#include "engine/units/effects/contrail.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

using bombertest::BomberTest;
using bombertest::recorder;

TEST_F(BomberTest, ClassIsRegisteredWithItsInstanceSize) {
  const uint16_t id = _OM_GetClassId("TyvBomber");
  ASSERT_NE(id, 0xFFFF);
  EXPECT_EQ(id, tyvBomberClassId);
  EXPECT_EQ(OM_ClassTable[id]->size, sizeof(TyvBomberData));
  EXPECT_EQ(OM_ClassTable[id]->flags, uint32_t{OCF_COLLIDABLE | OCF_GRID_TRACKED});
  EXPECT_STREQ(tyvBomberStateNames[BOMBER_GOTO_RUNWAY], "GOTO RUNWAY");
  EXPECT_STREQ(tyvBomberStateNames[BOMBER_IN_FORM], "IN FORM    ");
}

// The placement's words lie at their offsets, little-endian.
TEST_F(BomberTest, PlacementIsReadWordByWord) {
  uint8_t bytes[BOMBER_PLACEMENT_BYTES] = {};
  const struct {
    int offset;
    uint32_t value;
  } words[] = {{0, 7},  {4, 0x11},         {8, 0x22},  {12, 3},  {16, 1000}, {20, 0xFFFFF000u}, {24, 3000},
               {28, 5}, {32, 0x4000},      {36, 9},    {40, 0x33}, {44, 0x44}, {48, 0x55},       {52, 12},
               {56, 8}, {60, 2},           {64, 0x66}, {68, 0xFFFF0000u}, {72, 150}};
  for (const auto& w : words) pelPut32(bytes + w.offset, w.value);
  TyvBomberPlacement p;
  tyvBomberReadPlacement_(bytes, &p);
  EXPECT_EQ(p.side, 7u);
  EXPECT_EQ(p.target, 0x11u);
  EXPECT_EQ(p.destination, 0x22u);
  EXPECT_EQ(p.station, 3u);
  EXPECT_EQ(p.position[1], -4096);
  EXPECT_EQ(p.angles[1], 0x4000u);
  EXPECT_EQ(p.missionObject, 0x33u);
  EXPECT_EQ(p.runway, 0x44u);
  EXPECT_EQ(p.formationLeader, 0x55u);
  EXPECT_EQ(p.state, 12u);
  EXPECT_EQ(p.payloadLoad, 8u);
  EXPECT_EQ(p.payloadKind, 2u);
  EXPECT_EQ(p.shape, 0x66u);
  EXPECT_EQ(p.cruiseHeight, -65536);
  EXPECT_EQ(p.gunnerSkill, 150);
  uint8_t again[BOMBER_PLACEMENT_BYTES];
  tyvBomberWritePlacement_(&p, again);
  EXPECT_EQ(0, std::memcmp(bytes, again, sizeof bytes));
}

// Each airframe from its shape: its type entry, hit points, gunner
// positions, crew, propellers and the bay a bomb load gets.
TEST_F(BomberTest, SetUpPerAirframe) {
  struct Case {
    int type;
    const char* name;
    int16_t hitPoints;
    int32_t guns[4];  // F, T, U, B
    uint8_t crew;
    int propellers;
    uint8_t bayBomb;  // 0: no bay station
  };
  const Case cases[] = {
      {0, "Learjet", 100, {0, 0, 0, 0}, 0, 0, 0},  {1, "C130 Hercules", 100, {0, 0, 0, 0}, 3, 4, 8},
      {2, "B17", 500, {1, 1, 1, 1}, 8, 4, 9},      {3, "Ju88", 300, {1, 1, 0, 1}, 5, 2, 9},
      {4, "He111", 300, {1, 0, 1, 1}, 5, 2, 9},    {5, "Blenheim", 200, {0, 0, 1, 0}, 3, 2, 9},
      {6, "Ju52", 250, {0, 0, 0, 0}, 2, 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TyvBomberPlacement p = Placement(c.type);
    p.payloadLoad = 6;
    const TyvBomberData* d = Data(Create(p));
    EXPECT_STREQ(d->type->name, c.name);
    EXPECT_EQ(d->object3D->hitPoints, c.hitPoints);
    EXPECT_EQ(d->object3D->kind, 0x16);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(d->hasGun[i], c.guns[i]) << i;
    }
    EXPECT_EQ(d->crew, c.crew);
    int propellers = 0;
    for (pelObject* prop : d->propeller) propellers += prop != nullptr;
    EXPECT_EQ(propellers, c.propellers);
    // The business jet carries nothing.
    EXPECT_EQ(d->payloadLoad, c.type == 0 ? 0 : 6);
    EXPECT_EQ(d->bayStation.kind, c.bayBomb ? WS_BOMB_BAY : WS_NONE);
    EXPECT_EQ(d->bayStation.bombType, c.bayBomb);
    EXPECT_EQ(d->speed, tyvBomberTypes[c.type].cruiseSpeed);
    EXPECT_EQ(d->turnLimit, 800);
  }
}

// A bay only for bombs, and only on a shape with a bay point; parachutists
// and cargo leave through no station.
TEST_F(BomberTest, BayOnlyForBombsWithABayPoint) {
  qorfmt::ShapeFile bare;
  bare.Point("TYPE", {{103, 0, 0}});
  bare.Level(0x7FFFFFFE).Box({-100, -100, -100}, {100, 100, 100}, {qorfmt::kMethodFlat, 0, {}});
  Put("NOBAY.3DW", bare);
  struct Case {
    const char* shape;
    uint8_t kind, load;
    uint8_t station;
  };
  for (const Case& c : {Case{"B17.3DW", 0, 4, WS_BOMB_BAY}, Case{"B17.3DW", 1, 4, WS_NONE},
                        Case{"B17.3DW", 0, 0, WS_NONE}, Case{"NOBAY.3DW", 0, 4, WS_NONE}}) {
    TyvBomberPlacement p = Placement();
    p.shape = planeShapeHandle_(c.shape);
    p.payloadKind = c.kind;
    p.payloadLoad = c.load;
    EXPECT_EQ(Data(Create(p))->bayStation.kind, c.station) << c.shape << " " << int(c.kind) << " " << int(c.load);
  }
}

// Gunner skill in percent; outside 0 to 100 the gunners shoot at 0.8.
TEST_F(BomberTest, GunnerSkill) {
  for (const auto& [percent, skill] : {std::pair{-5, 0.8f}, {150, 0.8f}, {100, 1.0f}, {0, 0.0f}, {50, 0.5f}}) {
    TyvBomberPlacement p = Placement(2);
    p.gunnerSkill = percent;
    const TyvBomberData* d = Data(Create(p));
    for (const GunRecord& g : d->gun) {
      EXPECT_FLOAT_EQ(g.spread, 1.0f - skill) << percent;
    }
  }
}

// Gunner points found by their upper-case names take their own angles; a
// point found only under its lower-case name takes the angles read last (by
// the bay or an earlier position). Only the roll survives the turret's
// centring, so the rolls tell.
TEST_F(BomberTest, LowerCaseGunPointsTakeTheAnglesReadLast) {
  qorfmt::ShapeFile shape;
  shape.Point("TYPE", {{103, 0, 0}});  // Ju88: F, T and B
  shape.Point("BAY", {{0, 100, 0}, 0, 0, 0x1100});
  shape.Point("t_gun", {{0, -100, 0}});
  shape.Point("B_GUN", {{0, -50, -500}, 0, 0, 0x2200});
  shape.Point("f_gun", {{0, 0, 500}});
  shape.Level(0x7FFFFFFE).Box({-100, -100, -500}, {100, 100, 500}, {qorfmt::kMethodFlat, 0, {}});
  Put("GUNS.3DW", shape);
  TyvBomberPlacement p = Placement();
  p.shape = planeShapeHandle_("GUNS.3DW");
  p.payloadLoad = 2;
  const TyvBomberData* d = Data(Create(p));
  EXPECT_EQ(d->gunStation[BOMBER_GUN_T].angles[2], 0x1100);  // after the bay
  EXPECT_EQ(d->gunStation[BOMBER_GUN_B].angles[2], 0x2200);
  EXPECT_EQ(d->gunStation[BOMBER_GUN_F].angles[2], 0x2200);  // after B
  EXPECT_EQ(d->gunStation[BOMBER_GUN_T].position[1], -100);
  EXPECT_EQ(d->hasGun[BOMBER_GUN_U], 0);
}

// Mends: a shape naming no airframe (or one outside 101 to 107) flies as the
// first entry; a placed state the table does not have flies alone.
TEST_F(BomberTest, UnknownAirframeAndStateFallBack) {
  qorfmt::ShapeFile shape;
  shape.Point("TYPE", {{108, 0, 0}});
  shape.Level(0x7FFFFFFE).Box({-100, -100, -100}, {100, 100, 100}, {qorfmt::kMethodFlat, 0, {}});
  Put("ODD.3DW", shape);
  TyvBomberPlacement p = Placement();
  p.shape = planeShapeHandle_("ODD.3DW");
  p.state = 13;
  const TyvBomberData* d = Data(Create(p));
  EXPECT_EQ(d->type, &tyvBomberTypes[0]);
  EXPECT_EQ(d->state, BOMBER_LONE);
  p.state = 0x105;  // only the low byte counts
  EXPECT_EQ(Data(Create(p))->state, BOMBER_LONE);
}

// On the ground (taxiing, taking off) the wheels stand on the terrain, the
// gear is down and the bomber stands still; in the air the gear is up.
TEST_F(BomberTest, SetUpOnTheGroundAndInTheAir) {
  qorai::RidgeLand land;
  TyvBomberPlacement p = Placement(2, BOMBER_TAXYING);
  const ObjectId taxiing = Create(p);
  const TyvBomberData* d = Data(taxiing);
  int32_t wheel[3];
  ASSERT_TRUE(PELGETPOINTPOSITION(&Object(taxiing), "L_WHEEL", wheel));
  EXPECT_EQ(Object(taxiing).y + wheel[1], HeightAt(p.position[0], p.position[2]));
  EXPECT_EQ(d->speed, 0);
  EXPECT_EQ(d->commandedSpeed, 0);
  EXPECT_TRUE(Object(taxiing).data & BOMBER_ON_GROUND_MARK);
  EXPECT_EQ(d->rightGear->parent, &Object(taxiing));
  EXPECT_EQ(d->leftGear->parent, &Object(taxiing));

  const TyvBomberData* flying = Data(Create(Placement(2, BOMBER_LEADER)));
  EXPECT_EQ(flying->rightGear->parent, nullptr);
  EXPECT_EQ(flying->leftGear->parent, nullptr);
  EXPECT_EQ(flying->speed, 86000);
  EXPECT_FALSE(flying->object3D->object.data & BOMBER_ON_GROUND_MARK);
  EXPECT_EQ(Data(Create(Placement(2, BOMBER_GOTO_RUNWAY)))->speed, 50000);
}

// The stations stagger the first handler runs; the cruise height counts by
// its magnitude; a leader's station is the class's lead station.
TEST_F(BomberTest, SetUpTimersClearanceAndLeadStation) {
  TyvBomberPlacement p = Placement(2, BOMBER_LEADER);
  p.station = 5;
  p.cruiseHeight = 250000;
  const TyvBomberData* d = Data(Create(p));
  EXPECT_EQ(d->handlerTimer, 160);
  EXPECT_EQ(d->clearance, -250000);
  EXPECT_EQ(tyvBomberLeadStation, 5);
  p.cruiseHeight = -120000;
  p.state = BOMBER_IN_FORM;
  p.station = 2;
  EXPECT_EQ(Data(Create(p))->clearance, -120000);
  EXPECT_EQ(tyvBomberLeadStation, 5);
}

TEST_F(BomberTest, SetTargetByStateAndId) {
  const int32_t at[3] = {0, 0, 0};
  const ObjectId point = Recorder(at);
  const ObjectId beacon = Recorder(at, 14);
  const ObjectId target = Recorder(at);
  const ObjectId dead = Recorder(at);
  OM_DestroyObject_(dead);
  struct Case {
    uint8_t state;
    ObjectId id;
    uint8_t load;
    ObjectId destination, target, runway;
  };
  const Case cases[] = {
      {BOMBER_LONE, point, 0, point, target, OM_NO_OBJECT},
      {BOMBER_LONE, beacon, 0, beacon, target, beacon},
      {BOMBER_LONE, OM_NO_OBJECT, 3, target, target, OM_NO_OBJECT},
      {BOMBER_LONE, OM_NO_OBJECT, 0, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT},
      {BOMBER_LONE, dead, 0, OM_NO_OBJECT, target, OM_NO_OBJECT},
      {BOMBER_TAXYING, point, 0, OM_NO_OBJECT, target, OM_NO_OBJECT},
      {BOMBER_TAKE_OFF, point, 0, OM_NO_OBJECT, target, OM_NO_OBJECT},
      {BOMBER_TOUCH_DOWN, point, 0, OM_NO_OBJECT, target, OM_NO_OBJECT},
      {BOMBER_DEAD, point, 0, OM_NO_OBJECT, target, OM_NO_OBJECT},
  };
  for (const Case& c : cases) {
    TyvBomberPlacement p = Placement(2, c.state);
    p.target = target;
    p.payloadLoad = c.load;
    const ObjectId id = Create(p);
    OM_Send(id, OMSlot::SetTarget, c.id);
    const TyvBomberData* d = Data(id);
    EXPECT_EQ(d->destination, c.destination) << int(c.state) << " " << c.id;
    EXPECT_EQ(d->target, c.target) << int(c.state) << " " << c.id;
    EXPECT_EQ(d->runway, c.runway) << int(c.state) << " " << c.id;
  }
}

// An aircraft becomes the gunners' target; anything else is the target the
// leader released over: reported, and dropped on after a delay by station.
TEST_F(BomberTest, SetSecondaryTargetByKind) {
  const int32_t at[3] = {0, 0, 0};
  const ObjectId mission = Recorder();
  for (uint8_t kind : {4, 5, 6}) {
    const ObjectId aircraft = Recorder(at, kind);
    TyvBomberPlacement p = Placement();
    p.missionObject = mission;
    const ObjectId id = Create(p);
    OM_Send(id, OMSlot::SetSecondaryTarget, aircraft);
    EXPECT_EQ(Data(id)->gunnerTarget, aircraft) << int(kind);
    EXPECT_EQ(Data(id)->target, OM_NO_OBJECT);
  }
  EXPECT_TRUE(Got(OMSlot::BomberReport).empty());
  struct Case {
    uint8_t payloadKind;
    int16_t dropTimer;
  };
  const ObjectId ground = Recorder(at, 2);
  for (const Case& c : {Case{0, 3 * 16 + 250}, Case{1, 3 * 16 + 500}, Case{2, 3 * 16 + 500}, Case{3, 0}}) {
    recorder.log.clear();
    TyvBomberPlacement p = Placement(2, BOMBER_IN_FORM);
    p.missionObject = mission;
    p.station = 3;
    p.payloadKind = c.payloadKind;
    const ObjectId id = Create(p);
    OM_Send(id, OMSlot::SetSecondaryTarget, ground);
    EXPECT_EQ(Data(id)->target, ground);
    EXPECT_EQ(Data(id)->dropTimer, c.dropTimer) << int(c.payloadKind);
    ASSERT_EQ(Got(OMSlot::BomberReport).size(), 1u);
    EXPECT_EQ(Got(OMSlot::BomberReport)[0].a, c.payloadKind);
    EXPECT_EQ(Got(OMSlot::BomberReport)[0].receiver, mission);
  }
  // Ignored by a wreck and for a dead id.
  const ObjectId wreck = Create(Placement(2, BOMBER_DEAD));
  OM_Send(wreck, OMSlot::SetSecondaryTarget, ground);
  EXPECT_EQ(Data(wreck)->target, OM_NO_OBJECT);
  const ObjectId id = Create(Placement());
  OM_DestroyObject_(ground);
  OM_Send(id, OMSlot::SetSecondaryTarget, ground);
  EXPECT_EQ(Data(id)->target, OM_NO_OBJECT);
}

TEST_F(BomberTest, CommandAnswersTheAirframesName) {
  const ObjectId id = Create(Placement(4));
  const char* name = nullptr;
  EXPECT_EQ(OM_Send(id, OMSlot::Command, 44, reinterpret_cast<OM_Word>(&name)), 1);
  EXPECT_STREQ(name, "He111");
  name = nullptr;
  EXPECT_EQ(OM_Send(id, OMSlot::Command, 56, reinterpret_cast<OM_Word>(&name)), 0);
  EXPECT_EQ(name, nullptr);
}

TEST_F(BomberTest, FormationOrders) {
  const ObjectId id = Create(Placement(2, BOMBER_IN_FORM));
  TyvBomberData* d = Data(id);
  struct Case {
    int code;
    OM_Word value;
  };
  for (const Case& c : {Case{3, 0x107}, Case{4, 0x12}, Case{5, 0x13}, Case{6, 0xFFFF}, Case{7, 0x201}, Case{8, 0x305},
                        Case{1, 5}, Case{11, 5}})
    OM_Send(id, OMSlot::FormationOrder, c.code, c.value);
  EXPECT_EQ(d->station, 7);
  EXPECT_EQ(d->formation, 0x12u);
  EXPECT_EQ(d->target, 0x13u);
  // Sign-extended: all 32 bits set, an id that is dead.
  EXPECT_EQ(d->destination, 0xFFFFFFFFu);
  EXPECT_FALSE(OM_IsLive(d->destination));
  EXPECT_EQ(d->payloadKind, 1);
  EXPECT_EQ(d->payloadLoad, 5);
  EXPECT_EQ(d->state, BOMBER_IN_FORM);

  // Code 10 turns only a leader, 8000 beyond its heading.
  Object(id).yaw = 0x1000;
  OM_Send(id, OMSlot::FormationOrder, 10, 0);
  EXPECT_EQ(d->desiredHeading, 0);
  d->state = BOMBER_LEADER;
  OM_Send(id, OMSlot::FormationOrder, 10, 0);
  EXPECT_EQ(d->desiredHeading, 0x1000 + 8000);
  OM_Send(id, OMSlot::FormationOrder, 2, 0);
  EXPECT_EQ(d->state, BOMBER_LONE);
}

// Code 9: laid on its station, the bomber starts a new pair of trails there;
// the old pair is let go to fade (a mend: it was left unfed for ever).
TEST_F(BomberTest, FormationOrderNineStartsNewTrails) {
  const ObjectId id = Create(Placement(2, BOMBER_IN_FORM));
  TyvBomberData* d = Data(id);
  const ObjectId oldLeft = d->leftContrail, oldRight = d->rightContrail;
  ASSERT_TRUE(OM_IsLive(oldLeft));
  ASSERT_TRUE(OM_IsLive(oldRight));
  Object(id).x += 50000;
  OM_Send(id, OMSlot::FormationOrder, 9, 0);
  EXPECT_EQ(tyvBomberCollisionObject(d)->previousPosition[0], Object(id).x);
  EXPECT_NE(d->leftContrail, oldLeft);
  EXPECT_TRUE(OM_IsLive(d->leftContrail));
  EXPECT_TRUE(OM_IsLive(d->rightContrail));
  const auto* fresh = static_cast<ContrailData*>(_OM_HandlerHeap[OM_HeapIndexOf(d->leftContrail)].data);
  EXPECT_EQ(fresh->lastPoint[0], Object(id).x + (-3160 / 2) * 1) << "the trail starts at the new place";
  _OM_DoAI(40);
  EXPECT_LT(OM_HeapIndexOf(oldLeft), OM_BENIGN_BASE) << "the old trail ticks (fades) now";
  EXPECT_LT(OM_HeapIndexOf(oldRight), OM_BENIGN_BASE);
  EXPECT_GE(OM_HeapIndexOf(d->leftContrail), OM_BENIGN_BASE) << "the new trail is fed, not ticked";
}

TEST_F(BomberTest, SetFormationLeaderAndLeaderLost) {
  TyvBomberPlacement p = Placement(2, BOMBER_IN_FORM);
  p.station = 4;
  const ObjectId lead = Create(p);
  p.station = 6;
  const ObjectId member = Create(p);
  OM_Send(lead, OMSlot::SetFormationLeader, lead);
  EXPECT_EQ(Data(lead)->state, BOMBER_LEADER);
  EXPECT_EQ(Data(lead)->formationLeader, lead);
  EXPECT_EQ(tyvBomberLeadStation, 4);
  OM_Send(member, OMSlot::SetFormationLeader, lead);
  EXPECT_EQ(Data(member)->state, BOMBER_IN_FORM);
  EXPECT_EQ(Data(member)->formationLeader, lead);
  EXPECT_EQ(Data(member)->leaderStation, 4);

  // LeaderLost counts only for a leader: with a load left it flies alone,
  // without one it has nowhere to go.
  OM_Send(member, OMSlot::LeaderLost);
  EXPECT_EQ(Data(member)->state, BOMBER_IN_FORM);
  Data(lead)->payloadLoad = 2;
  OM_Send(lead, OMSlot::LeaderLost);
  EXPECT_EQ(Data(lead)->state, BOMBER_LONE);
  Data(lead)->state = BOMBER_LEADER;
  Data(lead)->payloadLoad = 0;
  Data(lead)->target = Data(lead)->destination = member;
  OM_Send(lead, OMSlot::LeaderLost);
  EXPECT_EQ(Data(lead)->state, BOMBER_LEADER);
  EXPECT_EQ(Data(lead)->target, OM_NO_OBJECT);
  EXPECT_EQ(Data(lead)->destination, OM_NO_OBJECT);
}

TEST_F(BomberTest, QueriesAndRunwayMessages) {
  const int32_t at[3] = {0, 0, 0};
  const ObjectId point = Recorder(at);
  const ObjectId id = Create(Placement(2, BOMBER_TAXYING));
  TyvBomberData* d = Data(id);
  d->yawRate = -300;
  EXPECT_EQ(OM_Send(id, OMSlot::MyTurnRate), -300);
  EXPECT_EQ(OM_Send(id, OMSlot::MyAIMode), BOMBER_TAXYING);
  EXPECT_EQ(OM_Send(id, OMSlot::IsAlive), 1);
  int32_t forward[3];
  OM_Send(id, OMSlot::MyDirection, reinterpret_cast<OM_Word>(forward));
  EXPECT_NEAR(forward[2], 32767, 1);

  OM_Send(id, OMSlot::AssignRunway, point);
  EXPECT_EQ(d->taxiPoint, point);
  EXPECT_EQ(d->commandedSpeed, 960);
  OM_Send(id, OMSlot::TakeOffMessage);
  EXPECT_EQ(d->state, BOMBER_TAKE_OFF);
  d->taxiPoint = OM_NO_OBJECT;
  OM_Send(id, OMSlot::AssignRunway, point);  // only while taxiing
  EXPECT_EQ(d->taxiPoint, OM_NO_OBJECT);
  OM_Send(id, OMSlot::SetAttacker, point);
  EXPECT_EQ(d->runway, point);
  d->state = BOMBER_LONE;
  OM_Send(id, OMSlot::TakeOffMessage);
  EXPECT_EQ(d->state, BOMBER_LONE);
  d->state = BOMBER_DEAD;
  EXPECT_EQ(OM_Send(id, OMSlot::IsAlive), 0);
  d->runway = OM_NO_OBJECT;
  OM_Send(id, OMSlot::SetAttacker, point);
  EXPECT_EQ(d->runway, OM_NO_OBJECT);
}

}  // namespace

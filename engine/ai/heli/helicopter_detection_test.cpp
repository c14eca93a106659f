// What the Helicopter makes of its search hits, and the steps of its
// fighting states.
#include <gtest/gtest.h>

#include "engine/ai/heli/helicopter_fixture.h"
#include "engine/units/effects/debris.h"

namespace {

using namespace helitest;

constexpr uint8_t kEnemy = 0, kFriend = 1;  // the helicopters are of side 1
constexpr int32_t kY = -30000;

class HelicopterDetectionTest : public HeliTest {
 protected:
  // A helicopter of its own, apart from those of other cases.
  ObjectId Next(uint8_t state) {
    column_ += 4;
    return Airborne(column_ * kCell, kY, 256 * kCell, state);
  }
  static void Hit(ObjectId id, ObjectId found) {
    OM_Send(id, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(found)));
  }
  int32_t column_ = 60;
};

TEST_F(HelicopterDetectionTest, WhatASearchHitDoes) {
  const struct {
    const char* what;
    uint8_t state;
    uint8_t kind, side;
    int16_t hitPoints;
    int32_t distance;       // north of the helicopter, level with it
    int32_t pointing;       // the object's direction: +1 away, -1 at the helicopter
    int32_t groundAttack, gunEnable;
    OM_Word sighted;
    uint8_t stateAfter;
    bool targeted;          // target (and, but for missiles, its 3D object) = the object
    int asked, reported, lockNotices;
    bool nearest;           // it became the nearest enemy
  } cases[] = {
      {"enemy vehicle, attack allowed", HS_ROUTE, 2, kEnemy, 90, 30000, 1, 1, 1, 1, HS_GUN_RUN, true, 1, 1, 0, true},
      {"enemy building without a gun", HS_SEARCH, 3, kEnemy, 90, 30000, 1, 1, 0, 1, HS_FLEE, true, 1, 1, 0, true},
      {"enemy vehicle, ground attack off", HS_ROUTE, 2, kEnemy, 90, 30000, 1, 0, 1, 1, HS_ROUTE, false, 0, 0, 0, true},
      {"enemy vehicle, attack refused", HS_ROUTE, 2, kEnemy, 90, 30000, 1, 1, 1, 0, HS_ROUTE, false, 1, 0, 0, true},
      {"enemy vehicle beyond 65536", HS_ROUTE, 2, kEnemy, 90, 66000, 1, 1, 1, 1, HS_ROUTE, false, 0, 0, 0, false},
      {"dead enemy vehicle", HS_ROUTE, 2, kEnemy, 0, 30000, 1, 1, 1, 1, HS_ROUTE, false, 0, 0, 0, false},
      {"friendly vehicle", HS_ROUTE, 2, kFriend, 90, 30000, 1, 1, 1, 1, HS_ROUTE, false, 0, 0, 0, false},
      {"enemy helicopter", HS_SEARCH, 5, kEnemy, 90, 30000, 1, 0, 1, 1, HS_HELI_DUEL, true, 0, 1, 0, true},
      {"enemy aircraft aiming at it", HS_ROUTE, 4, kEnemy, 90, 30000, -1, 0, 1, 1, HS_FIGHTER_THREAT, true, 0, 1, 1,
       true},
      {"enemy aircraft aiming away", HS_ROUTE, 4, kEnemy, 90, 30000, 1, 0, 1, 1, HS_ROUTE, false, 0, 0, 1, true},
      {"enemy missile far", HS_ROUTE, 7, kEnemy, 90, 60000, 1, 0, 1, 1, HS_MISSILE_EVADE, true, 0, 0, 0, true},
      {"enemy bullet far", HS_ROUTE, 8, kEnemy, 90, 60000, 1, 0, 1, 1, HS_CLOSE_QUARTERS, true, 0, 0, 0, true},
      {"enemy missile close", HS_ROUTE, 7, kEnemy, 90, 10000, 1, 0, 1, 1, HS_CLOSE_QUARTERS, true, 0, 0, 0, false},
      {"friendly missile close", HS_ROUTE, 7, kFriend, 90, 10000, 1, 0, 1, 1, HS_ROUTE, false, 0, 0, 0, false},
      {"friendly aircraft close", HS_ROUTE, 4, kFriend, 90, 19000, 1, 0, 1, 1, HS_CLOSE_QUARTERS, true, 0, 0, 0, false},
      {"friendly building close", HS_ROUTE, 3, kFriend, 90, 19000, 1, 0, 1, 1, HS_CLOSE_QUARTERS, true, 0, 0, 0, false},
      {"anything while taking off", HS_TAKE_OFF, 4, kEnemy, 90, 10000, -1, 1, 1, 1, HS_TAKE_OFF, false, 0, 0, 0, false},
      {"anything while landing", HS_LAND, 5, kEnemy, 90, 30000, 1, 1, 1, 1, HS_LAND, false, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    enemySighted = c.sighted;
    const ObjectId id = Next(c.state);
    HelicopterData* h = Data(id);
    h->groundAttack = c.groundAttack;
    h->gunEnable = c.gunEnable;
    const ObjectId o = Probe(Body(id).x, kY, Body(id).z + c.distance, c.kind, c.side, c.hitPoints);
    Probed(o)->direction[2] = 32767 * c.pointing;
    Hit(id, o);
    EXPECT_EQ(h->state, c.stateAfter);
    EXPECT_EQ(h->target == o, c.targeted);
    if (c.targeted && c.kind != 7) EXPECT_EQ(h->target3D, Object3D(o));
    EXPECT_EQ(CountOf(OMSlot::EnemySighted), c.asked);
    EXPECT_EQ(CountOf(OMSlot::TargetReport), c.reported);
    EXPECT_EQ(CountOf(OMSlot::RadarLockOnMe), c.lockNotices);
    for (const Heard& r : heard)
      if (r.slot != OMSlot::RadarLockOnMe) EXPECT_EQ(static_cast<ObjectId>(r.argument), o);
    const double d2 = static_cast<double>(c.distance) * c.distance;
    EXPECT_EQ(h->nearestEnemy, c.nearest ? static_cast<uint32_t>(d2) : 0xFFFFFFFFu);
  }
}

// Later hits of one search count only when nearer than the nearest enemy so
// far; the last such hit decides.
TEST_F(HelicopterDetectionTest, OnlyANearerEnemyReplacesTheTarget) {
  const ObjectId id = Next(HS_ROUTE);
  const int32_t x = Body(id).x, z = Body(id).z;
  const ObjectId first = Probe(x, kY, z + 40000, 5, kEnemy);
  const ObjectId farther = Probe(x, kY, z + 50000, 4, kEnemy);
  const ObjectId nearer = Probe(x, kY, z - 30000, 7, kEnemy);
  Hit(id, first);
  Hit(id, farther);
  EXPECT_EQ(Data(id)->target, first);
  EXPECT_EQ(Data(id)->state, HS_HELI_DUEL);
  EXPECT_EQ(CountOf(OMSlot::RadarLockOnMe), 0) << "the farther aircraft is not even warned";
  Hit(id, nearer);
  EXPECT_EQ(Data(id)->target, nearer);
  EXPECT_EQ(Data(id)->state, HS_MISSILE_EVADE);
  EXPECT_EQ(Data(id)->nearestEnemy, 900000000u);
}

// Every building a search finds lowers the obstacle top to its roof (its
// level less twice its shape's vertical extent), near or far, friend or foe;
// one without shape information counts no extent.
TEST_F(HelicopterDetectionTest, BuildingsLowerTheObstacleTop) {
  const ObjectId id = Next(HS_ROUTE);
  const int32_t x = Body(id).x, z = Body(id).z;
  const ObjectId bare = Probe(x, -6500, z + 400000, 3, kFriend);
  Hit(id, bare);
  EXPECT_EQ(Data(id)->obstacleTop, -6500);
  const ObjectId shaped = Probe(x + 300000, -7000, z, 3, kEnemy);
  ASSERT_EQ(OM_bSetObjectShape_(&Object3D(shaped)->object, qorai::kHelicopterShape), 1);
  const int32_t extent = Helicopter_ShapeHeight(&Object3D(shaped)->object);
  ASSERT_GT(extent, 0);
  Hit(id, shaped);
  EXPECT_EQ(Data(id)->obstacleTop, -7000 - 2 * extent);
  const ObjectId low = Probe(x, -6000, z - 100000, 3, kEnemy);
  Hit(id, low);
  EXPECT_EQ(Data(id)->obstacleTop, -7000 - 2 * extent) << "a lower roof leaves it";
  EXPECT_EQ(Data(id)->state, HS_ROUTE) << "beyond 65536 no building is a target";
  // The helicopter holds its heights over the obstacle top.
  As(id, [](HelicopterData* d) { Helicopter_RunState(d); });
  EXPECT_EQ(Data(id)->desiredVerticalSpeed, -7000 - 2 * extent - 1333 - kY);
}

// The steps of the fighting states, run once with a target placed relative
// to the helicopter (level, north of it unless said).
TEST_F(HelicopterDetectionTest, FightingSteps) {
  const struct {
    const char* what;
    uint8_t state;
    uint8_t kind, side;
    int16_t hitPoints;
    int32_t dx, dy, dz;
    bool alive;
    int32_t gunEnable;
    uint8_t stateAfter;
    int32_t targetSpeed;  // -1: not looked at
    bool fires;
  } cases[] = {
      {"stand-off, target far", HS_STAND_OFF, 2, kEnemy, 90, 0, 0, 900000, true, 1, HS_RUN_IN, 25500, false},
      {"stand-off, target gone", HS_STAND_OFF, 2, kEnemy, 90, 0, 0, 90000, false, 1, HS_ROUTE, -1, false},
      {"run-in, target within 10000", HS_RUN_IN, 2, kEnemy, 90, 0, 0, 9000, true, 1, HS_RUN_OUT, -1, false},
      {"run-in, target in reach", HS_RUN_IN, 2, kEnemy, 90, 0, 0, 50000, true, 1, HS_GUN_RUN, 45900, false},
      {"run-out, target beyond 100000", HS_RUN_OUT, 2, kEnemy, 90, 0, 0, 120000, true, 1, HS_RUN_IN, -1, false},
      {"run-out, target near", HS_RUN_OUT, 2, kEnemy, 90, 0, 0, 50000, true, 1, HS_GUN_RUN, 70890, false},
      {"gun run, target below ahead", HS_GUN_RUN, 2, kEnemy, 90, 0, 20000, 30000, true, 1, HS_GUN_RUN, 0, true},
      {"gun run, target level ahead", HS_GUN_RUN, 2, kEnemy, 90, 0, 0, 30000, true, 1, HS_GUN_RUN, 0, false},
      {"gun run without a gun", HS_GUN_RUN, 2, kEnemy, 90, 0, 0, 90000, true, 0, HS_FLEE, 25500, false},
      {"flee, target near", HS_FLEE, 2, kEnemy, 90, 0, 0, 90000, true, 0, HS_FLEE, 71110, false},
      {"flee, target beyond 500000", HS_FLEE, 2, kEnemy, 90, 0, 0, 600000, true, 0, HS_ROUTE, 71110, false},
      {"fighter threat, below ahead", HS_FIGHTER_THREAT, 4, kEnemy, 90, 0, 5000, 30000, true, 1, HS_FIGHTER_THREAT,
       71110, true},
      {"fighter threat, far below ahead", HS_FIGHTER_THREAT, 4, kEnemy, 90, 0, 30000, 30000, true, 1, HS_FIGHTER_THREAT,
       71110, false},
      {"fighter threat beyond 300000", HS_FIGHTER_THREAT, 4, kEnemy, 90, 0, 0, 310000, true, 1, HS_ROUTE, -1, false},
      {"duel, target below ahead", HS_HELI_DUEL, 5, kEnemy, 90, 0, 10000, 30000, true, 1, HS_HELI_DUEL, 38250, true},
      {"duel, target gone", HS_HELI_DUEL, 5, kEnemy, 90, 0, 10000, 30000, false, 1, HS_ROUTE, -1, false},
      {"close quarters, friendly building at its level", HS_CLOSE_QUARTERS, 3, kFriend, 90, 0, 0, 15000, true, 1,
       HS_ROUTE, 40800, false},
      {"close quarters, enemy building at its level", HS_CLOSE_QUARTERS, 3, kEnemy, 90, 0, 0, 15000, true, 1,
       HS_STAND_OFF, -1, false},
      {"close quarters, enemy helicopter below ahead", HS_CLOSE_QUARTERS, 5, kEnemy, 90, 0, 5000, 15000, true, 1,
       HS_CLOSE_QUARTERS, -1, true},
      {"close quarters, friendly aircraft", HS_CLOSE_QUARTERS, 4, kFriend, 90, 5000, 5000, 15000, true, 1,
       HS_CLOSE_QUARTERS, -1, false},
      {"close quarters, missile", HS_CLOSE_QUARTERS, 7, kEnemy, 90, 0, 0, 15000, true, 1, HS_MISSILE_EVADE, -1, false},
      {"close quarters, friend moved away", HS_CLOSE_QUARTERS, 4, kFriend, 90, 0, 0, 30000, true, 1, HS_ROUTE, -1, false},
      {"close quarters, enemy aircraft moved away", HS_CLOSE_QUARTERS, 4, kEnemy, 90, 0, 0, 30000, true, 1,
       HS_FIGHTER_THREAT, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    const ObjectId id = Next(c.state);
    HelicopterData* h = Data(id);
    const ObjectId home = Probe(Body(id).x - 200000, kFlatY, Body(id).z, 9, kFriend);
    h->home = home;
    h->gunEnable = c.gunEnable;
    h->groundAttack = 1;
    h->targetSpeed = -5;
    const ObjectId t = Probe(Body(id).x + c.dx, kY + c.dy, Body(id).z + c.dz, c.kind, c.side, c.hitPoints);
    h->target = t;
    h->target3D = Object3D(t);
    if (!c.alive) OM_DestroyObject_(t);
    As(id, [](HelicopterData* d) { Helicopter_RunState(d); });
    EXPECT_EQ(h->state, c.stateAfter);
    if (c.targetSpeed >= 0) EXPECT_EQ(h->targetSpeed, c.targetSpeed);
    EXPECT_EQ(h->fireFlag, c.fires ? 1 : 0);
    // Back on its route with the destination as its target, but for a
    // friendly building it met at its level, which stays the target.
    if (c.stateAfter == HS_ROUTE && c.state != HS_FLEE && !(c.kind == 3 && c.side == kFriend))
      EXPECT_EQ(h->target, h->destination);
    if (c.state == HS_FLEE) {
      EXPECT_EQ(h->desiredHeading, 0x8000 - 1) << "away from the target";
      EXPECT_EQ(h->destination, c.stateAfter == HS_ROUTE ? home : OM_NO_OBJECT);
    }
    if (c.kind == 4 && c.side == kFriend && c.stateAfter == HS_CLOSE_QUARTERS) {
      // Turned away from the friend on its right: heading to it less a half turn.
      const int32_t to = PELATAN(c.dx, c.dz);
      EXPECT_EQ(h->desiredHeading, static_cast<uint16_t>(to - 32767));
    }
  }
}

// A missile within 100000 draws a pair of flares; the helicopter turns
// across the missile's line and climbs either way.
TEST_F(HelicopterDetectionTest, MissileEvasionReleasesFlaresOnlyWithinRange) {
  const struct {
    int32_t distance;
    uint8_t flaresAfter;
  } cases[] = {{50000, 18}, {99000, 18}, {150000, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    const ObjectId id = Next(HS_MISSILE_EVADE);
    HelicopterData* h = Data(id);
    const ObjectId m = Probe(Body(id).x + c.distance, kY, Body(id).z, 7, kEnemy);
    h->target = m;
    As(id, [](HelicopterData* d) { Helicopter_RunState(d); });
    EXPECT_EQ(h->flareCount, c.flaresAfter);
    EXPECT_EQ(h->state, HS_MISSILE_EVADE);
    EXPECT_EQ(h->desiredHeading, 0x4000 + 0x4000);
    EXPECT_EQ(h->desiredVerticalSpeed, -841);
  }
}

TEST_F(HelicopterDetectionTest, GoingDownAndSearching) {
  const ObjectId id = Next(HS_GOING_DOWN);
  HelicopterData* h = Data(id);
  h->desiredHeading = 100;
  h->desiredYaw = 100;
  As(id, [](HelicopterData* d) { Helicopter_RunState(d); });
  EXPECT_EQ(h->desiredHeading, 100 + 4096);
  EXPECT_EQ(h->desiredYaw, static_cast<uint16_t>(100 - 4096));
  EXPECT_EQ(h->desiredVerticalSpeed, 841);
  EXPECT_EQ(h->state, HS_GOING_DOWN);

  // The search looks about in ten directions in turn, centred on points
  // near the helicopter, and hands over to the route.
  h->state = HS_SEARCH;
  h->searchStep = 10;
  h->obstacleTop = -9999;
  As(id, [](HelicopterData* d) { Helicopter_RunState(d); });
  EXPECT_EQ(h->state, HS_ROUTE);
  EXPECT_EQ(h->searchStep, 1);
  EXPECT_EQ(h->obstacleTop, 0);
  EXPECT_EQ(h->nearestEnemy, 0xFFFFFFFFu);
  // Level and facing north, the last direction is (-1, -1, -1): left, up, back.
  EXPECT_EQ(h->searchPoint[0], Body(id).x - 2 * 32767);
  EXPECT_EQ(h->searchPoint[1], kY - 2 * 32767);
  EXPECT_EQ(h->searchPoint[2], Body(id).z - 2 * 32767);
}

}  // namespace

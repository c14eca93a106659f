// Surface ships in combat: what their scans take on, sharing targets,
// missile locks, warnings and launches, the anti-aircraft gun's reach,
// ramming, damage through armour, and destruction, doom and sinking.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/objects/vector_maths.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/ships/ships_fixture.h"

namespace {

using shiptest::heard;
using shiptest::ShipPlan;
using shiptest::ShipTest;
using unittest::lockNotices;
using unittest::missiles;

constexpr int32_t kX = 10000000, kZ = 10000000;

class ShipCombatTest : public ShipTest {
 protected:
  // A ship of side 0 at (kX, kZ) heading north, reporting to a controller
  // double, with nowhere to go.
  ObjectId Warship(int type, uint8_t state = SHIP_ALL_STOP) {
    controller_ = NewConvoy({});
    ShipPlan plan;
    plan.type = type;
    plan.state = state;
    plan.controller = controller_;
    return NewShip(plan);
  }
  ObjectId EnemyShip(int32_t dx, int32_t dz) {
    const ObjectId id = Standing(kX + dx, 0, kZ + dz, 1);
    Object3D(id)->side = 1;
    return id;
  }
  // Destroys the ship with one heavy hit from a source.
  void Destroy(ObjectId ship, ObjectId source = 0x4321) {
    OM_Send(ship, OMSlot::Damage, reinterpret_cast<OM_Word>(Ship(ship)->object), 30000, 10, source);
  }
  ObjectId controller_ = OM_NO_OBJECT;
};

// Aircraft are taken on within the missiles' 1000000 while missiles are
// left, else within the anti-aircraft gun's 100000; surface ships within the
// main gun's range; a Freighter takes on nothing.
TEST_F(ShipCombatTest, WhatTheScanTakesOnFollowsTheFit) {
  const struct {
    int type;
    int32_t distance;
    bool aircraft;
    bool taken;
  } cases[] = {
      {SHIP_FREIGHTER, 30000, true, false},    {SHIP_FAST_ATTACK, 95000, true, true},
      {SHIP_FAST_ATTACK, 105000, true, false}, {SHIP_DESTROYER, 950000, true, true},
      {SHIP_DESTROYER, 1050000, true, false},  {SHIP_CRUISER, 950000, true, true},
      {SHIP_FAST_ATTACK, 45000, false, true},  {SHIP_FAST_ATTACK, 55000, false, false},
      {SHIP_DESTROYER, 290000, false, true},   {SHIP_DESTROYER, 310000, false, false},
      {SHIP_CRUISER, 590000, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.distance << (c.aircraft ? " aircraft" : " ship"));
    heard.clear();
    const ObjectId ship = Warship(c.type);
    const ObjectId enemy = c.aircraft ? NewAircraft(kX + c.distance, 0, kZ) : EnemyShip(c.distance, 0);
    Run(60);  // a scan every 2048 ms
    ShipData* s = Ship(ship);
    EXPECT_EQ((c.aircraft ? s->airTarget : s->attackTarget) == enemy, c.taken);
    if (!c.aircraft) EXPECT_EQ(!Got(controller_, OMSlot::SetSecondaryTarget).empty(), c.taken) << "shared";
    if (!c.aircraft && c.taken) EXPECT_EQ(s->mainGun.target, enemy);
    for (ObjectId id : {ship, enemy, controller_}) OM_DelayKillMe_(id, 0);
    Run(1);
  }
}

// A second surface enemy is left alone while the first lives and stays in
// range; once the first is gone the next scan takes the second.
TEST_F(ShipCombatTest, ASecondSurfaceEnemyWaitsForTheFirst) {
  const ObjectId ship = Warship(SHIP_DESTROYER);
  const ObjectId first = EnemyShip(250000, 0);
  Run(80);  // taken by the second scan, engaged at the next state step
  ASSERT_EQ(Ship(ship)->attackTarget, first);
  EXPECT_EQ(Ship(ship)->mainGunEngaged, 1);
  const ObjectId second = EnemyShip(0, 100000);
  Run(120);
  EXPECT_EQ(Ship(ship)->attackTarget, first);
  OM_DelayKillMe_(first, 0);
  Run(60);
  EXPECT_EQ(Ship(ship)->attackTarget, second);
}

// The lock: the aircraft hears it (state 1), then the launch warning (state
// 2) 2048 ms before the first launch, 6144 ms after the lock; launches
// follow every 6144 ms while missiles last, then the lock is released.
TEST_F(ShipCombatTest, LockWarningAndLaunchesUntilTheMissilesAreGone) {
  const struct {
    int type;
    size_t missiles;
  } cases[] = {{SHIP_DESTROYER, 6}, {SHIP_CRUISER, 20}, {SHIP_FAST_ATTACK, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    lockNotices.clear();
    missiles.clear();
    const ObjectId ship = Warship(c.type);
    const ObjectId aircraft = NewAircraft(kX + 300000, 200000, kZ + 300000);
    int32_t now = 0, lockedAt = -1, warnedAt = -1;
    std::vector<int32_t> launches;
    size_t seen = 0;
    for (int i = 0; i < 4000; ++i, now += 40) {
      Run(1);
      for (; seen < lockNotices.size(); ++seen) {
        const unittest::LockNotice& n = lockNotices[seen];
        if (n.receiver != aircraft || !n.record) continue;
        if (n.priority == 1 && lockedAt < 0) lockedAt = now;
        if (n.priority == 2 && warnedAt < 0) warnedAt = now;
      }
      while (launches.size() < missiles.size()) launches.push_back(now);
    }
    ASSERT_EQ(missiles.size(), c.missiles);
    if (c.missiles == 0) {
      EXPECT_EQ(lockedAt, -1) << "never locks";
      EXPECT_EQ(Ship(ship)->airTarget, OM_NO_OBJECT) << "out of its gun's reach";
    } else {
      ASSERT_GE(lockedAt, 0);
      EXPECT_NEAR(launches[0] - lockedAt, SHIP_LAUNCH_MS, SHIP_STEP_MS);
      EXPECT_NEAR(launches[0] - warnedAt, SHIP_WARNING_MS, SHIP_STEP_MS);
      for (size_t k = 1; k < launches.size(); ++k) EXPECT_NEAR(launches[k] - launches[k - 1], SHIP_LAUNCH_MS, SHIP_STEP_MS);
      const MissileSetupBlock& m = missiles[0];
      EXPECT_EQ(m.target, aircraft);
      EXPECT_EQ(m.launcher, ship);
      EXPECT_EQ(m.position[0], kX);
      EXPECT_EQ(m.position[1], -2000) << "2000 above the ship";
      EXPECT_LE(static_cast<int16_t>(m.angles[0]), -3000) << "nose up";
      EXPECT_NEAR(m.angles[1], 0x2000, 64) << "toward the aircraft";
      EXPECT_EQ(m.missileType, SHIP_MISSILE_TYPE);
      EXPECT_EQ(m.side, 0u);
      EXPECT_EQ(Ship(ship)->missilesLeft, 0);
      EXPECT_EQ(Ship(ship)->lock.target, OM_NO_OBJECT);
      EXPECT_EQ(lockNotices.back().priority, 0) << "the lock released";
    }
    for (ObjectId id : {ship, aircraft, controller_}) OM_DelayKillMe_(id, 0);
    Run(1);
  }
}

// Beyond 100000 the anti-aircraft gun lets the aircraft go while missiles
// hold it; without missiles the ship lets it go too.
TEST_F(ShipCombatTest, TheGunReleasesAnAircraftBeyondItsReach) {
  const ObjectId ship = Warship(SHIP_CRUISER);
  const ObjectId aircraft = NewAircraft(kX + 150000, 0, kZ);
  Run(80);  // taken by the second scan, the gun released at the next state step
  ShipData* s = Ship(ship);
  EXPECT_EQ(s->airTarget, aircraft);
  EXPECT_EQ(s->aaGun.target, OM_NO_OBJECT);
  _pelMoveTo(&Object3D(aircraft)->object, kX + 60000, 0, kZ);
  Run(13);
  gunSetTarget_(&s->aaGun, aircraft);  // as the scan's take gives it
  Run(13);
  EXPECT_EQ(s->aaGun.target, aircraft) << "within reach it stays";
  _pelMoveTo(&Object3D(aircraft)->object, kX + 150000, 0, kZ);
  s->missilesLeft = 0;
  Run(13);
  EXPECT_EQ(s->aaGun.target, OM_NO_OBJECT);
  EXPECT_EQ(s->airTarget, OM_NO_OBJECT);
}

// What a ship runs into takes a quarter of the ship's type's hit points at
// strength 3.
TEST_F(ShipCombatTest, RammingDealsAQuarterOfTheTypesHitPoints) {
  for (auto [type, amount] : {std::pair{SHIP_FREIGHTER, 50}, {SHIP_CRUISER, 150}, {SHIP_DESTROYER, 100},
                              {SHIP_FAST_ATTACK, 25}}) {
    unittest::hits.clear();
    const ObjectId ship = Warship(type, SHIP_ALL_STOP);
    const ObjectId other = Standing(kX + 100, 0, kZ, 2);  // a friendly vehicle: no scan takes it
    Run(2);
    ASSERT_FALSE(unittest::hits.empty()) << type;
    EXPECT_EQ(unittest::hits[0].victim, other);
    EXPECT_EQ(unittest::hits[0].amount, amount);
    EXPECT_EQ(unittest::hits[0].strength, 3);
    EXPECT_EQ(unittest::hits[0].source, ship);
    for (ObjectId id : {ship, other, controller_}) OM_DelayKillMe_(id, 0);
    Run(1);
  }
}

// Damage through armour 5 of a Destroyer: full from strength 5, half at 4, a
// quarter at 3, none below; hit points of exactly 0 destroy it.
TEST_F(ShipCombatTest, DamageGoesThroughTheArmour) {
  const ObjectId ship = Warship(SHIP_DESTROYER);
  GameObject3D* g = &Ship(ship)->object->game;
  const struct {
    int32_t strength, amount, hitPoints;
  } cases[] = {{2, 100, 400}, {3, 100, 375}, {4, 100, 325}, {5, 100, 225}, {9, 24, 201}};
  for (const auto& c : cases) {
    OM_Send(ship, OMSlot::Damage, reinterpret_cast<OM_Word>(g), c.amount, c.strength, 77);
    EXPECT_EQ(g->hitPoints, c.hitPoints) << c.strength;
  }
  EXPECT_TRUE(Got(controller_, OMSlot::DestroyedReport).empty());
  const ObjectId system = NewConvoy({});
  OM_RegisterSystemObject_(system);
  OM_Send(ship, OMSlot::Damage, reinterpret_cast<OM_Word>(g), 201, 5, 77);
  EXPECT_EQ(g->hitPoints, 0);
  EXPECT_EQ(Ship(ship)->state, SHIP_DOOMED);
  EXPECT_EQ(heard, (std::vector<shiptest::Heard>{{controller_, OMSlot::DestroyedReport, ship, 77, 0},
                                                 {system, OMSlot::DestroyedReport, ship, 77, 0}}));
  // The fire rides on the ship; the blast spares it.
  bool fire = false;
  for (Explosion2Data* e : unittest::ObjectsOf<Explosion2Data>(explosion2Class)) fire = fire || e->attached == ship;
  EXPECT_TRUE(fire);
  ASSERT_EQ(unittest::ObjectsOf<ExplosionData>(explosionClass).size(), 1u);
  EXPECT_EQ(unittest::ObjectsOf<ExplosionData>(explosionClass)[0]->owner, ship);
  OM_ReleaseSystemObject_(system);
}

class DoomTest : public ShipCombatTest {
 protected:
  // A destroyed Destroyer whose first DOOMED step draws r: the generator is
  // seeded, just before that tick, with the first seed that gives r a draw
  // the predicate accepts. The ship is the first object of the world, so
  // its draw comes first in the tick.
  ObjectId DoomedWith(const std::function<bool(uint32_t)>& accept, uint32_t* drawn = nullptr) {
    const ObjectId ship = Warship(SHIP_DESTROYER, SHIP_LONE);
    Run(1);
    Destroy(ship);
    Ship(ship)->stateTimer = 0;
    uint32_t seed = 1;
    for (;; ++seed) {
      _pelInitRnd(seed);
      if (accept(PELRND() & 1023)) break;
    }
    _pelInitRnd(seed);
    if (drawn) *drawn = PELRND() & 1023;
    _pelInitRnd(seed);
    Run(1);
    return ship;
  }
};

// The doom mode, roll and pitch follow the one draw; 5 in 1024 blow up at
// once.
TEST_F(DoomTest, TheDoomModeFollowsTheDraw) {
  const struct {
    const char* name;
    std::function<bool(uint32_t)> accept;
    uint8_t mode;
  } cases[] = {
      {"list", [](uint32_t r) { return r >= 5 && r < 250; }, 3},
      {"capsize", [](uint32_t r) { return r >= 250 && r < 500; }, 1},
      {"list and pitch", [](uint32_t r) { return r >= 500 && r < 750; }, 2},
      {"capsize and pitch", [](uint32_t r) { return r >= 750; }, 4},
      {"list the other way", [](uint32_t r) { return r >= 5 && r < 250 && (r & 1) == 0; }, 3},
      {"pitch the other way", [](uint32_t r) { return r >= 500 && r < 750 && (r & 2) == 0; }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t r = 0;
    const ObjectId ship = DoomedWith(c.accept, &r);
    const ShipData* s = Ship(ship);
    EXPECT_EQ(s->doomMode, c.mode);
    const int32_t rollSign = (r & 1) ? 1 : -1, pitchSign = (r & 2) ? 1 : -1;
    switch (c.mode) {
      case 3: EXPECT_EQ(s->targetRoll, 4300 * rollSign); EXPECT_EQ(s->targetPitch, 0); break;
      case 1: EXPECT_EQ(s->targetRoll, rollSign > 0 ? 32767 : -32768); EXPECT_EQ(s->targetPitch, 0); break;
      case 2: EXPECT_EQ(s->targetRoll, 3000 * rollSign); EXPECT_EQ(s->targetPitch, 9000 * pitchSign); break;
      case 4: EXPECT_EQ(s->targetRoll, rollSign > 0 ? 32767 : -32768); EXPECT_EQ(s->targetPitch, 8000 * pitchSign); break;
    }
    // Disarmed, wakes off, clipped at the sea, no longer afloat.
    EXPECT_EQ(s->mainGunPresent + s->aaGunPresent + s->missilesLeft, 0);
    EXPECT_EQ(s->wake1->parent, nullptr);
    EXPECT_FALSE(s->object->game.object.data & SHIP_DATA_AFLOAT);
    EXPECT_EQ(s->stateTimer, 0) << "the next step at the next tick";
    OM_DelayKillMe_(ship, 0);
    OM_DelayKillMe_(controller_, 0);
    Run(1);
  }
  const ObjectId blown = DoomedWith([](uint32_t r) { return r < 5; });
  Run(1);
  EXPECT_FALSE(OM_IsLive(blown));
}

// A capsizing ship settles at 64 per 1024 ms until roll and pitch reach
// their targets (500 per 1024 ms), then sinks at 400 per 1024 ms, and is
// removed once deeper than its own extent.
TEST_F(DoomTest, ACapsizingShipSettlesThenSinksAndIsRemoved) {
  const ObjectId ship = DoomedWith([](uint32_t r) { return r >= 250 && r < 500; });
  const ShipData* s = Ship(ship);
  const pelObject& o = s->object->game.object;
  const int32_t extent = PELGETMAXEXTENT(const_cast<pelObject*>(&o));
  int32_t y = o.y;
  int ticks = 0;
  while (static_cast<int16_t>(o.roll) != s->targetRoll) {
    Run(1);
    ++ticks;
    const bool settled = static_cast<int16_t>(o.roll) == s->targetRoll;
    ASSERT_EQ(o.y - y, (settled ? 400 : 64) * 40 / 1024) << ticks;
    y = o.y;
  }
  EXPECT_NEAR(ticks, 32768 / (500 * 40 / 1024), 2);
  Run(1);
  EXPECT_EQ(o.y - y, 400 * 40 / 1024);
  while (OM_IsLive(ship) && ticks < 10000) {
    Run(1);
    ++ticks;
  }
  EXPECT_FALSE(OM_IsLive(ship));
  EXPECT_GT(y + (ticks * 15), extent);
}

// A doomed ship hears no more orders, takes no more hits and scans no more;
// it answers IsAlive with 0.
TEST_F(DoomTest, OrdersAndHitsWhileDoomedAreIgnored) {
  const ObjectId ship = DoomedWith([](uint32_t r) { return r >= 5 && r < 250; });
  ShipData* s = Ship(ship);
  heard.clear();
  EXPECT_EQ(OM_Send(ship, OMSlot::IsAlive), 0);
  const ObjectId waypoint = NewWaypoint(kX, kZ + 500000);
  OM_Send(ship, OMSlot::SetTarget, waypoint);
  OM_Send(ship, OMSlot::SetSecondaryTarget, NewAircraft(kX + 1000, 1000, kZ));
  OM_Send(ship, OMSlot::SetFormationLeader, ship);
  OM_Send(ship, OMSlot::FormationOrder, 5, 40);
  OM_Send(ship, OMSlot::FormationOrder, 3, 0);
  const int16_t hitPoints = s->object->game.hitPoints;
  OM_Send(ship, OMSlot::Damage, reinterpret_cast<OM_Word>(s->object), 1000, 10, 9);
  OM_Send(ship, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(EnemyShip(1000, 0))));
  EXPECT_EQ(s->state, SHIP_DOOMED);
  EXPECT_NE(s->waypoint, waypoint);
  EXPECT_EQ(s->airTarget, OM_NO_OBJECT);
  EXPECT_EQ(s->attackTarget, OM_NO_OBJECT);
  EXPECT_EQ(s->orderedSpeed, 0);
  EXPECT_EQ(s->object->game.hitPoints, hitPoints);
  EXPECT_TRUE(heard.empty());
  Run(100);
  EXPECT_EQ(s->state, SHIP_DOOMED);
  EXPECT_EQ(s->airTarget, OM_NO_OBJECT);
}

}  // namespace

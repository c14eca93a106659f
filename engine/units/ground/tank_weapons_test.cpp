// The Tank class's weapons, damage and death: target picks by class, arc
// and distance, the gun's fire windows with scripted draws, the launcher,
// re-picks, the armour rule, the death stages, the wreck's height and the
// reports.
#include <gtest/gtest.h>

#include <climits>

#include "engine/units/ground/tank_fixture.h"
#include "pel/scene/maths.h"

namespace {

using tanktest::Notice;
using tanktest::notices;
using tanktest::TankTest;

class TankWeaponsTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    qorfmt::ShapeFile big, small;
    shapetest::AddCube(big.Level(100000), 400);
    shapetest::AddCube(small.Level(100000), 100);
    Put("BIGBOX.3DW", big);
    Put("SMALLBOX.3DW", small);
  }
  // A candidate of a kind and side, with a shape of extent at least 500 or
  // well below it.
  ObjectId Candidate(int32_t x, int32_t z, uint8_t kind, uint8_t side = 0, bool large = false, int16_t hp = 10) {
    const ObjectId id = NewTarget(x, 0, z, kind);
    GameObject3D* g = Object3D(id);
    OM_bSetObjectShape_(&g->object, large ? "BIGBOX.3DW" : "SMALLBOX.3DW");
    _pelMoveTo(&g->object, x, 0, z);
    g->side = side;
    g->hitPoints = hp;
    return id;
  }
  // Hands the hits to the vehicle's target pick as one scan would.
  static void Scan(ObjectId tank, const std::vector<ObjectId>& hits) {
    TankData* d = Data(tank);
    d->bestDistance = INT32_MAX;
    d->scanMode = TANK_SCAN_TARGETS;
    for (ObjectId h : hits) OM_Send(tank, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(h)));
  }
  // A seed whose next draw has (draw & 15) == 0, or not.
  static uint32_t SeedFiring(bool fires) {
    for (uint32_t seed = 1;; ++seed) {
      PELINITRND(seed);
      if (((PELRND() & 15) == 0) == fires) return seed;
    }
  }
};

TEST_F(TankWeaponsTest, TargetPicksByClassArcAndDistance) {
  struct Row {
    const char* name;
    int32_t weaponType, targetClass;
    bool moving;
    uint16_t heading;
    // Candidates: x, z offsets from the vehicle, kind, side, large, hit points.
    struct C {
      int32_t dx, dz;
      uint8_t kind, side;
      bool large;
      int16_t hp;
    };
    std::vector<C> candidates;
    int picked;  // index, or -1
  };
  const std::vector<Row> rows = {
      {"class 2 takes large statics only", 1, 2, false, 0, {{0, 1000, 3, 0, false, 10}, {0, 5000, 3, 0, true, 10}, {0, 800, 2, 0, true, 10}}, 1},
      {"class 3 takes ground units", 1, 3, false, 0, {{0, 1000, 3, 0, true, 10}, {0, 4000, 2, 0, false, 10}}, 1},
      {"class 4 takes the nearer of both", 1, 4, false, 0, {{0, 4000, 2, 0, false, 10}, {0, 3000, 3, 0, true, 10}, {0, 100, 3, 0, false, 10}}, 1},
      {"class 4 takes a ground unit too", 1, 4, false, 0, {{0, 4000, 2, 0, false, 10}, {0, 3000, 3, 0, false, 10}}, 0},
      {"class 5 takes aircraft", 2, 0, false, 0, {{0, 1000, 2, 0, false, 10}, {0, 9000, 4, 0, false, 10}, {0, 8000, 6, 0, false, 10}}, 2},
      {"helicopters too", 2, 0, false, 0, {{3000, 0, 5, 0, false, 10}, {0, 9000, 4, 0, false, 10}}, 0},
      {"friends ignored", 1, 3, false, 0, {{0, 1000, 2, 1, false, 10}, {0, 6000, 2, 0, false, 10}}, 1},
      {"the dead ignored", 1, 3, false, 0, {{0, 1000, 2, 0, false, -1}, {0, 6000, 2, 0, false, 0}}, 1},
      {"the nearest by |dx| + |dz|", 1, 3, false, 0, {{3000, 3000, 2, 0, false, 10}, {0, 5000, 2, 0, false, 10}}, 1},
      {"ties keep the first", 1, 3, false, 0, {{2000, 2000, 2, 0, false, 10}, {0, 4000, 2, 0, false, 10}}, 0},
      {"moving: behind is ignored", 1, 3, true, 0, {{0, -1000, 2, 0, false, 10}, {0, 9000, 2, 0, false, 10}}, 1},
      {"moving: just outside the arc", 1, 3, true, 0x4000, {{-2000, -1000, 2, 0, false, 10}}, -1},
      {"standing: behind is taken", 1, 3, false, 0, {{0, -1000, 2, 0, false, 10}, {0, 9000, 2, 0, false, 10}}, 0},
      // Heading 31768 and the target at bearing 33768 (-31768 as a signed
      // angle): 2000 apart across the seam.
      {"moving: across the seam", 1, 3, true, 31768, {{static_cast<int32_t>(10000 * std::sin(33768 * M_PI / 32768)), static_cast<int32_t>(10000 * std::cos(33768 * M_PI / 32768)), 2, 0, false, 10}}, 0},
      {"anti-aircraft, moving: all round", 2, 0, true, 0, {{-1000, -9000, 4, 0, false, 10}}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ObjectId tank = NewTank({.heading = row.heading, .weaponType = row.weaponType, .targetClass = row.targetClass,
                                   .side = 1, .shape = row.weaponType == 2 ? qorfmt::kZsu23File : qorfmt::kT80File});
    Data(tank)->speed = row.moving ? 500 : 0;
    std::vector<ObjectId> ids;
    for (const auto& c : row.candidates) ids.push_back(Candidate(100000 + c.dx, 100000 + c.dz, c.kind, c.side, c.large, c.hp));
    Scan(tank, ids);
    if (row.picked < 0) {
      EXPECT_EQ(Data(tank)->engaged, 0);
      EXPECT_EQ(Data(tank)->gun.target, OM_NO_OBJECT);
    } else {
      EXPECT_EQ(Data(tank)->engaged, 1);
      EXPECT_EQ(Data(tank)->gun.target, ids[static_cast<size_t>(row.picked)]);
      const auto& c = row.candidates[static_cast<size_t>(row.picked)];
      EXPECT_EQ(Data(tank)->bestDistance, std::abs(c.dx) + std::abs(c.dz));
      EXPECT_EQ(Data(tank)->sincePick, 0);
    }
    OM_DestroyObject_(tank);
    for (ObjectId id : ids) OM_DestroyObject_(id);
  }
}

// A weapon type from outside the table, or a gun with no target class, is no
// weapon; the low byte alone is read.
TEST_F(TankWeaponsTest, WeaponTypesOutsideTheTableAreUnarmed) {
  const std::pair<int32_t, int32_t> cases[][2] = {{{7, 3}, {0, 3}}, {{255, 3}, {0, 3}}, {{1, 0}, {0, 0}},
                                                   {{0x101, 3}, {1, 3}}, {{2, 0}, {2, 5}}, {{3, 0}, {3, 0}}};
  for (const auto& [given, want] : cases) {
    const ObjectId tank = NewTank({.weaponType = given.first, .targetClass = given.second});
    EXPECT_EQ(Data(tank)->weaponType, want.first) << given.first;
    EXPECT_EQ(Data(tank)->targetClass, want.second) << given.first;
  }
}

// The gun and its turret: the station 250 above the origin, the parts found,
// the turn rates of the table.
TEST_F(TankWeaponsTest, TheGunsAreFittedByTheTable) {
  const ObjectId gun = NewTank({.weaponType = 1, .targetClass = 3, .shape = qorfmt::kT80File});
  const ObjectId aa = NewTank({.weaponType = 2, .shape = qorfmt::kZsu23File});
  for (ObjectId id : {gun, aa}) {
    const TankData* d = Data(id);
    EXPECT_EQ(d->station.position[1], -250);
    EXPECT_EQ(d->gun.turret, PELFINDOBJECT(&Body(id), "turret"));
    EXPECT_NE(d->gun.turret, nullptr);
    EXPECT_EQ(d->gun.barrel, PELFINDOBJECT(&Body(id), "turret>barrel"));
    EXPECT_NE(d->gun.barrel, nullptr);
  }
  EXPECT_EQ(Data(gun)->station.kind, WS_GUN);
  EXPECT_EQ(Data(gun)->gun.turnRate, 10);
  EXPECT_EQ(Data(gun)->station.interval, 1000000);
  EXPECT_EQ(Data(aa)->station.kind, WS_RAPID_GUN);
  EXPECT_EQ(Data(aa)->gun.turnRate, 50);
  EXPECT_EQ(Data(aa)->station.interval, 250);
  EXPECT_EQ(Data(aa)->gun.yawUpper, 32767);
}

// Once on target, each 250 ms window fires one shot when its draw has the
// low four bits clear, and none otherwise; a window not yet over draws
// nothing.
TEST_F(TankWeaponsTest, TheGunFiresAtMostOncePerWindowWithTheDraw) {
  const ObjectId tank = NewTank({.weaponType = 1, .targetClass = 3, .side = 1, .shape = qorfmt::kT80File});
  const ObjectId target = Candidate(100000, 130000, 2);
  Scan(tank, {target});
  ASSERT_EQ(Data(tank)->engaged, 1);
  for (int i = 0; i < 200 && !Data(tank)->gun.onTarget; ++i) tankWeaponStep_(Data(tank));
  ASSERT_TRUE(Data(tank)->gun.onTarget);
  TankData* d = Data(tank);
  OM_MyData = d;  // the steps run as the vehicle's own handlers would
  OM_MyId = tank;
  struct Case {
    bool fires;
    int32_t fireTimer;
    size_t shots;
  };
  for (const Case& c : {Case{true, 251, 1}, Case{false, 251, 0}, Case{true, 250, 0}, Case{true, 400, 1}}) {
    unittest::bullets.clear();
    PELINITRND(SeedFiring(c.fires));
    const uint32_t seed = PELGETRNDSEED();
    d->fireTimer = c.fireTimer;
    tankWeaponStep_(d);
    EXPECT_EQ(unittest::bullets.size(), c.shots) << c.fires << " " << c.fireTimer;
    EXPECT_EQ(d->fireTimer, c.fireTimer > 250 ? 0 : c.fireTimer);
    if (c.fireTimer <= 250) {
      EXPECT_EQ(PELGETRNDSEED(), seed) << "no draw inside a window";
    }
    if (c.shots) {
      EXPECT_EQ(d->station.timer, 1000000) << "the countdown holds off the station's own fire";
    }
  }
  // Off target: no draw, no shot.
  Object3D(target)->object.z = 60000;  // behind, outside the turret's arc
  for (int i = 0; i < 10; ++i) tankWeaponStep_(d);
  ASSERT_FALSE(d->gun.onTarget);
  unittest::bullets.clear();
  PELINITRND(SeedFiring(true));
  const uint32_t seed = PELGETRNDSEED();
  d->fireTimer = 300;
  tankWeaponStep_(d);
  EXPECT_TRUE(unittest::bullets.empty());
  EXPECT_EQ(PELGETRNDSEED(), seed);
  OM_MyData = nullptr;
  OM_MyId = OM_NO_OBJECT;
}

// The launcher takes a target by SetSecondaryTarget, fires only standing,
// and only once.
TEST_F(TankWeaponsTest, ALauncherFiresOnceAndOnlyStanding) {
  const ObjectId far = Point(100000, 400000);
  const ObjectId launcher = NewTank({.weaponType = 3, .side = 1, .cruiseSpeed = 600, .shape = qorfmt::kMrlsFile});
  const ObjectId target = Candidate(100000, 150000, 3, 0, true);
  Run(4);
  OM_Send(launcher, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target));
  EXPECT_EQ(Data(launcher)->station.target, target);
  OM_Send(launcher, OMSlot::SetTarget, static_cast<OM_Word>(far));
  pelObject* frame = PELFINDOBJECT(&Body(launcher), "frame");
  ASSERT_NE(frame, nullptr);
  Run(12);
  const uint16_t rack = frame->pitch;
  for (int i = 0; i < 200; ++i) {
    _OM_DoAI(40);
    ASSERT_NE(Data(launcher)->speed, 0);
    EXPECT_EQ(Data(launcher)->station.userCounter, 1) << "never while moving";
  }
  EXPECT_EQ(frame->pitch, rack) << "the rack does not move";
  OM_Send(launcher, OMSlot::LeaderLost);
  int firedAt = -1;
  for (int i = 0; i < 1500; ++i) {
    _OM_DoAI(40);
    if (firedAt < 0 && Data(launcher)->station.userCounter == 0) {
      firedAt = i;
      EXPECT_EQ(Data(launcher)->speed, 0);
    }
  }
  EXPECT_GE(firedAt, 0);
  EXPECT_EQ(Data(launcher)->station.userCounter, 0) << "once";
  // A gun vehicle takes no secondary target, nor a launcher a dead one.
  const ObjectId gun = NewTank({.weaponType = 1, .targetClass = 3, .shape = qorfmt::kT80File});
  OM_Send(gun, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target));
  EXPECT_EQ(Data(gun)->station.target, OM_NO_OBJECT);
  const ObjectId second = NewTank({.weaponType = 3, .shape = qorfmt::kMrlsFile});
  OM_DestroyObject_(target);
  OM_Send(second, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target));
  EXPECT_EQ(Data(second)->station.target, OM_NO_OBJECT);
}

// A pick is kept until 10000 ms have passed; a gun that cannot follow its
// target (stuck) drops it at the next acquisition.
TEST_F(TankWeaponsTest, ItPicksAgainAfter10SecondsOrWhenStuck) {
  const ObjectId tank = NewTank({.weaponType = 1, .targetClass = 3, .side = 1, .shape = qorfmt::kT80File});
  const ObjectId first = Candidate(100000, 140000, 2);
  Run(40);
  ASSERT_EQ(Data(tank)->gun.target, first);
  const ObjectId nearer = Candidate(101000, 120000, 2);
  Run(200);
  EXPECT_EQ(Data(tank)->gun.target, first) << "kept for 10 s";
  Run(60);
  EXPECT_EQ(Data(tank)->gun.target, nearer) << "picked again";

  // Stuck: the target moves behind, outside the turret's arc.
  OM_DestroyObject_(first);
  Run(8);
  const int32_t since = Data(tank)->sincePick;
  Object3D(nearer)->object.z = 80000;
  Run(60);
  EXPECT_LT(Data(tank)->sincePick, since + 60 * 40) << "dropped and picked again";
  EXPECT_LT(Data(tank)->sincePick, 400);
}

TEST_F(TankWeaponsTest, DamagePassesTheArmour) {
  // The T80's row: armour 4, 100 hit points.
  const std::array<int32_t, 3> cases[] = {{50, 4, 50}, {50, 9, 50}, {50, 3, 25}, {50, 2, 12}, {50, 1, 0}};
  for (const auto& [amount, strength, lost] : cases) {
    const ObjectId tank = NewTank({.shape = qorfmt::kT80File});
    OM_Send(tank, OMSlot::Damage, 0, amount, strength, OM_NO_OBJECT);
    EXPECT_EQ(Data(tank)->object->game.hitPoints, 100 - lost) << strength;
    EXPECT_EQ(Data(tank)->state, TANK_FIND_ROUTE);
  }
  EXPECT_TRUE(notices.empty());
}

// Death: reports to the controller and then the system object, the wreck's
// marks, nothing more from further damage, then the stages in time: thrown
// up, back on the ground it started from, the second explosion 1000 ms
// after landing, benign.
TEST_F(TankWeaponsTest, TheDeathSequenceRunsItsStages) {
  Ground(-2000);
  renderer_nightFlag = 1;
  const ObjectId attacker = NewTarget(0, 0, 0);
  const ObjectId tank = NewTank({.weaponType = 2, .side = 1, .shape = qorfmt::kZsu23File});
  TankData* d = Data(tank);
  GameObject3D& g = d->object->game;
  g.kind |= OBJ_KIND_NO_PROJECTILES;
  pelObject* lamp = PELFINDOBJECT(&g.object, "LAMP");
  ASSERT_TRUE(lamp->data & TANK_LAMP_LIT);
  Run(4);
  OM_Send(tank, OMSlot::Damage, 0, 90, 3, attacker);
  EXPECT_EQ(d->state, TANK_DYING);
  EXPECT_EQ(d->dyingStage, TANK_DEATH_START);
  EXPECT_EQ(g.kind, OBJ_KIND_NO_PROJECTILES | 3) << "a wreck, its flags kept";
  EXPECT_EQ(d->weaponType, 0);
  EXPECT_TRUE(g.object.data & TANK_DEAD_BIT);
  EXPECT_FALSE(lamp->data & TANK_LAMP_LIT);
  EXPECT_EQ(notices, (std::vector<Notice>{{OMSlot::DestroyedReport, controller_, static_cast<OM_Word>(attacker)},
                                          {OMSlot::DestroyedReport, system_, static_cast<OM_Word>(attacker)}}));
  ASSERT_EQ(tankZoneCount_(), 1);
  EXPECT_EQ(tankZones_()[0].maxX, 100000 + 2 * d->extent);
  EXPECT_EQ(OM_Send(tank, OMSlot::MyAIMode), TANK_DYING);
  OM_Send(tank, OMSlot::Damage, 0, 500, 10, attacker);
  EXPECT_EQ(notices.size(), 2u) << "nothing while dying";
  EXPECT_EQ(OM_Send(tank, OMSlot::IsAlive), 0);

  const auto explosions = [] { return unittest::ObjectsOf<ExplosionData>(explosionClass).size(); };
  _OM_DoAI(40);
  EXPECT_EQ(d->dyingStage, TANK_DEATH_THROWN);
  EXPECT_EQ(explosions(), 1u);
  EXPECT_EQ(unittest::ObjectsOf<void*>(explosion2Class).size(), 1u) << "the burning wreck";
  EXPECT_EQ(g.object.y, -2000 - 1000 * 40 / 1024);
  // The ground under it falls away in flight: the wreck comes back to the
  // height it started from.
  Ground(-9000);
  int32_t highest = g.object.y;
  int ticks = 1;
  while (d->dyingStage == TANK_DEATH_THROWN && ticks < 200) {
    _OM_DoAI(40);
    ++ticks;
    highest = std::min(highest, g.object.y);
  }
  EXPECT_EQ(d->dyingStage, TANK_DEATH_LANDED);
  EXPECT_NEAR(ticks * 40, 2000, 200) << "up for about 1 s, down for about 1 s";
  EXPECT_LT(highest, -2000 - 400);
  EXPECT_EQ(g.object.y, -2000);
  EXPECT_NE(g.object.roll, 0) << "tumbled";
  const int landedAt = ticks;
  while (d->dyingStage == TANK_DEATH_LANDED && ticks < 400) {
    _OM_DoAI(40);
    ++ticks;
  }
  EXPECT_EQ((ticks - landedAt) * 40, 1040) << "after more than 1000 ms";
  EXPECT_EQ(d->dyingStage, TANK_DEATH_INERT);
  EXPECT_GE(explosions(), 1u);
  EXPECT_LT(OM_HeapIndexOf(tank), OM_BENIGN_BASE);
  Run(2);
  EXPECT_GE(OM_HeapIndexOf(tank), OM_BENIGN_BASE) << "benign";
  EXPECT_EQ(g.object.y, -2000);
  EXPECT_EQ(notices.size(), 2u);
  EXPECT_EQ(tankZoneCount_(), 1) << "its zone stays";
}

TEST_F(TankWeaponsTest, ItDamagesWhatItRunsInto) {
  const ObjectId tank = NewTank({.shape = qorfmt::kT80File});
  for (uint8_t kind : {4, 3, 2, 14}) {
    unittest::hits.clear();
    const ObjectId other = NewTarget(100000, 0, 100000, kind);
    OM_Send(tank, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(other)));
    if (kind == 2 || kind == 14) {
      EXPECT_TRUE(unittest::hits.empty()) << int(kind);
    } else {
      ASSERT_EQ(unittest::hits.size(), 1u) << int(kind);
      EXPECT_EQ(unittest::hits[0].amount, 100);
      EXPECT_EQ(unittest::hits[0].strength, 1);
      EXPECT_EQ(unittest::hits[0].source, tank);
    }
  }
  OM_Send(tank, OMSlot::Collision, 0);
}

}  // namespace

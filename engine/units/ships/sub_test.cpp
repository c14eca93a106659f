// The submarine and the ship generation point: damage and destruction, what
// the scan makes of aircraft and ships, the lead and the firing test, the
// dive cycle and its timers, waypoints; claims at a generation point.
#include <gtest/gtest.h>

#include "engine/objects/spatial_grid.h"
#include "engine/units/ships/ship_gen_point.h"
#include "engine/units/ships/ships_fixture.h"
#include "engine/units/ships/sub.h"
#include "engine/units/weapons/torpedo.h"

namespace {

using shiptest::heard;
using shiptest::ShipTest;

constexpr int32_t kX = 10000000, kZ = 10000000;
constexpr int32_t kSubShapeRef = 80;

// Torpedoes only log their set-up blocks here.
std::vector<TorpedoSetupBlock> torpedoes;

class SubTest : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    torpedoes.clear();
    qorfmt::ShapeFile hull;
    shapetest::AddCube(hull.Level(100000), 1000);
    Put("SUBTEST.3DW", hull);
    OM_bCreateStringRef_(kSubShapeRef, "SUBTEST.3DW");
    torpedoClass.handlers[OMSlot::Setup] = unittest::LogSetup<TorpedoSetupBlock, &torpedoes>;
    torpedoClass.handlers[OMSlot::AI] = OM_DefaultNothing_;
    controller_ = NewConvoy({});
  }

  // A submarine of side 0 at (kX, kZ) heading north (+z).
  ObjectId NewSub(ObjectId target = OM_NO_OBJECT, ObjectId waypoint = OM_NO_OBJECT, uint16_t heading = 0) {
    const SubSetupBlock b = {0, kX, 0, kZ, heading, target, waypoint, 0, kSubShapeRef, controller_};
    return units::SpawnActive(subClassId, b);
  }
  static SubData* Sub(ObjectId id) { return static_cast<SubData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static pelObject& Hull(ObjectId id) { return Sub(id)->object->game.object; }
  // An enemy ship (kind 1, side 1) standing at an offset from the
  // submarine's start, with a hull of 1000 half size.
  ObjectId EnemyShip(int32_t dx, int32_t dz, uint8_t side = 1) {
    const ObjectId id = Standing(kX + dx, 0, kZ + dz, 1);
    Object3D(id)->side = side;
    OM_bSetObjectShape_(&Object3D(id)->object, "SUBTEST.3DW");
    _pelMoveTo(&Object3D(id)->object, kX + dx, 0, kZ + dz);
    return id;
  }
  // Holds the submarine where it is (the tests of timers and firing keep it
  // from sailing into its target).
  static void Still(ObjectId sub) { Sub(sub)->speed = 0; }
  static void Scan(ObjectId sub, ObjectId hit) {
    OM_Send(sub, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(hit)));
  }
  // True when the submarine is entered in the coarse grid this tick.
  static bool InGrid(ObjectId sub) {
    pelObject* o = &Hull(sub);
    const int32_t cell = (o->z >> GRID_COARSE_SHIFT) * GRID_COARSE_SIDE + (o->x >> GRID_COARSE_SHIFT);
    for (uint16_t e = gridCoarseHead(cell); e != GRID_NONE; e = gridEntry(e).next)
      if (gridEntry(e).object == o) return true;
    return false;
  }

  ObjectId controller_ = OM_NO_OBJECT;
};

// Hit points brought to exactly 0 survive; below 0 the submarine reports to
// its controller and then the system object, leaves a blast that spares it,
// and is gone at the next tick. Submerged, nothing hurts it.
TEST_F(SubTest, DamageDestroysOnlyBelowZeroAndNeverUnderWater) {
  OM_SystemObject = NewConvoy({});
  const ObjectId sub = NewSub();
  Run(1);
  OM_Send(sub, OMSlot::Damage, 0, 150, 0, 0x1234);
  OM_Send(sub, OMSlot::Damage, 0, 50, 0, 0x1234);
  EXPECT_EQ(Sub(sub)->object->game.hitPoints, 0);
  Run(1);
  ASSERT_TRUE(OM_IsLive(sub));
  EXPECT_TRUE(unittest::ObjectsOf<ExplosionData>(explosionClass).empty());

  OM_Send(sub, OMSlot::Damage, 0, 1, 0, 0x1234);
  OM_Send(sub, OMSlot::Damage, 0, 500, 0, 0x5678);  // after its end: no second report or blast
  const std::vector<shiptest::Heard> expected = {{controller_, OMSlot::DestroyedReport, sub, 0x1234, 0},
                                                 {OM_SystemObject, OMSlot::DestroyedReport, sub, 0x1234, 0}};
  EXPECT_EQ(heard, expected);
  const auto blasts = unittest::ObjectsOf<ExplosionData>(explosionClass);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0]->damage, SUB_BLAST_DAMAGE);
  EXPECT_EQ(blasts[0]->radius, PELGETMAXEXTENT(&Hull(sub)) / 2);
  EXPECT_EQ(blasts[0]->owner, sub);
  Run(1);
  EXPECT_FALSE(OM_IsLive(sub));

  heard.clear();
  const ObjectId deep = NewSub();
  Sub(deep)->state = SUB_SUBMERGED;
  OM_Send(deep, OMSlot::Damage, 0, 30000, 0, 0x1234);
  EXPECT_EQ(Sub(deep)->object->game.hitPoints, SUB_HIT_POINTS);
  EXPECT_TRUE(heard.empty());
  OM_SystemObject = OM_NO_OBJECT;
}

// What a scan hit does to a hunting submarine: aircraft and ships nearer
// than 40000 make it dive (slowly, on its present course, evasion bit set),
// a farther enemy ship becomes its target, friends are ignored; a diving or
// submerged submarine ignores everything.
TEST_F(SubTest, ScanHitsEvadeOrTarget) {
  const struct {
    const char* name;
    int32_t distance;
    uint8_t kind, side, state;
    bool dives, targets;
  } cases[] = {
      {"aircraft far off", 250000, 4, 1, SUB_HUNTING, true, false},
      {"ship at 39999", 39999, 1, 1, SUB_HUNTING, true, false},
      {"ship at 40000", 40000, 1, 1, SUB_HUNTING, false, true},
      {"friendly ship", 100000, 1, 0, SUB_HUNTING, false, false},
      {"friendly aircraft", 30000, 4, 0, SUB_HUNTING, false, false},
      {"aircraft while diving", 30000, 4, 1, SUB_DIVING, false, false},
      {"ship while submerged", 100000, 1, 1, SUB_SUBMERGED, false, false},
      {"aircraft while surfacing", 30000, 4, 1, SUB_SURFACING, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectId sub = NewSub();
    Run(1);
    SubData* s = Sub(sub);
    s->state = c.state;
    Hull(sub).yaw = 0x1000;
    s->desiredHeading = 0x2000;
    const ObjectId hit = Standing(kX + c.distance, 0, kZ, c.kind);
    Object3D(hit)->side = c.side;
    Scan(sub, hit);
    EXPECT_EQ(s->state == SUB_DIVING && c.state == SUB_HUNTING, c.dives);
    EXPECT_EQ(s->target == hit, c.targets);
    if (c.dives || std::string(c.name) == "aircraft while surfacing") {
      EXPECT_EQ(s->desiredHeading, 0x1000);
      EXPECT_EQ(Hull(sub).data & SUB_DATA_EVADING, 1u);
      EXPECT_EQ(s->targetSpeed, SUB_SLOW_SPEED);
      EXPECT_EQ(s->stateTimer, SUB_SUBMERGED_MS);
      EXPECT_EQ(s->state, c.state == SUB_SURFACING ? SUB_SURFACING : SUB_DIVING);
    }
    for (ObjectId id : {sub, hit}) OM_DelayKillMe_(id, 0);
    Run(1);
  }
}

// The real box scan reaches an aircraft 250000 off and makes the hunting
// submarine dive; it does not see one beyond its 300000.
TEST_F(SubTest, TheHuntingScanFindsAircraft) {
  for (const int32_t distance : {250000, 320000}) {
    SCOPED_TRACE(distance);
    const ObjectId plane = NewAircraft(kX + distance, 20000, kZ);
    const ObjectId way = NewWaypoint(kX, kZ + 1000000);  // without one it would stop and dive
    Run(1);  // objects join the collision pass a tick after they are made
    const ObjectId sub = NewSub(OM_NO_OBJECT, way);
    Run(1);
    EXPECT_EQ(Sub(sub)->state == SUB_DIVING, distance < 300000);
    for (ObjectId id : {sub, plane, way}) OM_DelayKillMe_(id, 0);
    Run(1);
  }
}

// A nearer ship takes over the target only when it is more than 20000
// nearer; with no torpedo left no new target is taken.
TEST_F(SubTest, TargetSwitchMarginAndNoTargetsWithoutTorpedoes) {
  const struct {
    int32_t current, candidate;
    int16_t torpedoes;
    bool switches;
  } cases[] = {
      {200000, 180000, 18, false}, {200000, 179999, 18, true}, {200000, 100000, 0, false}, {200000, 250000, 18, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " " << c.candidate << " " << c.torpedoes);
    const ObjectId current = EnemyShip(c.current, 0);
    const ObjectId sub = NewSub(current);
    Sub(sub)->torpedoes = c.torpedoes;
    const ObjectId candidate = EnemyShip(0, c.candidate);
    Scan(sub, candidate);
    EXPECT_EQ(Sub(sub)->target, c.switches ? candidate : current);
    for (ObjectId id : {sub, current, candidate}) OM_DelayKillMe_(id, 0);
    Run(1);
  }
  const ObjectId sub = NewSub();
  Sub(sub)->torpedoes = 0;
  const ObjectId ship = EnemyShip(100000, 0);
  Scan(sub, ship);
  EXPECT_EQ(Sub(sub)->target, OM_NO_OBJECT);
}

// The lead, each division truncating, worked by hand.
TEST_F(SubTest, LeadDistance) {
  const struct {
    int32_t speed, distance, lead;
  } cases[] = {
      {10000, 300000, 130769},  // (110000 / 1280 = 85) x 300000 / 195
      {0, 300000, 0},
      {116, 300000, 0},         // 1276 / 1280 truncates to 0
      {117, 300000, 1538},      // 1 x 300000 / 195
      {12000, 194, 102},        // 103 x 194 / 195
      {12000, 195, 103},
      {-10000, 300000, -130769},
      {9000, 0, 0},
      {2000000, 2000000, 176276923},  // 17187 x 2000000 / 195: past 32 bits before the division
  };
  for (const auto& c : cases) EXPECT_EQ(subLead_(c.speed, c.distance), c.lead) << c.speed << " " << c.distance;
}

// The firing test passes while the bow is within the angle the target
// subtends at the distance: an error of one less than that angle fires, the
// angle itself does not (either side).
TEST_F(SubTest, FiringTestAgainstTheSubtendedAngle) {
  const ObjectId target = EnemyShip(0, 200000);
  const ObjectId sub = NewSub(target);
  SubData* s = Sub(sub);
  const int32_t a = PELATAN(PELGETMAXEXTENT(&Object3D(target)->object), 200000);
  ASSERT_GT(a, 1);
  const uint16_t bow = 0x3000;
  Hull(sub).yaw = bow;
  for (const int32_t sign : {1, -1}) {
    EXPECT_EQ(subFireSolution_(s, static_cast<uint16_t>(bow + sign * (a - 1)), 200000), 1);
    EXPECT_EQ(subFireSolution_(s, static_cast<uint16_t>(bow + sign * a), 200000), 0);
  }
  OM_DelayKillMe_(target, 0);
  Run(1);
  EXPECT_EQ(subFireSolution_(s, bow, 200000), 0) << "no target";
}

// On a target dead ahead in range the submarine fires: one torpedo every
// 20480 ms from its position, heading and side with warhead 800, eighteen in
// all, then none; the target is kept and steered for, never fired at again.
TEST_F(SubTest, FiresEighteenTorpedoesAtTheReloadRate) {
  const ObjectId target = EnemyShip(0, 200000);
  const ObjectId sub = NewSub(target);
  std::vector<int32_t> times;
  for (int32_t now = 0; now < 400000; now += 40) {
    const size_t before = torpedoes.size();
    Run(1);
    Still(sub);
    if (torpedoes.size() > before) times.push_back(now);
  }
  ASSERT_EQ(torpedoes.size(), 18u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], SUB_RELOAD_MS) << i;
  const TorpedoSetupBlock& first = torpedoes[0];
  EXPECT_EQ(first.launcher, sub);
  EXPECT_EQ(first.x, kX);
  EXPECT_NEAR(first.z, kZ, 40) << "the first tick's move";
  EXPECT_EQ(first.heading, 0);
  EXPECT_EQ(first.side, 0u);
  EXPECT_EQ(first.warhead, SUB_WARHEAD);
  EXPECT_EQ(Sub(sub)->torpedoes, 0);
  EXPECT_EQ(Sub(sub)->target, target);
  EXPECT_EQ(Sub(sub)->state, SUB_DIVING) << "no waypoint: navigation stops it and sends it under";
}

// Out of the firing range (horizontal distance to the lead point), nothing
// is fired.
TEST_F(SubTest, NoTorpedoBeyondTheFiringRange) {
  const ObjectId target = EnemyShip(0, 380000);
  const ObjectId sub = NewSub(target);
  for (int i = 0; i < 100; ++i) {
    Run(1);
    Still(sub);
  }
  EXPECT_TRUE(torpedoes.empty());
}

// The dive cycle: an evasion puts the submarine in diving with 5120 ms to
// its dive step, which gives 10240 ms to the first submerged step; then
// submerged steps every 5120 ms while the target is within 40000, surfacing
// once it is farther, hunting at the next step (the submerged step set its
// timer to 5120), hunt steps every 1024 ms from then on. No grid entry while
// submerged.
TEST_F(SubTest, DiveCycleTimersAndTheGrid) {
  const ObjectId target = EnemyShip(0, 30000);
  Run(1);  // objects join the collision pass a tick after they are made
  const ObjectId sub = NewSub(target);
  Run(1);  // the first hunt step: the scan files, its hit arrives in the pass
  SubData* s = Sub(sub);
  ASSERT_EQ(s->state, SUB_DIVING);
  EXPECT_TRUE(InGrid(sub));
  int32_t now = 40;
  auto runUntil = [&](uint8_t state) {
    for (int i = 0; i < 2000 && s->state != state; ++i, now += 40) {
      Run(1);
      Still(sub);
    }
    return now;
  };
  // The evasion came in the first tick's collision pass (timer 5120 then).
  const int32_t submerged = runUntil(SUB_SUBMERGED);
  EXPECT_NEAR(submerged, 40 + 5120, 80);
  EXPECT_FALSE(InGrid(sub));
  std::vector<int32_t> steps;
  for (int i = 0; i < 700; ++i, now += 40) {
    const int16_t before = s->stateTimer;
    Run(1);
    Still(sub);
    if (s->stateTimer > before) steps.push_back(now);
    EXPECT_FALSE(InGrid(sub));
  }
  ASSERT_GE(steps.size(), 3u);
  EXPECT_NEAR(steps[0] - submerged, SUB_DIVE_MS, 80);
  EXPECT_NEAR(steps[1] - steps[0], SUB_SUBMERGED_MS, 80);
  EXPECT_EQ(s->state, SUB_SUBMERGED);
  EXPECT_EQ(s->targetSpeed, SUB_SLOW_SPEED);

  // The target moves off: the next submerged step surfaces, a step later it hunts.
  Object3D(target)->object.z = kZ + 100000;
  const int32_t surfacing = runUntil(SUB_SURFACING);
  const int32_t hunting = runUntil(SUB_HUNTING);
  EXPECT_NEAR(hunting - surfacing, SUB_SUBMERGED_MS, 80);
  Run(1);
  EXPECT_TRUE(InGrid(sub));
  EXPECT_EQ(s->stateTimer, SUB_STEP_MS - 2 * 40) << "hunt steps every 1024 ms";
}

// At a waypoint the controller hears RouteFinished and the submarine forgets
// the waypoint; SetTarget gives it a new one only when that one lives.
TEST_F(SubTest, WaypointReachedAndSetTarget) {
  const ObjectId near = NewWaypoint(kX, kZ + 4000);
  const ObjectId sub = NewSub(OM_NO_OBJECT, near);
  Run(1);
  EXPECT_EQ(shiptest::heard.size(), 1u);
  EXPECT_EQ(Got(controller_, OMSlot::RouteFinished).size(), 1u);
  EXPECT_EQ(Sub(sub)->waypoint, OM_NO_OBJECT);
  const ObjectId far = NewWaypoint(kX + 100000, kZ);
  OM_Send(sub, OMSlot::SetTarget, far);
  EXPECT_EQ(Sub(sub)->waypoint, far);
  OM_Send(sub, OMSlot::SetTarget, 0x7777);
  EXPECT_EQ(Sub(sub)->waypoint, far);
  // It turns toward the waypoint, east, and reports its speed and state.
  Sub(sub)->state = SUB_HUNTING;
  Sub(sub)->stateTimer = -1;
  Run(1);
  EXPECT_NEAR(Sub(sub)->desiredHeading, 0x4000, 16);
  EXPECT_EQ(OM_Send(sub, OMSlot::MySpeed), Sub(sub)->speed);
  EXPECT_EQ(OM_Send(sub, OMSlot::MyAIMode), SUB_HUNTING);
}

// Speed: +400 / -800 per 1024 ms toward the target speed; heading by up to
// 256 per 1024 ms, snapping within 21.
TEST_F(SubTest, SpeedAndHeadingSteps) {
  const ObjectId way = NewWaypoint(kX + 1000000, kZ);  // east: desired heading 0x4000
  const ObjectId sub = NewSub(OM_NO_OBJECT, way);
  SubData* s = Sub(sub);
  Run(1);
  EXPECT_EQ(Hull(sub).yaw, 256 * 40 / 1024);
  EXPECT_EQ(s->speed, SUB_CRUISE_SPEED);
  s->targetSpeed = SUB_CRUISE_SPEED;
  s->speed = 0;
  s->stateTimer = 30000;
  Run(1);
  EXPECT_EQ(s->speed, 400 * 40 / 1024);
  s->targetSpeed = 0;
  s->speed = 5000;
  Run(1);
  EXPECT_EQ(s->speed, 5000 - 800 * 40 / 1024);
  s->desiredHeading = static_cast<uint16_t>(Hull(sub).yaw - 20);
  Run(1);
  EXPECT_EQ(Hull(sub).yaw, s->desiredHeading);
  s->desiredHeading = static_cast<uint16_t>(Hull(sub).yaw - 100);
  const uint16_t before = Hull(sub).yaw;
  Run(1);
  EXPECT_EQ(Hull(sub).yaw, static_cast<uint16_t>(before - 100 * 40 / 1024));
}

class ShipGenPointTest : public SubTest {
 protected:
  ObjectId NewPoint() {
    const int32_t at[3] = {kX, 0, kZ};
    return units::SpawnActive(shipGenPointClassId(), at);
  }
  static uint16_t shipGenPointClassId() { return shipGenPointClass.id; }
  static ShipGenPointData* Point(ObjectId id) {
    return static_cast<ShipGenPointData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  // Claim sent by an object, as a script's handler would send it.
  static OM_Word ClaimBy(ObjectId point, ObjectId claimant) {
    claimsFrom = claimant;
    claimPoint = point;
    return OM_Send(claimant, OMSlot::Command, 9999);
  }
  static inline ObjectId claimsFrom = OM_NO_OBJECT;
  static inline ObjectId claimPoint = OM_NO_OBJECT;
  void SetUp() override {
    SubTest::SetUp();
    unittest::targetClass.handlers[OMSlot::Command] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
      return OM_Send(claimPoint, OMSlot::Claim);
    };
  }
};

TEST_F(ShipGenPointTest, ClaimsAndTheShipsNearIt) {
  const ObjectId point = NewPoint();
  EXPECT_EQ(Object3D(point)->kind, 9);
  const ObjectId a = Standing(0, 0, 0, 7), b = Standing(0, 0, 1000, 7);
  Run(1);
  // Nothing near: the first claimant of the tick wins, a second loses, the
  // winner may ask again.
  EXPECT_EQ(ClaimBy(point, a), 1);
  EXPECT_EQ(ClaimBy(point, b), 0);
  EXPECT_EQ(ClaimBy(point, a), 1);
  // The next tick rebuilds the count: free again for anyone.
  Run(1);
  EXPECT_EQ(Point(point)->count, 0);
  EXPECT_EQ(ClaimBy(point, b), 1);

  // Aircraft, vehicles and buildings near it do not count.
  const ObjectId plane = NewAircraft(kX + 1000, 0, kZ), car = Standing(kX, 0, kZ + 2000, 2),
                 house = Standing(kX - 3000, 0, kZ, 3);
  Run(2);
  EXPECT_EQ(Point(point)->count, 0);
  EXPECT_EQ(ClaimBy(point, a), 1);

  // One ship inside the box: it may claim for itself, nobody else may.
  const ObjectId ship = EnemyShip(60000, -60000);
  Run(2);
  EXPECT_EQ(Point(point)->count, 1);
  EXPECT_EQ(Point(point)->claimant, ship);
  EXPECT_EQ(ClaimBy(point, a), 0);
  EXPECT_EQ(ClaimBy(point, ship), 1);
  // Two ships: occupied for everybody.
  const ObjectId second = EnemyShip(-1000, 0, 0);
  Run(2);
  EXPECT_EQ(Point(point)->count, 2);
  EXPECT_EQ(ClaimBy(point, ship), 0);
  EXPECT_EQ(ClaimBy(point, second), 0);
  // Both sail off beyond the box: free again.
  Object3D(ship)->object.x = kX + 200000;
  Object3D(second)->object.x = kX - 200000;
  auto* c1 = reinterpret_cast<CollisionObject*>(Object3D(ship));
  auto* c2 = reinterpret_cast<CollisionObject*>(Object3D(second));
  c1->previousPosition[0] = kX + 200000;
  c2->previousPosition[0] = kX - 200000;
  Run(2);
  EXPECT_EQ(Point(point)->count, 0);
  EXPECT_EQ(ClaimBy(point, second), 1);
  (void)plane;
  (void)car;
  (void)house;
}

}  // namespace

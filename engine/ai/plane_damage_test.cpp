// What the Plane senses and suffers: the three purposes of its area-scan
// hits, collisions, damage through its armour, its death with the ejection
// and reports, and its removal.
#include "engine/ai/ejector.h"
#include "engine/ai/plane_doubles.h"

namespace {

using aitest::CallsTo;
using aitest::MakeDouble;
using aitest::PlaneDoublesTest;

class DamageTest : public PlaneDoublesTest {
 protected:
  void SetUp() override {
    PlaneDoublesTest::SetUp();
    plane_ = Create(Block());  // side 1, flying east 100000 over the flat land
    formation_ = MakeDouble(0, 1, qorai::kStart);
    controller_ = MakeDouble(0, 1, qorai::kStart);
    system_ = MakeDouble(0, 0, qorai::kStart);
    OM_RegisterSystemObject_(system_);
    PlaneData* d = Data(plane_);
    d->formation = formation_;
    d->controller = controller_;
  }
  // An aircraft of a side at an offset from the Plane (east, up, north).
  ObjectId Other(uint8_t side, int32_t dx, int32_t up = 0, int32_t dz = 0, int32_t speed = 0) {
    const pelObject& o = Object(plane_);
    const int32_t at[3] = {o.x + dx, o.y - up, o.z + dz};
    return MakeDouble(4, side, at, speed, qorai::kFighterShape);
  }
  void Hit(ObjectId other, uint8_t purpose) {
    Data(plane_)->scanState = purpose;
    OM_Send(plane_, OMSlot::AreaScanHit, OM_Send(other, OMSlot::GetMain3DObject));
  }
  ObjectId plane_ = OM_NO_OBJECT, formation_ = OM_NO_OBJECT, controller_ = OM_NO_OBJECT, system_ = OM_NO_OBJECT;
};

// The look-ahead avoids a closing aircraft ahead within reach: away from it
// and below one above it.
TEST_F(DamageTest, CollisionLookAhead) {
  PlaneData* d = Data(plane_);
  d->steerFlags = 0;
  d->airspeed = 240000;
  const ObjectId behind = Other(1, -10000, 0, 0, 100000);
  Hit(behind, PLANE_SCAN_COLLISION);
  EXPECT_EQ(d->avoidTimer, 0);
  const ObjectId above = Other(1, 10000, 2000, 1000, 100000);
  aitest::DoubleData_(above)->object->object.yaw = 0xC000;  // flying west, at the Plane
  Hit(above, PLANE_SCAN_COLLISION);
  EXPECT_EQ(d->avoidTimer, 204800 / 100);
  EXPECT_EQ(d->avoidObject, above);
  EXPECT_EQ(d->wantPitch, 6000) << "dives under the one above";
  EXPECT_EQ(d->energyMargin, -32);
  EXPECT_EQ(d->wantSpeed, d->planeType->cruiseSpeed);

  // In formation the reach is three quarters of the spacing; with the
  // look-ahead ignored there is no avoidance at all.
  d->avoidTimer = 0;
  d->formationSpacing = 12500;
  Hit(above, PLANE_SCAN_COLLISION);
  EXPECT_EQ(d->avoidTimer, 0);
  d->formationSpacing = 0;
  d->steerFlags = PLANE_STEER_NO_LOOKAHEAD;
  Hit(above, PLANE_SCAN_COLLISION);
  EXPECT_EQ(d->avoidTimer, 0);
}

// Enemy pickup within 300000; the sweep within the sensor's cone paints
// the hit, and sights it when the sensor sees it over the ground.
TEST_F(DamageTest, PickupAndSweep) {
  PlaneData* d = Data(plane_);
  struct Case {
    const char* what;
    uint8_t purpose, side;
    int32_t dx, up, dz;
    uint8_t sensor;
    bool painted, sighted;
  };
  // The Plane flies 100000 over the flat land; "up" is over its height.
  const Case cases[] = {
      {"pickup in reach", PLANE_SCAN_PICKUP, 2, 290000, 0, 0, 3, false, true},
      {"pickup too far", PLANE_SCAN_PICKUP, 2, 310000, 0, 0, 3, false, false},
      {"pickup of a friend", PLANE_SCAN_PICKUP, 1, 100000, 0, 0, 3, false, false},
      {"sweep in the cone", PLANE_SCAN_SWEEP, 2, 2000000, 0, 500000, 3, true, true},
      {"sweep outside the cone", PLANE_SCAN_SWEEP, 2, 500000, 0, 800000, 3, false, false},
      {"sweep beyond the range", PLANE_SCAN_SWEEP, 2, 2600000, 0, 0, 3, false, false},
      {"sweep low, no look-down", PLANE_SCAN_SWEEP, 2, 500000, -80000, 0, 1, true, false},
      {"sweep high, no look-down", PLANE_SCAN_SWEEP, 2, 500000, 0, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    d->target = OM_NO_OBJECT;
    d->mode = PLANE_MODE_TRANSIT;
    d->sensor = &planeSensorTable[c.sensor];
    aitest::Calls().clear();
    const ObjectId other = Other(c.side, c.dx, c.up, c.dz);
    Hit(other, c.purpose);
    EXPECT_EQ(CallsTo(other, OMSlot::RadarLockOnMe).size(), c.painted ? 1u : 0u) << c.what;
    EXPECT_EQ(CallsTo(formation_, OMSlot::EnemySighted).size(), c.sighted ? 1u : 0u) << c.what;
    EXPECT_EQ(CallsTo(controller_, OMSlot::EnemySighted).size(), c.sighted ? 1u : 0u) << c.what;
    EXPECT_EQ(d->target, c.sighted ? other : OM_NO_OBJECT) << c.what;
    EXPECT_EQ(d->mode, c.sighted ? PLANE_MODE_SELECT_ATTACK : PLANE_MODE_TRANSIT) << c.what;
  }
}

// A formation member and a restrained aircraft report sightings but take no
// target; nothing is sensed dead, on the ground or committed.
TEST_F(DamageTest, SightingsWithoutTakingTheTarget) {
  PlaneData* d = Data(plane_);
  const ObjectId enemy = Other(2, 100000);
  d->formationSpacing = 12500;
  Hit(enemy, PLANE_SCAN_PICKUP);
  EXPECT_EQ(CallsTo(formation_, OMSlot::EnemySighted).size(), 1u);
  EXPECT_EQ(d->target, OM_NO_OBJECT);
  d->formationSpacing = 0;
  d->restraint = 1;
  Hit(enemy, PLANE_SCAN_PICKUP);
  EXPECT_EQ(CallsTo(formation_, OMSlot::EnemySighted).size(), 1u);
  d->restraint = 0;
  for (const int8_t mode : {PLANE_MODE_DEAD, PLANE_MODE_TAXI}) {
    d->mode = mode;
    Hit(enemy, PLANE_SCAN_PICKUP);
  }
  d->mode = PLANE_MODE_TRANSIT;
  d->steerFlags = PLANE_STEER_COMMITTED;
  Hit(enemy, PLANE_SCAN_PICKUP);
  EXPECT_EQ(CallsTo(formation_, OMSlot::EnemySighted).size(), 1u);
}

// The target sighted again close ahead, where turning to it costs nothing,
// leaves the attack and its lock timers alone.
TEST_F(DamageTest, TheTargetSightedAgainIsNoNewTarget) {
  PlaneData* d = Data(plane_);
  const ObjectId enemy = Other(2, 100000);
  d->target = enemy;
  d->mode = PLANE_MODE_HEAT_MISSILE;
  Hit(enemy, PLANE_SCAN_PICKUP);
  EXPECT_EQ(CallsTo(formation_, OMSlot::EnemySighted).size(), 1u);
  EXPECT_EQ(d->mode, PLANE_MODE_HEAT_MISSILE);
  const ObjectId other = Other(2, 50000);
  Hit(other, PLANE_SCAN_PICKUP);
  EXPECT_EQ(d->target, other) << "another as cheap to turn to replaces it";
  EXPECT_EQ(d->mode, PLANE_MODE_SELECT_ATTACK);
}

// Damage gets through the armour (2) by the weapon's strength.
TEST_F(DamageTest, ArmourRule) {
  struct Case {
    int32_t amount, strength;
    int16_t hitPoints;
  };
  for (const Case& c : {Case{40, 3, 60}, Case{40, 2, 60}, Case{40, 1, 80}, Case{40, 0, 90}, Case{40, -1, 100}}) {
    Data(plane_)->object3D->hitPoints = 100;
    OM_Send(plane_, OMSlot::Damage, 0, c.amount, c.strength, formation_);
    EXPECT_EQ(Data(plane_)->object3D->hitPoints, c.hitPoints) << c.strength;
    EXPECT_EQ(Data(plane_)->mode, PLANE_MODE_TRANSIT);
  }
}

// Rammed (900 at strength 1: 450 through the armour), the aircraft dies:
// reports to its controller and the system object with the source, report
// 43 to the formation, its lock released, the burning dive; the pilot
// ejects on an odd draw only.
TEST_F(DamageTest, Death) {
  for (const bool odd : {true, false}) {
    SCOPED_TRACE(odd ? "odd draw" : "even draw");
    aitest::Calls().clear();
    const ObjectId id = Create(Block());
    PlaneData* d = Data(id);
    d->formation = formation_;
    d->controller = controller_;
    const ObjectId target = Other(2, 300000);
    d->target = target;
    d->radarLock.target = target;
    d->radarLock.priority = 2;
    const int seats = aitest::CountOf(ejectorClass);
    aitest::NextDrawWhere([odd](uint32_t v) { return ((v & 1) != 0) == odd; });
    OM_Send(id, OMSlot::Damage, 0, 900, 1, target);
    EXPECT_EQ(d->object3D->hitPoints, 100 - 450);
    EXPECT_EQ(d->mode, PLANE_MODE_DEAD);
    EXPECT_EQ(aitest::CountOf(ejectorClass) > seats, odd) << "the seat (and canopy) leave";
    ASSERT_EQ(CallsTo(controller_, OMSlot::DestroyedReport).size(), 1u);
    EXPECT_EQ(static_cast<ObjectId>(CallsTo(controller_, OMSlot::DestroyedReport)[0].a), target);
    EXPECT_EQ(CallsTo(system_, OMSlot::DestroyedReport).size(), 1u);
    ASSERT_EQ(CallsTo(formation_, OMSlot::FormationOrder).size(), 1u);
    EXPECT_EQ(CallsTo(formation_, OMSlot::FormationOrder)[0].a, PLANE_REPORT_SHOT_DOWN);
    EXPECT_EQ(d->radarLock.priority, 0);
    EXPECT_EQ(CallsTo(target, OMSlot::RadarLockOnMe).size(), 1u);
    // Dead, it takes no more damage and goes on diving.
    OM_Send(id, OMSlot::Damage, 0, 900, 3, target);
    EXPECT_EQ(CallsTo(controller_, OMSlot::DestroyedReport).size(), 1u);
    _OM_DoAI(40);
    _OM_DoAI(40);
    EXPECT_TRUE(OM_IsLive(id));
    EXPECT_EQ(d->wantPitch, 12000);
    EXPECT_EQ(d->wantSpeed, d->planeType->maxSpeed);
  }
}

// Into the terrain: a live aircraft reports itself destroyed (by no one), a
// dead one only leaves its wreck; both are removed, with their lock let go.
TEST_F(DamageTest, TerrainCrash) {
  for (const bool alive : {true, false}) {
    SCOPED_TRACE(alive ? "alive" : "dead");
    aitest::Calls().clear();
    const ObjectId id = Create(Block());
    PlaneData* d = Data(id);
    d->controller = controller_;
    const ObjectId target = Other(2, 300000);
    d->radarLock.target = target;
    d->radarLock.priority = 1;
    if (!alive) d->mode = PLANE_MODE_DEAD;
    OM_Send(id, OMSlot::Collision, 0);
    EXPECT_EQ(CallsTo(controller_, OMSlot::DestroyedReport).size(), alive ? 1u : 0u);
    if (alive) EXPECT_EQ(static_cast<ObjectId>(CallsTo(controller_, OMSlot::DestroyedReport)[0].a), OM_NO_OBJECT);
    EXPECT_EQ(CallsTo(system_, OMSlot::DestroyedReport).size(), alive ? 1u : 0u);
    EXPECT_EQ(CallsTo(target, OMSlot::RadarLockOnMe).size(), 1u) << "the lock is released on removal";
    EXPECT_EQ(d->radarLock.priority, 0);
    _OM_DoAI(40);
    EXPECT_FALSE(OM_IsLive(id));
  }
  // On the ground a contact is nothing.
  const ObjectId id = Create(Block());
  Data(id)->mode = PLANE_MODE_TAXI;
  OM_Send(id, OMSlot::Collision, 0);
  _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(id));
}

// Another object touched is rammed: 900 at strength 1, from the aircraft.
TEST_F(DamageTest, RamsWhatItTouches) {
  const ObjectId other = Other(2, 1000);
  OM_Send(plane_, OMSlot::Collision, OM_Send(other, OMSlot::GetMain3DObject));
  const auto calls = CallsTo(other, OMSlot::Damage);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].b, 900);
  EXPECT_EQ(calls[0].sender, plane_);
  EXPECT_EQ(Data(plane_)->mode, PLANE_MODE_TRANSIT);
}

// Killed standing still, the aircraft is wrecked and removed at once.
TEST_F(DamageTest, KilledAtAStandstill) {
  PlaneData* d = Data(plane_);
  d->airspeed = 0;
  As(plane_, [](PlaneData*) { planeKilled_(); });
  EXPECT_EQ(d->mode, PLANE_MODE_DEAD);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(plane_));
}

}  // namespace

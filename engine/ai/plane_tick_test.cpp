// The Plane's tick and its flight-path helpers: the flight over the ridge,
// movement, ground proximity, stall, g tolerance, the ceiling, steering and
// the energy lookups.
#include <cmath>
#include <cstdlib>

#include "engine/ai/plane_fixture.h"
#include "engine/objects/collision.h"
#include "engine/units/unit_neighbours.h"
#include "engine/view/render/shadows.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

using aitest::PlaneTest;

// Height is left out, so flying directly above the point counts as being there. The differences
// are taken as doubles because their squares would overflow 32 bits at these distances.
int64_t HorizontalDistance(const pelObject& o, const int32_t* p) {
  const double dx = static_cast<double>(p[0]) - o.x, dz = static_cast<double>(p[2]) - o.z;
  return static_cast<int64_t>(std::sqrt(dx * dx + dz * dz));
}

// A Plane made from a 76-byte block flies to a waypoint beyond the ridge,
// never below the ground.
TEST_F(PlaneTest, FliesOverTheRidgeToItsDestination) {
  qorai::RidgeLand land;
  const ObjectId waypoint = qorai::CreateWaypoint(qorai::kDestination);
  uint8_t block[PLANE_SETUP_BYTES];
  qorai::TransitBlock(waypoint, block);
  const ObjectId id = qorai::CreatePlane(block);
  ASSERT_NE(id, OM_NO_OBJECT);
  const pelObject& o = Object(id);
  int64_t nearest = INT64_MAX;
  int32_t lowest = INT32_MAX;
  bool crossed = false;
  int shadowed = 0;
  for (int tick = 0; tick < 3000 && nearest > 20000; ++tick) {
    _OM_DoAI(40);
    shadowed += shadowTable.count > 0;
    // y grows downward, so the height above the terrain is the ground's y minus the aircraft's.
    // The ground is sampled after the tick, at the new position.
    const int32_t height = HeightAt(o.x, o.z) - o.y;
    lowest = std::min(lowest, height);
    ASSERT_GT(height, 0) << "below the ground at tick " << tick;
    crossed = crossed || o.z > qorai::kRidgeRow * qorai::kCell;
    nearest = std::min(nearest, HorizontalDistance(o, qorai::kDestination));
  }
  EXPECT_TRUE(crossed);
  EXPECT_LE(nearest, 20000) << "never came near the destination";
  EXPECT_GT(lowest, 5000) << "cleared the ridge by too little";
  EXPECT_GT(shadowed, 0) << "no tick left a ground shadow";
  EXPECT_EQ(Data(id)->mode, PLANE_MODE_TRANSIT);
}

// One 40 ms tick at 400000 moves 1562 units.
TEST_F(PlaneTest, MovesSpeedTimesTickOver10240) {
  const ObjectId id = Create(Block());
  PlaneData* d = Data(id);
  d->airspeed = d->wantSpeed = 400000;
  d->airspeedF = 400000.0f;
  d->behaviourTimer = 10000;
  d->steerFlags |= PLANE_STEER_NO_GROUND_CHECK;
  int32_t expected[3] = {Object(id).x, Object(id).y, Object(id).z};
  const uint16_t angles[3] = {Object(id).pitch, Object(id).yaw, Object(id).roll};
  // 400000 x 40 / 10240 is 1562.5, cut to 1562. The expected point is projected from the position
  // and angles held before the tick, since the tick may turn the aircraft.
  PELPROJECTPOINT(expected, angles, 1562);
  OM_Send(id, OMSlot::AI);
  EXPECT_EQ(Object(id).x, expected[0]);
  EXPECT_EQ(Object(id).z, expected[2]);
  EXPECT_EQ(d->airspeed, 400000);
}

// The ground check looks from below the aircraft (twice its radius, at most
// 2000) along its flight path for four tenths of its speed.
TEST_F(PlaneTest, GroundProximityLooksBelowAndAhead) {
  qorai::RidgeLand land;
  struct Case {
    int32_t radius, height, speed;
    uint16_t pitch;
    int32_t pullUp;
  };
  // The level cases test the look below: radius 1500 gives 3000, capped at 2000, which reaches the
  // ground from 1900 but not from 2100; radius 500 gives 1000, too little for 1900. The others
  // dive at 3438, about 18.9 degrees: 160000 ahead drops some 51800, past the height of 50000,
  // while 148000 ahead drops about 47900 and stays clear even with the 200 below added.
  for (const Case& c : {Case{1500, 1900, 240000, 0, 1}, Case{1500, 2100, 240000, 0, 0}, Case{500, 1900, 240000, 0, 0},
                        Case{100, 50000, 400000, 3438, 1}, Case{100, 50000, 370000, 3438, 0}}) {
    const ObjectId id = Create(Block());
    As(id, [&](PlaneData* d) {
      reinterpret_cast<CollisionObject*>(d->object3D)->boundingRadius = c.radius;
      d->object3D->object.y = qorai::kFlatY - c.height;
      d->object3D->object.pitch = c.pitch;
      d->airspeed = c.speed;
      d->gunsFiring = 1;
      EXPECT_EQ(planeAIGroundProximity_(), c.pullUp) << c.radius << "/" << c.height << "/" << c.speed;
      if (c.pullUp) {
        EXPECT_EQ(d->wantPitch, static_cast<int16_t>(c.pitch - 2048));
        EXPECT_EQ(d->gunsFiring, 0);
      }
      d->steerFlags |= PLANE_STEER_NO_GROUND_CHECK;
      EXPECT_EQ(planeAIGroundProximity_(), 0);
    });
  }
}

// Below 32400 the aircraft sinks and noses down until its speed with the
// dive passes 44550.
TEST_F(PlaneTest, StallEndsAbove44550) {
  struct Case {
    int32_t airspeed, fallSpeed;
    uint16_t pitch;
    int32_t stalledFall;  // fall speed kept while stalled; -1 once over
  };
  // At pitch 16384, straight down, the whole fall speed counts toward recovery. With it grown to
  // 22500, airspeed 22050 makes exactly 44550 and stays stalled, while 22051 makes 44551 and
  // recovers. In the level case the fall speed starts and stays at 0.
  for (const Case& c : {Case{30000, 0, 0, 0}, Case{22050, 2400, 16384, 22500}, Case{22051, 2400, 16384, -1},
                        Case{30000, 3200, 16384, -1}}) {
    const ObjectId id = Create(Block());
    As(id, [&](PlaneData* d) {
      d->airspeed = c.airspeed;
      d->fallSpeed = c.fallSpeed;
      d->object3D->object.pitch = c.pitch;
      const int32_t y = d->object3D->object.y;
      EXPECT_EQ(planeAICheckStall_(), 1);
      if (c.stalledFall >= 0) {
        EXPECT_EQ(d->fallSpeed, c.stalledFall) << c.airspeed;
        EXPECT_EQ(d->wantPitch, 16000);
        EXPECT_EQ(d->behaviourTimer, 32767);
        // y grows downward, so sinking adds to it: 22500 x 40 / 10240 is 87 units for the tick.
        EXPECT_EQ(d->object3D->object.y, y + c.stalledFall * 40 / 10240);
      } else {
        EXPECT_EQ(d->fallSpeed, 0) << c.airspeed;
        EXPECT_EQ(d->behaviourTimer, 0);
        EXPECT_GT(d->airspeedF, 44550.0f);
      }
      d->airspeed = 32400;
      EXPECT_EQ(planeAICheckStall_(), 0);
    });
  }
}

TEST_F(PlaneTest, GToleranceDrainsAndRecovers) {
  struct Case {
    uint8_t loadFactor;
    int32_t before, after;
    int8_t mode;
  };
  // Load factors are in tenths of g. For one tick 60 costs 40 of the reserve and 80 costs 360,
  // while 50 gives 40 back. A reserve of 25000 is full and does not grow at 30; one already below
  // zero switches the mode to blacked out and is not drained further.
  for (const Case& c : {Case{60, 25000, 24960, PLANE_MODE_TRANSIT}, Case{80, 25000, 24640, PLANE_MODE_TRANSIT},
                        Case{50, 20000, 20040, PLANE_MODE_TRANSIT}, Case{30, 25000, 25000, PLANE_MODE_TRANSIT},
                        Case{80, -1, -1, PLANE_MODE_BLACKED_OUT}}) {
    const ObjectId id = Create(Block());
    As(id, [&](PlaneData* d) {
      d->loadFactor = c.loadFactor;
      d->gReserve = c.before;
      planeAIBlackout_();
      EXPECT_EQ(d->gReserve, c.after) << int{c.loadFactor};
      EXPECT_EQ(d->mode, c.mode) << int{c.loadFactor};
    });
  }
  const ObjectId id = Create(Block());
  As(id, [&](PlaneData* d) {
    d->loadFactor = 80;
    // The tick's drain of 360 leaves 1740, so the turn is narrowed before the reserve reaches
    // zero. The limit comes out positive although the yaw rate is negative.
    d->gReserve = 2100;
    d->yawRate = -900;
    planeAIBlackout_();
    EXPECT_EQ(d->turnLimit, 388) << "a spent reserve narrows the turn";
  });
}

TEST_F(PlaneTest, CeilingHoldsTheAircraftDown) {
  const ObjectId id = Create(Block());
  PlaneData* d = Data(id);
  d->steerFlags |= PLANE_STEER_NO_GROUND_CHECK;
  // Subtracting from y puts the aircraft 50000 above its ceiling, far more than it could fly in a
  // tick, so ending exactly on the ceiling shows a clamp and not a descent.
  Object(id).y = d->planeType->ceiling - 50000;
  OM_Send(id, OMSlot::AI);
  EXPECT_EQ(Object(id).y, d->planeType->ceiling);
}

TEST_F(PlaneTest, ParkedAircraftOnlyCastsItsShadow) {
  qorai::RidgeLand land;
  PlaneSetupBlock b = Block();
  b.mode = PLANE_MODE_TAXI;
  const ObjectId id = Create(b);
  const int32_t y = Object(id).y;
  ClearShadows_();
  unitEffectCalls = {};
  OM_Send(id, OMSlot::AI);
  ASSERT_EQ(shadowTable.count, 1);
  EXPECT_EQ(shadowTable.newest->object, &Object(id));
  EXPECT_EQ(unitEffectCalls.rayCasts, 0u);
  EXPECT_EQ(Object(id).y, y);
  EXPECT_EQ(Data(id)->behaviourTimer, -1);
}

TEST_F(PlaneTest, FiringGunsSpendsOneRoundPerTick) {
  const ObjectId id = Create(Block());
  PlaneData* d = Data(id);
  d->steerFlags |= PLANE_STEER_NO_GROUND_CHECK;
  d->gunsFiring = 1;
  d->behaviourTimer = 10000;
  d->fireTimer = 10000;  // no fire decision clears the trigger meanwhile
  for (int i = 0; i < 3; ++i) OM_Send(id, OMSlot::AI);
  EXPECT_EQ(d->gunRounds, 5000 - 3);
}

// The pitch rate approaches its limit by the skill's step; at a standstill
// the error alone limits it.
TEST_F(PlaneTest, PitchSteering) {
  struct Case {
    int32_t airspeed;
    int16_t wantPitch, pitchRate, k, expected;
  };
  // From 0 the rate moves 80 in the tick, for k 60 and 30 alike; from 1500 it gains just 34, as it
  // stops at the limit of 1534. At zero airspeed an error of 30 pulls a rate of 75 down to 60,
  // while an error of 1000 still lets it build up by 80.
  for (const Case& c : {Case{400000, 30000, 1500, 60, 1534}, Case{400000, 30000, 0, 60, 80},
                        Case{400000, -30000, 0, 30, -80}, Case{0, 30, 75, 60, 60}, Case{0, 1000, 0, 60, 80}}) {
    const ObjectId id = Create(Block());
    As(id, [&](PlaneData* d) {
      d->object3D->object.pitch = 0;
      d->airspeed = c.airspeed;
      d->wantPitch = c.wantPitch;
      d->pitchRate = c.pitchRate;
      planeAITurnX_(c.k);
      EXPECT_EQ(d->pitchRate, c.expected) << c.airspeed << "/" << c.wantPitch;
    });
  }
  const ObjectId id = Create(Block());
  As(id, [&](PlaneData* d) {
    d->object3D->object.pitch = 10;
    d->wantPitch = 70;
    d->pitchRate = 70;
    // An error of 60 is closed at once and the rate zeroed; a rate left at 70 would carry the nose
    // past the wanted pitch afterwards.
    planeAITurnX_(60);
    EXPECT_EQ(d->object3D->object.pitch, 70) << "a small error snaps";
    EXPECT_EQ(d->pitchRate, 0);
  });
}

// Levels 1, 2 and 3 g of the whole table hold 30, 20 and 10: the lower level
// is weighted by the remainder of the load factor.
TEST_F(PlaneTest, ExcessEnergyInterpolatesBetweenLevels) {
  for (int i = 0; i < 4096; ++i) {
    planeEnergyTable.values[i] = 30;
    planeEnergyTable.values[4096 + i] = 20;
    planeEnergyTable.values[2 * 4096 + i] = 10;
  }
  const ObjectId id = Create(Block());
  As(id, [&](PlaneData* d) {
    // An exact level reads its own value. Between levels the remainder weights the lower one: 25
    // gives (20 x 5 + 10 x 5) / 10 = 15, and 21 gives (20 x 1 + 10 x 9) / 10 = 11.
    EXPECT_EQ(planeExcessEnergy_(240000, 20), 20);
    EXPECT_EQ(planeExcessEnergy_(240000, 25), 15);
    EXPECT_EQ(planeExcessEnergy_(240000, 21), 11);
    EXPECT_EQ(planeExcessEnergy_(240000, 10), 30);
    // Bands and levels outside the table read its edges.
    d->object3D->object.y = 5000000;
    EXPECT_EQ(planeExcessEnergy_(0, 5), 30);
    d->object3D->object.y = -90000000;
    // 36863 is 9 x 4096 - 1, the last entry of the ninth level, so speed, height and load factor
    // are held at the table's end together.
    EXPECT_EQ(planeExcessEnergy_(2000000000, 95), static_cast<int8_t>(qorai::EnergyTable()[36863]));
  });
}

TEST_F(PlaneTest, SteerToPointKeepsClearOfTheGroundUnderTheAircraft) {
  qorai::RidgeLand land;
  const ObjectId id = Create(Block());
  As(id, [&](PlaneData* d) {
    pelObject& o = d->object3D->object;
    o.z = qorai::kRidgeRow * qorai::kCell;
    o.y = qorai::kRidgeY - 100000;
    int32_t point[3] = {o.x + 500000, qorai::kFlatY, o.z};
    planeSteerToPoint_(point);
    // The steering writes the raised height back into the caller's point, so a caller must not
    // pass one it wants kept.
    EXPECT_EQ(point[1], qorai::kRidgeY - 15000) << "15000 above the ground under the aircraft";
    EXPECT_EQ(d->wantHeading, 0x4000);
    EXPECT_EQ(d->wantPitch, 6000) << "a point well below is dived for";

    // A heading change of 12 or less is ignored; a level point levels off.
    int32_t ahead[3] = {o.x + 100000, o.y + 400, o.z + 183};  // 183 / 100000 rad is 19 angle units
    // The target's heading is 0x4000 - 19, so this differs by exactly 12 and is kept; from 0x4000
    // + 20 below, the difference is 39 and the heading is replaced.
    d->wantHeading = 0x4000 - 7;
    planeSteerToPoint_(ahead);
    EXPECT_EQ(d->wantHeading, 0x4000 - 7);
    EXPECT_EQ(d->wantPitch, 0);
    d->wantHeading = 0x4000 + 20;
    planeSteerToPoint_(ahead);
    EXPECT_EQ(d->wantHeading, 0x4000 - 19);
  });
}

// Guards at the edges of the helpers' arithmetic.
TEST_F(PlaneTest, HelperEdges) {
  const ObjectId id = Create(Block());
  As(id, [&](PlaneData* d) {
    EXPECT_EQ(planeClimbPitch_(0.0f, 50), 0);
    EXPECT_EQ(planeClimbPitch_(1000.0f, 127), -16383) << "beyond vertical holds at vertical";
    EXPECT_LT(planeClimbPitch_(240000.0f, 20), 0);
    EXPECT_EQ(planeYawAcceleration_(), 400000 * 30 / 6800);
    d->airspeed = 240000;
    EXPECT_EQ(planeOffsetAngle_(2000000000, 0x4000), 16384) << "the sideways speed is held to the speed";
    for (int8_t& v : planeEnergyTable.values) v = -50;
    EXPECT_EQ(planeClosingIncrement_(1000000), 0) << "no spare energy closes nothing";
    for (int8_t& v : planeEnergyTable.values) v = 20;
    // k = 737000 x 20 / 68000 = 216; m = 3200 x 216 / 1816 = 380.
    EXPECT_EQ(planeClosingIncrement_(-1000000), 30 * static_cast<int32_t>(PELSQRT(380000000u)) / 4);
    d->airspeed = 20000;
    EXPECT_EQ(planeClimbLimit_(-20000), planeClimbTable.values[63 * 64 + 3]) << "a slow speed reads the top band";
  });
}

}  // namespace

// The TyvBomber's tick: stall, speed, heading, pitch and bank toward the
// set-points, movement, propellers, and the terrain following and station
// correction the states share.
#include <cmath>
#include <cstdlib>

#include "engine/ai/bomber/bomber_fixture.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

using bombertest::BomberTest;

int16_t Signed(uint16_t angle) { return static_cast<int16_t>(angle); }

class BomberTickTest : public BomberTest {
 protected:
  // A bomber in a state whose handler does not run during the ticks.
  ObjectId Quiet(uint8_t state, int type = 2) {
    const ObjectId id = Create(Placement(type, state));
    Data(id)->handlerTimer = 30000;
    return id;
  }
  static void Tick(ObjectId id) { OM_Send(id, OMSlot::AI); }
};

// Below 30000 a flying bomber noses down at every tick, whatever it was
// asked; on the ground it does not.
TEST_F(BomberTickTest, StallNosesDown) {
  const ObjectId id = Quiet(BOMBER_LEADER);
  TyvBomberData* d = Data(id);
  d->speed = d->commandedSpeed = 29000;
  for (int i = 0; i < 3; ++i) {
    d->desiredPitch = -1200;
    Tick(id);
    EXPECT_EQ(d->desiredPitch, 2000);
  }
  const ObjectId rolling = Quiet(BOMBER_TAKE_OFF);
  Data(rolling)->speed = Data(rolling)->commandedSpeed = 20000;
  Data(rolling)->desiredPitch = -1200;
  Tick(rolling);
  EXPECT_EQ(Data(rolling)->desiredPitch, -1200);
}

// One 40 ms tick of speed change by state (a B17: acceleration 800).
TEST_F(BomberTickTest, SpeedTowardTheCommandedSpeed) {
  struct Case {
    uint8_t state;
    int32_t speed, commanded, loss, expected;
  };
  const Case cases[] = {
      {BOMBER_LONE, 80000, 86000, 0, 80031},        // 800 per 1024 ms
      {BOMBER_LEADER, 80000, 86000, 0, 80015},      // half
      {BOMBER_LONE, 90000, 86000, 0, 89938},        // slows with twice
      {BOMBER_LEADER, 90000, 86000, 0, 89985},      // a quarter of that
      {BOMBER_LONE, 85990, 86000, 0, 86000},        // at most the commanded speed
      {BOMBER_LONE, 86010, 86000, 0, 86000},        // at least the target
      {BOMBER_LONE, 86000, 86000, 32000, 85938},    // an engine lost
      {BOMBER_TAXYING, 500, 960, 0, 600},           // 2560 on the ground
      {BOMBER_TAKE_OFF, 5000, 960, 0, 4200},        // brakes 20480
      {BOMBER_TOUCH_DOWN, 40000, 0, 0, 39900},      // rolls out with 2560
      {BOMBER_FLARE_UP, 40000, 0, 0, 39900},
      {BOMBER_IN_FORM, 86000, 86000, 0, 86000},
  };
  for (const Case& c : cases) {
    const ObjectId id = Quiet(c.state);
    TyvBomberData* d = Data(id);
    d->speed = c.speed;
    d->commandedSpeed = c.commanded;
    d->speedLoss = c.loss;
    Tick(id);
    EXPECT_EQ(d->speed, c.expected) << int(c.state) << " from " << c.speed;
  }
}

// The heading snaps to the wanted one inside 21 units at a yaw rate below
// 71; otherwise the rate moves by 1.5 per millisecond toward a limit of half
// the error, at least 72, at most the turn limit.
TEST_F(BomberTickTest, HeadingSnapsOrTurnsWithinItsLimits) {
  struct Case {
    int16_t error, rate, turnLimit;
    int16_t rateAfter;
    bool snapped;
  };
  const Case cases[] = {
      {20, 70, 800, 0, true},        {-20, -70, 800, 0, true},     {21, 0, 800, 60, false},
      {20, 71, 800, 72, false},      {40, 71, 800, 72, false},     {30, 60, 800, 72, false},
      {10000, 0, 800, 60, false},    {10000, 2000, 800, 1940, false}, {-10000, 0, 800, -60, false},
      {-10000, -900, 800, -840, false}, {10000, 0, 50, 50, false}, {300, 100, 2048, 150, false},
  };
  for (const Case& c : cases) {
    const ObjectId id = Quiet(BOMBER_LONE);
    TyvBomberData* d = Data(id);
    pelObject& o = Object(id);
    o.yaw = 0x2000;
    d->desiredHeading = static_cast<int16_t>(0x2000 + c.error);
    d->yawRate = c.rate;
    d->turnLimit = c.turnLimit;
    Tick(id);
    EXPECT_EQ(d->yawRate, c.rateAfter) << c.error << " at " << c.rate;
    const uint16_t heading = c.snapped ? 0x2000 + c.error : 0x2000 + c.rateAfter * 40 / 1024;
    EXPECT_EQ(o.yaw, heading);
  }
}

// The pitch snaps inside 35 units at a pitch rate below 71; otherwise its
// rate moves by one per millisecond toward twice the error, at most 1024, and
// at most 256 while taking off.
TEST_F(BomberTickTest, PitchSnapsOrTurnsWithinItsLimits) {
  struct Case {
    uint8_t state;
    int16_t error, rate, rateAfter;
    bool snapped;
  };
  for (const Case& c : {Case{BOMBER_LONE, 34, 70, 0, true}, Case{BOMBER_LONE, 35, 0, 40, false},
                        Case{BOMBER_LONE, 1000, 1000, 1024, false}, Case{BOMBER_LONE, 100, 300, 260, false},
                        Case{BOMBER_LONE, -2000, 0, -40, false}, Case{BOMBER_TAKE_OFF, -2000, -250, -256, false}}) {
    const ObjectId id = Quiet(c.state);
    TyvBomberData* d = Data(id);
    d->speed = d->commandedSpeed = 86000;
    d->desiredPitch = c.error;
    d->pitchRate = c.rate;
    Tick(id);
    EXPECT_EQ(d->pitchRate, c.rateAfter) << c.error;
    if (c.snapped) {
      EXPECT_EQ(Signed(Object(id).pitch), c.error);
    }
  }
  // Taking off the rate never passes 256.
  const ObjectId id = Quiet(BOMBER_TAKE_OFF);
  TyvBomberData* d = Data(id);
  d->speed = d->commandedSpeed = 45000;
  d->desiredPitch = -1250;
  for (int i = 0; i < 40; ++i) {
    Tick(id);
    EXPECT_LE(std::abs(d->pitchRate), 256);
  }
  EXPECT_LT(Signed(Object(id).pitch), -300);
}

// The bank follows the turn: half of atan2(-k, 10) with k the yaw rate times
// the speed over 10231888, approached at a rate from the turn limit.
TEST_F(BomberTickTest, BanksTowardTheTurnsRoll) {
  const ObjectId id = Quiet(BOMBER_LONE);
  TyvBomberData* d = Data(id);
  d->desiredHeading = 0x4000;
  d->turnLimit = 800;
  d->yawRate = 800;
  Tick(id);
  EXPECT_EQ(Signed(Object(id).roll), -40);
  const int32_t target = PELATAN(-(800 * 86000 / 10231888), 10) / 2;
  for (int i = 0; i < 200; ++i) {
    d->desiredHeading = static_cast<int16_t>(Object(id).yaw + 0x4000);
    Tick(id);
  }
  EXPECT_EQ(d->yawRate, 800);
  EXPECT_LE(std::abs(Signed(Object(id).roll) - target), 300) << "banked into the turn, to within 300";
  EXPECT_LT(Signed(Object(id).roll), -2000);

  // Level flight levels the wings; taxiing and taking off never bank.
  d->desiredHeading = static_cast<int16_t>(Object(id).yaw);
  d->yawRate = 0;
  for (int i = 0; i < 100; ++i) Tick(id);
  EXPECT_EQ(Object(id).roll, 0);
  const ObjectId taxiing = Quiet(BOMBER_TAXYING);
  Data(taxiing)->speed = Data(taxiing)->commandedSpeed = 960;
  Data(taxiing)->desiredHeading = 0x4000;
  for (int i = 0; i < 20; ++i) Tick(taxiing);
  EXPECT_NE(Data(taxiing)->yawRate, 0);
  EXPECT_EQ(Object(taxiing).roll, 0);
}

// A tick of t ms moves speed x t / 10240 along the pitch and heading, and
// keeps where it was as the previous position.
TEST_F(BomberTickTest, MovesAndTurnsPropellers) {
  const ObjectId id = Quiet(BOMBER_LONE);
  TyvBomberData* d = Data(id);
  pelObject& o = Object(id);
  o.yaw = 0x4000;
  d->desiredHeading = 0x4000;
  const int32_t x = o.x;
  int32_t expected[3] = {o.x, o.y, o.z};
  const uint16_t angles[3] = {0, 0x4000, 0};
  PELPROJECTPOINT(expected, angles, 86000 * 40 / 10240);
  uint16_t rolls[BOMBER_PROPELLERS] = {};
  for (int i = 0; i < BOMBER_PROPELLERS; ++i)
    if (d->propeller[i]) rolls[i] = d->propeller[i]->roll;
  Tick(id);
  EXPECT_EQ(o.x, expected[0]);
  EXPECT_EQ(o.z, expected[2]);
  EXPECT_GT(o.x, x + 300);
  EXPECT_EQ(tyvBomberCollisionObject(d)->previousPosition[0], x);
  // The inner propellers turn one way, the outer ones the other.
  ASSERT_EQ(d->propeller[0], nullptr);
  EXPECT_EQ(d->propeller[1]->roll, static_cast<uint16_t>(rolls[1] + 350));
  EXPECT_EQ(d->propeller[2]->roll, static_cast<uint16_t>(rolls[2] - 350));
  EXPECT_EQ(d->propeller[3]->roll, static_cast<uint16_t>(rolls[3] + 350));
  EXPECT_EQ(d->propeller[4]->roll, static_cast<uint16_t>(rolls[4] - 350));
  for (pelObject* p : d->propeller)
    if (p) {
      EXPECT_TRUE(p->data & BOMBER_PROPELLER_MARK);
    }
}

// A parked bomber (on the ground, stopped and told to stay) only marks its
// propellers, keeps its grid place and shadow.
TEST_F(BomberTickTest, ParkedBomberStaysPut) {
  const ObjectId id = Create(Placement(2, BOMBER_TAXYING));
  TyvBomberData* d = Data(id);
  d->handlerTimer = -1;
  d->desiredHeading = 0x4000;
  const pelObject before = Object(id);
  Tick(id);
  EXPECT_EQ(d->handlerTimer, -1) << "no handler ran, no timer counted";
  EXPECT_EQ(Object(id).yaw, before.yaw);
  EXPECT_EQ(Object(id).x, before.x);
  EXPECT_TRUE(d->propeller[1]->data & BOMBER_PROPELLER_MARK);
}

// Terrain following: climb when lower than half the clearance; level at the
// clearance over the destination; over a ridge toward the point above it.
TEST_F(BomberTickTest, HoldsItsAltitude) {
  qorai::RidgeLand land;
  const int32_t far[3] = {256 * qorai::kCell, qorai::kFlatY, 180 * qorai::kCell};
  const int32_t beyond[3] = {256 * qorai::kCell, qorai::kFlatY, 214 * qorai::kCell};
  const ObjectId flatPoint = qorai::CreateDummy(far);
  const ObjectId ridgePoint = qorai::CreateDummy(beyond);
  struct Case {
    uint8_t state;
    ObjectId destination;
    int32_t z, height;
    int16_t lo, hi;  // the wanted pitch's range
  };
  const Case cases[] = {
      {BOMBER_LONE, flatPoint, 160 * qorai::kCell, 140000, -2500, -2500},  // below half of 300000
      {BOMBER_LONE, flatPoint, 160 * qorai::kCell, 300000, 0, 0},          // at the clearance
      {BOMBER_LONE, flatPoint, 160 * qorai::kCell, 340000, 0, 2000},       // above it: down, gently
      {BOMBER_LONE, ridgePoint, 188 * qorai::kCell, 300000, -2500, -1},    // the ridge ahead: up
      {BOMBER_LEADER, ridgePoint, 194 * qorai::kCell, 300000, -1500, -1},  // a leader climbs gentler
      {BOMBER_GOTO_RUNWAY, flatPoint, 160 * qorai::kCell, 20000, 0, 0},    // 20000 in that state
  };
  for (const Case& c : cases) {
    TyvBomberPlacement p = Placement(2, c.state);
    p.position[2] = c.z;
    p.position[1] = HeightAt(p.position[0], c.z) - c.height;
    const ObjectId id = Create(p);
    TyvBomberData* d = Data(id);
    d->destination = c.destination;
    d->desiredPitch = 12345;
    As(id, [] { tyvBomberHoldAltitude_(); });
    EXPECT_GE(d->desiredPitch, c.lo) << int(c.state) << " at " << c.height;
    EXPECT_LE(d->desiredPitch, c.hi) << int(c.state) << " at " << c.height;
  }
  // Without a destination nothing changes.
  const ObjectId id = Create(Placement());
  Data(id)->desiredPitch = 777;
  As(id, [] { tyvBomberHoldAltitude_(); });
  EXPECT_EQ(Data(id)->desiredPitch, 777);
}

// The station-keeping correction: larger for larger offsets, and an offset
// the speed cannot close in a tick stops at a right angle; at a standstill
// it is 0 (the rate is held to the speed).
TEST_F(BomberTickTest, StationCorrection) {
  const int32_t sn = PELSIN(1536);
  const double g = sn * 86000.0 * 3.0518509e-6 * 0.25;
  const double w = std::sqrt(1000.0 * g);
  const int32_t expected =
      static_cast<int32_t>(std::lround(std::atan2(std::trunc(w), std::trunc(std::sqrt(86000.0 * 86000.0 - w * w) * 0.1)) *
                                       32768.0 / 3.14159265358979));
  EXPECT_NEAR(tyvBomberStationCorrection_(1000, sn, 86000), expected, 1);
  EXPECT_EQ(tyvBomberStationCorrection_(-1000, sn, 86000), tyvBomberStationCorrection_(1000, sn, 86000));
  EXPECT_LT(tyvBomberStationCorrection_(1000, sn, 86000), tyvBomberStationCorrection_(20000, sn, 86000));
  EXPECT_EQ(tyvBomberStationCorrection_(2000000000, sn, 86000), 16384);
  EXPECT_EQ(tyvBomberStationCorrection_(5000, sn, 0), 0);
}

}  // namespace

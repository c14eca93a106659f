// The Plane's air-combat behaviours and evasions: the attack modes' chase,
// the launch envelope, the evasions chosen by height, the split-S and break
// turns returning to the interrupted mode, the turn cost and the switch to
// a better target.
#include <cmath>

#include "engine/ai/plane_doubles.h"
#include "pel/fill/terrain.h"

namespace {

using aitest::MakeDouble;
using aitest::PlaneDoublesTest;

class CombatTest : public PlaneDoublesTest {
 protected:
  void SetUp() override {
    PlaneDoublesTest::SetUp();
    plane_ = Create(Block());  // flying east, 100000 over the flat land
  }
  // An enemy aircraft at an offset (east, north) flying along a heading.
  ObjectId Enemy(int32_t dx, int32_t dz, uint16_t heading, int32_t speed) {
    const pelObject& o = Object(plane_);
    const int32_t at[3] = {o.x + dx, o.y, o.z + dz};
    const ObjectId e = MakeDouble(4, 2, at, speed, qorai::kFighterShape);
    aitest::DoubleData* d = aitest::DoubleData_(e);
    d->object->object.yaw = heading;
    d->direction[0] = PELSIN(heading);
    d->direction[2] = PELCOS(heading);
    return e;
  }
  ObjectId plane_ = OM_NO_OBJECT;
};

// Mode 1 chases at full speed beyond its range even with no missile left;
// mode 2 aims half the missile's range behind a target seen from the front.
TEST_F(CombatTest, MissileChase) {
  PlaneData* d = Data(plane_);
  const ObjectId far = Enemy(2000000, 0, 0x4000, 200000);
  As(plane_, [&](PlaneData*) {
    d->target = far;
    d->mode = PLANE_MODE_RADAR_MISSILE;
    d->airMissileB.count = 0;
    planeAttackRadarMissile_();
    EXPECT_EQ(d->wantSpeed, d->planeType->maxSpeed);
    EXPECT_EQ(d->steerFlags, PLANE_STEER_AIRBORNE | PLANE_STEER_WEAPONS_FREE);
    EXPECT_NEAR(static_cast<uint16_t>(d->wantHeading), 0x4000, 64);
  });
  // Coming head-on from the north-east: the aim point moves 200000 on
  // along the target's course, to its tail.
  const ObjectId headOn = Enemy(300000, 300000, 0xC000, 200000);
  As(plane_, [&](PlaneData*) {
    d->target = headOn;
    d->mode = PLANE_MODE_HEAT_MISSILE;
    d->tracker.target = OM_NO_OBJECT;
    planeAttackHeatMissile_();
    const double expected = std::atan2(500000.0, 300000.0) * 32768 / 3.141592653589793;
    EXPECT_NEAR(static_cast<uint16_t>(d->wantHeading), expected, 100);
  });
  // Flying away from the aircraft, the target is chased straight.
  const ObjectId away = Enemy(300000, 300000, 0x2000, 200000);
  As(plane_, [&](PlaneData*) {
    d->target = away;
    d->mode = PLANE_MODE_HEAT_MISSILE;
    d->tracker.target = OM_NO_OBJECT;
    planeAttackHeatMissile_();
    EXPECT_NEAR(static_cast<uint16_t>(d->wantHeading), 0x2000, 100);
  });
}

// Close in with the guns the aircraft flies 20480 slower than the target,
// never below its cruise speed; an empty store hands over to the choice.
TEST_F(CombatTest, GunChaseSpeed) {
  PlaneData* d = Data(plane_);
  for (const int32_t speed : {250000, 170000}) {
    const ObjectId e = Enemy(30000, 0, 0x4000, speed);
    As(plane_, [&](PlaneData*) {
      d->target = e;
      d->mode = PLANE_MODE_GUNS;
      d->tracker.target = OM_NO_OBJECT;
      planeAttackGuns_();
      EXPECT_EQ(d->wantSpeed, std::max(speed - 20480, d->planeType->cruiseSpeed)) << speed;
    });
  }
  As(plane_, [&](PlaneData*) {
    d->mode = PLANE_MODE_GUNS;
    d->gunRounds = 0;
    d->wantSpeed = 1;
    planeAttackGuns_();
    EXPECT_EQ(d->mode, PLANE_MODE_JINK) << "the target is close ahead";
    EXPECT_EQ(d->wantSpeed, 1) << "nothing else was set";
  });
}

// The launch cones of a heat-seeker (front 20, rear 30 degrees) and of a
// radar missile (the sensor's track cone, no rear limit), narrowed by the
// factor.
TEST_F(CombatTest, LaunchEnvelope) {
  struct Case {
    int8_t type;
    int32_t dx, dz;
    uint16_t heading;
    float factor;
    int32_t inside;
  };
  const Case cases[] = {
      {0, 200000, 0, 0x4000, 1.0f, 1},       // dead ahead, flying away
      {0, 200000, 0, 0xC000, 1.0f, 0},       // head-on
      {0, 200000, 100000, 0x4000, 1.0f, 0},  // 27 degrees off the nose
      {0, 200000, 50000, 0x4000, 1.0f, 1},   // 14 degrees
      {0, 200000, 50000, 0x4000, 2.0f, 0},   // beyond the halved cone
      {13, 200000, 0, 0xC000, 1.0f, 1},      // radar missile head-on
      {13, 200000, 50000, 0xC000, 1.0f, 0},  // outside the 9-degree track cone
  };
  for (const Case& c : cases) {
    const ObjectId e = Enemy(c.dx, c.dz, c.heading, 200000);
    As(plane_, [&](PlaneData* d) {
      d->target = e;
      EXPECT_EQ(planeInLaunchEnvelope_(c.type, c.factor), c.inside)
          << int{c.type} << " " << c.dx << "/" << c.dz << " heading " << c.heading << " x" << c.factor;
      d->target = OM_NO_OBJECT;
      EXPECT_EQ(planeInLaunchEnvelope_(c.type, c.factor), 0);
    });
  }
}

// By height over the terrain: low a break up, middling a break down, high
// one of four by the draw.
TEST_F(CombatTest, AerobaticChoiceByHeight) {
  struct Case {
    int32_t height;
    uint32_t draw;  // the low ten bits of the next number
    int8_t mode;
  };
  for (const Case& c : {Case{40000, 0, PLANE_MODE_BREAK_UP}, Case{40001, 0, PLANE_MODE_BREAK_DOWN},
                        Case{150000, 0, PLANE_MODE_BREAK_DOWN}, Case{150001, 100, PLANE_MODE_CLIMBING_SPLIT_S},
                        Case{150001, 300, PLANE_MODE_SPLIT_S}, Case{150001, 600, PLANE_MODE_BREAK_DOWN},
                        Case{150001, 900, PLANE_MODE_BREAK_UP}}) {
    As(plane_, [&](PlaneData* d) {
      pelObject& o = d->object3D->object;
      o.y = HeightAt(o.x, o.z) - c.height;
      d->mode = PLANE_MODE_GUNS;
      aitest::NextDrawWhere([&](uint32_t v) { return (v & 1023) / 250 == c.draw / 250; });
      planeChooseAerobatic_();
      EXPECT_EQ(d->mode, c.mode) << c.height << "/" << c.draw;
      EXPECT_EQ(d->returnMode, PLANE_MODE_GUNS);
    });
  }
}

// The split-S rolls inverted, pulls through, and comes out upright on the
// reverse heading in the mode it interrupted; a roll that never gets past
// 32750 keeps it in the manoeuvre.
TEST_F(CombatTest, SplitSReturnsToTheInterruptedMode) {
  As(plane_, [&](PlaneData* d) {
    pelObject& o = d->object3D->object;
    d->mode = PLANE_MODE_SPLIT_S;
    d->returnMode = PLANE_MODE_HEAT_MISSILE;
    d->manoeuvrePhase = 0;
    o.pitch = 500;
    planeSplitS_();
    EXPECT_EQ(d->manoeuvrePhase, 2);
    EXPECT_EQ(d->wantRoll, 32767);
    EXPECT_EQ(d->wantPitch, 500);
    EXPECT_EQ(d->steerFlags, 0x85);
    o.roll = 20000;
    o.pitch = 9000;
    planeSplitS_();
    EXPECT_EQ(d->wantPitch, 12000) << "pulling through";
    EXPECT_EQ(d->mode, PLANE_MODE_SPLIT_S);
    o.roll = 32760;
    o.pitch = 11000;
    d->pitchRate = 900;
    planeSplitS_();
    EXPECT_EQ(d->mode, PLANE_MODE_HEAT_MISSILE);
    EXPECT_EQ(o.yaw, 0x4000 + 0x8000);
    EXPECT_EQ(o.pitch, 32768 - 11000);
    EXPECT_EQ(o.roll, 0);
    EXPECT_EQ(d->pitchRate, -900);
    EXPECT_EQ(d->wantPitch, -2000);
    EXPECT_EQ(d->steerFlags, 0);
    EXPECT_EQ(d->behaviourTimer, 2048);
  });
}

// The climbing form first lowers the pitch goal by 2000 and stops there;
// it pulls to 20000 and ends as soon as the nose is below the horizon.
TEST_F(CombatTest, ClimbingSplitS) {
  As(plane_, [&](PlaneData* d) {
    pelObject& o = d->object3D->object;
    d->mode = PLANE_MODE_CLIMBING_SPLIT_S;
    d->returnMode = PLANE_MODE_GUNS;
    d->manoeuvrePhase = 0;
    d->wantPitch = -1000;
    o.roll = 20000;
    planeClimbingSplitS_();
    EXPECT_EQ(d->wantPitch, -3000);
    EXPECT_EQ(d->manoeuvrePhase, 2);
    planeClimbingSplitS_();
    EXPECT_EQ(d->wantPitch, 20000);
    o.roll = 32767;
    o.pitch = 10;
    planeClimbingSplitS_();
    EXPECT_EQ(d->mode, PLANE_MODE_GUNS);
    EXPECT_EQ(o.yaw, static_cast<uint16_t>(0x4000 + 32767));
    EXPECT_EQ(o.pitch, 32767 - 10);
  });
}

// Flown by the tick, a split-S high over the land ends within a few seconds
// heading the other way, back in its mode.
TEST_F(CombatTest, SplitSFlown) {
  PlaneData* d = Data(plane_);
  pelObject& o = Object(plane_);
  o.y = qorai::kFlatY - 300000;
  d->mode = PLANE_MODE_SPLIT_S;
  d->returnMode = PLANE_MODE_TRANSIT;
  d->behaviourTimer = -1;
  d->threatTimer = d->evadeTimer = d->fireTimer = 30000;
  int ticks = 0;
  while (d->mode == PLANE_MODE_SPLIT_S && ticks < 500) {
    OM_Send(plane_, OMSlot::AI);
    ++ticks;
  }
  EXPECT_EQ(d->mode, PLANE_MODE_TRANSIT);
  EXPECT_LT(ticks, 250);
  EXPECT_NEAR(static_cast<uint16_t>(o.yaw), 0xC000, 2000);
}

TEST_F(CombatTest, BreakTurns) {
  As(plane_, [&](PlaneData* d) {
    d->mode = PLANE_MODE_BREAK_UP;
    d->returnMode = PLANE_MODE_JINK;
    d->yawRate = -10;
    planeBreakUp_();
    EXPECT_EQ(d->mode, PLANE_MODE_JINK);
    EXPECT_EQ(d->wantHeading, 0x4000 - 16000);
    EXPECT_EQ(d->wantPitch, -4000);
    EXPECT_EQ(d->behaviourTimer, 4096);
    d->yawRate = 0;
    planeBreakDown_();
    EXPECT_EQ(d->wantHeading, 0x4000 + 16000);
    EXPECT_EQ(d->wantPitch, 4000);
  });
}

// The cost of turning toward a point; standing still the time term is at
// its cap rather than a division by zero.
TEST_F(CombatTest, TurnCost) {
  As(plane_, [&](PlaneData* d) {
    d->yawRate = d->pitchRate = 0;
    d->airspeed = 200000;
    EXPECT_EQ(planeTurnCost_(0, 0x4000, 600000), 3);
    EXPECT_EQ(planeTurnCost_(0, 0x4000, 6000000), 5);
    EXPECT_EQ(planeTurnCost_(4096, 0x4000 + 8192, 0), 2 + 2);
    d->airspeed = 0;
    EXPECT_EQ(planeTurnCost_(0, 0x4000, 600000), 5);
  });
}

// A sighted aircraft replaces the target only when it is much cheaper to
// turn to; with the target gone any will do.
TEST_F(CombatTest, BetterTarget) {
  const ObjectId ahead = Enemy(300000, 0, 0x4000, 200000);
  const ObjectId behind = Enemy(-300000, 0, 0x4000, 200000);
  As(plane_, [&](PlaneData* d) {
    d->airspeed = 200000;
    d->target = ahead;
    EXPECT_EQ(planeBetterTarget_(behind), 0);
    d->target = behind;
    EXPECT_EQ(planeBetterTarget_(ahead), 1);
    d->target = OM_NO_OBJECT;
    EXPECT_EQ(planeBetterTarget_(behind), 1);
  });
}

// Blacked out the aircraft flies straight until its g reserve is back.
TEST_F(CombatTest, Blackout) {
  As(plane_, [&](PlaneData* d) {
    d->mode = PLANE_MODE_BLACKED_OUT;
    d->gReserve = 5000;
    planeBlackout_();
    EXPECT_EQ(d->mode, PLANE_MODE_BLACKED_OUT);
    EXPECT_EQ(d->turnLimit, 0);
    EXPECT_EQ(d->wantHeading, 0x4000);
    d->gReserve = 5121;
    planeBlackout_();
    EXPECT_EQ(d->mode, PLANE_MODE_LEAVE) << "nothing else to do";
  });
}

}  // namespace

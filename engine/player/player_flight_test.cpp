/*
 * Exercises the jet's flight glue, from model stepping and reset through terrain contact, g
 * strain, fuel, brakes and landing judgement to the gear toggles. The cases work on the jet data
 * d_ of the shared fixture: a start or load call comes first, then a case overwrites the few
 * fields it is about, calls one function or flies for a while, and reads the results back from the
 * same data. Table-driven cases that need a settled jet copy the whole of d_ once and restore it
 * before each run, so no row inherits another's changes. Expected values mix feet and radians with
 * world units whose y points down, so heights above zero appear as negative y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_test_support.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_test_support.h"
#include "pel/fill/terrain.h"
#include "tools/flightmodel/qor_flightmodel.h"

namespace {

using playertest::JetTest;

// Radians per degree; the case tables are written in degrees while the model's state holds
// radians.
constexpr double kDegree = 0.017453292519943295;

// A slice is 16/1024 s, and the last slice of a tick absorbs the remainder instead of leaving it
// over. A tick of 40 runs as 16 + 24, and 15 followed by 40 makes 55, run as 16 + 16 + 23. Only a
// sum below 16 runs nothing and stays in the accumulator.
TEST_F(JetTest, TicksRunInSlicesOfASixtyFourthOfASecond) {
  StartInAir();
  // Steps in 1/1024 s: the model's clock advances by their sum, the last one
  // is left in the step length and the rest waits in the accumulator.
  struct Case {
    std::vector<int32_t> ticks;
    // All three are in 1/1024 s; a last of -1 means that no step ran.
    int32_t total, last, left;
  };
  const Case cases[] = {
      {{40}, 40, 24, 0}, {{32}, 32, 16, 0}, {{16}, 16, 16, 0}, {{15}, 0, -1, 15}, {{15, 40}, 55, 23, 0},
  };
  for (const Case& c : cases) {
    d_->stepAccumulator = 0;
    // An impossible length serves as a marker: if it is still there after the ticks, the model was
    // not stepped.
    fmStepLength = -1.0f / 1024.0f;
    const float before = fmSimTime;
    d_->inputs.rollInput = 7;
    for (int32_t tick : c.ticks) PlayerCommon_StepFlightModel_(d_, tick);
    EXPECT_FLOAT_EQ((fmSimTime - before) * 1024.0f, static_cast<float>(c.total)) << c.ticks.back();
    EXPECT_EQ(fmStepLength, c.last / 1024.0f) << c.ticks.back();
    EXPECT_EQ(d_->stepAccumulator, c.left) << c.ticks.back();
    EXPECT_EQ(d_->inputs.rollInput, 7) << "the pilot's aileron input survives the roll law";
  }
}

// The position is passed in and out: a ground start rewrites its y, while an air start leaves it
// alone.
TEST_F(JetTest, ResetStartsAJetOnTheGroundOrInTheAir) {
  // Type 0 placed high but without speed stands on the ground under it; a
  // propeller type placed as high with no speed flies at 200 kt.
  int32_t position[3] = {1 << 23, -500000, 1 << 23};
  const int16_t angles[3] = {0, 0, 0};
  Load(0);
  PlayerCommon_ResetFlightModel_(d_, position, angles, 0.0f);
  EXPECT_EQ(position[1], -200) << "the reference point stands its wheel height above the terrain";
  EXPECT_EQ(d_->view.object.y, -200);
  EXPECT_TRUE(d_->stateBits & PSB_ON_GROUND);
  EXPECT_EQ(d_->wheelBrakes, 1);
  EXPECT_EQ(d_->inputs.brakeLeg1, 100.0f);
  EXPECT_EQ(d_->inputs.gearLever[0], 1);
  EXPECT_EQ(d_->state.trueAirspeedKnots, 0.0f);
  EXPECT_EQ(bPlayerCommon_StoppedOnGround_(d_), 1);

  Load(1);
  // The ground start above has overwritten this with -200, so the height must be set again for the
  // second type.
  position[1] = -500000;
  PlayerCommon_ResetFlightModel_(d_, position, angles, 0.0f);
  EXPECT_EQ(position[1], -500000);
  EXPECT_FALSE(d_->stateBits & PSB_ON_GROUND);
  EXPECT_EQ(d_->state.trueAirspeedKnots, 200.0f);
  EXPECT_EQ(d_->inputs.throttle[0], 60.0f);
  EXPECT_EQ(d_->inputs.gearLever[0], 0);
  EXPECT_EQ(d_->wheelBrakes, 0);
  // Altitude is the negated y in feet: 500000 / 30.48 is about 16404 ft.
  EXPECT_NEAR(d_->state.position[2], 500000 / 30.48, 0.01);
  EXPECT_NEAR(d_->heightAboveGround, 500000 - 154, 1) << "the propeller types stand 154 units high";
}

TEST_F(JetTest, TrimmedJetHoldsItsAltitudeAndFullAfterburnerClimbs) {
  StartInAir();
  d_->inputs.throttle[0] = 25.0f;  // the thrust of level flight at 400 kt
  const float altitude = d_->state.position[2];
  Fly(10.0f);
  EXPECT_NEAR(d_->state.position[2], altitude, 100.0f);
  EXPECT_NEAR(d_->state.trueAirspeedKnots, 400.0f, 10.0f);
  EXPECT_NEAR(d_->state.normalLoadFactor, 1.0f, 0.05f);
  // The conversion truncates toward zero, so the expectation uses the same truncation and compares
  // exactly. North maps to the object's z.
  EXPECT_EQ(d_->view.object.y, -fmTrunc_(30.48 * d_->state.position[2])) << "the view object shows the model";
  EXPECT_EQ(d_->view.object.z, fmTrunc_(30.48 * d_->state.position[0]));

  d_->inputs.throttle[0] = 100.0f;
  d_->inputs.boostStage[0] = 4;
  Fly(20.0f);
  EXPECT_GT(d_->state.trueAirspeedKnots, 550.0f);
  EXPECT_GT(d_->state.position[2], altitude + 200.0f);
}

// Ten seconds of stepping must not let the jet creep, sink or bounce, so position, speed, wheel
// contact and the ground flag are all checked after the flight.
TEST_F(JetTest, StandingJetStaysAtRestOnItsWheels) {
  StartOnGround();
  const float north = d_->state.position[0], east = d_->state.position[1];
  d_->stateBits |= PSB_NO_LANDSCAPE_COLLISIONS;  // no airfield in this world
  Fly(10.0f);
  const AircraftState& s = d_->state;
  EXPECT_NEAR(s.position[0], north, 0.01f);
  EXPECT_NEAR(s.position[1], east, 0.01f);
  EXPECT_LT(s.trueAirspeedKnots, 0.1f);
  for (int leg = 0; leg < FM_LEGS; ++leg) EXPECT_EQ(s.wheelOnGround[leg], 1);
  EXPECT_TRUE(d_->stateBits & PSB_ON_GROUND);
  EXPECT_EQ(bPlayerCommon_StoppedOnGround_(d_), 1);
  EXPECT_EQ(d_->inputs.brakeLeg1, 100.0f) << "the automatic brakes hold a level jet at rest";
  EXPECT_NEAR(d_->state.totalFuel, flightModelTypes[0].record.tankCapacity[0], 0.5f) << "the feed tank is kept full";
}

// Each row is flown twice from the same snapshot, once with the pilot's raw inputs and once with
// the inputs the hold should have put in their place. The two resulting states must match byte for
// byte.
TEST_F(JetTest, GroundTickHoldsThrottleAndHeadingForItsStepsOnly) {
  // What the step does to the inputs on the ground must fly exactly like a
  // pilot who set those inputs himself.
  StartOnGround();
  d_->stateBits |= PSB_NO_LANDSCAPE_COLLISIONS;
  Fly(0.4f);
  struct Case {
    const char* what;
    float throttle, heading, reference;  // degrees
    // The hold gives 100 units of rudder per degree of drift, truncated: 10.555 - 10 is 0.555
    // degree, hence 55. Across the wrap, 179.7 - (-179.955) is 359.655, which becomes -0.345
    // degree and so -34.
    int32_t rudder;                      // the rudder the hold must give
    float expectedThrottle;
    uint8_t brakeSwitch;
  };
  const Case cases[] = {
      {"braked: throttle held at 10", 80.0f, 10.0f, 10.0f, 0, 10.0f, 1},
      {"braked: a low throttle stays", 8.0f, 10.0f, 10.0f, 0, 8.0f, 1},
      {"drift 0.555 degree", 0.0f, 10.0f, 10.555f, 55, 0.0f, 1},
      {"drift 1.5 degrees: no hold", 0.0f, 10.0f, 11.5f, 0, 0.0f, 1},
      {"drift across the wrap", 0.0f, -179.955f, 179.7f, -34, 0.0f, 1},
  };
  const auto base = std::make_unique<PlayerData>(*d_);
  for (const Case& c : cases) {
    auto run = [&](float throttle, int32_t rudder) {
      *d_ = *base;
      d_->wheelBrakes = c.brakeSwitch;
      for (float& t : d_->inputs.throttle) t = throttle;
      d_->state.heading = static_cast<float>(c.heading * kDegree);
      d_->headingHold = static_cast<float>(c.reference * kDegree);
      d_->inputs.rudderInput = rudder;
      PlayerCommon_StepFlightModel_(d_, 40);
      return d_->state;
    };
    const AircraftState held = run(c.throttle, 0);
    // The held values are substitutes for the steps only; the pilot's own throttle and rudder must
    // be back in the inputs afterwards.
    EXPECT_EQ(d_->inputs.throttle[0], c.throttle) << c.what << ": restored after the steps";
    EXPECT_EQ(d_->inputs.rudderInput, 0) << c.what;
    const AircraftState explicitInputs = run(c.expectedThrottle, c.rudder);
    EXPECT_EQ(std::memcmp(&held, &explicitInputs, sizeof held), 0) << c.what;
  }
}

// The terrain lies at y -3048, which is 100 ft up, and the jet stands 200 units (about 6.56 ft)
// above it. Heights above ground are measured from that standing position, so a jet on its wheels
// reads 0. At 200 ft the result is 6096 - 3048 - 200 = 2848 units.
TEST_F(JetTest, AfterStepKeepsTheJetAboveTheTerrainAndSamplesIt) {
  StartInAir();
  Terrain terrain(-3048);  // level ground 100 ft up
  AircraftState& s = d_->state;
  s.position[2] = 50.0f;
  PlayerCommon_AfterFlightStep_(d_);
  EXPECT_NEAR(s.position[2], 100.0 + 200 / 30.48, 1e-3) << "lifted to its standing height";
  EXPECT_EQ(d_->heightAboveGround, 0);
  EXPECT_EQ(d_->heightAboveGroundFt, 0.0f);
  for (const fmWheelGround& g : d_->inputs.wheelGround) {
    EXPECT_NEAR(g.groundHeight, 100.0f, 1e-3);
    EXPECT_FLOAT_EQ(g.groundNormal[2], 1.0f);
  }
  s.position[2] = 200.0f;
  PlayerCommon_AfterFlightStep_(d_);
  EXPECT_EQ(s.position[2], 200.0f);
  EXPECT_EQ(d_->heightAboveGround, 6096 - 3048 - 200);
  EXPECT_NEAR(d_->heightAboveGroundFt, 200.0 - 100.0 - 200 / 30.48, 1e-3);
  // A flight that has diverged (altitude not a number) must not overflow the
  // height sum; the sanitizer build stops on it if it does.
  s.position[2] = std::numeric_limits<float>::quiet_NaN();
  // Nothing is compared here; the call only has to return.
  PlayerCommon_AfterFlightStep_(d_);
}

// The sample point lies a few units inside a cell of 65536 units, so the position has to be
// reduced to its cell first. The normal's second component is positive for level ground although
// world y points down.
TEST_F(JetTest, TerrainNormalIsTheCellsDiagonalsCrossed) {
  double n[3];
  const int32_t p[3] = {65536 * 10 + 5, 0, 65536 * 20 + 7};
  PlayerCommon_TerrainNormal_(p, n);
  EXPECT_EQ(n[0], 0.0) << "no height map: level ground";
  EXPECT_EQ(n[1], 1.0);
  // Ground rising toward +x by one cell per cell (y points down): the normal
  // leans toward -x.
  Terrain terrain(0);
  for (int row = 0; row < PEL_HEIGHT_GRID; ++row)
    for (int column = 0; column < PEL_HEIGHT_GRID; ++column) terrain.Set(column, row, column % 200);
  // Each level is one cell width higher than the one before, which makes a 45 degree slope and
  // gives both components a size of the square root of one half.
  for (int level = 0; level < 200; ++level) terrain.table[level] = -65536 * level;
  PlayerCommon_TerrainNormal_(p, n);
  EXPECT_NEAR(n[0], -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(n[1], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(n[2], 0.0, 1e-12);
}

// Strain is the g above 6 times the milliseconds, so 9 g for 40 ms adds 120 a tick. After 124
// ticks it is 14880, a level of 253; the 125th brings 15000, level 256, and the pilot passes out.
TEST_F(JetTest, GEffectsLatchAtTheDivisorAndClearBelowAHundred) {
  StartInAir();
  d_->state.normalLoadFactor = 9.0f;
  for (int tick = 1; tick < 125; ++tick) PlayerCommon_GEffects_(d_, 40, 1.0f);
  EXPECT_EQ(d_->gAccumulator, 124 * 120) << "3 g over the threshold for 40 ms";
  EXPECT_EQ(d_->blackOut, 14880 * 256 / 15000);
  EXPECT_EQ(d_->unconscious, 0u);
  PlayerCommon_GEffects_(d_, 40, 1.0f);
  EXPECT_EQ(d_->unconscious, 1u) << "the level reaches 256 at the divisor";
  // Passing out adds the divisor once more on top of the 15000 reached, which delays recovery. The
  // displayed level is capped at 255.
  EXPECT_EQ(d_->gAccumulator, 15000 + 15000);
  EXPECT_EQ(d_->blackOut, 255);
  EXPECT_EQ(d_->redOut, 0);
  // Back at 1 g the accumulator falls by 15 per ms until the level is below 100.
  d_->state.normalLoadFactor = 1.0f;
  int ticks = 0;
  // A tick at 1 g takes off 600, so 30000 needs 41 ticks: 6000 is still level 102, and 5400 is
  // level 92. The bound of 1000 ends the loop if the latch is never released.
  while (d_->unconscious && ticks < 1000) {
    PlayerCommon_GEffects_(d_, 40, 1.0f);
    ++ticks;
  }
  EXPECT_LT(d_->gAccumulator * 256 / 15000, 100);
  EXPECT_GE((d_->gAccumulator + 600) * 256 / 15000, 100) << "cleared on the first tick below 100";
  // Above 25000 ft with the oxygen failed the strain builds four times faster.
  d_->gAccumulator = 0;
  d_->state.normalLoadFactor = 7.0f;
  PlayerCommon_GEffects_(d_, 40, 30000.0f);
  // One g over the threshold for 40 ms is 40, times four.
  EXPECT_EQ(d_->gAccumulator, 160);
}

// Tanks 2 and up do not show their own fuel: their contents are summed into the transfer pool,
// from which the feed tank, tank 0, is topped up.
TEST_F(JetTest, FuelPoolRefillAndTankFills) {
  StartInAir();
  const float* capacity = flightModelTypes[0].record.tankCapacity;
  PlayerCommon_UpdateFuelWeight_(d_);
  EXPECT_EQ(d_->state.tankFuel[0], capacity[0]);
  EXPECT_EQ(d_->state.tankFuel[1], 0.0f);
  EXPECT_EQ(d_->transferPool, capacity[2] + capacity[3]);
  for (int t = 2; t < FM_TANKS; ++t) EXPECT_EQ(d_->state.tankFuel[t], 0.0f);

  // Room of 0.5 or less changes nothing, not even the feed-tank word.
  d_->state.tankFuel[0] = capacity[0] - 0.5f;
  // A value the refill would not produce, so an unwanted write to the total shows up.
  d_->state.totalFuel = 12.0f;
  PlayerCommon_RefillFeedTank_(d_);
  EXPECT_EQ(d_->state.tankFuel[0], capacity[0] - 0.5f);
  EXPECT_EQ(d_->state.totalFuel, 12.0f);
  // A pool smaller than the room is emptied into the tank.
  d_->state.tankFuel[0] = 0.0f;
  d_->transferPool = 100.0f;
  PlayerCommon_RefillFeedTank_(d_);
  EXPECT_EQ(d_->state.tankFuel[0], 100.0f);
  EXPECT_EQ(d_->transferPool, 0.0f);
  EXPECT_EQ(d_->state.totalFuel, 100.0f);

  PlayerCommon_SetTankFill_(d_, 4, 50.0f);
  // The pool was just emptied, yet it holds tanks 2 and 3 in full again: setting one fill rebuilds
  // the pool from all the fill fractions instead of adding to what is left.
  EXPECT_EQ(d_->transferPool, capacity[2] + capacity[3] + capacity[4] * 0.5f);
  const float pool = d_->transferPool;
  PlayerCommon_SetTankFill_(d_, 7, 50.0f);
  PlayerCommon_SetTankFill_(d_, -1, 50.0f);
  EXPECT_EQ(d_->transferPool, pool) << "no tank outside the seven";
}

// Braking effort falls with speed from 100 at rest to 55 at 100 kt, and has a floor of 10. A
// straight line through the first two values would give -12.5 at 250 kt, so the last speed row
// checks that floor.
TEST_F(JetTest, AutomaticBrakesNeedTheSwitchAllLegsOutAndALevelJet) {
  StartOnGround();
  struct Case {
    const char* what;
    uint8_t brakeSwitch;
    float speed, leg2Extension, noseLift;  // the nose wheel's height over the ground line, ft
    float brake;
  };
  const Case cases[] = {
      {"at rest", 1, 0.0f, 1.0f, 0.0f, 100.0f},
      {"100 kt", 1, 100.0f, 1.0f, 0.0f, 55.0f},
      {"250 kt", 1, 250.0f, 1.0f, 0.0f, 10.0f},
      {"switch clear", 0, 0.0f, 1.0f, 0.0f, 0.0f},
      {"a leg at 0.999", 1, 0.0f, 0.999f, 0.0f, 0.0f},
      {"nose high off the ground line", 1, 0.0f, 1.0f, 3.0f, 0.0f},
  };
  const auto base = std::make_unique<PlayerData>(*d_);
  for (const Case& c : cases) {
    *d_ = *base;
    d_->wheelBrakes = c.brakeSwitch;
    d_->state.trueAirspeedKnots = c.speed;
    d_->state.gearPosition[2] = c.leg2Extension;
    // Levelness is taken from the wheel positions against the ground, so lifting the nose wheel 3
    // ft tilts the jet without touching its pitch.
    d_->inputs.wheelGround[0].wheelPosition[2] += c.noseLift;
    PlayerCommon_AutoBrakes_(d_);
    EXPECT_EQ(d_->inputs.brakeLeg1, c.brake) << c.what;
    EXPECT_EQ(d_->inputs.brakeLeg2, c.brake) << c.what;
  }
}

// Which leg breaks depends on the attitude. A roll of 350 or 330 degrees, that is -10 or -30,
// takes main leg 1, while level wings take leg 2; a nose-down pitch takes the nose gear as well.
// Each combination has its own state bit, and a broken leg's lever goes to 0. Too much pitch or
// roll counts as a crash.
TEST_F(JetTest, LandingJudgementOffAnAirfield) {
  StartOnGround();
  struct Case {
    const char* what;
    float pitch, roll;  // degrees
    uint16_t bits;      // crashed and collapse bits after the check
    int32_t levers[3];
  };
  const Case cases[] = {
      {"pitch 5, roll 350: main leg 1", 5.0f, 350.0f, 0x100, {1, 0, 1}},
      {"pitch 5, level: main leg 2", 5.0f, 0.0f, 0x40, {1, 1, 0}},
      {"pitch -5, level: nose and leg 2", -5.0f, 0.0f, 0x20, {0, 1, 0}},
      {"pitch -5, roll 330: nose and leg 1", -5.0f, 330.0f, 0x80, {0, 0, 1}},
      {"pitch 25: crashed", 25.0f, 0.0f, PSB_CRASHED, {1, 1, 1}},
      {"roll 45: crashed", 5.0f, 45.0f, PSB_CRASHED, {1, 1, 1}},
      // Judged crashed at the touchdown, and off the airfield a leg breaks too.
      {"nose down -15: crashed", -15.0f, 0.0f, PSB_CRASHED | 0x20, {0, 1, 0}},
  };
  const auto base = std::make_unique<PlayerData>(*d_);
  for (const Case& c : cases) {
    *d_ = *base;
    d_->state.verticalSpeed = -0.4f;
    d_->state.pitch = static_cast<float>(c.pitch * kDegree);
    d_->state.bank = static_cast<float>(c.roll * kDegree);
    PlayerCommon_LandingCheck_(d_);
    EXPECT_EQ(d_->stateBits & (PSB_CRASHED | PSB_GEAR_COLLAPSE), c.bits) << c.what;
    for (int leg = 0; leg < 3; ++leg) EXPECT_EQ(d_->inputs.gearLever[leg], c.levers[leg]) << c.what << " leg " << leg;
    EXPECT_EQ(bPlayerCommon_IsDown_(d_), 1) << c.what;
  }
  // Main leg 1 broken: the jet is down, not crashed, until it climbs away.
  *d_ = *base;
  d_->state.pitch = static_cast<float>(5 * kDegree);
  d_->state.bank = static_cast<float>(350 * kDegree);
  PlayerCommon_LandingCheck_(d_);
  EXPECT_EQ(bPlayerCommon_GearCollapsed_(d_), 1);
  // Broken gear alone is not a crash; being off the ground flag and 51 units up with it is.
  d_->stateBits &= static_cast<uint16_t>(~PSB_ON_GROUND);
  d_->heightAboveGround = 51;
  PlayerCommon_LandingCheck_(d_);
  EXPECT_TRUE(d_->stateBits & PSB_CRASHED);
  // With landscape collisions off nothing is judged.
  *d_ = *base;
  d_->stateBits |= PSB_NO_LANDSCAPE_COLLISIONS;
  // Steeper than the 25 degrees that crashed above, so only the collision flag can account for a
  // clean result.
  d_->state.pitch = static_cast<float>(30 * kDegree);
  PlayerCommon_LandingCheck_(d_);
  EXPECT_EQ(d_->stateBits & (PSB_CRASHED | PSB_GEAR_COLLAPSE), 0);
}

// A lever of 1 is gear down. On the ground the toggles leave it there; in the air each one moves
// its own leg only.
TEST_F(JetTest, GearAndBrakeTogglesAct) {
  StartOnGround();
  PlayerCommon_ToggleGearNose_(d_);
  PlayerCommon_ToggleGearLeg1_(d_);
  PlayerCommon_ToggleGearLeg2_(d_);
  EXPECT_EQ(d_->inputs.gearLever[0], 1) << "no gear comes up on the ground";
  EXPECT_EQ(d_->inputs.gearLever[2], 1);
  d_->stateBits &= static_cast<uint16_t>(~PSB_ON_GROUND);
  PlayerCommon_ToggleGearLeg2_(d_);
  EXPECT_EQ(d_->inputs.gearLever[2], 0);
  EXPECT_EQ(d_->inputs.gearLever[1], 1);
  // Any nonzero switch counts as on, so 7 must go to 0 and then come back as 1.
  d_->wheelBrakes = 7;
  PlayerCommon_ToggleWheelBrakes_(d_);
  EXPECT_EQ(d_->wheelBrakes, 0);
  PlayerCommon_ToggleWheelBrakes_(d_);
  EXPECT_EQ(d_->wheelBrakes, 1);
  // A null jet must be ignored; the test passes by surviving the call.
  PlayerCommon_ToggleWheelBrakes_(nullptr);
}

// Two flights from the same start with the same inputs must agree in every byte, since machines
// sharing a game each compute the flight themselves. This also requires the start call to clear
// whatever the first run left behind.
TEST_F(JetTest, TheSameControlsGiveTheSameFlight) {
  AircraftState first{};
  for (int run = 0; run < 2; ++run) {
    StartInAir();
    d_->inputs.rollInput = 30;
    d_->inputs.pitchInput = 20;
    d_->inputs.rudderInput = -10;
    Fly(5.0f, 32);
    if (run == 0) first = d_->state;
  }
  EXPECT_EQ(std::memcmp(&first, &d_->state, sizeof first), 0);
}

}  // namespace

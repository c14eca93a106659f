/*
 * Flies a fighter description through load, reset and ticks and checks the resulting state, then
 * probes the model's step mode alone on a hand-filled record. The first fixture goes through
 * fmFlight: files are written, loaded, the aircraft placed, reset, and only then flown in ticks.
 * The second calls aircraftPhysics_ directly, so neither the tick slicing nor the terrain sampling
 * takes part. Both depend on the global fmStepLength, which fmStepTick_ sets for itself but which
 * a direct call takes as it was last left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/player/flightmodel/fm_flight.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_test_support.h"
#include "tools/flightmodel/qor_flightmodel.h"

namespace {

// In world units: 200 / 30.48 is a standing height of about 6.56 ft.
constexpr int32_t kWheelHeight = 200;

int heightQueries = 0;
// fmAfterStep_ asks for the height once under the reference point and once under each of the three
// wheels, so four queries mean one completed step.
int32_t CountingFlatHeight(int32_t, int32_t) {
  ++heightQueries;
  return 0;
}

// Ground 100 ft up (world y −3048) sloping toward +x.
int32_t RaisedHeight(int32_t, int32_t) { return -3048; }
// Ordered (x, up, z) and of unit length, as 0.36 + 0.64 = 1. It ignores the point and is
// independent of RaisedHeight, which stays constant.
void SlopedNormal(const int32_t*, double n[3]) {
  n[0] = 0.6;
  n[1] = 0.8;
  n[2] = 0.0;
}

class FlightTest : public fmtest::FlightModelTest {
 protected:
  void SetUp() override {
    FlightModelTest::SetUp();
    // fmLoadFlight_ clears the inputs, the state and the stepping counters but leaves record,
    // terrain and wheelHeight alone, so setting them once here serves repeated loads. The flight
    // holds a plain pointer; record_ keeps the ownership.
    flight_->record = record_.get();
    flight_->terrain = fmFlatGround;
    flight_->wheelHeight = kWheelHeight;
  }

  // Loads a description and starts it as the headless tool does: in the air
  // from its initial conditions with the gear up, or standing on the ground
  // with the gear down, the brakes set and the engine off.
  void Start(bool ground, const fmw::Description& d = fmw::QorDescription()) {
    // The files must exist before the load reads them. A failed ASSERT leaves only this helper,
    // not the test that called it.
    folder_.Write(fmw::DescriptionFiles(fmw::kQorBase, d, fmw::QorInitialConditions()));
    ASSERT_EQ(fmLoadFlight_(flight_.get(), fmw::kQorBase), 0);
    FlightInputs& in = flight_->inputs;
    AircraftState& s = flight_->state;
    // Load leaves the levers and the legs down, so both are set again here. They have to agree, or
    // fmGearTravel_ would start moving the legs.
    for (int leg = 0; leg < FM_LEGS; ++leg) {
      in.gearLever[leg] = ground ? 1 : 0;
      s.gearPosition[leg] = ground ? 1.0f : 0.0f;
    }
    if (ground) {
      in.brakeLeg1 = in.brakeLeg2 = 100.0f;
      // Puts the reference point at standing height over flat ground: −200 + 30.48 × 6.56 is about
      // 0, so the clamp in fmAfterStep_ has nothing noticeable to correct.
      s.position[2] = kWheelHeight / 30.48f;
      s.trueAirspeedKnots = s.pitch = s.bank = 0.0f;
    }
    // Comes after the placing because reset trims from the state it finds. It also samples the
    // terrain, so the wheels have ground heights before the first step.
    fmResetFlight_(flight_.get());
    for (int e = 0; e < FM_MAX_ENGINES; ++e) {
      in.ignition[e] = ground ? 0 : 4;
      in.throttle[e] = 25.0f;
    }
  }

  // The tick count is rounded up: 10 s at 40 makes 250 ticks. Each adds 40/1024 s, so the model
  // itself advances about 9.77 s.
  void Fly(float seconds, int32_t tick = 40) {
    for (int32_t t = 0; t < static_cast<int32_t>(seconds * 1000.0f); t += tick)
      ASSERT_EQ(fmStepTick_(flight_.get(), tick), 0);
  }

  fmtest::DescriptionFolder folder_;
  std::unique_ptr<FlightModelRecord> record_ = std::make_unique<FlightModelRecord>();
  std::unique_ptr<fmFlight> flight_ = std::make_unique<fmFlight>();
};

TEST_F(FlightTest, TicksRunInSlicesOfASixtyFourthOfASecond) {
  Start(false);
  flight_->terrain.heightAt = CountingFlatHeight;
  struct Case {
    int32_t tick, steps, lastStep;  // step lengths in 1/1024 s
  };
  // 40 runs as 16 + 24. 32 is not below the limit for a single long step and runs as 16 + 16. 50
  // runs as 16 + 16 + 18. 10 runs nothing, so the step length keeps the 0 set below.
  const Case cases[] = {{40, 2, 24}, {32, 2, 16}, {50, 3, 18}, {10, 0, 0}, {16, 1, 16}};
  for (const Case& c : cases) {
    // Without this the 10 units left by the fourth case would join the next 16 and run as one step
    // of 26.
    flight_->stepAccumulator = 0;
    fmStepLength = 0.0f;
    heightQueries = 0;
    const float before = fmSimTime;
    // Any nonzero demand would do; it shows that fmStepTick_ puts the saved value back after each
    // step.
    flight_->inputs.rollInput = 7;
    EXPECT_EQ(fmStepTick_(flight_.get(), c.tick), 0);
    EXPECT_EQ(heightQueries, 4 * c.steps) << c.tick << " ms: the terrain is sampled after every step";
    EXPECT_EQ(fmStepLength, c.lastStep / 1024.0f) << c.tick << " ms";
    EXPECT_FLOAT_EQ(fmSimTime - before, c.steps ? c.tick / 1024.0f : 0.0f) << c.tick << " ms";
    EXPECT_EQ(flight_->inputs.rollInput, 7) << "the pilot's aileron input survives the roll law";
  }
  // Ten units wait for the next tick; with ten more they run as one step.
  flight_->stepAccumulator = 10;
  heightQueries = 0;
  fmStepTick_(flight_.get(), 10);
  EXPECT_EQ(heightQueries, 4);
  EXPECT_EQ(fmStepLength, 20 / 1024.0f);
  EXPECT_EQ(flight_->stepAccumulator, 0);
}

TEST_F(FlightTest, TrimmedJetHoldsItsAltitude) {
  Start(false);
  const float altitude = flight_->state.position[2];
  Fly(10.0f);
  const AircraftState& s = flight_->state;
  EXPECT_NEAR(s.position[2], altitude, 100.0f);
  EXPECT_NEAR(s.trueAirspeedKnots, 400.0f, 10.0f);
  EXPECT_NEAR(s.normalLoadFactor, 1.0f, 0.05f);
  EXPECT_LT(s.totalFuel, 5400.0f);
  EXPECT_EQ(s.stallWarning, 0);
}

TEST_F(FlightTest, FullThrottleWithAfterburnerAcceleratesAndClimbs) {
  Start(false);
  for (int e = 0; e < FM_MAX_ENGINES; ++e) {
    flight_->inputs.throttle[e] = 100.0f;
    flight_->inputs.boostStage[e] = 4;
  }
  const float altitude = flight_->state.position[2];
  Fly(20.0f);
  EXPECT_GT(flight_->state.trueAirspeedKnots, 550.0f);
  EXPECT_GT(flight_->state.position[2], altitude + 200.0f);
  EXPECT_GT(flight_->state.fuelFlow[0], 20000.0f) << "lb per hour with the afterburner lit";
}

TEST_F(FlightTest, StandingJetStaysAtRestOnItsWheels) {
  Start(true);
  const float north = flight_->state.position[0], west = flight_->state.position[1];
  Fly(10.0f);
  const AircraftState& s = flight_->state;
  EXPECT_NEAR(s.position[0], north, 0.01f);
  EXPECT_NEAR(s.position[1], west, 0.01f);
  EXPECT_LT(s.trueAirspeedKnots, 0.1f);
  EXPECT_NEAR(s.weightOnWheels, 1.0f, 0.02f);
  for (int leg = 0; leg < FM_LEGS; ++leg) EXPECT_EQ(s.wheelOnGround[leg], 1);
  // The clamp alone would leave the jet exactly at this height, so being above it shows that the
  // struts carry the weight.
  EXPECT_GT(s.position[2], kWheelHeight / 30.48f) << "the struts hold it above its standing height";
  EXPECT_NEAR(s.pitch, 0.0f, 0.002f);
  // The stored height is truncated to whole world units, hence the tolerance of one.
  EXPECT_NEAR(flight_->heightAboveGround, 30.48f * s.position[2] - kWheelHeight, 1.0f);
}

TEST_F(FlightTest, TheSameControlsGiveTheSameFlight) {
  AircraftState first{};
  for (int run = 0; run < 2; ++run) {
    Start(false);
    flight_->inputs.rollInput = 30;
    flight_->inputs.pitchInput = 20;
    flight_->inputs.rudderInput = -10;
    Fly(5.0f, 32);
    if (run == 0) first = flight_->state;
  }
  // Compares bit for bit, so anything the first run left behind after load's clearing would show,
  // even in the last bit of a float.
  EXPECT_EQ(std::memcmp(&first, &flight_->state, sizeof first), 0);
}

TEST_F(FlightTest, ModesOtherThanLoadStepAndResetChangeNothing) {
  Start(false);
  const FlightInputs inputs = flight_->inputs;
  const AircraftState state = flight_->state;
  // As the after-step mode changes neither block, the clamp and the ground samples seen after a
  // step are the work of fmAfterStep_ itself.
  for (int32_t mode : {2, FM_MODE_AFTER_STEP, 7, -1}) {
    EXPECT_EQ(aircraftPhysics_(&flight_->inputs, &flight_->state, record_.get(), mode), 0);
    EXPECT_EQ(std::memcmp(&inputs, &flight_->inputs, sizeof inputs), 0) << mode;
    EXPECT_EQ(std::memcmp(&state, &flight_->state, sizeof state), 0) << mode;
  }
}

TEST_F(FlightTest, ResetClearsRollAndYawRatesAndKeepsThePitchRateUnlessItTrims) {
  // Standing still there is no trim; in the air the control laws' trim
  // clears the pitch rate.
  for (bool ground : {true, false}) {
    Start(ground);
    Fly(1.0f);
    AircraftState& s = flight_->state;
    // Nonzero values are planted so that clearing can be told from never having been set.
    s.rollRate = s.yawRate = s.pitchRate = 0.05f;
    s.pitchIntegrator[1] = s.yawIntegrator[1] = 0.05f;
    fmStepLength = 0.016f;
    // Called directly because fmResetFlight_ would also run fmAfterStep_, which may alter the
    // altitude.
    ASSERT_EQ(aircraftPhysics_(&flight_->inputs, &s, record_.get(), FM_MODE_RESET), 0);
    EXPECT_EQ(s.pitchRate, ground ? 0.05f : 0.0f) << (ground ? "on the ground" : "in the air");
    EXPECT_EQ(s.rollRate, 0.0f);
    EXPECT_EQ(s.yawRate, 0.0f);
    EXPECT_EQ(s.pitchIntegrator[1], 0.0f);
    EXPECT_EQ(s.yawIntegrator[1], 0.0f);
  }
}

// A bare airframe under control laws: no engines, no lifting area, no gear
// reach and unit inertias, so that the moments of a step are the laws' alone
// and the only force is its weight of 1000 lb.
class StepTest : public fmtest::FlightModelTest {
 protected:
  void SetUp() override {
    FlightModelTest::SetUp();
    r_->flightControlSystem = 1;
    r_->emptyWeight = 1000.0f;
    r_->referenceArea = 100.0f;
    // A straight ramp through 0 at index 180; index 170, for example, holds −1.0.
    for (int i = 0; i < FM_TABLE_SIZE; ++i) r_->tableA[i] = 0.1f * static_cast<float>(i - 180);
    r_->pitchInertia = r_->rollInertia = r_->yawInertia = 1.0f;
    r_->pitchGain = 1.0f;
    r_->pitchRateGain = 10.0f;  // table F is 0: the command is −10 × the pitch rate
    r_->sideslipGain = 1.0f;
    r_->aspectRatio = 1.0f;
    r_->inducedDragExponent = 2.0f;
    for (float& e : r_->spanEfficiency) e = 1.0f;
    // fmGearTravel_ divides the step length by this, so it must not be 0.
    for (float& t : r_->gearTravelTime) t = 1.0f;
    // Gives a wheelbase: fmGear_ divides by the distance between legs 0 and 1, here 0 − 10, and
    // equal positions would make that a division by zero.
    r_->gearLegs[0].attachment[0] = 10.0f;
    r_->criticalMach = 10.0f;
    // Step() does not set the length, so a test that changes it affects its later steps.
    fmStepLength = 0.015625f;
  }

  // Level flight northward at the altitude and speed.
  void Level(float altitude, float speed) {
    s_ = AircraftState{};
    in_ = FlightInputs{};
    s_.attitude[0] = s_.attitude[4] = s_.attitude[8] = 1.0f;
    s_.position[2] = altitude;
    // With the identity attitude, world and body axes coincide, so one speed fits all four
    // vectors.
    s_.velocity[0] = s_.airspeedVector[0] = s_.bodyAirspeed[0] = s_.bodyGroundVelocity[0] = speed;
    s_.normalLoadFactor = 1.0f;
  }

  int32_t Step() { return aircraftPhysics_(&in_, &s_, r_.get(), FM_MODE_STEP); }

  std::unique_ptr<FlightModelRecord> r_ = NewRecord();
  AircraftState s_{};
  FlightInputs in_{};
};

TEST_F(StepTest, ControlLawMomentsStopGrowingWithDynamicPressure) {
  // Dynamic pressure about 4, 26, 37, 104 and 415 lb/ft².
  for (float speed : {60.0f, 150.0f, 180.0f, 300.0f, 600.0f}) {
    Level(1000.0f, speed);
    s_.pitchRate = 0.1f;
    in_.rudderInput = 10;  // one degree of sideslip commanded
    ASSERT_EQ(Step(), 0);
    const float q = s_.dynamicPressure;
    // The pitch command is −10 × 0.1 = −1, scaled by the pressure up to 40: about −4 at the lowest
    // speed, −40 at the two highest. The yaw law stops at 27, so the 37 lb/ft² case lies between
    // the two limits.
    EXPECT_NEAR(s_.pitchIntegrator[0], -std::min(q, 40.0f), 1e-3) << q << " lb/ft²";
    EXPECT_NEAR(s_.yawIntegrator[0], 0.0174532f * std::min(q, 27.0f), 1e-4) << q << " lb/ft²";
    EXPECT_FLOAT_EQ(s_.pitchCommand, -1.0f);
  }
}

TEST_F(StepTest, TheGroundIsAFloorAtZeroAltitude) {
  // Sinking at 10 ft/s for 1/64 s would carry it from 0.05 to about −0.11 ft. The floor met here
  // belongs to the model's step, since fmAfterStep_ is not run.
  Level(0.05f, 100.0f);
  s_.velocity[2] = -10.0f;
  ASSERT_EQ(Step(), 0);
  EXPECT_EQ(s_.position[2], 0.1f);
  EXPECT_EQ(s_.velocity[2], 0.0f);
  EXPECT_EQ(s_.acceleration[2], 0.0f);
  // Above it the aircraft falls freely.
  Level(5.0f, 100.0f);
  ASSERT_EQ(Step(), 0);
  EXPECT_NEAR(s_.acceleration[2], -32.2f, 1e-3);
  EXPECT_LT(s_.position[2], 5.0f);
}

TEST_F(FlightTest, LongStepStillIntegratesAndReportsIt) {
  Start(false);
  const float time = flight_->state.flightTime, north = flight_->state.position[0];
  // fmStepTick_ never asks for more than 31/1024 s, so a step this long has to be set by hand.
  fmStepLength = 0.2f;
  EXPECT_EQ(aircraftPhysics_(&flight_->inputs, &flight_->state, record_.get(), FM_MODE_STEP), 1);
  EXPECT_FLOAT_EQ(flight_->state.flightTime, time + 0.2f);
  // 400 knots is about 675 ft/s, so 0.2 s covers some 135 ft.
  EXPECT_NEAR(flight_->state.position[0], north + 0.2f * 675.0f, 5.0f);
  fmStepLength = 0.1f;
  EXPECT_EQ(aircraftPhysics_(&flight_->inputs, &flight_->state, record_.get(), FM_MODE_STEP), 0);
}

TEST_F(FlightTest, WithoutFuelTheEngineStopsAndOnlyTheEmptyWeightIsLeft) {
  Start(false);
  Fly(1.0f);
  AircraftState& s = flight_->state;
  EXPECT_GT(s.engineForce[0][0], 500.0f);
  for (float& t : s.tankFuel) t = 0.0f;
  s.totalFuel = 0.0f;
  // One tick, that is two steps, is enough for the engine to stop.
  Fly(0.04f);
  EXPECT_EQ(s.engineRunning[0], 0);
  EXPECT_EQ(s.weightForce, -19000.0f);
  // Taken after the engine has stopped, so the comparison below measures only the decay that
  // follows.
  const float thrust = s.engineForce[0][0];
  Fly(4.0f);
  EXPECT_LT(s.engineForce[0][0], thrust * 0.2f) << "the thrust spools down";
  EXPECT_EQ(s.totalFuel, 0.0f);
}

TEST_F(FlightTest, NoseWheelHoldsTheHeadingAtWalkingPace) {
  Start(true);
  Fly(1.0f);
  AircraftState& s = flight_->state;
  // The hold includes exactly 1 ft/s; the second speed is just past it.
  for (float speed : {1.0f, 1.01f}) {
    s.bodyGroundVelocity[0] = speed;
    s.steeringHeading = s.heading + 0.1f;
    // Saved before the step, because the released hold takes over the heading from before the
    // step.
    const float heading = s.heading;
    fmStepLength = 0.015625f;
    aircraftPhysics_(&flight_->inputs, &s, record_.get(), FM_MODE_STEP);
    if (speed <= 1.0f) EXPECT_NEAR(s.yawIntegrator[0], 0.1f, 0.01f) << "the wheel turns the jet toward its heading";
    else EXPECT_EQ(s.steeringHeading, heading) << "above 1 ft/s the heading is free";
  }
}

TEST_F(FlightTest, AfterStepKeepsTheJetAboveTheTerrainAndSamplesIt) {
  Start(false);
  flight_->terrain = {RaisedHeight, SlopedNormal};
  AircraftState& s = flight_->state;
  // 50 ft is 1524 units and the standing height is −3048 − 200 = −3248. The sum is negative, so
  // the clamp sets 3248 / 30.48, about 106.56 ft.
  s.position[2] = 50.0f;
  fmAfterStep_(flight_.get());
  EXPECT_NEAR(s.position[2], 100.0f + kWheelHeight / 30.48f, 1e-4) << "lifted to its standing height";
  EXPECT_EQ(flight_->heightAboveGround, 0);
  EXPECT_EQ(flight_->heightAboveGroundFt, 0.0f);
  for (const fmWheelGround& g : flight_->inputs.wheelGround) {
    EXPECT_NEAR(g.groundHeight, 100.0f, 1e-4);
    EXPECT_FLOAT_EQ(g.groundNormal[0], 0.0f);
    EXPECT_FLOAT_EQ(g.groundNormal[1], -0.6f) << "world +x is the model's east, minus west";
    EXPECT_FLOAT_EQ(g.groundNormal[2], 0.8f);
  }
  s.position[2] = 200.0f;
  fmAfterStep_(flight_.get());
  EXPECT_EQ(s.position[2], 200.0f);
  EXPECT_EQ(flight_->heightAboveGround, 6096 - 3048 - kWheelHeight);
  EXPECT_NEAR(flight_->heightAboveGroundFt, 200.0f - 100.0f - kWheelHeight / 30.48f, 1e-3);
  // A flight that has diverged (altitude not a number) must not overflow the
  // height sum; the sanitizer build stops on it if it does.
  s.position[2] = std::numeric_limits<float>::quiet_NaN();
  // No value is checked afterwards; the call only has to complete.
  fmAfterStep_(flight_.get());
}

TEST_F(FlightTest, LoadSetsTheControlsDefaultsAndDescriptionsWithoutWheelbaseAreRefused) {
  Start(false);
  // Start raised the gear levers and set the throttles, so this second load shows that the
  // defaults replace earlier settings.
  fmLoadFlight_(flight_.get(), fmw::kQorBase);
  const FlightInputs& in = flight_->inputs;
  for (int leg = 0; leg < FM_LEGS; ++leg) EXPECT_EQ(in.gearLever[leg], 1);
  EXPECT_EQ(in.mixture[3], 100);
  EXPECT_EQ(in.superchargerSwitch[0], 2);
  EXPECT_EQ(in.steeringMode, 1);
  EXPECT_EQ(in.wheelGround[2].groundNormal[2], 1.0f);
  EXPECT_EQ(flight_->state.gearPosition[0], 1.0f);
  EXPECT_EQ(flight_->state.flightTime, 0.016f) << "load ends with one step of the caller's length";

  fmw::Description d = fmw::QorDescription();
  // Moves leg 1 to the same longitudinal attachment as leg 0, which takes away the distance
  // fmGear_ divides by.
  d.gear[1].attachment[0] = d.gear[0].attachment[0];
  folder_.Write(fmw::DescriptionFiles(fmw::kQorBase, d, fmw::QorInitialConditions()));
  // Capturing has to begin before the load, which prints its complaint to standard output.
  testing::internal::CaptureStdout();
  EXPECT_EQ(fmLoadFlight_(flight_.get(), fmw::kQorBase), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error in description file"), std::string::npos);
}

}  // namespace

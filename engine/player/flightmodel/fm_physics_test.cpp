#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_test_support.h"
#include "tools/flightmodel/qor_flightmodel.h"

namespace {

// The model's two blocks, the state directly behind the inputs.
struct Aircraft {
  FlightInputs inputs;
  AircraftState state;
};

// The Qor flown by the model alone: the terrain under its wheels is what load
// leaves there, level ground at altitude 0.
class FlightTest : public fmtest::FlightModelTest {
 protected:
  // Loads the description and starts it: in the air from its initial
  // conditions with the gear up, or standing on the ground with the gear down,
  // the brakes set and the engine off.
  void Start(bool ground) {
    folder_.Write(fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(), fmw::QorInitialConditions()));
    std::memset(flight_.get(), 0, sizeof *flight_);
    fmStepLength = 0.016f;
    fmBasePath = fmw::kQorBase;
    ASSERT_EQ(Run(FM_MODE_LOAD), 0);
    FlightInputs& in = flight_->inputs;
    AircraftState& s = flight_->state;
    for (int leg = 0; leg < FM_LEGS; ++leg) {
      in.gearLever[leg] = ground ? 1 : 0;
      s.gearPosition[leg] = ground ? 1.0f : 0.0f;
    }
    if (ground) {
      in.brakeLeg1 = in.brakeLeg2 = 100.0f;
      s.position[2] = 200.0f / 30.48f;
      s.trueAirspeedKnots = s.pitch = s.bank = 0.0f;
    }
    fmStepLength = 0.016f;
    Run(FM_MODE_RESET);
    for (int e = 0; e < FM_MAX_ENGINES; ++e) {
      in.ignition[e] = ground ? 0 : 4;
      in.throttle[e] = 25.0f;
    }
  }

  int32_t Run(int32_t mode) { return aircraftPhysics_(&flight_->inputs, &flight_->state, record_.get(), mode); }

  void Fly(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.015625f) {
      fmStepLength = 0.015625f;
      ASSERT_EQ(Run(FM_MODE_STEP), 0);
    }
  }

  fmtest::DescriptionFolder folder_;
  std::unique_ptr<FlightModelRecord> record_ = std::make_unique<FlightModelRecord>();
  std::unique_ptr<Aircraft> flight_ = std::make_unique<Aircraft>();
};

TEST_F(FlightTest, ModesOtherThanLoadStepAndResetChangeNothing) {
  Start(false);
  const FlightInputs inputs = flight_->inputs;
  const AircraftState state = flight_->state;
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
    s.rollRate = s.yawRate = s.pitchRate = 0.05f;
    s.pitchIntegrator[1] = s.yawIntegrator[1] = 0.05f;
    fmStepLength = 0.016f;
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
    for (int i = 0; i < FM_TABLE_SIZE; ++i) r_->tableA[i] = 0.1f * static_cast<float>(i - 180);
    r_->pitchInertia = r_->rollInertia = r_->yawInertia = 1.0f;
    r_->pitchGain = 1.0f;
    r_->pitchRateGain = 10.0f;  // table F is 0: the command is −10 × the pitch rate
    r_->sideslipGain = 1.0f;
    r_->aspectRatio = 1.0f;
    r_->inducedDragExponent = 2.0f;
    for (float& e : r_->spanEfficiency) e = 1.0f;
    for (float& t : r_->gearTravelTime) t = 1.0f;
    r_->gearLegs[0].attachment[0] = 10.0f;
    r_->criticalMach = 10.0f;
    fmStepLength = 0.015625f;
  }

  // Level flight northward at the altitude and speed.
  void Level(float altitude, float speed) {
    s_ = AircraftState{};
    in_ = FlightInputs{};
    s_.attitude[0] = s_.attitude[4] = s_.attitude[8] = 1.0f;
    s_.position[2] = altitude;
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
    EXPECT_NEAR(s_.pitchIntegrator[0], -std::min(q, 40.0f), 1e-3) << q << " lb/ft²";
    EXPECT_NEAR(s_.yawIntegrator[0], 0.0174532f * std::min(q, 27.0f), 1e-4) << q << " lb/ft²";
    EXPECT_FLOAT_EQ(s_.pitchCommand, -1.0f);
  }
}

TEST_F(StepTest, TheGroundIsAFloorAtZeroAltitude) {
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
  fmStepLength = 0.2f;
  EXPECT_EQ(aircraftPhysics_(&flight_->inputs, &flight_->state, record_.get(), FM_MODE_STEP), 1);
  EXPECT_FLOAT_EQ(flight_->state.flightTime, time + 0.2f);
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
  Fly(0.04f);
  EXPECT_EQ(s.engineRunning[0], 0);
  EXPECT_EQ(s.weightForce, -19000.0f);
  const float thrust = s.engineForce[0][0];
  Fly(4.0f);
  EXPECT_LT(s.engineForce[0][0], thrust * 0.2f) << "the thrust spools down";
  EXPECT_EQ(s.totalFuel, 0.0f);
}

TEST_F(FlightTest, NoseWheelHoldsTheHeadingAtWalkingPace) {
  Start(true);
  Fly(1.0f);
  AircraftState& s = flight_->state;
  for (float speed : {1.0f, 1.01f}) {
    s.bodyGroundVelocity[0] = speed;
    s.steeringHeading = s.heading + 0.1f;
    const float heading = s.heading;
    fmStepLength = 0.015625f;
    aircraftPhysics_(&flight_->inputs, &s, record_.get(), FM_MODE_STEP);
    if (speed <= 1.0f) EXPECT_NEAR(s.yawIntegrator[0], 0.1f, 0.01f) << "the wheel turns the jet toward its heading";
    else EXPECT_EQ(s.steeringHeading, heading) << "above 1 ft/s the heading is free";
  }
}

TEST_F(FlightTest, LoadSetsTheControlsDefaultsAndDescriptionsWithoutWheelbaseAreRefused) {
  Start(false);
  Run(FM_MODE_LOAD);
  const FlightInputs& in = flight_->inputs;
  for (int leg = 0; leg < FM_LEGS; ++leg) EXPECT_EQ(in.gearLever[leg], 1);
  EXPECT_EQ(in.mixture[3], 100);
  EXPECT_EQ(in.superchargerSwitch[0], 2);
  EXPECT_EQ(in.steeringMode, 1);
  EXPECT_EQ(in.wheelGround[2].groundNormal[2], 1.0f);
  EXPECT_EQ(flight_->state.gearPosition[0], 1.0f);
  EXPECT_EQ(flight_->state.flightTime, 0.016f) << "load ends with one step of the caller's length";

  fmw::Description d = fmw::QorDescription();
  d.gear[1].attachment[0] = d.gear[0].attachment[0];
  folder_.Write(fmw::DescriptionFiles(fmw::kQorBase, d, fmw::QorInitialConditions()));
  testing::internal::CaptureStdout();
  EXPECT_EQ(Run(FM_MODE_LOAD), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error in description file"), std::string::npos);
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"
#include "engine/player/flightmodel/fm_test_support.h"
#include "pel/scene/maths.h"

namespace {

class EngineTest : public fmtest::FlightModelTest {
 protected:
  void SetUp() override {
    FlightModelTest::SetUp();
    s_.position[2] = 0.0f;
    fmAtmosphere_(&s_);
    in_.tankSelect[0] = 0;
    in_.mixture[0] = 100;
  }

  // A jet whose three tables hold (k + 1)·1000 + 100·row + 10·column over
  // altitudes 0 and 10000 ft and Mach 0, 1 and 2.
  void MakeJet() {
    r_->engineType = FM_ENGINE_JET;
    r_->engineCount = 1;
    r_->jetMaxMach = 2.0f;
    r_->jetMachStep = 1.0f;
    r_->jetMaxAltitude = 10000.0f;
    r_->jetAltitudeStep = 10000.0f;
    for (int i = 0; i < FM_JET_ROWS; ++i)
      for (int j = 0; j < FM_JET_COLUMNS; ++j)
        for (int k = 0; k < 3; ++k)
          r_->jetThrust[i][j][k] = i < 2 && j < 3 ? static_cast<float>((k + 1) * 1000 + 100 * i + 10 * j) : 1e6f;
    r_->engineTimeConstant = 2.0f;
    r_->fuelConsumption = 0.0002f;
    r_->fixedFuelFlow = 0.1f;
    r_->fuelWeight = 1.0f;
    s_.engineRunning[0] = 1;
    s_.tankFuel[0] = s_.totalFuel = 1000.0f;
  }

  // A running piston engine at full throttle with an injection carburettor
  // and a litre of fuel in its tank.
  void MakePiston(int32_t type) {
    r_ = NewRecord();
    r_->engineType = type;
    r_->pressureExponent[0] = r_->speedExponent[0] = 1.0f;
    r_->powerConstant[0] = 0.001f;
    r_->criticalPressure[0] = 60.0f;
    r_->ratedPressureNormal = 40.0f;
    r_->fullThrottleSpeed = r_->maxEngineSpeed = 2600.0f;
    r_->idleSpeed = 600.0f;
    r_->engineTimeConstant = 1.0f;
    r_->fuelWeight = 6.0f;
    r_->carburettorType = 1.0f;
    r_->curveFuel[100] = 0.5f;         // type 0: fuel base per horsepower at full mixture
    r_->curveConsumption[100] = 0.6f;  // type 0: consumption at full mixture
    r_->fuelConsumption = 0.0001f;  // types 1 and 2: per horsepower and second
    r_->fixedFuelFlow = 0.002f;
    s_.engineRunning[0] = 1;
    s_.engineSpeed[0] = 2000.0f;
    s_.tankFuel[0] = s_.totalFuel = 1.0f;
    in_.ignition[0] = 3;
    in_.throttle[0] = 100.0f;
    in_.speedLever[0] = 3000;
  }

  std::unique_ptr<FlightModelRecord> r_ = NewRecord();
  AircraftState s_{};
  FlightInputs in_{};
};

TEST_F(EngineTest, JetThrustBlendsTablesByThrottleAndAfterburnerStage) {
  MakeJet();
  s_.position[2] = 5000.0f;
  s_.mach = 0.5f;  // every table reads its value + 55
  struct Case {
    float throttle;
    int32_t stage;
    float thrust;
  };
  const Case cases[] = {{0, 0, 1055},   {50, 3, 1555},   {99.9f, 0, 2054.0f}, {100, 0, 2055},
                        {100, 1, 2305}, {100, 2, 2555},  {100, 3, 2805},      {100, 4, 3055},
                        {100, 7, 3055}, {120, 0, 2055}};
  for (const Case& c : cases) {
    in_.throttle[0] = c.throttle;
    in_.boostStage[0] = c.stage;
    EXPECT_NEAR(fmJetThrust_(0, &in_, &s_, r_.get()), c.thrust, 1e-2) << c.throttle << " stage " << c.stage;
  }

  in_.throttle[0] = 0.0f;
  struct Where {
    float altitude, mach, thrust;
  };
  const Where places[] = {
      {5000, 2.0f, 1060},        // at the top Mach the tables are read at top − 1.0
      {5000, 2.5f, 1060},
      {5000, 1.99f, 1069.9f},
      {20000, 0.0f, 1100.0f},    // above the top altitude: just below it
      {-100, 0.0f, 1000.0f},     // below sea level: sea level
  };
  for (const Where& w : places) {
    s_.position[2] = w.altitude;
    s_.mach = w.mach;
    EXPECT_NEAR(fmJetThrust_(0, &in_, &s_, r_.get()), w.thrust, 0.01) << w.altitude << " ft, Mach " << w.mach;
  }
  s_.engineRunning[0] = 0;
  EXPECT_EQ(fmJetThrust_(0, &in_, &s_, r_.get()), 0.0f);
}

TEST_F(EngineTest, JetSpoolsBurnsFuelAndStopsWhenItsTankIsDry) {
  MakeJet();
  s_.position[2] = 5000.0f;
  s_.mach = 0.5f;
  s_.engineSpeed[0] = 60.0f;
  s_.tankFuel[0] = s_.totalFuel = 1.0f;  // small, so that a step's burn shows in full
  const float dt = fmStepLength;

  in_.ignition[0] = 4;
  EXPECT_EQ(fmEngine_(0, &in_, &s_, r_.get()), 0.0f);
  EXPECT_EQ(in_.ignition[0], 3) << "start turns into both magnetos";
  EXPECT_FLOAT_EQ(s_.engineForce[0][0], 1055.0f * dt / 2.0f);
  EXPECT_FLOAT_EQ(s_.engineSpeed[0], 60.0f);
  const float fuel = (s_.engineForce[0][0] * 0.0002f + 0.1f) * dt;
  EXPECT_FLOAT_EQ(s_.totalFuel, 1.0f - fuel);
  EXPECT_FLOAT_EQ(s_.tankFuel[0], 1.0f - fuel);
  EXPECT_NEAR(s_.fuelFlow[0], fuel / dt * 3600.0f, 1e-3);

  // With the afterburner lit the whole thrust burns at 1.702 times the rate.
  in_.throttle[0] = 100.0f;
  in_.boostStage[0] = 2;
  const float before = s_.totalFuel;
  fmEngine_(0, &in_, &s_, r_.get());
  const float thrust = s_.engineForce[0][0];
  EXPECT_NEAR(before - s_.totalFuel, thrust * 0.0002f * 1.702f * dt, 1e-7);

  // The selected tank runs dry: the engine stops at the end of the step and
  // its thrust then spools down.
  in_.tankSelect[0] = 3;
  s_.tankFuel[3] = 1e-6f;
  fmEngine_(0, &in_, &s_, r_.get());
  EXPECT_EQ(s_.engineRunning[0], 0);
  const float last = s_.engineForce[0][0];
  fmEngine_(0, &in_, &s_, r_.get());
  EXPECT_FLOAT_EQ(s_.engineForce[0][0], last * (1.0f - dt / 2.0f));

  in_.ignition[0] = 0;
  s_.engineRunning[0] = 1;
  fmEngine_(0, &in_, &s_, r_.get());
  EXPECT_EQ(s_.engineRunning[0], 0) << "ignition off";
}

TEST_F(EngineTest, PistonPowerAndFuel) {
  r_->engineType = FM_ENGINE_PISTON;
  r_->pressureExponent[0] = 1.0f;
  r_->speedExponent[0] = 1.0f;
  r_->powerConstant[0] = 0.001f;
  s_.engineSpeed[0] = 2000.0f;
  s_.engineRunning[0] = 1;
  s_.densityRatio = 1.0f;
  in_.ignition[0] = 3;
  in_.throttle[0] = 100.0f;
  // Intake 29.92 less the vacuum (27.5 − 26.3)·(1 − e^(−2000/760)).
  EXPECT_NEAR(fmPistonPower_(0, &in_, &s_, r_.get()), 57.6127f, 1e-3);
  EXPECT_NEAR(s_.manifoldPressure[0], 28.80636f * fmStepLength / 0.5f, 1e-4) << "lags from 0 with 0.5 s";

  in_.ignition[0] = 0;
  EXPECT_EQ(fmPistonPower_(0, &in_, &s_, r_.get()), 0.0f);
  EXPECT_NEAR(s_.manifoldPressure[0], 28.80636f, 1e-4);

  r_->fuelConsumption = 0.5f;
  r_->fixedFuelFlow = 0.01f;
  r_->fuelPerMixture = 0.001f;
  EXPECT_NEAR(fmPistonFuel_(0, 100.0f, &in_, r_.get()), (50.0f + 0.01f + 0.1f) * fmStepLength, 1e-6);
}

TEST_F(EngineTest, PistonEnginesBurnFuelByTheirOwnLaws) {
  for (int32_t type : {FM_ENGINE_PISTON, FM_ENGINE_SUPERCHARGED}) {
    SCOPED_TRACE(type);
    MakePiston(type);
    const float power = fmEngine_(0, &in_, &s_, r_.get());
    EXPECT_GT(power, 50.0f);
    const float dt = fmStepLength;
    const float fuel = type == FM_ENGINE_PISTON ? power * 0.5f * 0.6f * dt / (6.0f * 3600.0f)
                                                : (power * 0.0001f + 0.002f) * dt;
    EXPECT_NEAR(1.0f - s_.tankFuel[0], fuel, 1e-7);
    EXPECT_NEAR(s_.fuelFlow[0], fuel * 3600.0f / dt, 1e-3);
  }
}

// The carburettor holds fuel of its own: refilled from a tank with fuel,
// drawn on by the step's burn while the tank is dry (once for the supply and
// once more by its kind), a float carburettor also under negative g (the
// supercharged types) or negative lift (type 0).
TEST_F(EngineTest, CarburettorFeedsTheEngineWhileItsSupplyIsCut) {
  struct Case {
    const char* what;
    int32_t type;
    float carburettorType, tank, loadFactor, lift;
    float from;  // 50 as it was, 100 refilled
    int draws;
  };
  const Case cases[] = {
      {"dry tank, injection", FM_ENGINE_SUPERCHARGED, 1, 0, 1, 0, 50, 2},
      {"dry tank, float", FM_ENGINE_SUPERCHARGED, 0, 0, 1, 0, 50, 2},
      {"negative g, float", FM_ENGINE_SUPERCHARGED, 0, 1, -1, 0, 100, 1},
      {"negative g, injection", FM_ENGINE_SUPERCHARGED, 1, 1, -1, 0, 100, 0},
      {"fuel and positive g", FM_ENGINE_TWO_STAGE, 0, 1, 1, 0, 100, 0},
      {"type 0, negative lift, float", FM_ENGINE_PISTON, 0, 1, 1, -0.1f, 50, 1},
      {"type 0, positive lift, float", FM_ENGINE_PISTON, 0, 1, 1, 0.1f, 100, 0},
      {"type 0, negative lift, injection", FM_ENGINE_PISTON, 1, 1, 1, -0.1f, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakePiston(c.type);
    r_->carburettorType = c.carburettorType;
    r_->carburettorCapacity = 100.0f;
    s_.carburettorFuel[0] = 50.0f;
    s_.tankFuel[0] = s_.totalFuel = c.tank;
    s_.normalLoadFactor = c.loadFactor;
    s_.liftCoefficient = c.lift;
    fmEngine_(0, &in_, &s_, r_.get());
    const float burn = s_.fuelFlow[0] * fmStepLength / 3600.0f;
    ASSERT_GT(burn, 0.0f);
    EXPECT_NEAR(s_.carburettorFuel[0], c.from - static_cast<float>(c.draws) * burn, 1e-5);
    EXPECT_EQ(s_.engineRunning[0], 1);
    EXPECT_GE(s_.tankFuel[0], 0.0f) << "a dry tank stays at zero";
    EXPECT_EQ(s_.totalFuel, s_.tankFuel[0]);
  }

  // A supercharged engine on a dry tank stops when its carburettor runs dry;
  // type 0 stops with its tank.
  for (int32_t type : {FM_ENGINE_SUPERCHARGED, FM_ENGINE_PISTON}) {
    MakePiston(type);
    s_.tankFuel[0] = s_.totalFuel = 0.0f;
    s_.carburettorFuel[0] = 1e-9f;
    fmEngine_(0, &in_, &s_, r_.get());
    EXPECT_EQ(s_.engineRunning[0], 0) << type;
  }
}

TEST_F(EngineTest, SuperchargedPowerBelowAndAboveTheFullThrottleHeight) {
  r_->engineType = FM_ENGINE_SUPERCHARGED;
  r_->pressureExponent[0] = 1.0f;
  r_->speedExponent[0] = 1.0f;
  r_->temperatureExponent[0] = 0.0f;
  r_->powerConstant[0] = 0.001f;
  r_->criticalPressure[0] = 60.0f;  // full-throttle height about 8380 ft
  r_->ratedPressureNormal = 40.0f;
  r_->ratedPressureEmergency = 50.0f;
  s_.engineSpeed[0] = 2000.0f;
  s_.engineRunning[0] = 1;
  in_.ignition[0] = 3;
  in_.throttle[0] = 100.0f;  // throttle position (100 + 50)/150 = 1
  EXPECT_NEAR(fmSuperchargedPower_(0, &in_, &s_, r_.get()), 80.0f, 1e-3);
  EXPECT_FLOAT_EQ(s_.manifoldPressure[0], 40.0f);
  in_.boostStage[0] = 1;
  EXPECT_NEAR(fmSuperchargedPower_(0, &in_, &s_, r_.get()), 100.0f, 1e-3) << "emergency boost";

  in_.boostStage[0] = 0;
  s_.position[2] = 20000.0f;
  fmAtmosphere_(&s_);
  EXPECT_NEAR(fmSuperchargedPower_(0, &in_, &s_, r_.get()), 52.89f, 0.05f);
  EXPECT_NEAR(s_.manifoldPressure[0], 31.85f, 0.02f);
}

TEST_F(EngineTest, TwoStageSuperchargerChangesStageWithHeightAndSwitch) {
  r_->engineType = FM_ENGINE_TWO_STAGE;
  r_->criticalPressure[0] = r_->criticalPressure[1] = 60.0f;
  r_->stageUpAltitude = 15000.0f;
  r_->stageDownAltitude = 12000.0f;
  s_.engineRunning[0] = 1;
  in_.ignition[0] = 3;
  in_.superchargerSwitch[0] = 2;
  struct Case {
    float altitude, verticalSpeed;
    int32_t switchSetting, stage;
  };
  const Case cases[] = {{16000, 10, 2, 1},  {16000, -10, 2, 1}, {13000, -10, 2, 1},
                        {11000, -10, 2, 0}, {11000, 10, 2, 0},  {16000, -10, 1, 1},
                        {16000, 10, 0, 0}};
  for (const Case& c : cases) {
    s_.position[2] = c.altitude;
    s_.verticalSpeed = c.verticalSpeed;
    in_.superchargerSwitch[0] = c.switchSetting;
    fmAtmosphere_(&s_);
    fmSuperchargedPower_(0, &in_, &s_, r_.get());
    EXPECT_EQ(s_.superchargerStage[0], c.stage) << c.altitude << " ft, " << c.verticalSpeed << " ft/s";
  }
}

TEST_F(EngineTest, PropellerForceFromItsTable) {
  r_->gearRatio = 0.5f;
  r_->propDiameter = 10.0f;
  r_->propAdvanceStep = 0.5f;
  r_->propMaxAdvance = 2.0f;
  r_->propPowerStep = 0.1f;
  r_->propMaxPower = 0.5f;
  r_->propRows = 5;
  r_->propColumns = 6;
  r_->propNormalForce = 100.0f;
  for (int i = 0; i < FM_PROP_ROWS; ++i)
    for (int j = 0; j < FM_PROP_COLUMNS; ++j)
      r_->propThrust[i][j] = i < 5 && j < 6 ? 0.05f + 0.02f * i + 0.1f * j : 1e6f;
  s_.engineSpeed[0] = 2400.0f;  // 20 rev/s at the propeller
  s_.trueAirspeed = 200.0f;     // advance ratio 1
  s_.alpha = 0.1f;
  s_.beta = -0.02f;
  // Power coefficient 1000·550/(ρ·20³·10⁵) = 0.28924.
  fmPropellerThrust_(0, 1000.0f, &s_, r_.get());
  EXPECT_NEAR(s_.engineForce[0][0], 3605.68f, 0.05f);
  EXPECT_FLOAT_EQ(s_.engineForce[0][1], 2.0f);
  EXPECT_FLOAT_EQ(s_.engineForce[0][2], 10.0f);

  // At the table's top row and column the lookup stays inside the table.
  s_.trueAirspeed = 1000.0f;
  fmPropellerThrust_(0, 5000.0f, &s_, r_.get());
  EXPECT_NEAR(s_.engineForce[0][0], (0.05f + 0.08f + 0.5f) * 0.0023769f * 400.0f * 10000.0f, 0.05f);

  s_.engineSpeed[0] = 120.0f;  // exactly 1 rev/s
  fmPropellerThrust_(0, 1000.0f, &s_, r_.get());
  EXPECT_EQ(s_.engineForce[0][0], 0.0f);
  EXPECT_EQ(s_.engineForce[0][2], 0.0f);
}

TEST_F(EngineTest, NoEngineNeverRunsAndGivesNoForce) {
  r_->engineType = FM_ENGINE_NONE;
  s_.engineForce[0][0] = 500.0f;
  in_.ignition[0] = 4;
  EXPECT_EQ(fmEngine_(0, &in_, &s_, r_.get()), 0.0f);
  EXPECT_EQ(s_.engineForce[0][0], 0.0f);
  EXPECT_EQ(s_.engineRunning[0], 0);
  EXPECT_EQ(in_.ignition[0], 4) << "the switch handling is not run for type 4";
}

// Below 10 % mixture the engine runs rough: each step takes one draw of the
// library's generator and loses up to 0.375 % of its speed, alike on every
// machine that seeded the generator alike.
TEST_F(EngineTest, LeanMixtureRunsRoughFromTheLibraryGenerator) {
  MakePiston(FM_ENGINE_PISTON);
  s_.engineSpeed[0] = 2000.0f;
  in_.mixture[0] = 8;
  float speeds[2];
  for (float& speed : speeds) {
    _pelInitRnd(7);
    s_.engineSpeed[0] = 2000.0f;
    fmPistonSpeed_(0, &in_, &s_, r_.get());
    speed = s_.engineSpeed[0];
  }
  EXPECT_EQ(speeds[0], speeds[1]);
  _pelInitRnd(7);
  const float draw = static_cast<float>(_pelRnd() & 0x7FFF);
  const uint32_t next = _pelGetRndSeed();
  s_.engineSpeed[0] = 2000.0f;
  in_.mixture[0] = 10;
  _pelInitRnd(7);
  fmPistonSpeed_(0, &in_, &s_, r_.get());
  EXPECT_EQ(_pelGetRndSeed(), 7u) << "no draw at 10 %";
  EXPECT_FLOAT_EQ(speeds[0], s_.engineSpeed[0] * (1.0f - 0.75f * draw / (32767.0f * 200.0f)));
  _pelInitRnd(7);
  in_.mixture[0] = 8;
  s_.engineSpeed[0] = 2000.0f;
  fmPistonSpeed_(0, &in_, &s_, r_.get());
  EXPECT_EQ(_pelGetRndSeed(), next) << "one draw per step";
}

TEST_F(EngineTest, PistonEngineStopsOnALeanMixture) {
  r_->engineType = FM_ENGINE_PISTON;
  r_->engineTimeConstant = 1.0f;
  r_->windmillFactor = 10.0f;
  r_->carburettorCapacity = 1.0f;
  r_->carburettorType = 1.0f;
  r_->fuelWeight = 6.0f;
  s_.engineRunning[0] = 1;
  s_.tankFuel[0] = 10.0f;
  in_.ignition[0] = 3;
  in_.mixture[0] = 4;
  in_.speedLever[0] = 3000;
  fmEngine_(0, &in_, &s_, r_.get());
  EXPECT_EQ(s_.engineRunning[0], 0);
  EXPECT_EQ(s_.fuelFlow[0], 0.0f);
}

}  // namespace

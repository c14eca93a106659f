#include <gtest/gtest.h>

#include <cmath>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"
#include "engine/player/flightmodel/fm_test_support.h"

namespace {

TEST(TyreSideForce, ThreeBands) {
  // Normal force 1000 lb, static 0.8, sliding 0.5, stiffness 100 lb per ft/s.
  struct Case {
    float needed, sideSpeed, force;
  };
  const Case cases[] = {
      {500, 0.0f, -500},     // holds what it must carry
      {500, 0.01f, -500},    // still holding at exactly 0.01 ft/s
      {900, 0.0f, -800},     // but no more than static friction
      {-900, 0.005f, 800},
      {500, 0.011f, -501.1f},  // a lateral spring above 0.01 ft/s ...
      {300, 0.5f, -350},
      {-300, 0.5f, -50},     // ... carrying the load only while it slips the same way
      {-300, -0.5f, 350},
      {5000, 1.0f, -5100},   // friction does not bound it here
      {300, 1.5f, -500},     // sliding above 1 ft/s
      {300, -3.0f, 500},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(fmTyreSideForce_(1000.0f, c.needed, c.sideSpeed, 100.0f, 0.8f, 0.5f), c.force, 1e-3)
        << c.needed << " lb at " << c.sideSpeed << " ft/s";
}

class GearTest : public fmtest::FlightModelTest {
 protected:
  void SetUp() override {
    FlightModelTest::SetUp();
    // Level attitude at the origin, all legs down on flat ground at 0 ft.
    s_.attitude[0] = s_.attitude[4] = s_.attitude[8] = 1.0f;
    for (int leg = 0; leg < FM_LEGS; ++leg) {
      fmGearLeg& g = r_->gearLegs[leg];
      g.strutLength = 3.0f;
      g.attachment[0] = leg == 0 ? 10.0f : -2.0f;
      g.attachment[1] = leg == 1 ? 4.0f : (leg == 2 ? -4.0f : 0.0f);
      g.retractionAxis[1] = 1.0f;
      g.strutVector[2] = -2.0f;  // wheel 2 ft below the reference point
      g.retractionAngle = static_cast<float>(M_PI / 2);
      g.springRate = 10000.0f;
      g.damping = 1000.0f;
      g.staticFriction = 0.8f;
      g.slidingFriction = 0.5f;
      s_.gearPosition[leg] = 1.0f;
      in_.wheelGround[leg].groundNormal[2] = 1.0f;
    }
    r_->gearTravelTime[0] = r_->gearTravelTime[1] = r_->gearTravelTime[2] = 4.0f;
  }

  void Gear(float force[3], float moment[3]) {
    const float noForce[3] = {0, 0, 0};
    fmGear_(noForce, 0.0f, &s_, &in_, r_.get(), force, moment);
  }

  std::unique_ptr<FlightModelRecord> r_ = NewRecord();
  AircraftState s_{};
  FlightInputs in_{};
};

TEST_F(GearTest, StrutForceStartsAtItsLengthAndIsLimited) {
  float force[3], moment[3];
  s_.position[2] = 5.0f;  // wheels exactly the strut length above the ground
  Gear(force, moment);
  EXPECT_EQ(force[2], 0.0f);
  EXPECT_EQ(s_.wheelOnGround[0], 0);
  EXPECT_FLOAT_EQ(in_.wheelGround[0].wheelPosition[0], 10.0f) << "the wheel's world position is written";
  EXPECT_FLOAT_EQ(in_.wheelGround[0].wheelPosition[2], 3.0f);

  s_.position[2] = 4.99f;
  Gear(force, moment);
  EXPECT_NEAR(force[2], 3 * 0.01f * 10000.0f, 0.1f);
  EXPECT_EQ(s_.wheelOnGround[2], 1);

  s_.position[2] = 1.0f;  // 4 ft of compression would be 40000 lb
  Gear(force, moment);
  EXPECT_FLOAT_EQ(force[2], 3 * 30000.0f);

  s_.position[2] = 4.0f;
  s_.bodyGroundVelocity[2] = 20.0f;  // rising fast: the damper would pull
  Gear(force, moment);
  EXPECT_EQ(force[2], 0.0f);
}

TEST_F(GearTest, HalfRetractedWheelIsHigherAndReachesLess) {
  s_.gearPosition[0] = 0.5f;
  float wheel[3];
  fmWheelPosition_(0, &s_, r_.get(), wheel);
  // The strut (0, 0, −2) turned 45° about the y axis.
  EXPECT_NEAR(wheel[0], 10.0f - std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(wheel[2], -std::sqrt(2.0f), 1e-5);

  // A main leg retracting past 0.2 sets its brake, on the ground or not.
  s_.position[2] = 100.0f;
  s_.gearPosition[2] = 0.19f;
  float force[3], moment[3];
  Gear(force, moment);
  EXPECT_EQ(in_.brakeLeg2, 200.0f);
  EXPECT_EQ(in_.brakeLeg1, 0.0f);
}

TEST_F(GearTest, GearLeverIsIgnoredWithWeightOnWheels) {
  for (int32_t& lever : in_.gearLever) lever = 0;
  s_.weightOnWheels = 0.25f;
  fmGearTravel_(&in_, &s_, r_.get());
  EXPECT_EQ(s_.gearPosition[1], 1.0f);
  s_.weightOnWheels = 0.2f;
  fmGearTravel_(&in_, &s_, r_.get());
  EXPECT_FLOAT_EQ(s_.gearPosition[1], 1.0f - fmStepLength / 4.0f);
  for (int32_t& lever : in_.gearLever) lever = 1;
  s_.weightOnWheels = 1.0f;
  fmGearTravel_(&in_, &s_, r_.get());
  EXPECT_EQ(s_.gearPosition[1], 1.0f) << "lowering is never held back, and stops at 1";
}

TEST_F(GearTest, BrakesAndRollingResistanceOnTheMainLegs) {
  r_->brakeForce = 10.0f;
  for (fmGearLeg& g : r_->gearLegs) g.rollingResistance = 50.0f;
  in_.brakeLeg1 = 100.0f;
  s_.position[2] = 4.9f;
  s_.bodyGroundVelocity[0] = 0.5f;  // below 1 ft/s the force grows with the speed
  float force[3], moment[3];
  Gear(force, moment);
  EXPECT_NEAR(force[0], -(50 + 1050 + 50) * 0.5f, 1e-3);
  s_.bodyGroundVelocity[0] = 20.0f;
  Gear(force, moment);
  EXPECT_NEAR(force[0], -(50 + 1050 + 50), 1e-3);
}

// The nose wheel turns the jet the way the pedals do in the air and at a
// walk: rolling forward, a right pedal (positive) gives a moment that turns
// the heading up, the sense of the low-speed hold's moment (the held
// heading minus the heading, times Izz), and a left pedal the other way.
TEST_F(GearTest, TheNoseWheelSteersTowardsThePedal) {
  r_->gearLegs[0].steeringLimit = 20.0f;
  r_->gearLegs[0].lateralStiffness = 100.0f;
  in_.steeringMode = 1;
  s_.position[2] = 4.9f;
  s_.bodyGroundVelocity[0] = 40.0f;
  float force[3], moment[3];
  for (int32_t pedal : {50, 5, -5, -50}) {
    in_.rudderInput = pedal;
    Gear(force, moment);
    EXPECT_GT(moment[2] * static_cast<float>(pedal), 0.0f) << "pedal " << pedal << ": " << moment[2];
  }
  in_.rudderInput = 0;
  Gear(force, moment);
  EXPECT_EQ(moment[2], 0.0f) << "straight on with the pedals centred";
}

TEST_F(GearTest, ContactPointsPushUpAgainstLegZerosGroundAndAreLimited) {
  fmContactPoint& c = r_->contactPoints[0];
  c.position[0] = -20.0f;
  c.position[2] = -1.0f;
  c.springRate = 5000.0f;
  c.damping = 100.0f;
  c.friction = 300.0f;
  in_.wheelGround[0].groundHeight = 2.0f;  // the other legs stand lower
  s_.position[2] = 2.5f;  // the point is 0.5 ft below leg 0's ground
  s_.bodyGroundVelocity[0] = 10.0f;
  float force[3] = {0, 0, 0}, moment[3] = {0, 0, 0};
  fmContactPoints_(force, moment, &s_, &in_, r_.get());
  EXPECT_FLOAT_EQ(force[2], 2500.0f);
  EXPECT_FLOAT_EQ(force[0], -300.0f) << "friction against the motion";
  EXPECT_NEAR(moment[1], 2500.0f * -20.0f - 300.0f, 1e-2);  // (W × p).y

  s_.position[2] = -2.0f;
  force[2] = 0.0f;
  fmContactPoints_(force, moment, &s_, &in_, r_.get());
  EXPECT_FLOAT_EQ(force[2], 10000.0f);

  // At rest the point feels no friction (and no NaN).
  s_.bodyGroundVelocity[0] = 0.0f;
  for (int i = 0; i < 3; ++i) force[i] = 0.0f;
  fmContactPoints_(force, moment, &s_, &in_, r_.get());
  EXPECT_EQ(force[0], 0.0f);
}

}  // namespace

/*
 * Checks the pitch, yaw and roll laws and both flap models against values worked out by hand. A
 * fixture fills a record with simple numbers, so that a load factor reads directly as an angle,
 * and each test then changes only the inputs it is about. The tables of cases run on one fixture
 * object, so state left by one row is still there for the next unless the loop sets it again. Each
 * test starts from a newly built fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/player/flightmodel/fm_models.h"
#include "engine/player/flightmodel/fm_test_support.h"

namespace {

constexpr float kDeg = 57.29578f;

// A record in which the angle of attack for a load factor n is n degrees:
// lift 0.1 per degree, weight 1000 lb, 100 ft² at 100 lb/ft².
class ControlLawTest : public fmtest::FlightModelTest {
 protected:
  void SetUp() override {
    FlightModelTest::SetUp();
    // Entry 180 stands for zero degrees, so entry 185 holds 0.5, the coefficient for 5 degrees.
    for (int i = 0; i < FM_TABLE_SIZE; ++i) r_->tableA[i] = 0.1f * static_cast<float>(i - 180);
    r_->referenceArea = 100.0f;
    // In radians, about 28.6 degrees, which is high enough that the stall limit does not shape the
    // expected targets.
    for (float& a : r_->stallAngle) a = 0.5f;
    // Negative because fmRollLaw_ negates the stick; the two signs cancel, and a positive stick
    // gives a positive command.
    r_->rollRateGain = -40.0f;
    r_->rollAccelerationGain = 0.3f;
    // One call moves the flaps by 0.15625 degrees at this rate, the step seen in the flap tests.
    r_->flapRate = 10.0f;
    s_.dynamicPressure = 100.0f;
    s_.normalLoadFactor = 1.0f;
    s_.trueAirspeedKnots = 300.0f;
    s_.bodyAirspeed[0] = 200.0f;
  }

  // Target in degrees at an angle of attack in degrees.
  float Target(float alphaDegrees, int32_t stick) {
    s_.alpha = alphaDegrees / kDeg;
    in_.pitchInput = stick;
    return fmPitchLaw_(&in_, &s_, r_.get(), 1000.0f) / 0.01745329237161969f;
  }

  // Initialised when the fixture is constructed, before SetUp runs and writes through it.
  std::unique_ptr<FlightModelRecord> r_ = NewRecord();
  AircraftState s_{};
  FlightInputs in_{};
};

TEST_F(ControlLawTest, PitchLawWithGearUpBlendsTowardTheStickPastItsThreshold) {
  EXPECT_NEAR(Target(5.0f, 0), 1.0f, 1e-4) << "1 g";
  EXPECT_NEAR(Target(14.9f, 50), 5.0f, 1e-4) << "below 15°: the load factor 1 + 0.08·stick";
  EXPECT_NEAR(Target(16.0f, 50), 5.0f * (1 - 1 / 10.5f) + 12.75f / 10.5f, 1e-3) << "above: toward stick·0.255";
  // The second law mode moves the threshold with the airspeed: 7° below 100 kt.
  in_.pitchLawMode = 1;
  s_.trueAirspeedKnots = 90.0f;
  // At 1000 lb and 1 g the second mode's ceiling is about 14.99 degrees, so one degree past the
  // threshold moves the target from 5 to about 5.31.
  EXPECT_GT(Target(8.0f, 50), 5.01f);
  EXPECT_NEAR(Target(6.9f, 50), 5.0f, 1e-4);
}

TEST_F(ControlLawTest, PitchLawLoadFactorLimitsBySpeedAndAngle) {
  struct Case {
    float knots;
    float limit;
  };
  // Full forward stick asks for 1 - 8 = -7 g, below each of these limits, so the result is the
  // limit itself. The rows at 100 and 99 kt sit on either side of the step.
  const Case low[] = {{300, -3}, {250, -3}, {175, -1.5f}, {100, 0}, {99, -1}};
  for (const Case& c : low) {
    s_.trueAirspeedKnots = c.knots;
    EXPECT_NEAR(Target(5.0f, -100), c.limit, 1e-3) << c.knots << " kt";
  }
  s_.trueAirspeedKnots = 300.0f;
  // A stick of 200 is used because 100 would ask for exactly 9 g and could not show that the upper
  // limit takes hold.
  const Case high[] = {{5, 9}, {18, 8.01f}, {22, 5.172f}};  // here "knots" is the angle of attack
  for (const Case& c : high) EXPECT_NEAR(Target(c.knots, 200), c.limit, 1e-3) << c.knots << "°";
}

TEST_F(ControlLawTest, PitchLawWithGearDownFollowsStickAndLoadFactor) {
  for (int32_t& lever : in_.gearLever) lever = 1;
  s_.normalLoadFactor = 1.5f;
  const float correction = 0.5f * 57.29f * 32.2f / 200.0f;
  EXPECT_NEAR(Target(5.0f, 10), 1.0f - correction + 5.0f, 1e-3);
  // From 10° on it blends toward (stick + 20)·25.5/120.
  const float f = 5.0f * 0.06578947f;
  // A stick of -20 makes the second term zero, leaving only the faded first term to compare.
  EXPECT_NEAR(Target(15.0f, -20), (1 - f) * (-2.0f - correction + 15.0f), 1e-3);
}

TEST_F(ControlLawTest, PitchLawRecoversFromDeepStall) {
  // At exactly 40° the regular law (here held at the negative load limit).
  s_.alpha = 40.0f / kDeg;
  while (s_.alpha * kDeg > 40.0f) s_.alpha = std::nextafter(s_.alpha, 0.0f);
  while (s_.alpha * kDeg < 40.0f) s_.alpha = std::nextafter(s_.alpha, 1.0f);
  // An assertion that ends the test, since the next check means something only at exactly 40
  // degrees.
  ASSERT_EQ(s_.alpha * kDeg, 40.0f);
  // At 40 degrees the upper load factor has fallen to about -18.8; the lower limit is applied
  // after it and lifts the target to -3.
  EXPECT_NEAR(fmPitchLaw_(&in_, &s_, r_.get(), 1000.0f) / 0.01745329237161969f, -3.0f, 1e-3);
  EXPECT_EQ(r_->alphaRateGain, 11458.0f);
  EXPECT_NEAR(Target(40.0001f, 0), 60.0f, 1e-4);
  EXPECT_EQ(r_->alphaRateGain, 1500.0f);
  in_.overrideSwitch = 1;
  // With the override on, a stick of -100 adds -100 × 0.05 = -5 to the recovery target of 60.
  EXPECT_NEAR(Target(45.0f, -100), 55.0f, 1e-4);
  EXPECT_NEAR(Target(-45.0f, 0), -60.0f, 1e-4);
}

TEST_F(ControlLawTest, YawLawFadesAtHighAngleOfAttack) {
  in_.rudderInput = 50;
  struct Case {
    float alpha;
    int32_t overrideSwitch;
    float beta;  // degrees
  };
  // The two rows at 27 degrees differ only in the override switch, which keeps the full 5 degrees.
  const Case cases[] = {{10, 0, 5}, {20, 0, 2.5f}, {27, 0, 0}, {27, 1, 5}};
  for (const Case& c : cases) {
    s_.alpha = c.alpha / kDeg;
    in_.overrideSwitch = c.overrideSwitch;
    EXPECT_NEAR(fmYawLaw_(&in_, &s_), c.beta * 0.0174532f, 1e-6) << c.alpha;
  }
}

TEST_F(ControlLawTest, RollLawCommandIsClamped) {
  struct Case {
    int32_t stick;
    float rate, acceleration;
    int32_t gear, mode, command;
  };
  // The columns are stick, rate, acceleration, gear, mode and command. In the second mode, stick
  // 50 gives 79.4 × 0.4 = 31.76, cut to 31; the last row is the acceleration term alone, 10 × 0.3.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},      {50, 0, 0, 0, 0, 79},     {100, 1, 0, 0, 0, 100},
      {-100, -1, 0, 0, 0, -100}, {50, 0, 0, 0, 1, 31},   {50, 0, 0, 1, 0, 40},
      {0, 0, 10, 0, 0, 3},
  };
  for (const Case& c : cases) {
    // Set again for every row, because the law leaves its command in this field.
    in_.rollInput = c.stick;
    s_.rollRate = c.rate;
    s_.rollAcceleration = c.acceleration;
    for (int32_t& lever : in_.gearLever) lever = c.gear;
    in_.pitchLawMode = c.mode;
    fmRollLaw_(&s_, &in_, r_.get());
    EXPECT_EQ(in_.rollInput, c.command) << c.stick << " at " << c.rate;
  }
}

TEST_F(ControlLawTest, AutomaticFlapsFollowGearAndAirspeed) {
  struct Case {
    int32_t gear, altSwitch;
    float knots, before, after;
    int32_t notch;
  };
  const Case cases[] = {
      {1, 0, 200, 0, 0.15625f, 0},  {1, 0, 200, 19.9f, 20, 2},     {1, 0, 240, 5, 20, 2},
      {1, 0, 300, 5, 10.769f, 1},   {1, 0, 370, 5, 0, 0},          {0, 0, 200, 10, 9.84375f, 0},
      {0, 1, 200, 10, 10.15625f, 1}, {0, 0, 200, 0, 0, 3 /* untouched */},
      {1, 0, 300, 10.769f, 10.769f, 3 /* unmoved: the lever stays */},
  };
  for (const Case& c : cases) {
    for (int32_t& lever : in_.gearLever) lever = c.gear;
    in_.altFlapSwitch = c.altSwitch;
    // The automatic flaps stop at 20 degrees and so set no notch above 2. A 3 afterwards proves
    // that the lever was not touched.
    in_.flapNotch = 3;
    s_.trueAirspeedKnots = c.knots;
    s_.flapAngle = c.before;
    fmAutoFlaps_(&in_, &s_, r_.get());
    EXPECT_NEAR(s_.flapAngle, c.after, 1e-3) << c.knots << " kt from " << c.before;
    EXPECT_EQ(in_.flapNotch, c.notch) << c.knots << " kt from " << c.before;
  }
}

TEST_F(ControlLawTest, ManualFlapsFollowTheLever) {
  in_.flapNotch = 2;
  s_.flapAngle = 0.0f;
  fmManualFlaps_(&in_, &s_, r_.get());
  EXPECT_FLOAT_EQ(s_.flapAngle, 0.15625f);
  // Reaching 20 degrees takes 128 steps of 0.15625, so the remaining calls also show that the
  // flaps hold still once there.
  for (int i = 0; i < 200; ++i) fmManualFlaps_(&in_, &s_, r_.get());
  EXPECT_FLOAT_EQ(s_.flapAngle, 20.0f);
  in_.flapNotch = 0;
  fmManualFlaps_(&in_, &s_, r_.get());
  EXPECT_FLOAT_EQ(s_.flapAngle, 19.84375f);
  in_.flapNotch = 9;  // beyond the lever's travel: the flaps stop at 50°
  // A full step would reach about 50.056, so this start makes the 50 degree stop take effect.
  s_.flapAngle = 49.9f;
  fmManualFlaps_(&in_, &s_, r_.get());
  EXPECT_FLOAT_EQ(s_.flapAngle, 50.0f);
}

}  // namespace

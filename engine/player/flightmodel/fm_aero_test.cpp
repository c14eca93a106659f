#include <gtest/gtest.h>

#include <cmath>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"
#include "engine/player/flightmodel/fm_test_support.h"

namespace {

class AeroTest : public fmtest::FlightModelTest {
 protected:
  void SetUp() override {
    FlightModelTest::SetUp();
    s_.attitude[0] = s_.attitude[4] = s_.attitude[8] = 1.0f;
    s_.airDensity = 0.002f;
  }

  // One lifting surface of 10 ft² and 2 ft chord at (1, y, 0.5), facing the
  // flow with its normal down; lift 0.1 per degree, drag 0.02, moment −0.05;
  // the other seven surfaces have no area.
  void OneSurface(float y) {
    fmLiftingSurface& s = r_->surfaces[0];
    s.area = 10.0f;
    s.chord = 2.0f;
    s.position[0] = 1.0f;
    s.position[1] = y;
    s.position[2] = 0.5f;
    s.normal[2] = -1.0f;
    s.spanDirection[1] = 1.0f;
    s.aileronDeflection = 2.0f;
    for (int i = 0; i < FM_TABLE_SIZE; ++i) {
      r_->tableB[i] = 0.1f * static_cast<float>(i - 180);
      r_->tableD[i] = 0.02f;
      r_->tableE[i] = -0.05f;
    }
    for (float& e : r_->spanEfficiency) e = 1.0f;
    r_->aspectRatio = 4.0f;
    r_->inducedDragExponent = 2.0f;
    r_->referenceArea = 10.0f;
    r_->aileronScale = 0.01f;
    // 100 ft/s forward with the flow 5° from below.
    s_.bodyAirspeed[0] = 100.0f;
    s_.bodyAirspeed[2] = -8.748866f;
    s_.dynamicPressure = 10.076543f;
  }

  std::unique_ptr<FlightModelRecord> r_ = NewRecord();
  AircraftState s_{};
  FlightInputs in_{};
};

TEST_F(AeroTest, OneSurfaceGivesLiftDragAndMomentOfItsLocalFlow) {
  OneSurface(3.0f);
  float force[3], moment[3];
  fmSurfaces_(&s_, &in_, r_.get(), force, moment);
  // q = 10.0765; CL 0.5 along (sin 5°, 0, cos 5°); CD 0.02 + 0.25/(4π).
  const float expectedForce[3] = {0.386467f, 0.0f, 50.541354f};
  const float expectedMoment[3] = {-151.624062f, 40.271578f, 1.159400f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(force[i], expectedForce[i], 2e-4) << i;
    EXPECT_NEAR(moment[i], expectedMoment[i], 1e-3) << i;
  }
  EXPECT_NEAR(s_.liftCoefficient, 0.5f, 1e-5);
  EXPECT_NEAR(s_.dragCoefficient, 0.0398944f, 1e-6);

  // The force is turned into world axes: a quarter turn of heading.
  s_.heading = static_cast<float>(M_PI / 2);
  fmBuildAttitude_(&s_);
  fmSurfaces_(&s_, &in_, r_.get(), force, moment);
  EXPECT_NEAR(force[1], -0.386467f, 2e-4);
  EXPECT_NEAR(moment[0], -151.624062f, 1e-3) << "the moment stays in body axes";
}

TEST_F(AeroTest, AileronDeflectsBySideAndRollRateChangesTheLocalFlow) {
  in_.rollInput = 50;  // 0.5 × 2° = 1°
  struct Case {
    float y, lift;
  };
  const Case cases[] = {{3.0f, 0.6f}, {-3.0f, 0.4f}, {0.0f, 0.5f}};
  for (const Case& c : cases) {
    OneSurface(c.y);
    float force[3], moment[3];
    fmSurfaces_(&s_, &in_, r_.get(), force, moment);
    EXPECT_NEAR(s_.liftCoefficient, c.lift, 1e-5) << "surface at y " << c.y;
  }

  // Rolling with the left wing going down (positive roll rate) meets that
  // wing's panel from further below: more lift on it.
  in_.rollInput = 0;
  OneSurface(3.0f);
  s_.rollRate = 0.5f;
  float force[3], moment[3];
  fmSurfaces_(&s_, &in_, r_.get(), force, moment);
  EXPECT_GT(s_.liftCoefficient, 0.5f);
  EXPECT_LT(moment[0], -151.7f) << "and a rolling moment against the rotation";
}

TEST_F(AeroTest, WithoutDynamicPressureTheCoefficientsStayZero) {
  OneSurface(3.0f);
  s_.dynamicPressure = 0.0f;
  s_.liftCoefficient = s_.dragCoefficient = 7.0f;
  float force[3], moment[3];
  fmSurfaces_(&s_, &in_, r_.get(), force, moment);
  EXPECT_EQ(s_.liftCoefficient, 0.0f);
  EXPECT_EQ(s_.dragCoefficient, 0.0f);

  // At rest nothing at all, and no NaN from the direction of no flow.
  s_.bodyAirspeed[0] = s_.bodyAirspeed[2] = 0.0f;
  fmSurfaces_(&s_, &in_, r_.get(), force, moment);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(force[i], 0.0f);
    EXPECT_EQ(moment[i], 0.0f);
  }
}

TEST_F(AeroTest, BodyDragAndSideForce) {
  r_->referenceArea = 10.0f;
  r_->sideArea1 = 15.0f;
  r_->sideArea2 = 5.0f;
  const float airspeed[3] = {100.0f, 0.0f, 0.0f};
  float out[3];
  fmBodyDrag_(airspeed, 100.0f, 0.03f, 0.002f, r_.get(), out);
  EXPECT_FLOAT_EQ(out[0], -3.0f);
  EXPECT_EQ(out[1], 0.0f);
  // Moving along the body x axis: the force stands across it, to the right.
  fmSideForce_(airspeed, s_.attitude, 100.0f, 0.1f, 0.002f, r_.get(), out);
  EXPECT_FLOAT_EQ(out[1], -20.0f);
  EXPECT_EQ(out[0], 0.0f);
}

TEST_F(AeroTest, HorizontalTailMoment) {
  r_->tailArm = -15.0f;
  r_->pitchRateGain = 2.0f;
  r_->elevatorScale = 0.01f;
  r_->tailIncidence = 1.0f;
  for (int i = 0; i < FM_TABLE_SIZE; ++i) r_->tableF[i] = 0.01f * static_cast<float>(i - 180);
  const float wash[3] = {0, 0, 0};
  const float body[3] = {100.0f, 0.0f, -5.0f};
  s_.trueAirspeed = 100.0f;
  s_.pitchRate = 0.1f;
  in_.pitchInput = 4;
  in_.pitchTrim = 8;
  struct Case {
    float alphaRate, moment;
  };
  // Downwash 0.2·0.5; the lag term 3 counts up to |α̇| 0.296.
  const Case cases[] = {{0.1f, -0.2699259f}, {0.296f, -0.2695897f}, {0.3f, -0.2700975f}};
  for (const Case& c : cases) {
    s_.alphaRate = c.alphaRate;
    EXPECT_NEAR(fmHorizontalTail_(&s_, &in_, r_->tableF, wash, body, 0.5f, 3.0f, 0.2f, r_.get()), c.moment, 2e-6)
        << c.alphaRate;
  }

  // No flow along the tail: the table is read at 1.5707964 "degrees".
  s_.alphaRate = 0.1f;
  s_.trueAirspeed = 5.0f;
  const float still[3] = {0.01f, 0.0f, -5.0f};
  EXPECT_NEAR(fmHorizontalTail_(&s_, &in_, r_->tableF, wash, still, 0.5f, 3.0f, 0.2f, r_.get()), -0.00100506f, 1e-8);
  s_.trueAirspeed = 0.99f;
  EXPECT_EQ(fmHorizontalTail_(&s_, &in_, r_->tableF, wash, body, 0.5f, 3.0f, 0.2f, r_.get()), 0.0f);
}

TEST_F(AeroTest, VerticalTailMoment) {
  r_->finArm = -14.0f;
  r_->finDamping = 1.5f;
  r_->rudderScale = 0.01f;
  for (int i = 0; i < FM_TABLE_SIZE; ++i) r_->tableG[i] = 0.02f * static_cast<float>(i - 180);
  const float wash[3] = {0, 0, 0};
  const float body[3] = {100.0f, 4.0f, 0.0f};
  s_.trueAirspeed = 100.0f;
  s_.yawRate = 0.05f;
  s_.betaRate = 0.1f;
  in_.rudderInput = 3;
  in_.yawTrim = 8;
  struct Case {
    float beta, moment;
  };
  // Sidewash 0.5 of the sideslip while |β| ≤ 0.296.
  const Case cases[] = {{0.04f, 1.2714529f}, {0.3f, 1.0394372f}};
  for (const Case& c : cases) {
    s_.beta = c.beta;
    EXPECT_NEAR(fmVerticalTail_(&s_, &in_, r_->tableG, wash, body, 2.0f, 0.5f, r_.get()), c.moment, 2e-5) << c.beta;
  }
  s_.trueAirspeed = 0.5f;
  EXPECT_EQ(fmVerticalTail_(&s_, &in_, r_->tableG, wash, body, 2.0f, 0.5f, r_.get()), 0.0f);
}

}  // namespace

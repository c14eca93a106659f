#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_test_support.h"

namespace {

using MathsTest = fmtest::FlightModelTest;

// Values of the standard atmosphere (temperature °R, density slug/ft³,
// pressure inHg, speed of sound ft/s) from the published tables.
TEST_F(MathsTest, AtmosphereMatchesTheStandardTable) {
  struct Row {
    float altitude, temperature, density, pressure, sound;
  };
  const Row rows[] = {{0.0f, 518.67f, 0.0023769f, 29.921f, 1116.4f},
                      {10000.0f, 483.04f, 0.0017556f, 20.577f, 1077.4f},
                      {36089.0f, 389.97f, 0.00070612f, 6.6832f, 968.1f},
                      {40000.0f, 389.97f, 0.00058511f, 5.5355f, 968.1f}};
  for (const Row& row : rows) {
    AircraftState s{};
    s.position[2] = row.altitude;
    fmAtmosphere_(&s);
    SCOPED_TRACE(row.altitude);
    EXPECT_NEAR(s.ambientTemperature, row.temperature, row.temperature * 2e-4);
    EXPECT_NEAR(s.airDensity, row.density, row.density * 5e-4);
    EXPECT_NEAR(s.airPressure, row.pressure, row.pressure * 5e-4);
    EXPECT_NEAR(s.speedOfSound, row.sound, row.sound * 1e-3);
    EXPECT_NEAR(s.densityRatio, row.density / 0.0023769f, 1e-3);
    EXPECT_NEAR(s.pressureRatio, row.pressure / 29.92f, 1e-3);
  }
}

TEST_F(MathsTest, AtmosphereFormulaChangesAboveTheTropopause) {
  AircraftState s{};
  s.position[2] = 36089.0f;  // exactly at the tropopause: the lower formulas
  fmAtmosphere_(&s);
  EXPECT_NE(s.speedOfSound, 968.5f);
  s.position[2] = 36090.0f;
  fmAtmosphere_(&s);
  EXPECT_EQ(s.speedOfSound, 968.5f);
  EXPECT_EQ(s.ambientTemperature, 390.0f);

  // Above it the values do not follow a warmer, higher-pressure day; only
  // the temperature ratio does.
  const float density = s.airDensity, pressure = s.airPressure;
  fmSeaLevelTemperature = 90.0f;
  fmSeaLevelPressure = 30.5f;
  fmAtmosphere_(&s);
  EXPECT_EQ(s.airDensity, density);
  EXPECT_EQ(s.airPressure, pressure);
  EXPECT_NEAR(s.temperatureRatio, 390.0f / 549.7f, 1e-6);

  // Below sea level the lower formulas go on.
  fmSeaLevelTemperature = 59.0f;
  s.position[2] = -1000.0f;
  fmAtmosphere_(&s);
  EXPECT_GT(s.airDensity, fmSeaLevelDensity);
  EXPECT_GT(s.ambientTemperature, 518.7f);
}

TEST_F(MathsTest, AttitudeMatrixMapsBodyAxesToTheWorld) {
  AircraftState s{};
  s.heading = static_cast<float>(M_PI / 2);  // east
  s.pitch = 0.3f;
  fmBuildAttitude_(&s);
  const float forward[3] = {1, 0, 0};
  float world[3];
  matApply_(s.attitude, forward, world);
  EXPECT_NEAR(world[0], 0.0f, 1e-6);
  EXPECT_NEAR(world[1], -std::cos(0.3f), 1e-6) << "east is minus west";
  EXPECT_NEAR(world[2], std::sin(0.3f), 1e-6) << "positive pitch is nose up";
  // Orthonormal: Mᵀ·M·v = v.
  const float v[3] = {0.2f, -1.5f, 3.0f};
  float back[3];
  matApplyTransposed_(s.attitude, world, back);
  matApply_(s.attitude, v, world);
  matApplyTransposed_(s.attitude, world, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], v[i], 1e-5);
}

TEST_F(MathsTest, AttitudeStepTurnsByTheRatesAndKeepsTheProductNearTheVertical) {
  AircraftState s{};
  s.heading = 1.0f;
  fmBuildAttitude_(&s);
  s.yawRate = 0.5f;
  fmStepAttitude_(&s);
  EXPECT_NEAR(s.heading, 1.0f + 0.5f * fmStepLength, 1e-5) << "positive yaw rate turns clockwise";
  EXPECT_NEAR(s.pitch, 0.0f, 1e-6);

  // Below |pitch| 1.57 the matrix is rebuilt from the angles; above it the
  // rotated matrix itself is kept.
  for (float pitch : {1.5f, 1.5699f}) {
    AircraftState t{};
    t.pitch = pitch;
    fmBuildAttitude_(&t);
    t.pitchRate = 0.001f / fmStepLength;
    t.rollRate = 0.3f;
    float product[9], r[9];
    fmAttitudeMatrix_(0.0f, 0.001f, 0.3f * fmStepLength, r);
    matMul_(t.attitude, r, product);
    fmStepAttitude_(&t);
    float rebuilt[9];
    fmAttitudeMatrix_(t.heading, t.pitch, t.bank, rebuilt);
    const float* expected = std::fabs(t.pitch) > 1.57f ? product : rebuilt;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(t.attitude[i], expected[i]) << pitch << " element " << i;
  }
}

TEST_F(MathsTest, AttitudeStepStaysFiniteWhenTheProductPassesTheVertical) {
  // Above |pitch| 1.57 the product is kept as it is, so rounding can carry
  // its sine of pitch a step beyond 1: the pitch is then a quarter turn, not
  // NaN.
  AircraftState s{};
  const float nearlyVertical[9] = {0, 0, -1, 0, 1, 0, 1.0000001f, 0, 0};
  for (int i = 0; i < 9; ++i) s.attitude[i] = nearlyVertical[i];
  fmStepAttitude_(&s);
  EXPECT_FLOAT_EQ(s.pitch, 1.5707964f);
  for (float v : s.attitude) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FLOAT_EQ(fmAsin_(-1.0000001f), -1.5707964f);
}

TEST_F(MathsTest, FullCircleAngle) {
  struct Case {
    float y, x, angle;
  };
  const Case cases[] = {{0, 0, 4.712389f},  {1, 0, 1.5707963f}, {-1, 0, 4.712389f},
                        {1, 1, 0.7853982f}, {1, -1, 2.3561945f}, {-1, -1, 3.9269907f},
                        {-1, 1, 5.4977870f}, {0, 1, 0.0f},       {0, -1, 3.1415926f}};
  for (const Case& c : cases) EXPECT_NEAR(fmAngle2Pi_(c.y, c.x), c.angle, 2e-6) << c.y << "," << c.x;
}

TEST_F(MathsTest, IntegratorIsExactForConstantAcceleration) {
  // With the previous acceleration equal to the new one the scheme is the
  // trapezoid rule: v = a·t, x = a·t²/2.
  float axis[3] = {2.0f, 0.0f, 0.0f};
  for (int i = 0; i < 64; ++i) fmIntegrateAxis_(axis, 10.0f, 20.0f);
  EXPECT_FLOAT_EQ(axis[1], 2.0f);
  EXPECT_FLOAT_EQ(axis[2], 1.0f);

  // A first step from rest takes (3a − 0)·dt/2.
  float a[3] = {0, 0, 0}, v[3] = {0, 0, 0}, x[3] = {0, 0, 0};
  const float force[3] = {64.0f, 0.0f, -64.0f};
  fmIntegrate3_(a, v, x, 2.0f, force);
  EXPECT_FLOAT_EQ(a[0], 32.0f);
  EXPECT_FLOAT_EQ(v[0], 0.75f);  // 3·32·(1/64)/2
  EXPECT_FLOAT_EQ(x[0], 0.375f * fmStepLength);
  EXPECT_FLOAT_EQ(v[2], -0.75f);
}

TEST_F(MathsTest, TableLookups) {
  float table[FM_TABLE_SIZE];
  for (int i = 0; i < FM_TABLE_SIZE; ++i) table[i] = static_cast<float>(i * i);
  struct Case {
    float degrees, value;
  };
  const Case cases[] = {{-180.0f, 0.0f},     {-200.0f, 0.0f},       {-179.5f, 0.0f} /* whole degree 0 */,
                        {180.0f, 129600.0f}, {250.0f, 129600.0f},   {0.0f, 32400.0f},
                        {0.5f, 32580.5f},    {-10.25f, 28815.25f},  {179.5f, 129240.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(fmAngleTable_(c.degrees, table), c.value) << c.degrees;

  const float flaps[FM_FLAP_STEPS] = {0.0f, 0.1f, 0.3f, 0.6f, 1.0f, 1.5f};
  EXPECT_FLOAT_EQ(fmFlapTable_(0.0f, flaps), 0.0f);
  EXPECT_FLOAT_EQ(fmFlapTable_(20.0f, flaps), 0.3f);
  EXPECT_FLOAT_EQ(fmFlapTable_(25.0f, flaps), 0.45f);
  EXPECT_FLOAT_EQ(fmFlapTable_(50.0f, flaps), 1.5f);
}

TEST_F(MathsTest, TrimSearchInterpolatesAndExtrapolates) {
  auto r = NewRecord();
  for (int i = 0; i < FM_TABLE_SIZE; ++i) r->tableA[i] = 0.1f * static_cast<float>(i - 180);  // 0.1 per degree
  EXPECT_NEAR(fmTrimSearch_(0, 25, 0.55f, r.get()), 5.5f, 1e-5);
  EXPECT_NEAR(fmTrimSearch_(0, 25, 0.0f, r.get()), 0.0f, 1e-5);
  EXPECT_NEAR(fmTrimSearch_(0, 25, 3.0f, r.get()), 30.0f, 1e-4) << "beyond the end it extrapolates";
  EXPECT_NEAR(fmTrimSearch_(-13, 32, -2.0f, r.get()), -20.0f, 1e-4) << "below the first it extrapolates";
}

TEST_F(MathsTest, BilinearStaysInsideTheFilledTable) {
  // 3 rows × 2 columns filled in rows of 13.
  float t[3 * 13] = {};
  const float cells[3][2] = {{0, 10}, {100, 110}, {200, 210}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) t[i * 13 + j] = cells[i][j];
  t[3] = 9999.0f;  // beyond the filled columns
  EXPECT_FLOAT_EQ(fmBilinear_(0.5f, 0.5f, t, 13, 1, 3, 2), 55.0f);
  EXPECT_FLOAT_EQ(fmBilinear_(1.25f, 0.0f, t, 13, 1, 3, 2), 125.0f);
  EXPECT_FLOAT_EQ(fmBilinear_(2.0f, 1.0f, t, 13, 1, 3, 2), 210.0f) << "the top corner itself";
  EXPECT_FLOAT_EQ(fmBilinear_(2.0f, 1.5f, t, 13, 1, 3, 2), 210.0f);
}

TEST_F(MathsTest, SmallHelpers) {
  EXPECT_EQ(fmSign_(-0.0f), 0);
  EXPECT_EQ(fmSign_(2.5f), 1);
  EXPECT_EQ(fmSign_(-1e-30f), -1);
  EXPECT_EQ(fmTrunc_(-2.9), -2);
  EXPECT_EQ(fmTrunc_(std::nan("")), INT32_MIN);
  EXPECT_EQ(fmTrunc_(3e9), INT32_MIN);

  float tiny[3] = {1e-7f, 0.0f, 0.0f};
  vecNormalise_(tiny);
  EXPECT_EQ(tiny[0], 0.0f);
  float v[3] = {3, 0, 4};
  vecNormalise_(v);
  EXPECT_FLOAT_EQ(v[2], 0.8f);

  // A quarter turn of x about z gives y.
  const float x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  float out[3];
  vecRotate_(x, z, static_cast<float>(M_PI / 2), out);
  EXPECT_NEAR(out[0], 0.0f, 1e-6);
  EXPECT_NEAR(out[1], 1.0f, 1e-6);
  EXPECT_NEAR(fmAsin_(0.5f), 0.5235988f, 1e-6);
}

}  // namespace

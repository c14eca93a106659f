/*
 * Checks the double-precision vectors and matrices against hand-worked values, against their own
 * inverses and against the 3D library's integer matrices. Arctangent and distance results are
 * mostly compared exactly, while results that pass through sines, cosines or truncation get a
 * small tolerance. The rotation tests build on one another's conventions: order codes first, then
 * angle triples to matrix and back, then whole world points turned in place. Each test makes its
 * own data, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/objects/dvector_maths.h"
#include "pel/scene/maths.h"

namespace {

// Full-precision pi for the NEAR checks; the arctangent rows need the shorter constants below.
constexpr double kPi = 3.14159265358979323846;
using V = std::array<int32_t, 3>;

// The quarter turns are the eleven- and twelve-digit values the cockpit's
// geometry has always used, not the closest doubles to pi / 2 and so on.
TEST(DoubleMaths, FullTurnArctangentCoversTheAxesAndQuadrants) {
  constexpr double kQuarter = 1.570796326795, kHalf = 3.14159265359, kThreeQuarters = 4.712388980385,
                   kWhole = 6.28318530718;
  // Every row with unequal nonzero components has magnitudes 1 and 2, so one t serves all eight
  // octants.
  const double t = std::atan(0.5);  // the angle of the smaller ratio
  struct Row {
    double x, y, expected;
  };
  const Row rows[] = {
      {0, 0, 0},        {-0.0, -0.0, 0},     {2, 0, 0},                {2, -0.0, 0},
      {-2, 0, kHalf},   {-2, -0.0, kHalf},   {0, 3, kQuarter},         {-0.0, -3, kThreeQuarters},
      {2, 1, t},        {1, 2, kQuarter - t}, {-1, 2, kQuarter + t},  {-2, 1, kHalf - t},
      {-2, -1, kHalf + t}, {-1, -2, kThreeQuarters - t}, {1, -2, kThreeQuarters + t}, {2, -1, kWhole - t},
      // Equal magnitudes are measured from the y axis.
      {1, 1, kQuarter - std::atan(1.0)}, {1, -1, kThreeQuarters + std::atan(1.0)},
  };
  for (const Row& r : rows) {
    const double a = dAtan2_(r.x, r.y);
    // Exact equality is intended: a change of even the last bit in the arctangent must fail.
    EXPECT_EQ(a, r.expected) << r.x << "," << r.y;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(a));
  }
  // Compared with true pi, the shortened constants must still agree to 1e-12.
  EXPECT_NEAR(dAtan2_(1, -1), 2 * kPi - kPi / 4, 1e-12);
}

TEST(DoubleMaths, DistancesBetweenWorldPointsAreExact) {
  // The differences are -3, 4 and -12: 9 + 16 + 144 = 169, whose root is 13. Without y the sum is
  // 153.
  const V a = {1, 2, 3}, b = {4, -2, 15};
  EXPECT_EQ(dVectorDistance_(a.data(), b.data()), 13.0);
  EXPECT_EQ(dVectorDistanceSq_(a.data(), b.data()), 169.0);
  EXPECT_EQ(dVectorDistanceXZ_(a.data(), b.data()), std::sqrt(153.0));
  EXPECT_EQ(dVectorDistanceSqXZ_(a.data(), b.data()), 153.0);
  // The widest span of int32, which an integer subtraction would overflow. Its square is rounded
  // in a double, yet the root still comes back exact.
  const V far = {INT32_MIN, 0, 0}, near = {INT32_MAX, 0, 0};
  EXPECT_EQ(dVectorDistance_(far.data(), near.data()), 4294967295.0);
}

TEST(DoubleMaths, VectorArithmeticToleratesZeroVectorsAndAliasing) {
  const dVector zero = {0, 0, 0};
  // Starts nonzero so that an output left unwritten would be noticed.
  dVector out = {5, 5, 5};
  dVectorNormalise_(&zero, &out);
  EXPECT_EQ(out.x, 0.0);
  EXPECT_EQ(out.y, 0.0);
  EXPECT_EQ(out.z, 0.0);
  const dVector v = {3, 0, 4};
  EXPECT_EQ(dVectorCosAngle_(&v, &zero), 1.0);
  EXPECT_DOUBLE_EQ(dVectorCosAngle_(&v, &v), 1.0);
  dVectorNormalise_(&v, &out);
  EXPECT_DOUBLE_EQ(out.x, 0.6);
  EXPECT_DOUBLE_EQ(out.z, 0.8);

  dVector a = {1, 0, 0};
  const dVector b = {0, 1, 0};
  // The output is also the first operand. Storing x = 0 before z is computed would turn z = 1 * 1
  // - 0 * 0 into 0.
  dVectorCross_(&a, &b, &a);
  EXPECT_EQ(a.x, 0.0);
  EXPECT_EQ(a.y, 0.0);
  EXPECT_EQ(a.z, 1.0);
}

TEST(DoubleMaths, RotationOrderCodesChooseTheFactorsAndTheirOrder) {
  const double zero[3] = {0, 0, 0};
  const double any[3] = {0.3, -1.2, 2.5};
  for (uint32_t code : {0x12u, 0x21u, 0x3Cu, 0x3Du}) {
    dMatrix m;
    dMatrixRotation_(&m, zero, code);
    // Indices 0, 4 and 8 are the diagonal, so this expects the exact identity.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], i % 4 == 0 ? 1.0 : 0.0) << code;
  }
  dMatrix none;
  // 0x3F holds axis number 3 in all three fields, so the nonzero angles must have no effect.
  dMatrixRotation_(&none, any, 0x3F);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(none.m[i], i % 4 == 0 ? 1.0 : 0.0);

  // Rx(pi/2) Ry(pi/2) takes +z to +x; Ry(pi/2) Rx(pi/2) takes it to -y.
  const double quarter[3] = {kPi / 2, kPi / 2, 0};
  const dVector z = {0, 0, 1};
  dMatrix m;
  dVector out;
  // 0x12 is binary 01 00 10, read from the low end as z, x, y. The rightmost factor acts on the
  // vector first, so heading moves +z to +x and pitch then leaves it there.
  dMatrixRotation_(&m, quarter, DMATRIX_ZXY);
  dMatrixMulVector_(&z, &m, &out);
  EXPECT_NEAR(out.x, 1, 1e-15);
  EXPECT_NEAR(out.y, 0, 1e-15);
  EXPECT_NEAR(out.z, 0, 1e-15);
  // Here pitch acts first and takes +z to -y, which the heading about y cannot move.
  dMatrixRotation_(&m, quarter, DMATRIX_YXZ);
  dMatrixMulVector_(&z, &m, &out);
  EXPECT_NEAR(out.x, 0, 1e-15);
  EXPECT_NEAR(out.y, -1, 1e-15);
  EXPECT_NEAR(out.z, 0, 1e-15);
  // Each angle is read from its own axis's place.
  const double rollOnly[3] = {0, 0, kPi / 2};
  const dVector x = {1, 0, 0};
  // The code names only the y axis, whose angle is 0, so the quarter turn of roll must be ignored
  // and x stays exact.
  dMatrixRotation_(&m, rollOnly, DMATRIX_Y);
  dMatrixMulVector_(&x, &m, &out);
  EXPECT_EQ(out.x, 1.0);
}

// Distance around the circle, not along the number line: -32768 and 32767 differ by -65535, which
// wraps to 1.
int AngleError(int16_t a, int16_t b) { return std::abs(static_cast<int16_t>(static_cast<uint16_t>(a - b))); }

TEST(DoubleMaths, MatrixAnglesRoundTripWithinOneUnit) {
  const std::array<int16_t, 3> rows[] = {
      {0, 0, 0},          {1000, 0, 0},         {0, 20000, 0},        {0, 0, -7000},
      {-12000, 30000, 5}, {9000, -25000, 32000}, {-14000, -1, -32768}, {3, 16384, 16384},
  };
  for (const auto& angles : rows) {
    SCOPED_TRACE(testing::Message() << angles[0] << "," << angles[1] << "," << angles[2]);
    double radians[3];
    dAnglesToRadians_(angles.data(), radians);
    dMatrix m;
    // The matrix must be built in this order, because dMatrixToAngles_ reads angles back from Ry
    // Rx Rz; dMatrixFromAngles_ uses another.
    dMatrixRotation_(&m, radians, DMATRIX_YXZ);
    int16_t out[3];
    dMatrixToAngles_(&m, out);
    for (int i = 0; i < 3; ++i) EXPECT_LE(AngleError(out[i], angles[i]), 1) << i;

    // The inverse undoes the forward matrix, and world vectors turn back.
    dMatrix forward, inverse, product;
    dMatrixFromAngles_(angles.data(), &forward);
    dMatrixFromAnglesInverse_(angles.data(), &inverse);
    dMatrixMultiply_(&inverse, &forward, &product);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(product.m[i], i % 4 == 0 ? 1.0 : 0.0, 1e-14);
    V v = {123456, -654321, 99999};
    const V original = v;
    vectorRotateByAngles_(v.data(), angles.data());
    vectorUnrotateByAngles_(v.data(), angles.data());
    // Both turns truncate to integers, so a component may come back one unit off.
    for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(v[i] - original[i]), 1);
  }
}

TEST(DoubleMaths, HeadingOfAnAngleTriple) {
  const int16_t level[3] = {0, 0, 0}, quarter[3] = {0, 16384, 0}, back[3] = {0, -16384, 0};
  EXPECT_EQ(dHeadingFromAngles_(level), 0.0);
  // The angle unit is 9.587379924285888e-05 rad, a shade above 2 pi / 65536.
  EXPECT_NEAR(dHeadingFromAngles_(quarter), kPi / 2, 1e-12);
  // A heading of -16384 must come out as three quarters of a turn, not as a negative angle.
  EXPECT_NEAR(dHeadingFromAngles_(back), 3 * kPi / 2, 1e-12);
}

TEST(DoubleMaths, WorldVectorsNegateYOnTheWayInAndOut) {
  const V v = {100, 200, -300};
  dVector d;
  dVectorFromWorld_(v.data(), &d);
  EXPECT_EQ(d.y, -200.0);
  dMatrix identity;
  dMatrixIdentity_(&identity);
  V out{};
  // Under the identity the two negations of y cancel, so the vector must return unchanged.
  vectorTransform_(v.data(), &identity, out.data());
  EXPECT_EQ(out, v);
  const dVector fractions = {1.9, -2.7, -3.9};
  // Truncation toward zero gives 1, -2 and -3, then y is negated to 2. Rounding down would give -3
  // for y and -4 for z.
  dVectorToWorld_(&fractions, out.data());
  EXPECT_EQ(out, (V{1, 2, -3}));

  // A quarter turn of heading takes world +z to world +x.
  const int16_t quarter[3] = {0, 16384, 0};
  V ahead = {0, 0, 1000};
  vectorRotateByAngles_(ahead.data(), quarter);
  EXPECT_EQ(ahead[1], 0);
  EXPECT_EQ(ahead[2], 0);
  // A value a hair under 1000 truncates to 999, hence the one unit allowed.
  EXPECT_LE(std::abs(ahead[0] - 1000), 1);
}

TEST(DoubleMaths, PointsTurnAsTheLibraryDrawsTheirObject) {
  // The library's own matrix of the angles carries a point of the model;
  // the pilot's eye and the muzzle must land on it in every attitude.
  const uint16_t attitudes[][3] = {{0, 0, 0},          {0, 0x4000, 0},      {0xFE15, 0xFBE3, 26031},
                                   {3000, 20000, 9000}, {0xF000, 0x9000, 0x8000}, {12000, 0xC000, 0xE000}};
  for (const auto& a : attitudes) {
    int32_t m[9];
    PELGENERATE3DMATRIX(m, a);
    int32_t drawn[3] = {0, -110, 300}, turned[3] = {0, -110, 300};
    PELROTATEVECTOR(drawn, m);
    // The same 16 bits serve both calls: 0xFE15 is 65045 unsigned and -491 as int16, the same
    // angle modulo a full turn.
    vectorTurnAsDrawn(turned, reinterpret_cast<const int16_t*>(a));
    // The integer and double paths round differently, so two units are allowed per component.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(turned[i], drawn[i], 2) << a[0] << " " << a[1] << " " << a[2] << " " << i;
  }
}

}  // namespace

/*
 * Checks the integer vector helpers against numbers worked out by hand. Most cases are tables of
 * rows run through a loop, with SCOPED_TRACE naming the row that fails. Results fixed by
 * truncation are compared exactly, while angles that pass through the 3D library's integer sines
 * and arc tangents get a small tolerance. The random generator is state shared by the whole
 * process, so the cases that care about it set a seed first and read it back to see whether a
 * number was drawn. The last two tests need live objects and run on a fixture.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/objects/objects_fixture.h"
#include "engine/objects/vector_maths.h"

namespace {

using V = std::array<int32_t, 3>;
constexpr double kPi = 3.14159265358979323846;

// Every row goes through all five entry points, so the plain distances and the ones that also
// store a delta must agree. Truncation shows in the row one unit apart on each axis: the square
// roots of 3 and 2 both give 1.
TEST(VectorMaths, DistancesTruncateTheFloatingPointLength) {
  struct Row {
    V a, b;
    int32_t length, lengthXZ;
  };
  // The last two rows have squares of 2^48 and more, which a sum in 32-bit words could not hold;
  // 2^24 times the square root of 2 is 23726566.4, hence 23726566.
  const Row rows[] = {
      {{5, 6, 7}, {5, 6, 7}, 0, 0},
      {{3, 4, 0}, {0, 0, 0}, 5, 3},
      {{0, 0, 0}, {3, 0, 4}, 5, 5},
      {{10, 10, 10}, {11, 11, 11}, 1, 1},  // sqrt 3 and sqrt 2
      {{0, 0, 0}, {1 << 24, 0, 1 << 24}, 23726566, 23726566},
      {{-100, 7, 33554431}, {33554431, -7, 0}, 47453202, 47453202},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.length);
    EXPECT_EQ(vectorDistance_(r.a.data(), r.b.data()), r.length);
    EXPECT_EQ(vectorDistanceXZ_(r.a.data(), r.b.data()), r.lengthXZ);
    V delta{}, deltaXZ{}, both{};
    // No length is negative, so -1 exposes a call that leaves its output unwritten.
    int32_t lengthXZ = -1;
    EXPECT_EQ(vectorDeltaLength_(r.a.data(), r.b.data(), delta.data()), r.length);
    EXPECT_EQ(vectorDeltaLengthXZ_(r.a.data(), r.b.data(), deltaXZ.data()), r.lengthXZ);
    EXPECT_EQ(vectorDeltaLengths_(r.a.data(), r.b.data(), &lengthXZ, both.data()), r.length);
    EXPECT_EQ(lengthXZ, r.lengthXZ);
    // Plain int subtraction is enough here because no row's difference leaves the 32-bit range;
    // the helpers themselves subtract with pel::Sub32.
    const V expected = {r.a[0] - r.b[0], r.a[1] - r.b[1], r.a[2] - r.b[2]};
    EXPECT_EQ(delta, expected);
    EXPECT_EQ(deltaXZ, expected);
    EXPECT_EQ(both, expected);
  }
}

// An offset of (3, 4, 0) passes both axis tests at range 5 but fails on the distance, as 25 is not
// below 25. At range 7, (4, 4, 4) passes with 48 against 49. Range 0 refuses even a zero offset,
// since 0 >= 0 already ends the axis test.
TEST(VectorMaths, WithinRangeIsStrictOnEveryAxisAndOnTheDistance) {
  struct Row {
    V delta;
    int32_t range, expected;
  };
  // In the row of 1900000000s each axis is below the range, so only the sum decides: about 1.08e19
  // against 4.6e18. In a signed 64-bit sum it would turn negative and count as near.
  const Row rows[] = {
      {{5, 0, 0}, 5, 0},   {{0, 0, -5}, 5, 0},  {{3, 4, 0}, 5, 0},   {{3, 4, 0}, 6, 1},
      {{-3, -4, 0}, 6, 1}, {{4, 4, 4}, 7, 1},   {{4, 4, 4}, 6, 0},   {{0, 0, 0}, 0, 0},
      {{0, 0, 0}, 1, 1},   {{1900000000, -1900000000, 1900000000}, INT32_MAX, 0},  // squares sum past 2^63
      {{1 << 30, 0, 0}, INT32_MAX, 1},
  };
  const V origin = {0, 0, 0};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.range);
    EXPECT_EQ(bVectorWithinRange_(r.delta.data(), origin.data(), r.range), r.expected);
    // Swapping the points flips the sign of every difference, which must not change the answer.
    EXPECT_EQ(bVectorWithinRange_(origin.data(), r.delta.data(), r.range), r.expected);
  }
}

// At k = 0 the result is a, at k = n it is b, and n = 0 gives b without dividing.
TEST(VectorMaths, InterpolationRunsFromAToBAndTruncatesTowardZero) {
  const V a = {10, -20, 30}, b = {-5, 5, 33};
  V out{};
  vectorInterpolate_(a.data(), b.data(), 4, 0, out.data());
  EXPECT_EQ(out, a);
  vectorInterpolate_(a.data(), b.data(), 4, 4, out.data());
  EXPECT_EQ(out, b);
  vectorInterpolate_(a.data(), b.data(), 0, 3, out.data());
  EXPECT_EQ(out, b);
  // The step is truncated before it is added: -20 + 12 = -8, where truncating the sum -7.5 would
  // give -7.
  vectorInterpolate_(a.data(), b.data(), 2, 1, out.data());
  EXPECT_EQ(out, (V{3, -8, 31}));  // -7.5, 12.5, 1.5 truncated
}

// With dir along x the test reduces to x squared > cosSquared times the squared length of v. For
// (1000, 577, 0) at 0.75 that is 1000000 > 999696.75, inside; with 578 it is 1000563, outside.
// Squaring loses the sign, so the rows behind rely on the early return for a dot product that is
// not positive.
TEST(VectorMaths, ConeTestsExcludeTheEdgeAndEverythingBehind) {
  const V dir = {32767, 0, 0};
  struct Row {
    V v;
    int32_t front, cone45, cone30;
  };
  const Row rows[] = {
      {{1000, 0, 0}, 1, 1, 1},
      {{1000, 1000, 0}, 1, 0, 0},     // exactly 45 degrees
      {{1000, 0, -966}, 1, 1, 0},     // just inside 44 degrees
      {{1000, 577, 0}, 1, 1, 1},      // just inside 30 degrees
      {{1000, 0, 578}, 1, 1, 0},      // just outside 30 degrees
      {{0, 1000, 0}, 0, 0, 0},        // right angle
      {{-1000, 0, 0}, 0, 0, 0},
      {{-1000, 1, 1}, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.v[0] << "," << r.v[1] << "," << r.v[2]);
    EXPECT_EQ(bVectorInFront_(dir.data(), r.v.data()), r.front);
    EXPECT_EQ(bVectorInCone45_(dir.data(), r.v.data()), r.cone45);
    EXPECT_EQ(bVectorInCone30_(dir.data(), r.v.data()), r.cone30);
  }
  // The squared length is 1010000, so 0.99 sets the limit near 999900 and 0.995 near 1004950, on
  // either side of 1000000.
  const V narrow = {1000, 100, 0};  // about 5.7 degrees
  EXPECT_EQ(bVectorInCone_(dir.data(), narrow.data(), 0.99f), 1);
  EXPECT_EQ(bVectorInCone_(dir.data(), narrow.data(), 0.995f), 0);
}

// The shift rounds down and the sign rule then adds 1: -3 x 16384 >> 15 is -2 and becomes -1. The
// rule also applies to exact products, so -16384 becomes -16383. Two negative factors get no
// correction, and 1.5 stays 1.
TEST(VectorMaths, AddScaledRoundsAProductWithOneNegativeFactorUp) {
  V a = {100, 100, 100};
  const V b = {3, -3, -32768};
  vectorAddScaled_(a.data(), b.data(), 16384);  // 1.5, -1.5, -16384
  EXPECT_EQ(a, (V{101, 99, 100 - 16383}));
  V c = {0, 0, 0};
  const V d = {-3, 65536, 1};
  vectorAddScaled_(c.data(), d.data(), -16384);  // 1.5, -32768, -0.5
  EXPECT_EQ(c, (V{1, -32767, 0}));
}

// Only the quotient is limited, not the product: the last row passes through 1e10 and still gives
// -1. INT32_MAX itself is in range and comes back unchanged, and -10.5 truncates to -10.
TEST(VectorMaths, MulDivSaturatesToTheIntegerRange) {
  struct Row {
    double a, b, c;
    int32_t expected;
  };
  const Row rows[] = {
      {1 << 20, 1 << 20, 1, INT32_MAX}, {-(1 << 20), 1 << 20, 1, INT32_MIN}, {7, 3, 2, 10},
      {-7, 3, 2, -10},                  {2147483647.0, 1, 1, INT32_MAX},     {1e10, 1, -1e10, -1},
  };
  for (const Row& r : rows) EXPECT_EQ(iMulDivSaturate_(r.a, r.b, r.c), r.expected) << r.a << " " << r.b;
}

TEST(VectorMaths, RandomSpreadDrawsOneNumberUnlessTheSpreadIsZero) {
  _pelInitRnd(12345);
  EXPECT_EQ(fRandomSpread_(3.5f, 0.0f), 3.5f);
  // Negative zero compares equal to zero, so it must take the same early return and leave the seed
  // alone.
  EXPECT_EQ(fRandomSpread_(3.5f, -0.0f), 3.5f);
  EXPECT_EQ(_pelGetRndSeed(), 12345u);

  // The fraction is the generator's low 23 bits over 2^23.
  for (uint32_t seed : {1u, 77u, 0xDEADBEEFu}) {
    // The helper runs first, then the generator is replayed from the same seed. Equal seeds
    // afterwards show that exactly one number was drawn.
    _pelInitRnd(seed);
    const float value = fRandomSpread_(10.0f, 4.0f);
    const uint32_t after = _pelGetRndSeed();
    _pelInitRnd(seed);
    const uint32_t r = _pelRnd();
    EXPECT_EQ(after, _pelGetRndSeed());
    const float fraction = static_cast<float>(r & 0x7FFFFF) / 8388608.0f;
    // Exact equality holds because the mantissa trick loses nothing: subtracting 0.5 and doubling
    // leaves precisely the 23 bits over 2^23.
    EXPECT_EQ(value, 10.0f + 4.0f * fraction);
    EXPECT_GE(value, 10.0f);
    EXPECT_LT(value, 14.0f);
  }
}

TEST(VectorMaths, LeadAimMeetsACrossingTargetAndGivesUpOnAFasterOne) {
  // Target 90 degrees across the line of fire, half the projectile's speed:
  // aim 30 degrees ahead.
  const V shooter = {1000, 2000, 3000};
  const V target = {1000, 2000, 103000};
  const V across = {500, 0, 0};
  V aim{};
  _pelInitRnd(99);
  // The range is 100000 and the angle at the target 90 degrees, so sinB is 0.5 and the target
  // travels 100000 x 0.5 / sin 60 = 57735.03 before the meeting.
  ASSERT_EQ(vectorLeadAim_(shooter.data(), target.data(), 2, 1, across.data(), 1.0f, aim.data()), 1);
  EXPECT_EQ(_pelGetRndSeed(), 99u);  // accuracy 1 misjudges nothing
  EXPECT_EQ(aim[1], 2000);
  EXPECT_EQ(aim[2], 103000);
  const double degrees = std::atan2(aim[0] - shooter[0], aim[2] - shooter[2]) * 180 / kPi;
  EXPECT_NEAR(degrees, 30.0, 0.001);

  // Flying away at 45 degrees, twice as fast as the projectile.
  const V away = {700, 0, 700};
  // Here sinB comes to about 1.41, which no angle has, so the helper gives up before taking the
  // arc sine.
  EXPECT_EQ(vectorLeadAim_(shooter.data(), target.data(), 1, 2, away.data(), 1.0f, aim.data()), 0);

  // A poor shot misjudges the range: the aim point moves along the path.
  V scattered{};
  ASSERT_EQ(vectorLeadAim_(shooter.data(), target.data(), 2, 1, across.data(), 0.0f, scattered.data()), 1);
  EXPECT_NE(_pelGetRndSeed(), 99u);
  EXPECT_GT(scattered[0], aim[0]);  // judged range 1.25 to 2.25 times the true one
  EXPECT_EQ(scattered[2], 103000);

  // The aim point is truncated as a whole: 60000 - 57735.03 gives 2264.
  const V right = {60000, 2000, 3000}, ahead = {60000, 2000, 103000}, back = {-500, 0, 0};
  // Truncating the travel before adding it would give 60000 - 57735 = 2265.
  ASSERT_EQ(vectorLeadAim_(right.data(), ahead.data(), 2, 1, back.data(), 1.0f, aim.data()), 1);
  EXPECT_EQ(aim, (V{2264, 2000, 103000}));
}

TEST(VectorMaths, LeadAimAlongAndNearTheLineOfFire) {
  // A target 1000 ahead. Flying away, the projectile gains its speed less the
  // target's on it, and a target faster than the projectile, on the line or
  // a little off it, cannot be caught; head-on the two close at the sum of
  // their speeds, whichever is faster. A path a hair off the line whose
  // truncated length makes the angle exactly 0 counts as on it.
  const V shooter = {0, 0, 0}, target = {0, 0, 1000};
  struct Row {
    const char* name;
    V velocity;
    int32_t projectileSpeed, targetSpeed, result;
    V aim;
  };
  // The travel along the line is 1000 x targetSpeed over the closing speed. Slower and away at 2
  // against 1 gives 1000 and a meeting at 2000; head-on at 1 against 3 gives 750 and a meeting at
  // 250. The faster target a little off the line gets past the sinB test and is refused because
  // its travel comes out negative.
  const Row rows[] = {
      {"slower, straight away", {0, 0, 300}, 2, 1, 1, {0, 0, 2000}},
      {"slower, a hair off the line away", {1, 0, 1000}, 3, 1, 1, {0, 0, 1500}},
      {"as fast, straight away", {0, 0, 300}, 1, 1, 0, {}},
      {"faster, straight away", {0, 0, 300}, 1, 3, 0, {}},
      {"faster, a little off the line away", {40, 0, 300}, 1, 3, 0, {}},
      {"faster, across", {300, 0, 0}, 1, 3, 0, {}},
      {"faster, head-on", {0, 0, -300}, 1, 3, 1, {0, 0, 250}},
      {"slower, head-on", {0, 0, -300}, 3, 1, 1, {0, 0, 750}},
      {"slower, a hair off the line head-on", {3, 0, -300}, 3, 1, 1, {2, 0, 750}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    V aim{};
    EXPECT_EQ(vectorLeadAim_(shooter.data(), target.data(), r.projectileSpeed, r.targetSpeed, r.velocity.data(),
                             1.0f, aim.data()),
              r.result);
    // The helper writes out only when it returns 1, so the aim of a refused row means nothing.
    if (r.result) {
      EXPECT_EQ(aim, r.aim);
    }
  }
}

// A heading of 65536 is a full turn, and its low 16 bits are zero, so it too must return the input
// untouched.
TEST(VectorMaths, RotatedOffsetsKeepTheirInputWithoutATurn) {
  for (const auto& [x, z] : {std::pair{0, 0}, {17, -3}, {-65535, 12345}, {1, 1}}) {
    EXPECT_EQ(vectorRotatedX_(x, z, 0), x);
    EXPECT_EQ(vectorRotatedZ_(x, z, 0), z);
    EXPECT_EQ(vectorRotatedX_(x, z, 65536), x);
  }
  // A quarter turn: +x becomes +z, +z becomes -x; z in steps of 256.
  EXPECT_EQ(vectorRotatedX_(65536, 0, 16384), 0);
  // In sixteenths the length is 4096 and the cosine 32767 / 16 = 2047, so 4096 x 2047 / 32767
  // truncates to 255, and 255 x 256 = 65280 instead of 65536.
  EXPECT_EQ(vectorRotatedZ_(65536, 0, 16384), 65280);
  EXPECT_EQ(vectorRotatedX_(0, 65536, 16384), -65536);
  EXPECT_EQ(vectorRotatedZ_(0, 65536, 16384), 0);
  // The heading 4096 is a sixteenth of a turn, pi / 8. The tolerance of 512 allows two steps of
  // the coarse result.
  const int32_t z = vectorRotatedZ_(30000, 40000, 4096);
  EXPECT_EQ(z % 256, 0);
  EXPECT_NEAR(z, 50000 * std::cos(std::atan2(30000.0, 40000.0) - kPi / 8), 512);
}

// Each vector is scaled to length 32767 but the product is divided by 32768 squared, so parallel
// vectors give about 0.011 radians, not 0, and opposite ones fall short of pi by as much.
TEST(VectorMaths, AngleBetweenVectorsScalesBothTo32767) {
  const V x = {5, 0, 0}, y = {0, 300, 0}, minusX = {-7, 0, 0};
  EXPECT_DOUBLE_EQ(vectorAngleBetween_(x.data(), y.data()), kPi / 2);
  // Unit vectors of 32767 make a dot product just below 2^30.
  EXPECT_NEAR(vectorAngleBetween_(x.data(), x.data()), std::acos(32767.0 * 32767.0 / 1073741824.0), 1e-12);
  EXPECT_NEAR(vectorAngleBetween_(x.data(), minusX.data()), kPi - std::acos(32767.0 * 32767.0 / 1073741824.0),
              1e-12);
}

// The difference wraps in 16 bits and is then read as signed, which measures the short way round:
// 65535 against 1 gives 2, not 65534.
int AngleError(uint16_t a, uint16_t b) { return std::abs(static_cast<int16_t>(static_cast<uint16_t>(a - b))); }

TEST(VectorMaths, MatrixAnglesRoundTripThroughTheLibrarysMatrices) {
  // The 3D library's aiming takes the larger horizontal component as the
  // horizontal length, so pitch comes back exactly only along the axes.
  const std::array<uint16_t, 3> rows[] = {
      {0, 0, 0}, {4096, 0, 0}, {0, 12000, 0}, {0, 0, 8000}, {60000, 16384, 3000}, {2000, 32768, 62000},
  };
  for (const auto& angles : rows) {
    SCOPED_TRACE(testing::Message() << angles[0] << "," << angles[1] << "," << angles[2]);
    int32_t m[9];
    _pelGenerate3DMatrix(m, angles.data());
    uint16_t out[3];
    matrixToAngles_(m, out);
    // Sixteen units are about 0.09 degrees, room for the rounding of the integer matrices and arc
    // tangents.
    for (int i = 0; i < 3; ++i) EXPECT_LE(AngleError(out[i], angles[i]), 16) << i;

    // The frame's forward axis and first axis give the same angles.
    const int32_t forward[3] = {m[2], m[5], m[8]};
    // The first column serves as the reference because vectorAnglesTo_ reads the roll from the
    // reference's x and y once heading and pitch are turned out of it.
    const int32_t side[3] = {m[0], m[3], m[6]};
    uint16_t fromAxes[3];
    vectorAnglesTo_(side, forward, fromAxes);
    for (int i = 0; i < 3; ++i) EXPECT_LE(AngleError(fromAxes[i], angles[i]), 16) << i;

    int32_t t[9];
    matrixTranspose_(m, t);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(t[3 * i + j], m[3 * j + i]);
  }
  // Two turns about the vertical add up.
  const uint16_t first[3] = {0, 10000, 0}, second[3] = {0, 20000, 0};
  uint16_t combined[3];
  // The parameters take the second turn before the first. Turns about one axis add up in either
  // order, so this sum does not depend on it.
  matrixCombineAngles_(combined, second, first);
  EXPECT_LE(AngleError(combined[1], 30000), 16);
  EXPECT_LE(AngleError(combined[0], 0), 16);
  EXPECT_LE(AngleError(combined[2], 0), 16);
}

class VelocityTest : public omtest::ObjectsTest {};

// The init lambda can name movingClass without a capture because the object has static storage.
// Its two handlers go in after the OM_InitFunctionTable_ call.
ObjectClass movingClass = {.name = "Moving", .size = 8, .flags = 0, .init = [] {
                             OM_InitFunctionTable_(&movingClass);
                             movingClass.handlers[OMSlot::MySpeed] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                               return 320;
                             };
                             movingClass.handlers[OMSlot::MyDirection] = [](OM_Word out, OM_Word, OM_Word,
                                                                            OM_Word) -> OM_Word {
                               // The first argument word carries the address of the caller's
                               // three-word array, and the direction is returned through it.
                               int32_t* v = reinterpret_cast<int32_t*>(out);
                               v[0] = 32768;
                               v[1] = 0;
                               v[2] = -16385;
                               return 0;
                             };
                           }};

// 32768 x 320 x 0.1 / 32768 is 32. The z of -16385 lands just past -16, so rounding down would
// show as -17.
TEST_F(VelocityTest, VelocityIsDirectionTimesSpeedOverTen) {
  const ObjectId id = _OM_idCreateObject(OM_CreateClass_(&movingClass));
  V velocity{};
  EXPECT_EQ(objectGetVelocity_(velocity.data(), id), 1);
  EXPECT_EQ(velocity, (V{32, 0, -16}));  // -16.0009765625 truncated
  // The speed is still the last result although the direction handler ran after it and returned 0:
  // the helper asks for the speed with OM_SendKeep and for the direction with OM_Send.
  EXPECT_EQ(OM_LastResult, 320);

  OM_DestroyObject_(id);
  // Filled with other values first, so that the zeros must come from the call on the dead id.
  velocity = {1, 2, 3};
  EXPECT_EQ(objectGetVelocity_(velocity.data(), id), 0);
  EXPECT_EQ(velocity, (V{0, 0, 0}));
}

// A quarter turn of heading points the forward axis along +x, and the library's matrix holds that
// unit length as 32767, not 32768.
TEST_F(VelocityTest, ForwardVectorIsTheThirdColumnOfTheWorldMatrix) {
  const ObjectId id = _OM_idCreateObject(recorder_);
  pelObject* object = &OM_Object3DOf(DataOf(id))->object;
  _pelRotateTo(object, 0, 16384, 0);
  V forward{};
  objectForwardVector_(forward.data(), object);
  EXPECT_EQ(forward, (V{32767, 0, 0}));
}

}  // namespace

/*
 * Checks the fixed-point maths against three kinds of reference: hand-worked integers, the
 * system's floating-point functions, and one hash over a fixed workload. The tables pin exact
 * rounding, because lockstep peers must agree to the last bit; tolerances appear only where
 * matrices or recovered angles meet a reference computed another way. The library's generator is
 * shared state, so each test that draws from it seeds it first, and its load value is captured
 * during static initialization. The rotation and multiplication tests run on the library fixture
 * and write the camera matrix in pelState, which a null matrix argument then selects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "testing/pel_fixture.h"

namespace {

// Read before any test runs: the generator's value at load.
const uint32_t kSeedAtLoad = _pelGetRndSeed();

// Signed distance between two angles, in angle units.
int AngleDiff(uint16_t a, uint16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }

TEST(MathsTest, SineTableIsTheTruncatedSine) {
  for (int i = 0; i < PEL_SIN_TABLE_SIZE; ++i) {
    // i % 4096 folds the last 1024 entries back onto the first quarter, so entry 4096 must equal
    // entry 0. Truncation toward zero keeps the two half turns mirrored: 23169.77 becomes 23169
    // and -23169.77 becomes -23169, where rounding down would give -23170.
    const double exact = 32767.0 * std::sin(2.0 * std::numbers::pi * (i % 4096) / 4096.0);
    ASSERT_EQ(pelSinTable[i], static_cast<int>(std::trunc(exact))) << "entry " << i;
  }
}

TEST(MathsTest, SineAndCosine) {
  // Angle 15 loses its low four bits and reads entry 0. -16384 >> 4 is -1024, which the mask turns
  // into 3072, the three-quarter entry. 0x7FFFFFFF gives index 4095, whose cosine lies at 5119 in
  // the repeated quarter and equals entry 1023.
  const struct {
    int32_t angle;
    int32_t sin, cos;
  } cases[] = {
      {0, 0, 32767},       {15, 0, 32767},          {16384, 32767, 0},
      {-16384, -32767, 0}, {32768, 0, -32767},      {49152, -32767, 0},
      {8192, 23169, 23169}, {65536 + 16384, 32767, 0},
      {0x7FFFFFFF, pelSinTable[4095], pelSinTable[1023]},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_pelSin(c.angle), c.sin) << c.angle;
    EXPECT_EQ(_pelCos(c.angle), c.cos) << c.angle;
  }
}

TEST(MathsTest, Arctangent) {
  // The two results differ only at half a turn, where 32768 does not fit a signed 16-bit word and
  // narrows to -32768. The vector (1000000, 1) is about 0.01 of a unit off the axis and rounds to
  // 0; the zero vector must give 0 as well.
  const struct {
    int32_t y, x;
    int32_t narrowed, wide;
  } cases[] = {
      {0, 0, 0, 0},           {0, 1, 0, 0},            {1, 0, 16384, 16384},
      {0, -1, -32768, 32768}, {-1, 0, -16384, -16384}, {4, 4, 8192, 8192},
      {-7, -7, -24576, -24576}, {1, 1000000, 0, 0},    {3, 4, 6712, 6712},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_pelAtan(c.y, c.x), c.narrowed) << c.y << ", " << c.x;
    EXPECT_EQ(pelAtan2(c.y, c.x), c.wide) << c.y << ", " << c.x;
  }

  // The library's own arctangent (the same bits on every machine) rounds to
  // the same angles as the system's, over vectors of every length and quadrant.
  const double piSingle = 3.1415927f;
  // A local generator with a fixed seed repeats the same vectors in every run and leaves the
  // library's sequence alone.
  uint32_t state = 12345;
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int i = 0; i < 200000; ++i) {
    // The top five bits of a second draw give a shift of 0 to 31, which spreads the components
    // over all magnitudes; unshifted draws would nearly all be close to full 32-bit size. A shift
    // of 31 leaves 0 or -1.
    const int32_t y = static_cast<int32_t>(next()) >> (next() >> 27);
    const int32_t x = static_cast<int32_t>(next()) >> (next() >> 27);
    // The reference divides by pi rounded to single precision. That value is slightly above pi, so
    // half a turn comes to just under 32768 and still rounds to it; exact pi could tip a vector
    // near a half-unit boundary to the neighbouring angle.
    const double exact = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 32768.0 / piSingle;
    ASSERT_EQ(pelAtan2(y, x), static_cast<int32_t>(std::nearbyint(exact))) << y << ", " << x;
  }
}

TEST(MathsTest, AlignAimsWithTheLargerHorizontalComponent) {
  // Pitch is the arctangent of the height over the larger of |x| and |z|. For (3, 4, 4) that is 4
  // over 4, giving 8192, where the true horizontal distance 5 would give about 7038. Negative
  // results appear as unsigned 16-bit angles: -8192 is 57344.
  const struct {
    int32_t to[3];
    uint16_t pitch, yaw;
  } cases[] = {
      {{0, 0, 100}, 0, 0},
      {{100, 0, 0}, 0, 16384},
      {{3, 4, 4}, 8192, 6712},       // horizontal distance max(3, 4), not 5
      {{0, 50, 0}, 16384, 0},
      {{-100, -100, 0}, 57344, 49152},
  };
  const int32_t from[3] = {1000, 2000, 3000};
  for (const auto& c : cases) {
    uint16_t out[3] = {0, 0, 0xBEEF};
    EXPECT_EQ(_pelAlign(out, nullptr, c.to), out);
    EXPECT_EQ(out[0], c.pitch);
    EXPECT_EQ(out[1], c.yaw);
    EXPECT_EQ(out[2], 0xBEEF) << "the roll is not written";

    // Only the difference counts.
    const int32_t shifted[3] = {from[0] + c.to[0], from[1] + c.to[1], from[2] + c.to[2]};
    // The null output returns the static record, so its values are read before the next such call
    // can overwrite them.
    const uint16_t* s = _pelAlign(nullptr, from, shifted);
    EXPECT_EQ(s[0], c.pitch);
    EXPECT_EQ(s[1], c.yaw);
  }
}

TEST(MathsTest, SquareRootIsTheFloorForEveryRoot) {
  const struct {
    uint32_t n, root;
  } cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {0xFFFFFFFFu, 65535}, {0xFFFE0001u, 65535},
               {0xFFFE0000u, 65534}};
  for (const auto& c : cases) EXPECT_EQ(_pelSqrt(c.n), c.root) << c.n;
  // Root q covers q * q up to (q + 1) * (q + 1) - 1, so testing each square and the number below
  // it checks both ends of every range. The last range ends at 0xFFFFFFFF, which the table covers,
  // and 65535 squared still fits 32 bits.
  for (uint32_t q = 1; q < 65536; ++q) {
    ASSERT_EQ(_pelSqrt(q * q), q);
    ASSERT_EQ(_pelSqrt(q * q - 1), q - 1);
  }
}

TEST(MathsTest, RandomSequence) {
  EXPECT_EQ(kSeedAtLoad, 0x59263141u);

  // The expected values follow from adding hi to lo, then the new lo to hi, and returning the
  // halves swapped: lo 0 and hi 1 become 1 and 2, so the state is 0x00020001 and the result
  // 0x00010002. The next steps give 3 and 5, then 8 and 13.
  _pelInitRnd(0x00010000);  // lo 0, hi 1
  EXPECT_EQ(_pelRnd(), 0x00010002u);
  EXPECT_EQ(_pelGetRndSeed(), 0x00020001u);
  EXPECT_EQ(_pelRnd(), 0x00030005u);
  EXPECT_EQ(_pelRnd(), 0x0008000Du);

  // The carry out of the low half goes into the high half.
  _pelInitRnd(0x0002FFFF);
  // 0xFFFF + 2 leaves lo = 1 with a carry, and hi = 2 + 1 + carry = 4. Without the carry the
  // result would end in 3.
  EXPECT_EQ(_pelRnd(), 0x00010004u);
  EXPECT_EQ(_pelGetRndSeed(), 0x00040001u);

  // From the value at load.
  _pelInitRnd(0x59263141);
  EXPECT_EQ(_pelRnd(), 0x8A67E38Du);
  EXPECT_EQ(_pelRnd(), 0x6DF45182u);

  // A restore between missions leaves the generator alone.
  _pelInitRnd(0x12345678);
  _pelRestoreAll();
  EXPECT_EQ(_pelGetRndSeed(), 0x12345678u);
}

TEST(MathsTest, ProjectPoint) {
  // The amplitude 32767 with a shift of 15 falls just short of the full distance: 100 x 32767 >>
  // 15 is 99, while -100 gives -100. The last case also pins where rounding happens: cutting the
  // horizontal part to 7070 before multiplying by the yaw sine would give 7069.
  const struct {
    uint16_t angles[3];
    int32_t distance;
    int32_t moved[3];
  } cases[] = {
      {{1234, 5678, 9}, 0, {0, 0, 0}},
      {{0, 0, 0}, 100, {0, 0, 99}},
      {{0, 0, 0}, -100, {0, 0, -100}},  // arithmetic shift rounds down
      {{0, 16384, 0}, 1000, {999, 0, 0}},
      {{16384, 0, 0}, 1000, {0, 999, 0}},
      {{0, 32768, 12345}, 1000, {0, 0, -1000}},  // the roll is ignored
      {{8192, 16384, 0}, 10000, {7070, 7070, 0}},
  };
  for (const auto& c : cases) {
    // The start is away from zero, so a result that replaced the position instead of adding to it
    // would show.
    int32_t p[3] = {100000, 200000, 300000};
    _pelProjectPoint(p, c.angles, c.distance);
    EXPECT_EQ(p[0] - 100000, c.moved[0]);
    EXPECT_EQ(p[1] - 200000, c.moved[1]);
    EXPECT_EQ(p[2] - 300000, c.moved[2]);
  }
}

TEST(MathsTest, PositionAtPlacesTheRecordBehind) {
  struct {
    int32_t x, y, z;
    uint16_t angles[3];
    uint16_t after;
  } record{};
  static_assert(offsetof(decltype(record), angles) == PEL_PLACEMENT_ANGLES_OFFSET);
  record.after = 0x5A5A;
  const int32_t position[3] = {10, 20, 30};
  const uint16_t angles[3] = {0, 16384, 777};
  EXPECT_EQ(_pelPositionAt(&record, position, angles, 1000), 0);
  // The move is a projection by -1000, which rounds down to exactly -1000; subtracting a forward
  // move would take off only 999.
  EXPECT_EQ(record.x, 10 - 1000);
  EXPECT_EQ(record.y, 20);
  EXPECT_EQ(record.z, 30);
  EXPECT_EQ(record.angles[1], 16384);
  EXPECT_EQ(record.angles[2], 777);
  EXPECT_EQ(record.after, 0x5A5A);

  // The position is copied afresh on each call, so x returns to 10 instead of continuing from
  // -990.
  _pelPositionAt(&record, position, angles, 0);
  EXPECT_EQ(record.x, 10);
}

// The rotations of the library's axes, in floating point.
using Mat = double[3][3];
// out must not be a or b, because elements are written while both operands are still being read.
void Mul(const Mat a, const Mat b, Mat out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}
// A positive t turns y toward z, z toward x and x toward y for axes 0, 1 and 2. The library's
// positive pitch raises the forward axis and its positive roll lowers the x axis, so callers
// negate those two angles.
void Rot(int axis, double t, Mat m) {
  const double c = std::cos(t), s = std::sin(t);
  const double x[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
  const double y[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
  const double z[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  std::memcpy(m, axis == 0 ? x : axis == 1 ? y : z, sizeof(Mat));
}
double Radians(uint16_t a) { return a * (2 * std::numbers::pi / 65536.0); }

TEST(MathsTest, MatricesMatchTheirRotations) {
  // All samples are multiples of 16, so the table index loses nothing and the tolerance of 4 has
  // to absorb only integer rounding.
  const uint16_t samples[] = {0, 16, 4000, 8192, 16384, 20000, 32768, 40000, 49152, 65520};
  for (uint16_t p : samples)
    for (uint16_t y : samples)
      for (uint16_t r : samples) {
        const uint16_t angles[3] = {p, y, r};
        Mat rx, ry, rz, t, first, second;
        // Roll, then pitch, then yaw.
        Rot(1, Radians(y), ry), Rot(0, -Radians(p), rx), Rot(2, -Radians(r), rz);
        // The rightmost factor acts on the local vector first, hence roll stands last in the
        // product.
        Mul(ry, rx, t), Mul(t, rz, first);
        // The second order: yaw, then roll, then pitch.
        Mul(rx, rz, t), Mul(t, ry, second);
        int32_t a[9], b[9], c[9];
        _pelGenerate3DMatrix(a, angles);
        _pelGenerate3DMatrixB(b, angles);
        _pelGenerate3DMatrixC(c, angles);
        for (int e = 0; e < 9; ++e) {
          ASSERT_NEAR(a[e], 32767 * first[e / 3][e % 3], 4) << p << " " << y << " " << r << " element " << e;
          ASSERT_NEAR(b[e], 32767 * second[e / 3][e % 3], 4) << p << " " << y << " " << r << " element " << e;
          ASSERT_EQ(c[e], a[e]);
        }
      }

  const uint16_t zero[3] = {0, 0, 0}, yaw[3] = {0, 16384, 0};
  const int32_t identity[9] = {32767, 0, 0, 0, 32767, 0, 0, 0, 32767};
  const int32_t yawQuarter[9] = {0, 0, 32767, 0, 32767, 0, -32767, 0, 0};
  int32_t m[9];
  // Exact equality matters here: an element formed as 32767 x 32767 >> 15 would come out as 32766.
  EXPECT_EQ(0, std::memcmp(_pelGenerate3DMatrix(m, zero), identity, sizeof m));
  EXPECT_EQ(0, std::memcmp(_pelGenerate3DMatrixB(m, zero), identity, sizeof m));
  EXPECT_EQ(0, std::memcmp(_pelGenerate3DMatrix(m, yaw), yawQuarter, sizeof m));
}

TEST(MathsTest, MatrixToAnglesRoundTrip) {
  const int16_t tilts[] = {-8192, -5000, -1, 0, 1, 3000, 8192};
  const uint16_t yaws[] = {0, 1000, 16384, 30000, 32768, 50000, 65535};
  for (int16_t p : tilts)
    for (uint16_t y : yaws)
      for (int16_t r : tilts) {
        const uint16_t angles[3] = {static_cast<uint16_t>(p), y, static_cast<uint16_t>(r)};
        int32_t m[9];
        uint16_t back[3];
        EXPECT_EQ(pelMatrixToAngles(_pelGenerate3DMatrix(m, angles), back), back);
        // The table index drops up to 15 units of each angle, for example -1 becomes -16, and the
        // remaining few units allow for rounding. AngleDiff wraps, so 65535 and 0 count as one
        // unit apart.
        for (int i = 0; i < 3; ++i)
          ASSERT_LE(std::abs(AngleDiff(back[i], angles[i])), 21) << p << " " << y << " " << r;
      }

  // A quarter-turn roll takes the pitch from element 3.
  for (int16_t roll : {int16_t{16384}, int16_t{-16384}}) {
    // Element 4 is cos(pitch) x cos(roll), which vanishes at this roll, while element 3 is
    // -cos(pitch) x sin(roll) and keeps the full cosine of the pitch.
    const uint16_t angles[3] = {3000, 7000, static_cast<uint16_t>(roll)};
    int32_t m[9];
    const uint16_t* back = pelMatrixToAngles(_pelGenerate3DMatrix(m, angles), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(AngleDiff(back[i], angles[i])), 21) << roll;
  }
}

using MatrixTest = qortest::PelTest;

TEST_F(MatrixTest, RotateVectorUsesTheOldVectorForEveryRow) {
  const uint16_t yaw[3] = {0, 16384, 0};
  int32_t m[9];
  _pelGenerate3DMatrix(m, yaw);
  int32_t v[3] = {1000, -2000, 3000};
  // This matrix sends z to x and -x to z. If the new x were stored before the last row was summed,
  // that row would use 2999 instead of 1000.
  const int64_t* sums = _pelRotateVector(v, m);
  EXPECT_EQ(sums[0], 3000LL * 32767);
  EXPECT_EQ(sums[1], -2000LL * 32767);
  EXPECT_EQ(sums[2], -1000LL * 32767);
  EXPECT_EQ(v[0], 2999);
  EXPECT_EQ(v[1], -2000);
  EXPECT_EQ(v[2], -1000);

  // No matrix: the camera's.
  std::memcpy(pelState.cameraMatrix, m, sizeof m);
  int32_t w[3] = {1000, -2000, 3000};
  _pelRotateVector(w, nullptr);
  EXPECT_EQ(w[0], 2999);
  EXPECT_EQ(w[2], -1000);

  // Extreme words wrap instead of overflowing.
  const int32_t big[9] = {INT32_MIN, INT32_MIN, INT32_MIN, 0, 0, 0, 0, 0, 0};
  int32_t x[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
  // Each product is 2^62; three of them wrap in 64 bits to -2^62, and after the shift to -2^47,
  // whose low 32 bits are 0.
  _pelRotateVector(x, big);
  EXPECT_EQ(x[0], 0);
}

TEST_F(MatrixTest, MatrixMultiply) {
  const uint16_t a[3] = {1000, 2000, 3000}, b[3] = {-500 & 0xFFFF, 12000, 100};
  int32_t ma[9], mb[9], separate[9], inPlace[9];
  _pelGenerate3DMatrix(ma, a);
  _pelGenerate3DMatrix(mb, b);
  _pelMatrixMultiply(separate, ma, mb);
  std::memcpy(inPlace, ma, sizeof ma);
  EXPECT_EQ(_pelMatrixMultiply(inPlace, inPlace, mb), inPlace);
  EXPECT_EQ(0, std::memcmp(separate, inPlace, sizeof separate));

  // Two yaws make their sum.
  const uint16_t y1[3] = {0, 4992, 0}, y2[3] = {0, 7008, 0}, y12[3] = {0, 12000, 0};
  int32_t m1[9], m2[9], m12[9], product[9];
  // Both yaws are multiples of 16, so their table indices add exactly, 312 + 438 = 750, and only
  // rounding separates the product from the direct matrix.
  _pelMatrixMultiply(product, _pelGenerate3DMatrix(m1, y1), _pelGenerate3DMatrix(m2, y2));
  _pelGenerate3DMatrix(m12, y12);
  for (int e = 0; e < 9; ++e) EXPECT_NEAR(product[e], m12[e], 3) << e;

  // Null operands are the camera matrix.
  std::memcpy(pelState.cameraMatrix, m1, sizeof m1);
  int32_t viaCamera[9];
  _pelMatrixMultiply(viaCamera, nullptr, m2);
  EXPECT_EQ(0, std::memcmp(viaCamera, product, sizeof product));

  // 32-bit products and sums keep their low 32 bits.
  const int32_t first[9] = {65536, 0, 0, 32768, 0, 0, 3, 0, 0};
  const int32_t second[9] = {65536, 65536, 0x7FFFFFFF, 0, 0, 0, 0, 0, 0};
  int32_t wrapped[9];
  _pelMatrixMultiply(wrapped, first, second);
  EXPECT_EQ(wrapped[0], 0);                       // 2^32 -> 0
  EXPECT_EQ(wrapped[3], -65536);                  // 2^31 -> INT32_MIN, >> 15
  EXPECT_EQ(wrapped[8], 0x7FFFFFFD >> 15);        // 3 x 0x7FFFFFFF wraps to 0x7FFFFFFD
}

// A fixed workload over every operation, folded into one number: the same
// value in every build and on every machine is what lockstep peers rely on.
TEST(MathsTest, WorkloadIsBitExact) {
  uint64_t hash = 1469598103934665603ull;
  // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's byte
  // order. It does depend on the order of the folds.
  auto fold = [&hash](int64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= static_cast<uint8_t>(v >> (8 * i));
      hash *= 1099511628211ull;
    }
  };
  _pelInitRnd(0x0BADF00D);
  for (int i = 0; i < 2000; ++i) {
    // Separate declarators draw in a fixed order; as arguments of one call the draws could happen
    // in any order and change the hash.
    const uint32_t r1 = _pelRnd(), r2 = _pelRnd(), r3 = _pelRnd();
    const uint16_t angles[3] = {static_cast<uint16_t>(r1), static_cast<uint16_t>(r2),
                                static_cast<uint16_t>(r3)};
    int32_t m[9], mb[9];
    _pelGenerate3DMatrix(m, angles);
    _pelGenerate3DMatrixB(mb, angles);
    _pelMatrixMultiply(m, m, mb);
    for (int32_t e : m) fold(e);
    uint16_t back[3];
    // This matrix has the second angle order, so the angles need not match the input; only their
    // bits count here.
    pelMatrixToAngles(mb, back);
    fold(back[0] | uint32_t{back[1]} << 16), fold(back[2]);
    int32_t v[3] = {static_cast<int32_t>(r1), static_cast<int32_t>(r2 >> 7), static_cast<int32_t>(r3 >> 3)};
    fold(_pelRotateVector(v, m)[1]);
    // v carries on from the rotation and then serves as the start point of the aim, so a wrong bit
    // spreads into later folds.
    _pelProjectPoint(v, angles, static_cast<int32_t>(r2) >> 12);
    fold(v[0]), fold(v[1]), fold(v[2]);
    fold(_pelAtan(static_cast<int32_t>(r1) >> (r3 & 15), static_cast<int32_t>(r2) >> (r3 >> 28)));
    // Two elements are enough because the roll is never written.
    uint16_t aim[2];
    const int32_t to[3] = {static_cast<int32_t>(r3 >> 7), static_cast<int32_t>(r1 >> 9),
                           static_cast<int32_t>(r2 >> 8)};
    _pelAlign(aim, v, to);
    fold(aim[0] | uint32_t{aim[1]} << 16);
    fold(_pelSqrt(r1 ^ r2));
  }
  // A mismatch tells that some bit changed, not which operation changed it. Altering the seed, the
  // number of rounds or the folds changes this value too.
  EXPECT_EQ(hash, 17096461486396006492ull);
}

TEST(MathsTest, TimeStampAdvances) {
  const uint64_t first = _pelReadTimeStamp();
  // The volatile sink keeps the compiler from dropping the loop, which must take measurable time
  // for the strict comparison to hold.
  volatile uint32_t sink = 0;
  for (uint32_t i = 0; i < 100000; ++i) sink = sink + _pelSqrt(i);
  EXPECT_GT(_pelReadTimeStamp(), first);
}

}  // namespace

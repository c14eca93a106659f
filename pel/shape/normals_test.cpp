/*
 * Checks the normal maths against hand-worked integer results, where rounding direction matters as
 * much as length. One test scales vectors directly, one builds triangles from coordinate words in
 * a byte buffer, and one averages accumulators before scaling. Expected components are exact, so a
 * change in shift, division or square root rounding shows up here.
 */
#include "pel/shape/normals.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

std::vector<int32_t> Vec(const int32_t v[3]) { return {v[0], v[1], v[2]}; }

TEST(Normals, UnitVectorsHaveLength512AndTruncateTowardZero) {
  // The fourth case depends on the root rounding down: its halved components are 4095 and -4096,
  // the length is taken as 5791, and 4095 * 512 / 5791 gives 362, where 5792 would give 361.
  const struct {
    std::vector<int32_t> in;
    std::vector<int32_t> out;
  } cases[] = {
      {{3000, 4000, 0}, {307, 409, 0}},      // 307.2 and 409.6
      {{-3000, -4000, 0}, {-307, -409, 0}},  // toward zero, not down
      {{0, 0x10000, 0}, {0, 512, 0}},        // halved until below 4096
      {{0x7FFFF000, -0x7FFFF000, 0}, {362, -362, 0}},
      {{INT32_MIN, 0, 0}, {-512, 0, 0}},  // the most negative magnitude is halved too
  };
  for (const auto& c : cases) {
    int32_t v[3] = {c.in[0], c.in[1], c.in[2]};
    EXPECT_TRUE(pel::UnitVector(v)) << c.in[0] << " " << c.in[1];
    EXPECT_EQ(Vec(v), c.out) << c.in[0] << " " << c.in[1];
  }
  int32_t zero[3] = {0, 0, 0};
  EXPECT_FALSE(pel::UnitVector(zero));
}

uint8_t* Coordinates(std::vector<uint8_t>& store, int32_t x, int32_t y, int32_t z) {
  const size_t at = store.size();
  store.resize(at + 12);
  pelPut32(&store[at], static_cast<uint32_t>(x));
  pelPut32(&store[at + 4], static_cast<uint32_t>(y));
  pelPut32(&store[at + 8], static_cast<uint32_t>(z));
  return &store[at];
}

TEST(Normals, FaceNormalIsTheCrossProductOfTheEdgesFromTheFirstCorner) {
  std::vector<uint8_t> store;
  // Each Coordinates call grows the store, and a reallocation would leave the earlier corner
  // pointers dangling. The 96 bytes reserved cover the six corners' 72.
  store.reserve(12 * 8);
  uint8_t* origin = Coordinates(store, 5, 5, 5);
  uint8_t* east = Coordinates(store, 105, 5, 5);
  uint8_t* south = Coordinates(store, 5, 105, 5);
  uint8_t* farEast = Coordinates(store, 40005, 5, 5);
  uint8_t* farSouth = Coordinates(store, 5, 30005, 5);
  uint8_t* between = Coordinates(store, 55, 5, 5);

  int32_t n[3];
  ASSERT_TRUE(pel::FaceNormal(origin, east, south, n));
  EXPECT_EQ(Vec(n), (std::vector<int32_t>{0, 0, 512}));
  ASSERT_TRUE(pel::FaceNormal(origin, south, east, n));
  EXPECT_EQ(Vec(n), (std::vector<int32_t>{0, 0, -512})) << "the corner order decides the side";
  ASSERT_TRUE(pel::FaceNormal(origin, farEast, farSouth, n)) << "a product of 1.2e9 is scaled down first";
  EXPECT_EQ(Vec(n), (std::vector<int32_t>{0, 0, 512}));
  // The edges (100, 0, 0) and (50, 0, 0) are parallel, so their product is zero and must overwrite
  // the 512 left in n.
  EXPECT_FALSE(pel::FaceNormal(origin, east, between, n)) << "corners on one line";
  EXPECT_EQ(Vec(n), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_FALSE(pel::FaceNormal(origin, origin, origin, n));
}

TEST(Normals, VertexNormalsAverageByShiftForFourAndByTruncatingDivisionOtherwise) {
  // Each sum lists the count first. The z averages of 400 keep the length at 400, so an x average
  // of -2 scales to -2.56 and is stored as -2, still distinct from -1.
  const struct {
    pelNormalSum sum;
    std::vector<int32_t> out;
  } cases[] = {
      // Four: -5 >> 2 = -2 (a division would give -1), 7 >> 2 = 1.
      {{4, -5, 7, 1600}, {-2, 1, 512}},
      // Three: -5 / 3 = -1 and 7 / 3 = 2, truncated toward zero.
      {{3, -5, 7, 1200}, {-1, 2, 512}},
      // Five: -9 / 5 = -1.
      {{5, -9, 0, 2000}, {-1, 0, 512}},
      {{1, 3000, 4000, 0}, {307, 409, 0}},
  };
  for (const auto& c : cases) {
    int32_t n[3];
    EXPECT_TRUE(pel::VertexNormal(c.sum, n)) << c.sum.count;
    EXPECT_EQ(Vec(n), c.out) << c.sum.count;
  }
  int32_t n[3];
  EXPECT_FALSE(pel::VertexNormal({3, 2, -2, 1}, n)) << "averages to zero";
}

}  // namespace

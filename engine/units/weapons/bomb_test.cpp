#include <gtest/gtest.h>

#include <cmath>

#include "engine/units/weapons/bomb.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

// With no terrain loaded the ground is sea level (y = 0) everywhere.
TEST(BombTable, RowsByIndexAndBlastCircles) {
  EXPECT_EQ(bombTypeRow_(12), bombTypeRow_(BOMB_GENERIC_ROW));
  EXPECT_EQ(bombTypeRow_(-1), bombTypeRow_(BOMB_GENERIC_ROW));
  EXPECT_EQ(bombTypeRow_(200)->index, 9);
  EXPECT_EQ(bombTypeRow_(11)->index, 11);
  struct Case {
    int8_t type;
    int32_t radius;
  } const cases[] = {{8, 12000}, {0, 1000}, {6, 1250}, {-5, 1000}, {12, 1000}};
  for (const Case& c : cases) EXPECT_EQ(bombBlastRadius_(c.type), c.radius) << int{c.type};
  EXPECT_STREQ(bombTypeShapeFile_(6), "Durandal.3dw");
  EXPECT_STREQ(bombTypeShapeFile_(40), "bomb.3dw");
  bombBuildTable_();
  EXPECT_EQ(bombTypes[3].freeFall, 0);
  EXPECT_DOUBLE_EQ(bombTypes[3].turnRate, 30);
  EXPECT_EQ(bombTypes[10].damage, 30u);
}

TEST(BombPath, DropAndDriftFollowTheClosedForm) {
  const int32_t release[3] = {1000, -50000, 2000};
  const uint16_t level[3] = {0, 0, 0};
  int32_t p[3];
  // One second with drag 0.98 from hs 50000: 4949 units along the yaw.
  bombPositionAt_(release, level, 0, 50000, 1000, p, 0);
  // (The projection goes through the sine table: one unit either way.)
  EXPECT_NEAR(std::hypot(p[0] - release[0], p[2] - release[2]), 4949, 1.5);
  // Falling from rest: (0 + 9810) / 2 x 1000 x 0.0001.
  EXPECT_EQ(p[1] - release[1], 490);
  // At the terminal speed the bomb keeps it.
  bombPositionAt_(release, level, BOMB_TERMINAL_SPEED, 0, 1000, p, 0);
  EXPECT_EQ(p[1] - release[1], 13500);
  EXPECT_EQ(p[0], release[0]);
  // Faster than terminal it slows towards it: less than the straight line.
  bombPositionAt_(release, level, 200000, 0, 1000, p, 0);
  EXPECT_GT(p[1] - release[1], 13500);
  EXPECT_LT(p[1] - release[1], 20000);
}

// The impact search: the fall time found brackets the crossing within 2 ms,
// and the impact point lies on the ground.
TEST(BombPath, ImpactSearchFindsTheCrossing) {
  struct Case {
    const char* what;
    int32_t height;
    uint16_t pitch;
    double speed;
  } const cases[] = {
      {"level release", -100000, 0, 40000},
      {"dive", -300000, 4000, 90000},
      {"climb", -20000, static_cast<uint16_t>(-3000), 60000},
      // Steeply down, faster than the terminal speed, from higher than the
      // slowing formula reaches: its root would be negative.
      {"steep fast high release", -200000, 16384, 300000},
      {"very high", -5000000, 0, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t release[3] = {3000000, c.height, 3000000};
    const uint16_t angles[3] = {c.pitch, 9000, 0};
    int32_t impact[3];
    const double t = bombPredictImpact_(release, angles, c.speed, impact, 0);
    ASSERT_TRUE(std::isfinite(t));
    EXPECT_GT(t, 0);
    EXPECT_EQ(impact[1], 0);
    const double hs = c.pitch ? c.speed * PELCOS(c.pitch) / 32767.0 : c.speed;
    const double vs = c.pitch ? c.speed * PELSIN(c.pitch) / 32767.0 : 0.0;
    int32_t before[3], after[3];
    bombPositionAt_(release, angles, vs, hs, t - 2, before, 0);
    bombPositionAt_(release, angles, vs, hs, t + 2, after, 0);
    EXPECT_LT(before[1], 0);
    EXPECT_GE(after[1], 0);
    int32_t at[3];
    bombPositionAt_(release, angles, vs, hs, t, at, 0);
    EXPECT_EQ(impact[0], at[0]);
    EXPECT_EQ(impact[2], at[2]);
  }
}

TEST(BombPath, ALevelReleaseStartsWithNoSinkAndFullSpeedAhead) {
  const int32_t release[3] = {100000, -80000, 100000};
  const uint16_t angles[3] = {0, 0, 0};
  int32_t impact[3], expected[3];
  const double t = bombBallistics_(release, angles, 50000, impact, 2);
  bombPositionAt_(release, angles, 0, 50000, t, expected, 2);
  EXPECT_EQ(impact[0], expected[0]);
  EXPECT_EQ(impact[2], expected[2]);
  // A release below sea level ends at once on the ground beneath it.
  const int32_t under[3] = {100000, 500, 100000};
  const double t0 = bombBallistics_(under, angles, 50000, impact, 2);
  EXPECT_TRUE(std::isfinite(t0));
  EXPECT_LE(t0, 2);
  EXPECT_EQ(impact[1], 0);
}

}  // namespace

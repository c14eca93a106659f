/*
 * Checks the projection functions against the same arithmetic written out in the expectations:
 * coordinate times focal scale, divided by depth or parallel divisor, plus the screen centre. The
 * camera is set directly in pelState, and tests switch the parallel divisor on and off midway, so
 * the order of their steps matters.
 */
#include <gtest/gtest.h>

#include "testing/screen_fixture.h"

namespace {

// A 32 x 16 screen (centre (16, 8)) and a camera of focal scales 100 and 50.
class ProjectionTest : public qortest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    pelState.focalScaleX = 100;
    pelState.focalScaleY = 50;
  }
};

TEST_F(ProjectionTest, SingleValuesOfPointsTooNearAreMarked) {
  EXPECT_EQ(_pelScreenX(100, 31), PEL_TOO_NEAR);
  EXPECT_EQ(static_cast<uint32_t>(_pelScreenX(100, 31)), 0xFF000000u);
  EXPECT_EQ(_pelScreenX(100, 32), 100 * 100 / 32 + 16);
  // -10000 / 32 is -312.5, cut to -312, which gives -296; rounding down would give -297.
  EXPECT_EQ(_pelScreenX(-100, 32), -100 * 100 / 32 + 16) << "truncating toward zero";
  EXPECT_EQ(_pelScreenY(100, 31), PEL_TOO_NEAR);
  EXPECT_EQ(_pelScreenY(64, 32), 64 * 50 / 32 + 8);
  EXPECT_EQ(_pelDepthToZ(31), PEL_TOO_NEAR);
  // The largest 32-bit signed value: a dividend of 2^44 without the -1 would give 2^31 and
  // overflow.
  EXPECT_EQ(_pelDepthToZ(32), 0x7FFFFFFF) << "(2^44 - 1) / (32 x 256)";
  EXPECT_EQ(_pelDepthToZ(1024), 0xFFFFFFFFFFFll / (1024 * 256));
}

TEST_F(ProjectionTest, PointsAtTheCameraProjectOnlyForAParallelView) {
  int32_t out[3] = {1, 2, 3};
  const int32_t atCamera[3] = {10, 10, 0};
  EXPECT_EQ(_pelProjectToScreen(out, atCamera), 0);
  EXPECT_EQ(out[0], 1) << "left as it was";
  pelState.parallelDivisor = 20;
  EXPECT_EQ(_pelProjectToScreen(out, atCamera), -1);
  EXPECT_EQ(out[0], 10 * 100 / 20 + 16);
  EXPECT_EQ(out[1], 10 * 50 / 20 + 8);
  EXPECT_EQ(out[2], 0);

  pelState.parallelDivisor = 0;
  const int32_t point[3] = {3, -5, 40};
  EXPECT_EQ(_pelProjectToScreen8(out, point), -1);
  // 76928 / 40 is cut to 1923, and the centre adds 4096: 6019.
  EXPECT_EQ(out[0], (3 * 100 * 256 + 128) / 40 + 16 * 256);
  EXPECT_EQ(out[1], (-5 * 50 * 256 + 128) / 40 + 8 * 256);
  EXPECT_EQ(_pelProjectToScreen(nullptr, point), -1) << "a null output goes to the library's record";
}

TEST_F(ProjectionTest, VerticesInFrontGetScreenPositionAndReciprocalDepth) {
  pelVertex v{};
  v.x = 0x1000, v.y = -0x800, v.z = 0x4000;
  pelProjectVertex(&v);
  EXPECT_EQ(v.screenX, 0x1000 * 100 / 0x4000 + 16);
  EXPECT_EQ(v.screenY, -0x800 * 50 / 0x4000 + 8);
  EXPECT_EQ(v.reciprocalDepth, 0xFFFFFFFFFFFll / 0x4000);

  pelState.parallelDivisor = 0x2000;
  pelProjectVertex(&v);
  EXPECT_EQ(v.screenX, 0x1000 * 100 / 0x2000 + 16);
  EXPECT_EQ(v.reciprocalDepth, -0x2000);

  pelVertex nearer = v;
  // One step below the limit of 32 x 256 = 0x2000, with the parallel camera still on. The x of 0
  // would project to 16 instead of the kept 66, so a wrongly projected vertex shows.
  nearer.z = 0x1FFF;
  nearer.x = 0;
  pelProjectVertex(&nearer);
  EXPECT_EQ(nearer.screenX, v.screenX) << "a vertex nearer than 32 units keeps its old position";
  EXPECT_EQ(nearer.reciprocalDepth, v.reciprocalDepth);

  // The list form follows the ring and has no near test.
  pelState.parallelDivisor = 0;
  // Both depths are one unit, which pelProjectVertex would skip. The second next stays null, since
  // the walk ends by count.
  pelVertex ring[2] = {};
  ring[0].next = &ring[1];
  ring[0].x = 0x100, ring[0].z = 0x100;
  ring[1].x = 0x200, ring[1].z = 0x100;
  pelProjectVertexList(ring, 2);
  EXPECT_EQ(ring[0].screenX, 100 + 16);
  EXPECT_EQ(ring[1].screenX, 200 + 16);
}

}  // namespace

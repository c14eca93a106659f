#include <gtest/gtest.h>

#include <vector>

#include "testing/screen_fixture.h"

namespace {

using qortest::DrawRing;
using qortest::ScreenRing;

// Slot 4 replaced by a routine that keeps the clipped ring it is handed.
class ClipTest : public qortest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ring_.clear();
    _pelrender_function.rasterisePoly = Capture;
  }

  static int32_t Capture(pelVertex* top, uint32_t flags, int32_t topY, int32_t bottomY) {
    flags_ = flags;
    topY_ = topY;
    bottomY_ = bottomY;
    pelVertex* v = top;
    do {
      ring_.push_back(*v);
      v = v->next;
    } while (v != top && ring_.size() < 64);
    return 1;
  }

  static inline std::vector<pelVertex> ring_;
  static inline uint32_t flags_;
  static inline int32_t topY_, bottomY_;
};

TEST_F(ClipTest, AScreenEdgeCutsTheEdgesThatCrossItAtTheirFractions) {
  // S = (-10, 0) is the one vertex left of x = 0; its neighbours are
  // T = (10, 20) before it and (10, 0) after it.
  Select(32, 32);
  _pelrender_function.rasterisePoly = Capture;
  auto ring = ScreenRing({{-10, 0}, {10, 0}, {10, 20}});
  ring[0].attributes[0] = 0;
  ring[0].attributes[1] = 100;
  ring[0].reciprocalDepth = 0x100000;
  ring[2].attributes[0] = 200;
  ring[2].attributes[1] = 300;
  ring[2].reciprocalDepth = 0x300000;
  // Method 97: two attribute slots and the reciprocal depth.
  DrawRing(97 << 5, 0, ring);

  ASSERT_EQ(pelClipVertexCount, 2);
  const pelVertex& c = pelClipVertices[0];  // from S towards T, half-way
  EXPECT_EQ(c.screenX, 0);
  EXPECT_EQ(c.screenY, 10);
  EXPECT_EQ(c.attributes[0], 100);
  EXPECT_EQ(c.attributes[1], 200);
  EXPECT_EQ(c.reciprocalDepth, 0x200000);
  EXPECT_EQ(c.z, 0x7FFFFF) << "the depth of the interpolated reciprocal";
  EXPECT_EQ(pelClipVertices[1].screenX, 0);
  EXPECT_EQ(pelClipVertices[1].screenY, 0);

  // The rasteriser gets the ring from its top vertex, the flags with the
  // interpolation code, and the count with the clip vertices.
  ASSERT_EQ(ring_.size(), 4u);
  EXPECT_EQ(ring_[0].screenY, 0);
  EXPECT_EQ(topY_, 0);
  EXPECT_EQ(bottomY_, 20);
  EXPECT_EQ(flags_, (97u << 5) | 10);
  EXPECT_EQ(pelPolygon.vertexCount, 5u);
  for (const pelVertex& v : ring_) {
    EXPECT_GE(v.screenX, 0);
    EXPECT_LE(v.screenX, 32);
    EXPECT_LE(v.screenY, 32);
  }
}

// Camera-space vertices with 8 fraction bits: S behind the near plane at
// z = 0x1000, its neighbours in front at z = 0x3000.
std::vector<pelVertex> CameraTriangle(int32_t sz) {
  std::vector<pelVertex> ring(3);
  ring[0].x = -0x2000, ring[0].y = -0x2000, ring[0].z = sz;
  ring[1].x = 0x2000, ring[1].y = -0x2000, ring[1].z = 0x3000;
  ring[2].x = 0, ring[2].y = 0x2000, ring[2].z = 0x3000;
  return ring;
}

TEST_F(ClipTest, TheNearPlaneCutsHalfWayBetweenDepths0x1000And0x3000) {
  pelState.focalScaleX = pelState.focalScaleY = 64;  // screen centre (16, 8)
  const struct {
    int32_t parallelDivisor;
    int32_t w;
    int32_t screenX;
  } cases[] = {{0, 0x7FFFFFFF, -16}, {0x4000, static_cast<int32_t>(0x80000000u), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parallelDivisor);
    pelState.parallelDivisor = c.parallelDivisor;
    auto ring = CameraTriangle(0x1000);
    ring_.clear();
    DrawRing(PEL_POLY_CAMERA_FIXED, 0, ring);
    ASSERT_EQ(pelFacingResult, 1);
    // The vertex made towards S's previous vertex lies half-way in camera x
    // and y, (-0x1000, 0), projected at the near plane; camera x and y stay S's.
    const pelVertex& a = pelClipVertices[0];
    EXPECT_EQ(a.z, PEL_NEAR_Z);
    EXPECT_EQ(a.reciprocalDepth, c.w);
    EXPECT_EQ(a.screenX, c.screenX);
    EXPECT_EQ(a.screenY, 8);
    EXPECT_EQ(a.x, -0x2000);
    EXPECT_EQ(a.y, -0x2000);
    EXPECT_EQ(pelClipVertices[1].z, PEL_NEAR_Z);
    EXPECT_FALSE(ring_.empty());
  }
}

TEST_F(ClipTest, PolygonsWhollyBehindTheNearPlaneAreRejected) {
  auto ring = CameraTriangle(0x1000);
  for (auto& v : ring) v.z = 0x1FFF;
  DrawRing(PEL_POLY_CAMERA_FIXED, 0, ring);
  EXPECT_EQ(pelFacingResult, 0);
  EXPECT_TRUE(ring_.empty());
}

TEST_F(ClipTest, ARunBehindTheNearPlaneLeavesTheRingBetweenTwoClipVertices) {
  // A square whose lower two vertices (2 and 3) lie behind the near plane.
  pelState.focalScaleX = pelState.focalScaleY = 4;  // screen centre (16, 8)
  std::vector<pelVertex> ring(4);
  const int32_t corners[4][3] = {
      {-0x2000, -0x2000, 0x3000}, {0x2000, -0x2000, 0x3000}, {0x2000, 0x2000, 0x1000}, {-0x2000, 0x2000, 0x1000}};
  for (int i = 0; i < 4; ++i) ring[i].x = corners[i][0], ring[i].y = corners[i][1], ring[i].z = corners[i][2];
  DrawRing(PEL_POLY_CAMERA_FIXED, 0, ring);
  ASSERT_EQ(pelFacingResult, 1);
  ASSERT_EQ(pelClipVertexCount, 2);

  // First the vertex made from the run's last vertex (3) towards the vertex
  // in front after it (0), then the one made from the run's first vertex (2)
  // towards the vertex in front before it (1); the second leads to the first.
  const pelVertex& a = pelClipVertices[0];
  const pelVertex& c = pelClipVertices[1];
  EXPECT_EQ(a.screenX, 16 - 4);
  EXPECT_EQ(a.screenY, 8);
  EXPECT_EQ(a.x, -0x2000) << "camera x and y stay those of the vertex behind";
  EXPECT_EQ(a.y, 0x2000);
  EXPECT_EQ(c.screenX, 16 + 4);
  EXPECT_EQ(c.screenY, 8);
  EXPECT_EQ(ring[1].next, &c);
  EXPECT_EQ(c.next, &a);
  EXPECT_EQ(a.next, &ring[0]);
  EXPECT_EQ(ring_.size(), 4u);
  EXPECT_EQ(pelPolygon.vertexCount, 6u);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/objects/spatial_grid.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer_fixture.h"
#include "engine/view/render/sky_clouds.h"

namespace {

using rendertest::RendererTest;
using rendertest::SurfaceDouble;

constexpr int32_t kTile = 65536;

class SceneTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    rendererInit_();
    eye_ = _pelCreateCamera(200000, 100, 100);
    camera_.surface = &device_.surface;
    camera_.pelCamera = eye_;
  }
  void Place(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw) {
    _pelMoveTo(eye_, x, y, z);
    _pelRotateTo(eye_, pitch, yaw, 0);
  }
  RenderFootprint Footprint() {
    RenderFootprint f{};
    rendererViewFootprint_(eye_, &f);
    return f;
  }
  // Whether tile (x, z) lies inside the polygon or on its edges.
  static bool Inside(const RenderFootprint& f, int32_t x, int32_t z) {
    int sign = 0;
    for (int i = 0; i < f.count; ++i) {
      const int32_t* a = f.points[i];
      const int32_t* b = f.points[(i + 1) % f.count];
      const int64_t cross = int64_t{b[0] - a[0]} * (z - a[1]) - int64_t{b[1] - a[1]} * (x - a[0]);
      if (cross == 0) continue;
      const int s = cross > 0 ? 1 : -1;
      if (sign && s != sign) return false;
      sign = s;
    }
    return true;
  }
  static std::pair<int32_t, int32_t> Extent(const RenderFootprint& f, int axis) {
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (int i = 0; i < f.count; ++i) {
      lo = std::min(lo, f.points[i][axis]);
      hi = std::max(hi, f.points[i][axis]);
    }
    return {lo, hi};
  }

  SurfaceDouble device_;
  Camera camera_{};
  pelObject* eye_ = nullptr;
};

TEST_F(SceneTest, FootprintsOfLevelSteepAndUpwardViews) {
  const int32_t centre = 256 * kTile + kTile / 2;
  // Exactly level, looking along +z: the four rays end the range (28 tiles
  // at viewing distance 0) ahead of the eye point, which lies 4 tiles behind
  // the camera; the two sides' midpoints are equally far, so the eye and the
  // two far corners make the footprint.
  Place(centre, -5000, centre, 0, 0);
  RenderFootprint level = Footprint();
  EXPECT_EQ(level.count, 3);
  EXPECT_TRUE(Inside(level, 256, 256));
  EXPECT_TRUE(Inside(level, 256, 253)) << "the tiles behind the camera are drawn";
  EXPECT_EQ(Extent(level, 1), std::make_pair(252, 280));
  EXPECT_EQ(Extent(level, 0), std::make_pair(256 - 28, 256 + 28));

  // Steep, from six tiles up: the four ground points only, around the
  // ground below the camera.
  Place(centre, -6 * kTile, centre, 0x3800, 0x1000);
  RenderFootprint steep = Footprint();
  EXPECT_EQ(steep.count, 4);
  EXPECT_TRUE(Inside(steep, 256, 256) || Inside(steep, 256, 257));
  const auto [x0, x1] = Extent(steep, 0);
  EXPECT_LT(x1 - x0, 40) << "the corners met the ground, well inside the range of 2 x 28 tiles";

  // Straight up: no ray meets the ground, the rays' ends still make a
  // footprint.
  Place(centre, -5000, centre, 0xC000, 0);
  RenderFootprint up = Footprint();
  EXPECT_GE(up.count, 3);
  // Every footprint winds the same way, so the scan's left edges are left.
  for (const RenderFootprint* f : {&level, &steep, &up}) {
    const auto* q = f->points;
    const int64_t cross = int64_t{q[0][0] - q[1][0]} * (q[2][1] - q[1][1]) -
                          int64_t{q[2][0] - q[1][0]} * (q[0][1] - q[1][1]);
    EXPECT_LE(cross, 0);
  }
}

TEST_F(SceneTest, AWideViewIsClippedToTheMapAndCutTo127TilesFromItsMinimumCorner) {
  SetRenderDetail_(&rendererDetail.viewingDistance, 200 << 18);
  Place(300 * kTile, -20000, 300 * kTile, 0, 0x2000);
  RenderFootprint f = Footprint();
  ASSERT_GE(rendererClipFootprint_(&f), 3);
  for (int i = 0; i < f.count; ++i) {
    EXPECT_GE(std::min(f.points[i][0], f.points[i][1]), 0);
    EXPECT_LE(std::max(f.points[i][0], f.points[i][1]), 511);
  }
  const auto [minX, maxX] = Extent(f, 0);
  const auto [minZ, maxZ] = Extent(f, 1);
  ASSERT_GT(maxX - minX, 126);
  ASSERT_GT(maxZ - minZ, 126);

  RenderScene_(&camera_, 0);
  EXPECT_EQ(regionMinX, minX);
  EXPECT_EQ(regionMinZ, minZ);
  EXPECT_EQ(regionMaxX, minX + 126);
  EXPECT_EQ(regionMaxZ, minZ + 126);
  EXPECT_LE(_ZHeight, 127u);
  for (uint32_t r = 0; r < _ZHeight; ++r) EXPECT_LE(_RightScanEdge[r] >> 16, regionMinX + 126) << r;
}

TEST_F(SceneTest, ADeviceThatProjectsItselfGetsTheProjectedGridPass) {
  std::vector<uint8_t> heights(512 * 512, 0);
  std::vector<int32_t> table(256, 0);
  _HeightData = heights.data();
  _HeightTable = table.data();
  // The double's near plane lies beyond every point: only the projected
  // pass, which takes the device's clip codes, calls them all near.
  SurfaceDouble::nearPlane = 1e9f;
  Place(256 * kTile, -5000, 256 * kTile, 1500, 0);
  for (const uint32_t answer : {0u, 1u}) {
    SurfaceDouble::projectsItself = answer;
    RenderScene_(&camera_, 0);
    int computed = 0, near = 0;
    for (const auto& row : _g_PointFlag)
      for (const uint8_t flag : row) {
        computed += flag != RENDERER_POINT_UNSET;
        near += flag == RENDERER_POINT_NEAR;
      }
    ASSERT_GT(computed, 100);
    if (answer) {
      EXPECT_EQ(near, computed);
    } else {
      EXPECT_LT(near, computed / 10);
    }
  }
  SurfaceDouble::nearPlane = 32.0f;
  SurfaceDouble::projectsItself = 0;
}

TEST_F(SceneTest, TheVisibleTilesNearestFirstEachOnce) {
  Place(100 * kTile + 1000, -5000, 200 * kTile + 60000, 0, 0x5000);
  RenderScene_(&camera_, 0);
  const int32_t count = rendererBuildTileList_(eye_);
  ASSERT_GT(count, 100);
  std::set<std::pair<int, int>> seen;
  std::vector<int32_t> distances;
  for (RenderTileNode* n = rendererVisibleTiles.next; n != &rendererVisibleTiles; n = n->next) {
    EXPECT_TRUE(seen.insert({n->x, n->z}).second) << "a tile listed twice";
    distances.push_back(std::abs(regionMinX + n->x - rendererCameraTileX) +
                        std::abs(regionMinZ + n->z - rendererCameraTileZ));
  }
  EXPECT_EQ(static_cast<int32_t>(seen.size()), count);
  // The nearest four distance classes in exact order, the rest by class.
  const int32_t b0 = distances.front();
  RenderTileNode* n = rendererVisibleTiles.next;
  int32_t previousKey = -1;
  for (size_t i = 0; i < distances.size(); ++i, n = n->next) {
    if (distances[i] <= b0 + 3) {
      EXPECT_GE(n->key, previousKey) << i;
      previousKey = n->key;
      if (i > 0) {
        EXPECT_LE(distances[i - 1], b0 + 3) << "sorted tiles come first";
      }
    } else if (distances[i - 1] > b0 + 3) {
      EXPECT_GE(distances[i], distances[i - 1]) << i;
    }
  }
}

TEST_F(SceneTest, BelowGroundLevelZeroOnlyTheSkyIsDrawn) {
  // The sky strip is 20 quads of its own method; below ground nothing else
  // is drawn and the cloud layer does not run.
  const uint32_t drift = cloudDriftX;
  Place(256 * kTile, 10, 256 * kTile, 0, 0);
  RenderScene_(&camera_, 8);
  ASSERT_EQ(SurfaceDouble::polygons.size(), 20u);
  for (const auto& p : SurfaceDouble::polygons) EXPECT_EQ(p.method, rendererSkyMethod);
  EXPECT_EQ(cloudDriftX, drift);
  Place(256 * kTile, -10, 256 * kTile, 0, 0);
  RenderScene_(&camera_, 8);
  EXPECT_EQ(cloudDriftX, drift + 4) << "the cloud layer's turn with the frame's time";
  // A camera without its library camera or without one at all draws nothing.
  SurfaceDouble::polygons.clear();
  Camera bare{};
  bare.surface = &device_.surface;
  RenderScene_(&bare, 7);
  RenderScene_(nullptr, 7);
  EXPECT_TRUE(SurfaceDouble::polygons.empty());
  EXPECT_EQ(cloudDriftX, drift + 4);
}

// Moving objects of a caller's kind that count their draws.
int g_draws = 0;
int32_t WideExtent(pelObject*) { return 20000; }
void CountDraw(pelObject*) { ++g_draws; }
pelKindFunctions g_countingKind = {nullptr, nullptr, nullptr, nullptr, CountDraw, WideExtent, nullptr, nullptr};

TEST_F(SceneTest, AnObjectFiledInTwoTilesIsDrawnOnceWithTheNearerTile) {
  gridInit_();
  gridClearCoarse_();
  pelObject thing{};
  ASSERT_NE(_pelCreateObject(&thing, PEL_KIND_CALLER, &g_countingKind), nullptr);
  thing.flags |= PEL_OBJECT_MAIN_PASS;
  // Across the line between tiles 100 and 101.
  _pelMoveTo(&thing, 101 * kTile - 100, -3000, 50 * kTile + kTile / 2);
  gridUpdateObject_(&thing);
  regionMinX = 90;
  regionMinZ = 40;
  gridFillFine_(regionMinX, regionMinZ);
  const int32_t near = 10 * GRID_FINE_SIDE + 10, far = 10 * GRID_FINE_SIDE + 11;
  ASSERT_NE(gridFineHead(near), GRID_NONE);
  ASSERT_NE(gridFineHead(far), GRID_NONE);

  rendererClaimTileObjects_(10, 10);
  rendererClaimTileObjects_(11, 10);
  EXPECT_EQ(gridFineHead(far), GRID_NONE) << "claimed by the nearer tile";
  EXPECT_NE(thing.flags & RENDERER_CLAIMED, 0);

  Place(95 * kTile, -5000, 50 * kTile, 0, 0x4000);
  _p_longViewerMatrix = PELSELECTCAMERA(eye_);
  rendererCameraObject = eye_;
  g_draws = 0;
  tileDistance = 1;
  rendererDrawTileObjects_(100, 50, 0);
  rendererDrawTileObjects_(101, 50, 0);
  EXPECT_EQ(g_draws, 1);
  EXPECT_EQ(thing.flags & RENDERER_CLAIMED, 0) << "the claim ends with the drawing";
  _pelDestroyObject(&thing);
  gridInit_();
}

TEST_F(SceneTest, ATileDrawsAtMost255ObjectsAndReleasesTheRest) {
  gridInit_();
  gridClearCoarse_();
  std::vector<pelObject> things(300);
  for (size_t i = 0; i < things.size(); ++i) {
    pelObject& t = things[i];
    ASSERT_NE(_pelCreateObject(&t, PEL_KIND_CALLER, &g_countingKind), nullptr);
    t.flags |= PEL_OBJECT_MAIN_PASS;
    _pelMoveTo(&t, 100 * kTile + kTile / 2, -3000 - static_cast<int32_t>(i), 50 * kTile + kTile / 2);
    gridUpdateObject_(&t);
  }
  regionMinX = 90;
  regionMinZ = 40;
  gridFillFine_(regionMinX, regionMinZ);
  rendererClaimTileObjects_(10, 10);
  Place(95 * kTile, -5000, 50 * kTile, 0, 0x4000);
  _p_longViewerMatrix = PELSELECTCAMERA(eye_);
  rendererCameraObject = eye_;
  g_draws = 0;
  rendererDrawTileObjects_(100, 50, 0);
  EXPECT_EQ(g_draws, 255);
  for (const pelObject& t : things) EXPECT_EQ(t.flags & RENDERER_CLAIMED, 0);
  for (pelObject& t : things) _pelDestroyObject(&t);
  gridInit_();
}

}  // namespace

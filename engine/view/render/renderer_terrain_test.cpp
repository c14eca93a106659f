#include <gtest/gtest.h>

#include <vector>

#include "engine/view/render/renderer_fixture.h"

namespace {

using rendertest::DrawnPolygon;
using rendertest::RendererTest;
using rendertest::SurfaceDouble;

// The grid pass over one scan row of three points, with an unturned camera:
// point k of the row lies at corner + (k tiles, 0, 0) in camera space.
class GridPoints : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    for (int i = 0; i < 9; ++i) matrix_[i] = i % 4 == 0 ? 32768 : 0;
    _p_longViewerMatrix = matrix_;
    heights_.assign(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID, 0);
    table_.assign(PEL_HEIGHT_LEVELS, 0);
    for (int h = 0; h < PEL_HEIGHT_LEVELS; ++h) table_[h] = -1000 * h;
    _HeightTable = table_.data();
    regionMinX = regionMinZ = 0;
    _ZScanStart = 0;
    _ZHeight = 1;
    _LeftScanEdge[0] = _RightScanEdge[0] = 1 << 16;  // columns 0 to 2
    std::memset(_g_PointFlag, RENDERER_POINT_UNSET, sizeof _g_PointFlag);
  }
  void Fill(int32_t x, int32_t y, int32_t z, bool projected = false) {
    const int32_t corner[3] = {x, y, z};
    if (projected)
      DBLongFillPrecalcArrayProjected_(&device_.surface, 0, 0, corner, heights_.data(), &_g_LandBuff[0][0]);
    else
      DBLongFillPrecalcArray_(&device_.surface, 0, 0, corner, heights_.data(), &_g_LandBuff[0][0]);
  }
  // Grid row of tile row 0 is 1.
  static uint8_t Flag(int column) { return _g_PointFlag[1][column]; }
  static const RenderPointShade& Shade(int column) { return rendererPointShade[1][column]; }

  int32_t matrix_[9];
  std::vector<uint8_t> heights_;
  std::vector<int32_t> table_;
  SurfaceDouble device_;
};

TEST_F(GridPoints, ClassesByDepthAndFogByHorizontalDistance) {
  const int32_t dc = _g_lDepthCueDistance;  // 0x80000 at viewing distance 0
  struct Case {
    const char* name;
    int32_t z;
    uint8_t flag, fog, visibility;
  } cases[] = {
      {"at the near plane", 32, RENDERER_POINT_NEAR, 0, 255},
      {"nearer than the perspective distance", 100000, RENDERER_POINT_PERSPECTIVE, 0, 255},
      {"exactly at the depth-cue distance: no fog", dc, 0, 0, 255},
      {"half-way into the fog band", dc + 0x78000, RENDERER_POINT_FOG, 255, 255},
      {"at the maximum viewing distance", static_cast<int32_t>(_g_ulMaxViewingDistance), RENDERER_POINT_FAR_FOG,
       255, 0},
      {"beyond it", static_cast<int32_t>(_g_ulMaxViewingDistance) + 0x40000, RENDERER_POINT_FAR_FOG, 255, 0},
  };
  for (const Case& c : cases) {
    Fill(0, 0, c.z);
    EXPECT_EQ(Flag(0), c.flag) << c.name;
    EXPECT_EQ(Shade(0).fog, c.fog) << c.name;
    EXPECT_EQ(Shade(0).visibility, c.visibility) << c.name;
  }
  EXPECT_EQ(SurfaceDouble::projections, 3 * static_cast<int32_t>(std::size(cases))) << "every point is projected";
  // The points of the row step one tile along x; columns beyond the scan row
  // and the window stay as they were.
  Fill(0, 0, dc);
  EXPECT_FLOAT_EQ(_g_LandBuff[1][2].x, 2 * 65536.0f);
  EXPECT_EQ(Flag(1), RENDERER_POINT_FOG) << "a tile aside is farther than the depth-cue distance";
  EXPECT_EQ(Flag(3), RENDERER_POINT_UNSET);
  EXPECT_EQ(_g_PointFlag[2][0], RENDERER_POINT_UNSET);
}

TEST_F(GridPoints, HeightsAndLightComeFromTheMapCell) {
  std::vector<uint8_t> light(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID, 0);
  light[1] = 90;
  renderer_intensityMap = light.data();
  heights_[2] = 3;  // column 2 of row 0 is 3000 units up (y -3000)
  Fill(0, -500, 100000);
  EXPECT_FLOAT_EQ(_g_LandBuff[1][2].y, -3500.0f);
  EXPECT_FLOAT_EQ(_g_LandBuff[1][1].y, -500.0f);
  EXPECT_EQ(Shade(1).intensity, 90);
  EXPECT_EQ(Shade(0).intensity, 0);
}

TEST_F(GridPoints, TheLastColumnReadsColumn511) {
  // The window at the map's east edge: grid column 512 is the far side of
  // tile 511 and reads the samples of column 511.
  regionMinX = 400;
  _LeftScanEdge[0] = _RightScanEdge[0] = 511 << 16;
  heights_[511] = 7;
  heights_[512] = 9;  // row 1, column 0: not the sample of column 512
  const int32_t corner[3] = {0, 0, 100000};
  DBLongFillPrecalcArray_(&device_.surface, 400, 0, corner, heights_.data(), &_g_LandBuff[0][0]);
  EXPECT_FLOAT_EQ(_g_LandBuff[1][112].y, -7000.0f);
  EXPECT_EQ(_g_PointFlag[1][113], RENDERER_POINT_UNSET) << "the window ends at column 512";
}

TEST_F(GridPoints, TheProjectedVariantTakesTheDevicesNearPlaneAndLowGroundFog) {
  SurfaceDouble::nearPlane = 200.0f;
  Fill(0, 0, 100, true);
  EXPECT_EQ(Flag(0), RENDERER_POINT_NEAR) << "the device clipped it in front";
  Fill(0, 0, 1000, true);
  EXPECT_EQ(Flag(0), RENDERER_POINT_PERSPECTIVE);
  SurfaceDouble::nearPlane = 32.0f;

  // A quarter into the fog band (f = 127) over ground of height index 0:
  // L = 127 x (32 / 16 + 2), limited to 255; at index 32 only f x 2 - 128.
  const int32_t z = _g_lDepthCueDistance + 0x3C000;
  Fill(0, 0, z, true);
  EXPECT_EQ(Flag(0), RENDERER_POINT_FOG);
  EXPECT_EQ(Shade(0).fog, 255);
  EXPECT_EQ(Shade(0).visibility, 255);
  heights_[0] = 32;
  table_[32] = 0;  // the height index counts, not the height
  Fill(0, 0, z, true);
  EXPECT_EQ(Flag(0), RENDERER_POINT_FOG);
  EXPECT_EQ(Shade(0).fog, 127 * 2 - 4 * 32);
  EXPECT_EQ(Shade(0).visibility, 255);

  // With the hardware override every fogged point is in the band at half its
  // level, and lights 16 brighter.
  std::vector<uint8_t> light(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID, 250);
  renderer_intensityMap = light.data();
  _PolygonHardwareOverride = 1;
  heights_[0] = 0;
  Fill(0, 0, z, true);
  EXPECT_EQ(Flag(0), RENDERER_POINT_FOG);
  EXPECT_EQ(Shade(0).fog, 127);
  EXPECT_EQ(Shade(0).intensity, 255);
}

// One tile (10, 20) of a window starting at (10, 20): grid points A (x, z),
// B (x, z + 1), C (x + 1, z + 1), D (x + 1, z).
class TerrainTile : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    types_.assign(512 * 512, 4 * 1 + 2);  // tile type 1 in orientation 2
    renderer_tileTypes = types_.data();
    tiles_.resize(2 * LAND_TILE_ORIENTATIONS);
    for (LandTileRecord& r : tiles_) {
      for (int c = 0; c < 4; ++c) {
        r.first[c] = static_cast<uint32_t>(c * 0x100000);
        r.second[c] = static_cast<uint32_t>(c * 0x10000 + 0x400000);
      }
      for (int k = 0; k < LAND_TILE_TEXTURES; ++k) {
        r.texture8[k] = reinterpret_cast<void*>(uintptr_t{0x80000} * (k + 1) + 0x40);
        // Mip tiles at the start of pages aligned on the page's size.
        r.texture32[k] = reinterpret_cast<void*>(uintptr_t{LAND_TILE_PAGE32_BYTES} * (k + 1));
      }
      r.last = 0x1234;
    }
    renderer_landTiles = tiles_.data();
    renderer_landTileTypeCount = 2;
    regionMinX = 10;
    regionMinZ = 20;
    for (int i = 0; i < 4; ++i) {
      Flag(i) = 0;
      Point(i) = {0, 0, 50, 0, 0};
    }
    rendererFogColour = 0x80808080;
  }
  static int Row(int i) { return (i == 1 || i == 2) ? 2 : 1; }
  static int Column(int i) { return i >= 2 ? 1 : 0; }
  static uint8_t& Flag(int i) { return _g_PointFlag[Row(i)][Column(i)]; }
  static RenderPointShade& Point(int i) { return rendererPointShade[Row(i)][Column(i)]; }
  static devVertex* Vertex(int i) { return &_g_LandBuff[Row(i)][Column(i)]; }
  // The diagonals A-C and D-B on the screen: 0.75 x |A - C| and |D - B|.
  static void ScreenSize(int32_t ac, int32_t db) {
    Point(2).screenX = ac;
    Point(1).screenX = 0;
    Point(3).screenX = db;
  }
  std::vector<DrawnPolygon> Draw() {
    SurfaceDouble::polygons.clear();
    rendererDrawTerrainTile_(&device_.surface, 10, 20);
    return SurfaceDouble::polygons;
  }

  std::vector<uint16_t> types_;
  std::vector<LandTileRecord> tiles_;
  SurfaceDouble device_;
};

TEST_F(TerrainTile, TwoTrianglesWithTheirCornersAndInsets) {
  Point(0).intensity = 10;
  ScreenSize(86, 64);  // level 0
  const std::vector<DrawnPolygon> drawn = Draw();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].vertices, (std::vector<const devVertex*>{Vertex(0), Vertex(1), Vertex(2)}));
  EXPECT_EQ(drawn[1].vertices, (std::vector<const devVertex*>{Vertex(2), Vertex(3), Vertex(0)}));
  EXPECT_EQ(drawn[0].method, 0x40000C80u);
  const LandTileRecord& r = tiles_[6];
  // Orientation 2: c3 (A) inset (-1, 0), c0 (B) (-1, -1), c1 (C) (0, -1).
  EXPECT_EQ(drawn[0].attributes[0][0], r.first[3] - 0x10000);
  EXPECT_EQ(drawn[0].attributes[0][1], r.second[3]);
  EXPECT_EQ(drawn[0].attributes[1][0], r.first[0] - 0x10000);
  EXPECT_EQ(drawn[0].attributes[1][1], r.second[0] - 0x10000);
  EXPECT_EQ(drawn[0].attributes[2][1], r.second[1] - 0x10000);
  EXPECT_EQ(drawn[0].attributes[0][2], 10u << 16) << "intensity at 0x20";
}

TEST_F(TerrainTile, MipLevelFromTheScreenSize) {
  struct Case {
    int32_t ac, db;  // screen extents of the diagonals
    int32_t level;
  } cases[] = {
      {86, 64, 0},    // s = min(64, 64)
      {200, 63, 1},   // 32-63
      {43, 200, 1},   // 0.75 x 43 = 32
      {41, 200, 2},   // 30
      {0, 0, 5},      // 7 halvings, limited to the maximum level
  };
  for (const Case& c : cases) {
    ScreenSize(c.ac, c.db);
    const std::vector<DrawnPolygon> drawn = Draw();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].texture, reinterpret_cast<uintptr_t>(tiles_[6].texture32[c.level])) << c.ac << " " << c.db;
    EXPECT_EQ(drawn[0].attributes[1][0], (tiles_[6].first[0] >> c.level) - 0x10000) << "u by the level";
  }
  // A 32-bit mip tile inside its page: the page is drawn, with the tile's
  // column and row added to u and v, so that the filler's index, which wraps
  // at 256 texels, stays inside the page.
  tiles_[6].texture32[1] = reinterpret_cast<void*>(uintptr_t{LAND_TILE_PAGE32_BYTES} * 9 + (128 * 256 + 64) * 4);
  ScreenSize(200, 63);
  {
    const std::vector<DrawnPolygon> drawn = Draw();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].texture, uintptr_t{LAND_TILE_PAGE32_BYTES} * 9);
    EXPECT_EQ(drawn[0].attributes[1][0], (tiles_[6].first[0] >> 1) - 0x10000 + (64u << 16));
    EXPECT_EQ(drawn[0].attributes[1][1], (tiles_[6].second[0] >> 1) - 0x10000 + (128u << 16));
  }
  rendererSetMipmapping_(0);
  ScreenSize(0, 0);
  EXPECT_EQ(Draw()[0].texture, reinterpret_cast<uintptr_t>(tiles_[6].texture32[0])) << "mipmapping off";
  rendererSetMipmapping_(1);
  Flag(3) = RENDERER_POINT_NEAR;
  const std::vector<DrawnPolygon> drawn = Draw();
  EXPECT_EQ(drawn[0].texture, reinterpret_cast<uintptr_t>(tiles_[6].texture32[0])) << "a corner behind the near plane";
  EXPECT_EQ(drawn[0].method, 0x40000C80u) << "triangle 1 has no near corner";
  EXPECT_EQ(drawn[1].method, 0x40201080u);
}

TEST_F(TerrainTile, MethodByTheCornersClasses) {
  Point(2).fog = 40;
  Point(2).visibility = 200;
  Flag(2) = RENDERER_POINT_FOG;
  Flag(3) = RENDERER_POINT_UNSET;  // triangle 2 is skipped
  std::vector<DrawnPolygon> drawn = Draw();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].method, 0x40000F80u);
  EXPECT_EQ(drawn[0].attributes[2][3], 40u << 16) << "fog at 0x24";
  EXPECT_EQ(drawn[0].attributes[2][4], 200u << 16) << "visibility at 0x28";

  Flag(3) = 0;
  Flag(2) = RENDERER_POINT_FAR_FOG;
  drawn = Draw();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].method, 0x40000200u);
  EXPECT_EQ(drawn[0].texture, rendererFogColour) << "far fog draws the fog colour";
  EXPECT_EQ(drawn[0].attributes[2][0], 200u << 16) << "far visibility at 0x18";

  Flag(2) = RENDERER_POINT_FAR_FOG | RENDERER_POINT_PERSPECTIVE;
  EXPECT_EQ(Draw()[0].method, 0x40001080u) << "perspective before fog";
}

TEST_F(TerrainTile, HolesPageOffsetsAndTilesWithoutImages) {
  types_[20 * 512 + 10] = 0xFFFC;
  EXPECT_TRUE(Draw().empty()) << "0xFFFC leaves a hole";
  types_[20 * 512 + 10] = 4 * 1 + 2;

  // 8 bits: the image's low byte is its column in the atlas page.
  rendererBitsPerPixel = 8;
  SetRenderDetail_(&rendererDetail.landTextureDetail8, 1);
  ScreenSize(86, 64);
  std::vector<DrawnPolygon> drawn = Draw();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].texture, uintptr_t{0x80000});
  EXPECT_EQ(drawn[0].attributes[0][0], tiles_[6].first[3] - 0x10000 + (0x40u << 16));

  // Without land-texture detail: the record's last word, level 0.
  SetRenderDetail_(&rendererDetail.landTextureDetail8, 0);
  ScreenSize(0, 0);
  drawn = Draw();
  EXPECT_EQ(drawn[0].method, 0x40000080u);
  EXPECT_EQ(drawn[0].texture, uintptr_t{0x34});
  EXPECT_EQ(drawn[0].attributes[0][0], 50u << 16) << "intensity at 0x18";

  // A tile type without images yet is drawn flat in its colour.
  uint8_t palette[1028] = {};
  palette[4 + 4 * 0x34] = 0x10;
  palette[4 + 4 * 0x34 + 1] = 0x20;
  palette[4 + 4 * 0x34 + 2] = 0x30;
  rendererBitsPerPixel = 32;
  rendererApplyDetail_();
  for (void*& t : tiles_[6].texture32) t = nullptr;
  renderer_palette = palette;
  Point(0).intensity = Point(1).intensity = Point(2).intensity = 255;
  drawn = Draw();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].method, 0x40000040u);
  EXPECT_EQ(drawn[0].texture, uintptr_t{0x102030}) << "palette colour 0x34, fully lit";
  renderer_palette = nullptr;
}

}  // namespace

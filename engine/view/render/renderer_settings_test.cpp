/*
 * Checks how the renderer turns its settings into derived state: terrain methods and offsets, view
 * distances, screen tint, shading tables, texture memory types and effect tables. The tests write
 * the settings straight into global variables, run the routine that derives from them, then read
 * the results back from other globals. A depth written directly takes effect only when a setter or
 * rendererApplyDetail_ runs afterwards, so the order of the calls matters. Several tests loop over
 * a table of cases, and globals carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/view/render/renderer_fixture.h"

namespace {

using rendertest::RendererTest;
using rendertest::SurfaceDouble;

// The 32-bit row has both land options at 0 and still expects the perspective method 0x40001080.
// At 8 bits that method needs detail and perspective together: with detail alone,
// perspectiveMethod equals plainMethod, 0x40000C80.
TEST_F(RendererTest, TerrainStateFollowsDepthAndLandDetail) {
  struct Case {
    const char* name;
    int32_t bits, detail, perspective;
    RendererTerrainState want;
  } cases[] = {
      {"32 bits", 32, 0, 0,
       {RENDERER_TEXTURES_SECOND, 0x20, 0x24, 0x28, 0x18, 0x40000C80, 0x40001080, 0x40201080, 0x40000F80, 0x40000200}},
      {"8 bits without detail", 8, 0, 1,
       {RENDERER_TEXTURES_LAST, 0x18, 0x1C, 0x20, 0x18, 0x40000080, 0x40000080, 0x40200080, 0x40000380, 0x40000200}},
      {"8 bits, detail", 8, 1, 0,
       {RENDERER_TEXTURES_FIRST, 0x20, 0x24, 0x28, 0x18, 0x40000C80, 0x40000C80, 0x40200C80, 0x40000F80, 0x40000200}},
      {"8 bits, detail and perspective", 8, 1, 1,
       {RENDERER_TEXTURES_FIRST, 0x20, 0x24, 0x28, 0x18, 0x40000C80, 0x40001080, 0x40201080, 0x40000F80, 0x40000200}},
  };
  for (const Case& c : cases) {
    // The depth goes in first because no separate apply call follows. The two setters must rebuild
    // rendererTerrain from it, and only the state after the second one is compared.
    rendererBitsPerPixel = c.bits;
    SetRenderDetail_(&rendererDetail.landPerspective8, c.perspective);
    SetRenderDetail_(&rendererDetail.landTextureDetail8, c.detail);
    const RendererTerrainState& t = rendererTerrain;
    EXPECT_EQ(t.textureBase, c.want.textureBase) << c.name;
    EXPECT_EQ((std::array{t.intensityOffset, t.fogOffset, t.visibilityOffset, t.farOffset}),
              (std::array{c.want.intensityOffset, c.want.fogOffset, c.want.visibilityOffset, c.want.farOffset}))
        << c.name;
    EXPECT_EQ((std::array{t.plainMethod, t.perspectiveMethod, t.nearClipMethod, t.fogMethod, t.farFogMethod}),
              (std::array{c.want.plainMethod, c.want.perspectiveMethod, c.want.nearClipMethod, c.want.fogMethod,
                          c.want.farFogMethod}))
        << c.name;
    EXPECT_EQ(rendererFlarePair, c.bits == 8 ? rendererFlareTextures8 : rendererFlareTextures32) << c.name;
  }
  // Another depth keeps the state it had.
  const RendererTerrainState before = rendererTerrain;
  rendererBitsPerPixel = 16;
  rendererApplyDetail_();
  EXPECT_EQ(std::memcmp(&before, &rendererTerrain, sizeof before), 0);
}

TEST_F(RendererTest, DistancesAndTheHardwareOverride) {
  // A tile is 65536 units wide, so 5 << 18 is 20 tiles. The depth cue then lies 8 tiles further at
  // 28, the landscape limit 17 further at 37, and the greatest viewing distance 23 further at 43.
  SetRenderDetail_(&rendererDetail.viewingDistance, 5 << 18);
  EXPECT_EQ(_g_lDepthCueDistance, (5 << 18) + 0x80000);
  EXPECT_EQ(_g_lLandscapeDistance, (5 << 18) + 0x110000);
  EXPECT_EQ(_g_ulMaxViewingDistance, uint32_t{(5 << 18) + 0x170000});
  EXPECT_EQ(rendererSkyMethod, 0x200800u);
  EXPECT_EQ(rendererPolygonThreshold, 0x800);
  EXPECT_EQ(_g_fPerspectiveDistance, 262144.0f);
  EXPECT_EQ((std::array{rendererCloudMethods[0], rendererCloudMethods[1]}), (std::array{0x200A40u, 0xA80u}));

  EXPECT_EQ(rendererSetBitsPerPixel_(8), 1);
  EXPECT_EQ(rendererBitsPerPixel, 8);
  EXPECT_EQ(pelPixelDepthIndex, 0);
  _PolygonHardwareOverride = 1;
  // The same request for 8 bits succeeds again, but the override turns it into 32, and the depth
  // index moves from 0 to 2 with it.
  EXPECT_EQ(rendererSetBitsPerPixel_(8), 1);
  EXPECT_EQ(rendererBitsPerPixel, 32) << "a hardware device draws true colour";
  EXPECT_EQ(pelPixelDepthIndex, 2);
  rendererApplyDetail_();
  // This is 12 tiles, three times the 4 tiles expected without the override. The cloud methods
  // also lose their 0x40 and 0x80 bits.
  EXPECT_EQ(_g_fPerspectiveDistance, 786432.0f);
  EXPECT_EQ((std::array{rendererCloudMethods[0], rendererCloudMethods[1]}), (std::array{0x200A00u, 0xA00u}));
}

// Red-out scales green and blue by 255 minus its strength, and black-out scales all three channels
// the same way. Strength 0 has to skip the multiplication, since (255 x 255) >> 8 would give 254
// and not full white. In the last case red becomes 126, while green and blue go from 199 to (199 x
// 127) >> 8 = 98, or 0x62.
TEST_F(RendererTest, GTintFromRedOutAndBlackOut) {
  struct Case {
    int32_t red, black;
    uint32_t tint;
  } cases[] = {
      {0, 0, 0xFFFFFF},         // none
      {255, 0, 0xFF0000},       // full red-out
      {55, 0, 0xFFC7C7},        // s = 200: (200 x 255) >> 8 = 199
      {0, 128, 0x7E7E7E},       // (255 x 127) >> 8 = 126
      {55, 128, 0x7E6262},      // red-out first, then darkened
  };
  SurfaceDouble device;
  for (const Case& c : cases) {
    rendererRedOut = c.red;
    rendererBlackOut = c.black;
    rendererApplyGTint_(&device.surface);
    // The list is shared by all cases, so the newest entry is the one to compare. Calling back()
    // on an empty list would be undefined, hence the assertion first.
    ASSERT_FALSE(SurfaceDouble::tints.empty());
    EXPECT_EQ(SurfaceDouble::tints.back(), c.tint) << c.red << " " << c.black;
  }
  rendererRedOut = rendererBlackOut = 0;
}

TEST_F(RendererTest, NoDitherCopiesTheFirstRowOfEveryColour) {
  // Each colour has four rows of 64 shades, and this pattern makes the rows differ. For colour 77,
  // row 2, shade 10 starts as 185 and must end as 57, the value of shade 10 in row 0.
  for (int c = 0; c < 256; ++c)
    for (int i = 0; i < 256; ++i) pelShadeTable8[c][i] = static_cast<uint8_t>(c * 7 + i * 3);
  rendererNoDither_();
  std::vector<uint8_t> once(&pelShadeTable8[0][0], &pelShadeTable8[0][0] + sizeof pelShadeTable8);
  for (int c : {0, 77, 255}) {
    for (int row = 0; row < 4; ++row)
      for (int s = 0; s < 64; ++s)
        ASSERT_EQ(pelShadeTable8[c][64 * row + s], static_cast<uint8_t>(c * 7 + s * 3)) << c << " " << row;
  }
  rendererNoDither_();
  EXPECT_TRUE(std::equal(once.begin(), once.end(), &pelShadeTable8[0][0])) << "a second call changes nothing";
}

// Coordinates are 16.16 fixed point, so 0x800000 is 128 texels. Width comes from corners 0 and 1,
// height from corners 0 and 2. Type 4 stands for 64 x 64, type 2 for a side above 64, and type 0
// for a width above 128.
TEST_F(RendererTest, LandTexturesGetAMemoryTypeByTheirExtent) {
  struct Case {
    uint32_t u0, u1, v0, v2;
    uint32_t type;
  } cases[] = {
      {0, 0x800000, 0, 0x100000, 2},  // exactly 128 texels wide: not above 128
      {0, 0x810000, 0, 0, 0},         // 129 texels
      {0x810000, 0, 0, 0, 0},         // the extent is a difference either way
      {0, 0, 0, 0x410000, 2},         // 65 texels high
      {0, 0x400000, 0, 0x400000, 4},  // 64 x 64
  };
  // Each tile type owns LAND_TILE_ORIENTATIONS records and only the first is filled in. The extra
  // type at the end stays zeroed, so its texture pointer is null.
  std::vector<LandTileRecord> tiles(std::size(cases) * LAND_TILE_ORIENTATIONS + LAND_TILE_ORIENTATIONS);
  std::vector<void*> blocks;
  for (size_t i = 0; i < std::size(cases); ++i) {
    LandTileRecord& r = tiles[i * LAND_TILE_ORIENTATIONS];
    r.first[0] = cases[i].u0;
    r.first[1] = cases[i].u1;
    r.second[0] = cases[i].v0;
    r.second[2] = cases[i].v2;
    r.texture32[0] = PELMEMALLOC(64);
    // 77 is none of the expected types, so a block the initialisation passes over shows up as a
    // failure.
    PELMEMSETTYPE(r.texture32[0], 77);
    blocks.push_back(r.texture32[0]);
  }
  // The last tile type has no image yet and is left alone.
  renderer_landTiles = tiles.data();
  renderer_landTileTypeCount = static_cast<int32_t>(std::size(cases)) + 1;
  rendererMissionLoadedInitialisation_();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(PELMEMTYPE(blocks[i]), cases[i].type) << i;
}

TEST_F(RendererTest, InitialisationBuildsTheTablesMethodsAndLight) {
  // Emptying the table first proves that the entries checked below were written by rendererInit_.
  std::fill(std::begin(pelFillMethodTable), std::end(pelFillMethodTable), pelFillMethod{});
  rendererInit_();
  // Level 31, sixteenth 15 at line 0 column 0 (dither 0): one level up.
  EXPECT_EQ(pelLevelDitherTable[64 * 31 + 4 * 15], 32);
  // The index is 2048 x line + 64 x level + 4 x sixteenth + column. A level is raised by one only
  // when its sixteenth is above the dither entry, so at level 5 sixteenth 5 stays at 5 and
  // sixteenth 6 gives 6.
  EXPECT_EQ(pelLevelDitherTable[2048 * 3 + 64 * 5 + 4 * 5 + 3], 5) << "5 is not above dither entry 5";
  EXPECT_EQ(pelLevelDitherTable[2048 * 3 + 64 * 5 + 4 * 6 + 3], 6);
  // Fill methods are indexed by their method bits shifted right by 5, so 0x0A40 is entry 0x52.
  const pelFillMethod& translucent = pelFillMethodTable[0x0A40 >> 5];
  EXPECT_EQ(translucent.fill8, pelFill8_0A40);
  EXPECT_EQ(translucent.stepperIndex, 0x19u);
  EXPECT_EQ(translucent.parameterSelector, PEL_FILL_PARAMETER_COLOUR);
  EXPECT_EQ(pelFillMethodTable[0x0800 >> 5].fillWide, pelFillWide_0080);
  // Entry i holds the square of i - 255, which lets a signed difference from -255 to 255 be looked
  // up after adding 255.
  EXPECT_EQ(rendererSquares[0], 255u * 255u);
  EXPECT_EQ(rendererSquares[255], 0u);
  EXPECT_EQ(rendererSquares[510], 255u * 255u);
  ASSERT_NE(rendererNodePool, nullptr);
  ASSERT_NE(rendererAmbientLight, nullptr);
  EXPECT_EQ(_pelGetLightType(rendererAmbientLight), PEL_KIND_AMBIENT_LIGHT);
  EXPECT_EQ(_pelGetLightIntensity(rendererAmbientLight), 100);
  EXPECT_NE(rendererShadowCanvas, nullptr);

  // Switching bilinear off puts other routines into the entries of 0x1080 and 0x1040, and
  // switching it on must bring the usual ones back.
  rendererSoftwareBilinear_(0);
  EXPECT_EQ(pelFillMethodTable[0x1080 >> 5].fill8, pelFill8_1180);
  EXPECT_EQ(pelFillMethodTable[0x1040 >> 5].fillWide, pelFillWide_1140);
  rendererSoftwareBilinear_(1);
  EXPECT_EQ(pelFillMethodTable[0x1080 >> 5].fill8, pelFill8_1080);
  EXPECT_EQ(pelFillMethodTable[0x1040 >> 5].stepperIndex, 0x1Au);
}

TEST_F(RendererTest, EffectTablesComeFromTheMissionAt8BitsAndAreFixedAt32) {
  // A mission effect table of three 16-level blocks: each entry names its
  // block, level and colour.
  std::vector<uint8_t> mission(3 * 16 * 256);
  // The largest value is 2 x 80 + 15 + 6 = 181, so nothing wraps. Block 1, level 9, colour 6 is
  // byte 6406 and holds 80 + 9 + 1 = 90.
  for (size_t i = 0; i < mission.size(); ++i) mission[i] = static_cast<uint8_t>((i / 4096) * 80 + (i / 256) % 16 + i % 7);
  uint8_t* saved = renderer_effectTable;
  renderer_effectTable = mission.data();
  rendererInit_();
  // The pointer goes back before any depth is applied, so the mission's values expected below must
  // have been taken up during rendererInit_.
  renderer_effectTable = saved;

  rendererBitsPerPixel = 8;
  rendererApplyDetail_();
  const EffectColourTables& t = rendererEffectColourTables;
  const uint8_t* tables8[3] = {t.puff[0], t.puff[1], t.fire};
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(tables8[k], nullptr) << k;
    for (int level : {0, 1, 9, 15})
      for (int c : {0, 6, 200}) EXPECT_EQ(tables8[k][level * 256 + c], mission[size_t(k * 4096 + level * 256 + c)]);
    // A texture's level beyond 15 stays in the table: the last level.
    EXPECT_EQ(tables8[k][255 * 256 + 200], mission[size_t(k * 4096 + 15 * 256 + 200)]);
  }
  EXPECT_EQ(t.shade8, t.puff[0]);

  rendererBitsPerPixel = 32;
  rendererApplyDetail_();
  ASSERT_NE(t.puff[0], nullptr);
  // Level 0 leaves a channel; the light puff lightens it and the dark one
  // darkens it, both most at level 15 and beyond.
  for (int c : {0, 100, 255}) {
    EXPECT_EQ(t.puff[0][c], c);
    EXPECT_EQ(t.puff[1][c], c);
  }
  EXPECT_GT(t.puff[0][15 * 256 + 100], 200);
  EXPECT_LT(t.puff[1][15 * 256 + 100], 60);
  EXPECT_EQ(t.puff[1][255 * 256 + 100], t.puff[1][15 * 256 + 100]);
  // Fire: red through the texel's row, green 16 rows on, blue 32 rows on;
  // hot fire is reddest and least blue.
  EXPECT_EQ(t.fire[0 * 256 + 100], 100);
  // At 32 bits the three channels are ramps of 16 rows each in one table. For level 8 and channel
  // value 100, red is read at row 8, green at row 24 and blue at row 40.
  EXPECT_GT(t.fire[8 * 256 + 100], t.fire[(16 + 8) * 256 + 100]);
  EXPECT_GT(t.fire[(16 + 8) * 256 + 100], t.fire[(32 + 8) * 256 + 100]);
  EXPECT_EQ(t.shade32, t.puff[0]);
}

}  // namespace

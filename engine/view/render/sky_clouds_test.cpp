// The sky strip, the cloud layer and its haze, the sun and the lens flare,
// through a surface double that keeps what it is asked to draw and recorders
// of the library's sprite kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/view/game_view.h"
#include "engine/view/render/renderer_fixture.h"
#include "engine/view/render/sky_clouds.h"

namespace {

using rendertest::RendererTest;

constexpr int32_t kTile = 65536;

// A polygon as the surface got it: method, colour word, and a copy of each
// vertex at the call.
struct Polygon {
  uint32_t method;
  uintptr_t colour;
  std::vector<devVertex> vertices;
};
std::vector<Polygon> g_polygons;
std::vector<uint32_t> g_blendColours;
uint32_t g_projectsItself = 0;

int32_t Draw(pelSurface*, uint32_t method, uintptr_t colour, int32_t count, ...) {
  Polygon p{method, colour, {}};
  va_list args;
  va_start(args, count);
  for (int32_t i = 0; i < count; ++i) p.vertices.push_back(*va_arg(args, const devVertex*));
  va_end(args);
  g_polygons.push_back(p);
  return 1;
}
uint32_t Project(pelSurface*, void* vertex) {
  if (!vertex) return g_projectsItself;
  return static_cast<devVertex*>(vertex)->z < 32.0f ? DEV_CLIP_NEAR : DEV_CLIP_BEYOND_NEAR;
}
int32_t Blend(pelSurface*, uint32_t colour) {
  g_blendColours.push_back(colour);
  return 0;
}
int32_t Nothing(pelSurface*) { return 0; }

// A sprite handed to the library's kind drawing, with the shade offset it
// was drawn with.
struct Sprite {
  pelKindPolygon record;
  uint8_t shadeOffset;
};
std::vector<Sprite> g_sprites;
void Record(pelKindPolygon* r) { g_sprites.push_back({*r, pelShadeOffset}); }

class SkyCloudsTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    g_polygons.clear();
    g_blendColours.clear();
    g_sprites.clear();
    g_projectsItself = 0;
    surface_.surfDrawPolygon = Draw;
    surface_.surfProjectVertex = Project;
    surface_.surfSetBlendColour = Blend;
    surface_.surfBegin = Nothing;
    surface_.surfLock = Nothing;
    surface_.header.modes = &format_;
    pixels_.assign(320 * 240 * 4, 0);
    screen_ = {320, 240, 320, 240, pixels_.data(), nullptr};
    PELSELECTMEMORYSCREEN(&screen_);
    _pelInstallGenericFiller();
    PELSETMYCLIPAREA(0, 0, 320, 240);
    eye_ = _pelCreateCamera(0x400000, 100, 100);
    camera_.surface = &surface_;
    camera_.pelCamera = eye_;
    _pelSetFillKind(16, Record, Record);
    _pelSetFillKind(20, Record, Record);
  }
  void TearDown() override {
    cloudMap = cloudTopCover = cloudBaseCover = nullptr;
    cloudMapWidth = cloudMapHeight = 1;
    renderer_flareSet = 0;
    renderer_nightFlag = 0;
    renderer_palette = nullptr;
    renderer_sunLight = nullptr;
    rendererFlareTextures8[0] = rendererFlareTextures8[1] = nullptr;
    rendererFlareTextures32[0] = rendererFlareTextures32[1] = nullptr;
    cloudInCloudLevel = 0;
    rendererSunX = SUN_NOT_SEEN;
    RendererTest::TearDown();
  }
  void Place(int32_t x, int32_t y, int32_t z, uint16_t pitch, uint16_t yaw) {
    _pelMoveTo(eye_, x, y, z);
    _pelRotateTo(eye_, pitch, yaw, 0);
  }

  pelSurface surface_{};
  pelDisplayMode format_{};
  std::vector<uint8_t> pixels_;
  pelMemoryScreen screen_{};
  Camera camera_{};
  pelObject* eye_ = nullptr;
};

TEST_F(SkyCloudsTest, LinksHandOutTheCloudDataAndTheLibrarysOwnTables) {
  CloudModuleLinks c{};
  cloudExternModuleInit_(&c);
  EXPECT_EQ(c.cloudMap, &cloudMap);
  EXPECT_EQ(c.baseCover, &cloudBaseCover);
  EXPECT_EQ(c.baseHeight, &cloudBaseHeight);
  KeshModuleLinks k{};
  keshExternModuleInit_(&k);
  EXPECT_EQ(k.cloudBlend8, &keshCloudBlend8);
  EXPECT_EQ(k.fogTable8, &pelDepthCueTable8[0][0]);
  EXPECT_EQ(k.shadeTable8, &pelShadeTable8[0][0]);
  EXPECT_EQ(k.mixTable, &pelMixTable[0][0]);
  EXPECT_EQ(k.cloudBlend32, &pelLevelBlendTable[0][0]);
  EXPECT_EQ(k.fogColour, &rendererFogColour);
}

TEST_F(SkyCloudsTest, SkyVerticesAndDitherTableFollowTheBands) {
  std::vector<uint8_t> palette(1028, 0);
  for (int i = 236; i <= 244; ++i) palette[size_t(6 + 4 * i)] = static_cast<uint8_t>(i - 200);  // blue
  renderer_palette = palette.data();
  rendererBuildSky_(rendererSkyBandTable);
  ASSERT_EQ(rendererSkyVertexCount, 44);
  // Entry 8 is the zenith (band 0, straight up), entry 15 the horizon ahead
  // (band 7) where entry 16 begins the haze (band 8) at the same angle,
  // entry 0 below the horizon behind (band 8: entry 236).
  const SkyVertex& zenith = rendererSkyVertices[16];
  EXPECT_EQ(zenith.x, -0x4000);
  EXPECT_EQ(zenith.y, -(_pelSin(16384) / 256) * 64);
  EXPECT_EQ(zenith.colour[0], (37u << 16) + 0x8000) << "palette entry 237's blue";
  EXPECT_EQ(zenith.band, 0x8000u);
  EXPECT_EQ(rendererSkyVertices[31].y, 0) << "the horizon ahead";
  EXPECT_EQ(rendererSkyVertices[31].x, 0x4000);
  EXPECT_EQ(rendererSkyVertices[33].y, 0) << "the haze from the horizon ahead";
  EXPECT_EQ(rendererSkyVertices[33].band, (8u << 16) + 0x8000);
  EXPECT_EQ(rendererSkyVertices[33].colour[0], (36u << 16) + 0x8000) << "palette entry 236's blue";
  EXPECT_EQ(rendererSkyVertices[1].colour[0], (36u << 16) + 0x8000) << "palette entry 236's blue";
  EXPECT_EQ(rendererSkyVertices[1].band, (8u << 16) + 0x8000);
  // [row][level][fraction][column]: a fraction above the Bayer value moves
  // one band on, up to the horizon's band 7 (the gradient never dithers
  // into the haze); band 8 and beyond is entry 236.
  EXPECT_EQ(pelGradientDitherTable[0 * 1024 + 3 * 64 + 0 * 4 + 0], 240);
  EXPECT_EQ(pelGradientDitherTable[0 * 1024 + 3 * 64 + 1 * 4 + 0], 241) << "fraction 1 > Bayer 0";
  EXPECT_EQ(pelGradientDitherTable[0 * 1024 + 3 * 64 + 8 * 4 + 1], 240) << "fraction 8 = Bayer 8";
  EXPECT_EQ(pelGradientDitherTable[0 * 1024 + 7 * 64 + 15 * 4 + 0], 244) << "the horizon's shade, not the haze";
  EXPECT_EQ(pelGradientDitherTable[0 * 1024 + 8 * 64 + 0 * 4 + 0], 236);
}

TEST_F(SkyCloudsTest, HorizonStaysOnTheLevelLineOfSightAtEveryHeight) {
  rendererBuildSky_(rendererSkyBandTable);
  // The horizon ahead (band entry 15) seen from a level camera, by height.
  auto horizonY = [&](int32_t y) {
    g_polygons.clear();
    Place(0, y, 0, 0, 0x1234);
    const int32_t* m = rendererDrawSky_(&camera_, eye_);
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(eye_->yaw, 0x1234) << "the yaw is put back";
    // 21 quads, less the one of no height where the gradient meets the haze.
    EXPECT_EQ(g_polygons.size(), 20u);
    for (const Polygon& p : g_polygons) EXPECT_EQ(p.method, 0x200800u);
    // Quad k/2 is (v[k], v[k+1], v[k+3], v[k+2]): quad 7's third vertex is v[17].
    return g_polygons[7].vertices[2].y;
  };
  const float ground = horizonY(0);
  EXPECT_EQ(horizonY(-1000 * 256), ground);
  EXPECT_EQ(horizonY(-9000 * 256), ground);
}

// High above the ground the land's far edge lies well below the horizon:
// the haze under the horizon ahead is drawn in quads wholly before the eye
// (the device draws none that reach behind it) down to 80 degrees, at every
// height, so no band of the screen between the haze and the land is left
// unpainted.
TEST_F(SkyCloudsTest, HazeBelowTheHorizonAheadReachesSteeplyDownAtEveryHeight) {
  rendererBuildSky_(rendererSkyBandTable);
  for (int32_t y : {0, -3000 * 256, -9000 * 256}) {
    SCOPED_TRACE(y);
    g_polygons.clear();
    Place(0, y, 0, 0, 0);
    ASSERT_NE(rendererDrawSky_(&camera_, eye_), nullptr);
    double steepest = 0;  // degrees below the level line of sight
    for (const Polygon& p : g_polygons) {
      bool ahead = true;
      for (const devVertex& v : p.vertices) ahead = ahead && v.z > 0;
      if (!ahead) continue;
      for (const devVertex& v : p.vertices) steepest = std::max(steepest, std::atan2(v.y, v.z) * 180 / 3.14159265358979);
    }
    EXPECT_GE(steepest, 79.0);
  }
}

// A cloud map of W x H with the given bytes, its cover maps set everywhere.
class CloudLayerTest : public SkyCloudsTest {
 protected:
  void SetUp() override {
    SkyCloudsTest::SetUp();
    map_.assign(16, 100);
    cover_.assign(32768, 0xFF);
    cloudMap = map_.data();
    cloudMapWidth = cloudMapHeight = 4;
    cloudTopCover = cloudBaseCover = cover_.data();
    cloudTopHeight = -200000;
    cloudBaseHeight = -100000;
    rendererDetail.clouds = 1;
    cloudDriftX = cloudDriftZ = 0;
  }
  // A frame's cloud work for the camera at height y (world units).
  void Layer(int32_t y, int32_t time = 0) {
    Place(100 * kTile + kTile / 2, y, 100 * kTile + kTile / 2, 0, 0);
    _p_longViewerMatrix = PELSELECTCAMERA(eye_);
    regionMinX = regionMinZ = 90;
    _ZScanStart = 90;
    _ZHeight = 0;
    rendererHazeColour = 0;
    cloudDrawLayer_(&surface_, eye_, time);
  }
  // A window of tiles 98 to 101 each way from the camera's view.
  void ScanWindow() {
    _p_longViewerMatrix = PELSELECTCAMERA(eye_);
    regionMinX = regionMinZ = 98;
    _ZScanStart = 98;
    _ZHeight = 4;
    for (int r = 0; r < 4; ++r) {
      _LeftScanEdge[r] = 98 << 16;
      _RightScanEdge[r] = 102 << 16;
    }
  }
  std::vector<uint8_t> map_, cover_;
};

TEST_F(CloudLayerTest, CloudsOffDrawNothingYetTheDriftRuns) {
  rendererDetail.clouds = 0;
  Layer(cloudBaseHeight + 10, 7);
  EXPECT_EQ(cloudDrawTile, nullptr);
  EXPECT_EQ(rendererHazeColour, 0u);
  EXPECT_EQ(cloudDriftX, 3u);
  EXPECT_EQ(cloudDriftZ, 3u);
  Layer(cloudBaseHeight + 10, 16);
  EXPECT_EQ(cloudDriftX, 11u);
  rendererDrawCloudHaze_(&surface_, 1);
  EXPECT_TRUE(g_polygons.empty());
  EXPECT_EQ(g_blendColours, std::vector<uint32_t>{0});
}

TEST_F(CloudLayerTest, HazeByDistanceFromTheLayer) {
  struct Case {
    const char* name;
    int32_t y;
    cloudTileFn pieces;
    uint32_t haze;
  };
  const Case cases[] = {
      {"just below the base", cloudBaseHeight + 1, cloudDrawTileBelow_, (100u << 24) | 0xFFFFFF},
      {"16 x 1024 below", cloudBaseHeight + 16 * 1024, cloudDrawTileBelow_, (50u << 24) | 0xFFFFFF},
      {"32 x 1024 below", cloudBaseHeight + 32 * 1024, cloudDrawTileBelow_, 0xFFFFFF},
      {"33 x 1024 below", cloudBaseHeight + 33 * 1024, cloudDrawTileBelow_, 0},
      {"33 x 1024 above", cloudTopHeight - 33 * 1024, cloudDrawTileAbove_, 0},
      {"8 x 1024 above", cloudTopHeight - 8 * 1024, cloudDrawTileAbove_, (75u << 24) | 0xFFFFFF},
      {"inside", (cloudTopHeight + cloudBaseHeight) / 2, nullptr, (100u << 24) | 0xFFFFFF},
  };
  for (const Case& c : cases) {
    Layer(c.y);
    EXPECT_EQ(cloudDrawTile, c.pieces) << c.name;
    EXPECT_EQ(rendererHazeColour, c.haze) << c.name;
    EXPECT_EQ(cloudInCloudLevel, static_cast<int32_t>(c.haze >> 24)) << c.name;
  }
}

TEST_F(CloudLayerTest, HazeIsDrawnInTheCockpitOrLeftToTheDevice) {
  Layer((cloudTopHeight + cloudBaseHeight) / 2);
  rendererDrawCloudHaze_(&surface_, 0);
  EXPECT_TRUE(g_polygons.empty());
  EXPECT_EQ(g_blendColours, std::vector<uint32_t>{(100u << 24) | 0xFFFFFF});
  g_blendColours.clear();
  rendererDrawCloudHaze_(&surface_, 1);
  ASSERT_EQ(g_polygons.size(), 1u);
  EXPECT_EQ(g_polygons[0].method, 0x200u);
  EXPECT_EQ(g_polygons[0].colour, reinterpret_cast<uintptr_t>(&pelLevelBlendTable[0][0]));
  EXPECT_EQ(g_polygons[0].vertices[2].attributes[0], 100u << 16);
  EXPECT_EQ(g_blendColours, std::vector<uint32_t>{0});
}

TEST_F(CloudLayerTest, TilePiecesSkipThinTilesAndWindByTheSide) {
  g_projectsItself = 1;  // the densities come from the cloud field
  Place(100 * kTile, cloudBaseHeight + 50 * 1024, 100 * kTile, 0x1000, 0);
  ScanWindow();
  // The base cover is clear except around (99, 99): those points get the
  // field's value, the rest 0, limited to the minimum 8.
  std::fill(cover_.begin(), cover_.end(), 0);
  cloudBaseCover = cover_.data();
  auto set = [&](int32_t x, int32_t z) { cover_[size_t(z * 64 + (x >> 3))] |= static_cast<uint8_t>(1 << (x & 7)); };
  set(99, 99);
  cloudDrawLayer_(&surface_, eye_, 0);
  ASSERT_EQ(cloudDrawTile, cloudDrawTileBelow_);
  EXPECT_EQ(cloudPoints[99 - 98 + 1][99 - 98].density, 200) << "two readings of 100";
  EXPECT_EQ(cloudPoints[1][0].density, 8);

  cloudDrawTile(&surface_, 100, 100);  // no corner at (99, 99)
  EXPECT_TRUE(g_polygons.empty()) << "four points at the minimum density";
  cloudDrawTile(&surface_, 99, 99);
  ASSERT_EQ(g_polygons.size(), 1u);
  const Polygon below = g_polygons[0];  // a copy: later draws grow the list
  const uint32_t method = below.method & ~0x40000000u;
  EXPECT_TRUE(method == 0x200A40u || method == 0xA80u) << method;
  EXPECT_EQ(below.method & 0x40000000u, 0x40000000u) << "a device that projects itself";
  EXPECT_EQ(below.vertices[0].attributes[0], ((200u * 255) >> 8) << 13);
  EXPECT_EQ(below.vertices[1].attributes[0], ((8u * 255) >> 8) << 13);

  cloudDrawTileAbove_(&surface_, 99, 99);
  ASSERT_EQ(g_polygons.size(), 2u);
  EXPECT_EQ(g_polygons[1].vertices[3].attributes[0], below.vertices[0].attributes[0]) << "wound the other way";
  cloudDrawTile(&surface_, 120, 120);  // outside the window's computed points
  EXPECT_EQ(g_polygons.size(), 2u);
}

TEST_F(CloudLayerTest, HardwareOverrideTakesColourAndAlphaAndNoMinimum) {
  _PolygonHardwareOverride = 1;
  rendererApplyDetail_();
  Place(100 * kTile, cloudBaseHeight + 50 * 1024, 100 * kTile, 0, 0);
  ScanWindow();
  map_.assign(16, 255);
  cloudMap = map_.data();
  cloudDrawLayer_(&surface_, eye_, 0);
  EXPECT_EQ(cloudMinimumDensity, 0);
  EXPECT_EQ(cloudPoints[2][1].density, 255) << "no upper limit below 255 either";
  cloudDrawTile(&surface_, 99, 99);
  ASSERT_EQ(g_polygons.size(), 1u);
  const Polygon& p = g_polygons[0];
  EXPECT_TRUE(p.method == 0x200A00u || p.method == 0xA00u) << p.method;
  EXPECT_EQ(p.colour, reinterpret_cast<uintptr_t>(&pelLevelBlendTable[0][0]));
  const uint32_t want[4] = {255u << 16, 255u << 16, 255u << 16, 128u << 16};
  for (int a = 0; a < 4; ++a) EXPECT_EQ(p.vertices[0].attributes[a], want[a]) << a;

  // In the cockpit the haze polygon carries the haze colour itself.
  g_polygons.clear();
  Layer((cloudTopHeight + cloudBaseHeight) / 2);
  rendererDrawCloudHaze_(&surface_, 1);
  ASSERT_EQ(g_polygons.size(), 1u);
  EXPECT_EQ(g_polygons[0].colour, (255u << 24) | 0xFFFFFF);
}

TEST_F(CloudLayerTest, CoverAtTheCameraWeightsTheFarCorner) {
  // Map bytes by cell: A (cx, cz + 1) = 40, B (cx + 1, cz + 1) = 80,
  // C (cx + 1, cz) = 120, D (cx, cz) = 200, at cell (1, 1) of a 4 x 4 map.
  map_ = {0, 0, 0, 0, 0, 200, 120, 0, 0, 40, 80, 0, 0, 0, 0, 0};
  cloudMap = map_.data();
  struct Case {
    int32_t fx, fz, cover;
  };
  const Case cases[] = {
      {0, 0, 40},                        // A
      {0x8000, 0, 60},                   // (A + B) / 2
      {0, 0x8000, 80},                   // (A + C) / 2
      {0x8000, 0x8000, (60 + 160) / 2},  // e1 = 60, e2 = 160
  };
  for (const Case& c : cases)
    EXPECT_EQ(cloudCoverAt_((1 << 16) + c.fx, (1 << 16) + c.fz, cover_.data()), c.cover) << c.fx << "," << c.fz;
  // A cleared cover bit counts the byte as 0.
  cover_[size_t(2 * 64)] &= static_cast<uint8_t>(~(1 << 1));  // cell (1, 2): A
  EXPECT_EQ(cloudCoverAt_(1 << 16, 1 << 16, cover_.data()), 0);
  // In the last row and column the neighbours read row and column 511,
  // never past the 32 KB map; the map bytes wrap.
  std::fill(cover_.begin(), cover_.end(), 0xFF);
  map_.assign(16, 0);
  map_[3 * 4 + 3] = 64;  // (511 & 3, 511 & 3)
  EXPECT_EQ(cloudCoverAt_((511 << 16) + 0x8000, (511 << 16) + 0x8000, cover_.data()), 64);
}

// The flare textures: blocks big enough for every table rectangle.
class FlareTest : public SkyCloudsTest {
 protected:
  void SetUp() override {
    SkyCloudsTest::SetUp();
    texture8_ = PELMEMALLOC(494 * 256);
    texture32_[0] = PELMEMALLOC(256 * 1024);
    texture32_[1] = PELMEMALLOC(256 * 1024);
    rendererFlareTextures8[0] = rendererFlareTextures8[1] = texture8_;
    rendererFlareTextures32[0] = texture32_[0];
    rendererFlareTextures32[1] = texture32_[1];
    rendererApplyDetail_();
    rendererDetail.lensFlare = 1;
    sun_ = _pelCreateLight(PEL_KIND_VECTOR_LIGHT, 255, 0);
    _pelRotateTo(sun_, 0, 0, 0);  // shining along +z: the sun lies towards -z
  }
  void TearDown() override {
    PELMEMFREE(texture8_);
    PELMEMFREE(texture32_[0]);
    PELMEMFREE(texture32_[1]);
    SkyCloudsTest::TearDown();
  }
  // Sprite centres.
  static int32_t CentreX(const Sprite& s) { return s.record.x + s.record.width / 2; }
  static int32_t CentreY(const Sprite& s) { return s.record.y + s.record.height / 2; }

  void* texture8_ = nullptr;
  void* texture32_[2] = {};
  pelObject* sun_ = nullptr;
};

TEST_F(FlareTest, SunAtTheScreenCentreCrossesTheStreaks) {
  Place(0, -1000, 0, 0, 0x8000);
  rendererDrawSun_(sun_, eye_);
  ASSERT_EQ(g_sprites.size(), 1u);
  EXPECT_EQ(g_sprites[0].record.kind, 16);
  EXPECT_EQ(rendererSunX, 160);
  EXPECT_EQ(rendererSunY, 120);
  EXPECT_EQ(g_sprites[0].record.source, texture32_[1]);
  const int32_t kx = (320 << 16) / 256000;
  EXPECT_EQ(g_sprites[0].record.width, (161 * kx) >> 8);

  g_sprites.clear();
  format_.pixelFormatFlags = 0x4000;  // counted as fully seen
  rendererDrawLensFlare_(&surface_);
  ASSERT_EQ(g_sprites.size(), 18u);
  for (const Sprite& s : g_sprites) {
    EXPECT_EQ(s.record.kind, 20);
    EXPECT_EQ(s.shadeOffset, 255 - ((255 * 255) >> 8)) << "full brightness at the centre";
  }
  // Entries 15 and 16 above and below the centre, 17 and 18 left and right.
  const Sprite& up = g_sprites[14];
  const Sprite& down = g_sprites[15];
  const Sprite& left = g_sprites[16];
  const Sprite& right = g_sprites[17];
  EXPECT_EQ(CentreX(up), CentreX(down));
  EXPECT_EQ(CentreY(left), CentreY(right));
  EXPECT_LT(CentreY(up), 120);
  EXPECT_GT(CentreY(down), 120);
  EXPECT_LT(CentreX(left), 160);
  EXPECT_GT(CentreX(right), 160);
  EXPECT_NEAR(CentreY(up) + CentreY(down), 240, 2);
  EXPECT_NEAR(CentreX(left) + CentreX(right), 320, 2);
  EXPECT_EQ(up.record.source, texture32_[1]);
  EXPECT_EQ(g_sprites[0].record.source, texture32_[0]);
}

TEST_F(FlareTest, SunBehindTheCameraDrawsNeitherSunNorFlare) {
  Place(0, -1000, 0, 0, 0);
  rendererDrawSun_(sun_, eye_);
  EXPECT_EQ(rendererSunX, SUN_NOT_SEEN);
  rendererDrawLensFlare_(&surface_);
  EXPECT_TRUE(g_sprites.empty());
}

TEST_F(FlareTest, VisibilityFromPixelsCloudAndDistanceFromTheCentre) {
  struct Case {
    const char* name;
    int32_t sx, sy, inCloud;
    uint32_t pixel;  // the frame's colour everywhere
    bool drawn;  // the sprites on the screen (some lie off it)
    int32_t shadeOffset;
  };
  // Just above the screen: t = (130 << 10) / 200 = 665, I = (1278 - 665) / 4.
  const int32_t i = (1278 - 665) / 4;
  const Case cases[] = {
      {"above the screen, seen whole", 160, -10, 0, 0, true, 255 - ((i * 255) >> 8)},
      {"above the screen, in cloud", 160, -10, 128, 0, true, 255 - ((i * ((255 * 128) >> 8)) >> 8)},
      {"at the centre, bright pixels", 160, 120, 0, 0x808080, true, 255 - ((255 * 128) >> 8)},
      {"at the centre, dark pixels", 160, 120, 0, 0, true, 255},
      {"beyond the corners' distance", 400, 300, 0, 0, false, 0},
      {"outside the extended screen", 160, -241, 0, 0, false, 0},
  };
  std::vector<uint32_t> frame(320 * 240);
  screen_.pixels = frame.data();
  PELSELECTMEMORYSCREEN(&screen_);
  for (const Case& c : cases) {
    std::fill(frame.begin(), frame.end(), c.pixel);
    g_sprites.clear();
    rendererSunX = c.sx;
    rendererSunY = c.sy;
    cloudInCloudLevel = c.inCloud;
    rendererDrawLensFlare_(&surface_);
    ASSERT_EQ(!g_sprites.empty(), c.drawn) << c.name;
    if (c.drawn) {
      EXPECT_EQ(g_sprites[0].shadeOffset, c.shadeOffset) << c.name;
    }
  }
  g_sprites.clear();
  rendererDetail.lensFlare = 0;
  rendererSunX = 160;
  rendererSunY = 120;
  rendererDrawLensFlare_(&surface_);
  EXPECT_TRUE(g_sprites.empty()) << "the flare switched off";
}

TEST_F(FlareTest, FlareSetDrawsEverySpriteFromOneTextureWithinItsBlock) {
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qor_flare_set_test";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  {
    std::ofstream out("Alpha2@.tm", std::ios::binary);
    const std::vector<char> texels(65536, 7);
    out.write(texels.data(), static_cast<std::streamsize>(texels.size()));
  }
  renderer_flareSet = 1;
  rendererLoadFlareTextures_();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  void* alpha = rendererFlareTextures8[0];
  ASSERT_NE(alpha, nullptr);
  for (void* t : {rendererFlareTextures8[1], rendererFlareTextures32[0], rendererFlareTextures32[1]})
    EXPECT_EQ(t, alpha);

  // At 32 bits a row is 1024 bytes: only rectangles within the first 64 rows
  // fit the 64 KB texture.
  Place(0, -1000, 0, 0, 0x8000);
  format_.pixelFormatFlags = 0x4000;
  rendererDrawSun_(sun_, eye_);
  rendererDrawLensFlare_(&surface_);
  std::vector<int32_t> rows;
  for (const Sprite& s : g_sprites) {
    EXPECT_EQ(s.record.source, alpha);
    EXPECT_LE((s.record.row + s.record.sourceHeight) * 1024, 65536);
  }
  EXPECT_EQ(g_sprites.size(), 1u) << "entry 16 alone lies within 64 rows";
  // At 8 bits a row is 256 bytes: every rectangle within 256 rows.
  rendererBitsPerPixel = 8;
  rendererApplyDetail_();
  g_sprites.clear();
  rendererDrawSun_(sun_, eye_);
  rendererDrawLensFlare_(&surface_);
  size_t within = 0;
  for (const FlareElement& e : rendererFlareTable8) within += (e.v + e.h <= 256) ? 1 : 0;
  EXPECT_EQ(g_sprites.size(), within) << "the sun (entry 0) reaches row 380";
  for (const Sprite& s : g_sprites) EXPECT_EQ(s.record.source, alpha);
}

TEST_F(FlareTest, ColourToPixelPicksTheLastOfEquallyNearEntries) {
  rendererBitsPerPixel = 8;
  std::vector<uint8_t> palette(1028, 0);
  auto set = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
    palette[size_t(4 + 4 * i)] = r;
    palette[size_t(5 + 4 * i)] = g;
    palette[size_t(6 + 4 * i)] = b;
  };
  for (int i = 0; i < 256; ++i) set(i, 0, 0, 0);
  set(5, 100, 100, 100);    // exact, but a reserved entry
  set(250, 100, 100, 100);  // exact, but beyond 245
  set(30, 98, 100, 100);
  set(40, 100, 102, 100);  // as near as 30
  set(60, 90, 90, 90);
  renderer_palette = palette.data();
  EXPECT_EQ(rendererColourToPixel_(100, 100, 100), 40u);
  EXPECT_EQ(rendererColourToPixel_(0, 0, 0), 245u) << "the last of the black entries";
  // Reading back at 8 bits goes through the palette, off the screen with
  // the low byte of -1.
  set(255, 1, 2, 3);
  int32_t rgb[3];
  rendererReadPixelColour_(-5, -5, rgb);
  EXPECT_EQ(rgb[0], 1);
  EXPECT_EQ(rgb[2], 3);
  rendererBitsPerPixel = 32;
  EXPECT_EQ(rendererColourToPixel_(1, 2, 3), 0x010203u);
}

TEST_F(FlareTest, NightDrawsTheMoonAndNoSun) {
  renderer_nightFlag = 1;
  Place(0, -1000, 0, 0, 0x8000);
  rendererDrawSun_(sun_, eye_);
  EXPECT_EQ(rendererSunX, SUN_NOT_SEEN);
  EXPECT_TRUE(g_sprites.empty());
}

}  // namespace

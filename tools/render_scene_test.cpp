// Frames of the scene renderer over a generated landscape, drawn as
// render_frame draws them, compared with reference pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/loader/loader.h"
#include "engine/view/render/sky_clouds.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/roads.h"
#include "engine/view/render/shadows.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"
#include "engine/objects/ltm_record.h"
#include "tools/formats/demo_shapes.h"
#include "tools/formats/pel_formats.h"
#include "testing/demo_scene_checks.h"
#include "testing/reference_image.h"
#include "tools/render_scene.h"

namespace {

constexpr int32_t kTile = 65536;

struct Pose {
  const char* name;
  qortool::RenderPose pose;
};

class RenderFrames : public ::testing::TestWithParam<int32_t> {
 protected:
  static void Expect(qortool::FrameRenderer& renderer, int32_t bits, const Pose& p) {
    renderer.Render(p.pose);
    renderer.SelectFrame();
    const qortest::Image image =
        bits == 8 ? qortest::CaptureScreen(demotest::PaletteOf(renderer.palette())) : qortest::CaptureScreen32();
    EXPECT_TRUE(qortest::MatchesReference(
        image, std::string("tools/testdata/render_") + p.name + (bits == 8 ? "8" : "32") + ".png"))
        << p.name;
  }
};

TEST_P(RenderFrames, FixedPosesMatchTheirReferences) {
  const int32_t bits = GetParam();
  qortool::FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Open("VELT", bits, 320, 240, &error)) << error;
  // Among the buildings beside the strip: low over the strip, looking past
  // the row.
  const std::array<int32_t, 3> b = renderer.BuildingsAt();
  const int32_t ground = HeightAt(b[0] + 2 * kTile, b[2] - 3 * kTile / 2);
  const Pose poses[] = {
      {"level", {256 * kTile, -250000, 505 * kTile, 1500, 0x8000, 0}},  // from the sea towards the hills
      {"dive", {20 * kTile, -600000, 100 * kTile, 0x3000, 0x4000, 0}},
      {"bank", {150 * kTile, -300000, 400 * kTile, 1000, 0x4000, 0x2AAB}},  // 60 degrees
      {"corner", {kTile, -200000, kTile, 2000, 0x2000, 0}},
      {"statics", {b[0] + 2 * kTile, ground - 20000, b[2] - 3 * kTile / 2, 2000, 0xE980, 0}},
      {"below_ground", {256 * kTile, 1000, 505 * kTile, 0, 0x8000, 0}},
  };
  for (const Pose& p : poses) Expect(renderer, bits, p);
}

// The cloud layer seen from below, from above and from inside (the haze
// alone), the sun with its lens flare, and the moon at night.
TEST_P(RenderFrames, CloudsSunAndMoonMatchTheirReferences) {
  const int32_t bits = GetParam();
  qortool::FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Open("VELT", bits, 320, 240, &error)) << error;
  renderer.SetClouds(true);
  const int32_t top = cloudTopHeight, base = cloudBaseHeight;
  ASSERT_LT(top, base) << "the top lies higher (smaller y)";
  const std::array<uint16_t, 2> sun = renderer.TowardsSun();
  const Pose poses[] = {
      {"clouds_below", {200 * kTile, base + 20000, 300 * kTile, 0xF400, 0x2000, 0}},
      {"clouds_above", {200 * kTile, top - 30000, 300 * kTile, 0x0C00, 0x2000, 0}},
      {"clouds_inside", {200 * kTile, (top + base) / 2, 300 * kTile, 0, 0x2000, 0}},
  };
  for (const Pose& p : poses) Expect(renderer, bits, p);
  renderer.SetClouds(false);
  const Pose sunPose{"sun", {200 * kTile, -300000, 300 * kTile, static_cast<uint16_t>(sun[0] + 0x300),
                             static_cast<uint16_t>(sun[1] + 0x500), 0}};
  Expect(renderer, bits, sunPose);
  EXPECT_NE(rendererSunX, SUN_NOT_SEEN) << "the sun is in view";
  renderer.SetNight(true);
  Expect(renderer, bits, {"moon", sunPose.pose});
  renderer.SetNight(false);
}


}  // namespace

namespace {

// A road along tile row `row` from tile column x0 to x1 (one arc, one road
// item per tile), textured with a dark surface and a dashed yellow centre
// line; the 8-bit texture holds the palette's nearest colours.
class RoadFixture {
 public:
  RoadFixture(int32_t row, int32_t x0, int32_t x1, const pelPalette& palette) {
    const auto surface = static_cast<uint8_t>(_pelNearestColour(&palette, 0x30, 0x28, 0x20));
    const auto paint = static_cast<uint8_t>(_pelNearestColour(&palette, 0xE0, 0xC0, 0x40));
    std::vector<uint8_t> indices(256 * 256);
    std::vector<uint32_t> pixels(256 * 256);
    for (int v = 0; v < 256; ++v)
      for (int u = 0; u < 256; ++u) {
        const bool line = u >= 30 && u < 34 && (v & 127) < 64;
        indices[size_t(v * 256 + u)] = line ? paint : surface;
        pixels[size_t(v * 256 + u)] = line ? 0xFFE0C040u : 0xFF302820u;
      }
    const qorfmt::Bytes tm = qorfmt::WriteTm(indices);
    std::ofstream("Road.tm", std::ios::binary).write(reinterpret_cast<const char*>(tm.data()),
                                                     static_cast<std::streamsize>(tm.size()));
    const qorfmt::Bytes t32 = qorfmt::WriteT32(pixels);
    std::ofstream("Road.t32", std::ios::binary).write(reinterpret_cast<const char*>(t32.data()),
                                                      static_cast<std::streamsize>(t32.size()));
    ltm_.baseColour = 0x20283000u | surface;  // blue, green, red from the top byte down
    // The 8-bit file by its own name; the true-colour one through the
    // true-colour loader (the 8-bit loader would find "Road.tm" again).
    ltm_.texture8[0] = PELTEXTURELOAD("Road.tm");
    ltm_.texture32[0] = PELTEXTURETGALOAD("Road.t32");
    arc_.landTexture = &ltm_;
    const int32_t centre = row * kTile + kTile / 2;
    arc_.words[0] = uint32_t(x0 * kTile), arc_.words[1] = uint32_t(centre);
    arc_.words[2] = uint32_t(x1 * kTile), arc_.words[3] = uint32_t(centre);
    const int32_t length = (x1 - x0) * kTile / 64;
    // In the ring order of the ground's own polygons, which face up.
    const int32_t corners[4][4] = {{x0 * kTile, centre + 3000, 63, 0},
                                   {x1 * kTile, centre + 3000, 63, length},
                                   {x1 * kTile, centre - 3000, 0, length},
                                   {x0 * kTile, centre - 3000, 0, 0}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) arc_.points[i][j] = static_cast<uint32_t>(corners[i][j]);
    arc_.values[0] = 300;    // width
    arc_.values[1] = 0;      // the side vector: across the road
    arc_.values[2] = 32767;
    for (int32_t x = x0; x < x1; ++x) {
      items_.push_back(int32_t(uint32_t(x) << 16));  // arc 0, a piece key per tile
      entries_.push_back({uint32_t(x - x0) | 1u << 16, int16_t(x), int16_t(row), 0});
    }
    bucket_ = {0, int16_t(entries_.size())};
    RendererModuleLinks links{};
    rendererExternModuleInit_(&links);
    *links.roadArcs = &arc_;
    *links.roadItems = items_.data();
    *links.roadBuckets = &bucket_;
    *links.roadEntries = entries_.data();
    *links.roadHashXMultiplier = 1;
    *links.roadHashZMultiplier = 1;
    *links.roadBucketCount = 1;
    for (int32_t x = x0; x < x1; ++x)
      links.roadPatchBits[(row * RENDERER_MAP_PATCHES + x) >> 3] |= uint8_t(0x80 >> (x & 7));
    rendererRoadCacheInit_(rendererRoadCache);
  }
  ~RoadFixture() {
    RendererModuleLinks links{};
    rendererExternModuleInit_(&links);
    *links.roadArcs = nullptr;
    *links.roadItems = nullptr;
    *links.roadBuckets = nullptr;
    *links.roadEntries = nullptr;
    *links.roadBucketCount = 0;
    std::memset(links.roadPatchBits, 0, RENDERER_PATCH_BITS_BYTES);
  }

 private:
  LTMRecord ltm_{};
  RoadArc arc_{};
  std::vector<int32_t> items_;
  std::vector<PatchEntry> entries_;
  PatchBucket bucket_{};
};

TEST_P(RenderFrames, RoadsAndShadowsMatchTheirReferences) {
  const int32_t bits = GetParam();
  qortool::FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Open("VELT", bits, 320, 240, &error)) << error;
  PELCREATEBLENDTABLE(256);
  const std::array<int32_t, 3> b = renderer.BuildingsAt();
  const int32_t row = b[2] / kTile - 3, x0 = b[0] / kTile - 12, x1 = b[0] / kTile + 12;
  RoadFixture road(row, x0, x1, renderer.palette());
  pelObject* shape = _pelCreateObject(nullptr, PEL_KIND_SHAPE, qorfmt::kDemoBuildingFile);
  ASSERT_NE(shape, nullptr);

  struct Shot {
    const char* name;
    qortool::RenderPose pose;
    int32_t shapeX, shapeZ;  // where the shape and a blob stand
  };
  const int32_t rz = row * kTile + kTile / 2, x = b[0];
  const Shot shots[] = {
      // Along the road from just above it: the near tiles' pieces as meshes,
      // the far ones as lines; the shape beside the road, near enough for
      // its polygons to be projected.
      {"roads", {x - 6 * kTile, HeightAt(x - 6 * kTile, rz) - 6000, rz, 1200, 0x4000, 0}, x - 5 * kTile, rz + 9000},
  };
  for (const Shot& s : shots) {
    ClearShadows_();
    _pelMoveTo(shape, s.shapeX, HeightAt(s.shapeX, s.shapeZ) - 500, s.shapeZ);
    _pelRotateTo(shape, 0, 0x1800, 0);
    AddShadow_(shape, _SunLight);
    const int32_t blob[3] = {s.shapeX + 30000, HeightAt(s.shapeX + 30000, s.shapeZ), s.shapeZ};
    AddShadowRecord_(blob, 12000, 12);
    renderer.Render(s.pose);
    renderer.SelectFrame();
    const qortest::Image image =
        bits == 8 ? qortest::CaptureScreen(demotest::PaletteOf(renderer.palette())) : qortest::CaptureScreen32();
    EXPECT_TRUE(qortest::MatchesReference(
        image, std::string("tools/testdata/render_") + s.name + (bits == 8 ? "8" : "32") + ".png"))
        << s.name;
  }
  ClearShadows_();
  _pelDestroyObject(shape);
}

// Ground shadows on the slope east of tile (480, 392), which rises towards
// -x, seen from above and downhill: a building near the camera drawn through
// the projection hook, another farther off as its silhouette picture, and a
// blob between them.
TEST_P(RenderFrames, ShadowsOnSlopingGroundMatchTheirReferences) {
  const int32_t bits = GetParam();
  qortool::FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Open("VELT", bits, 320, 240, &error)) << error;
  PELCREATEBLENDTABLE(256);
  const int32_t cx = 482 * kTile, cz = 392 * kTile + kTile / 2;
  const qortool::RenderPose pose{cx, HeightAt(cx, cz) - 30000, cz, 0x2300, 0xC000, 0};
  struct Cast {
    int32_t ahead, across;  // from the camera, along -x and +z
    uint16_t yaw;
  };
  const Cast casts[2] = {{15000, -6000, 0x1800}, {40000, 9000, 0x3000}};
  pelObject* shapes[2] = {};
  ClearShadows_();
  for (int i = 0; i < 2; ++i) {
    shapes[i] = _pelCreateObject(nullptr, PEL_KIND_SHAPE, qorfmt::kDemoBuildingFile);
    ASSERT_NE(shapes[i], nullptr);
    const int32_t x = cx - casts[i].ahead, z = cz + casts[i].across;
    _pelMoveTo(shapes[i], x, HeightAt(x, z), z);
    _pelRotateTo(shapes[i], 0, casts[i].yaw, 0);
    AddShadow_(shapes[i], _SunLight);
  }
  const int32_t blob[3] = {cx - 28000, HeightAt(cx - 28000, cz - 12000), cz - 12000};
  AddShadowRecord_(blob, 4000, 12);
  renderer.Render(pose);
  // The first is near enough to be projected, the second is not.
  for (int i = 0; i < 2; ++i) {
    const ShadowRecord& r = shadowTable.records[i];
    const int64_t d = std::llabs(int64_t{pose.x} - r.x) + std::llabs(int64_t{pose.y} - r.y) +
                      std::llabs(int64_t{pose.z} - r.z) - r.radius;
    EXPECT_EQ(d < SHADOW_PROJECTED_REACH, i == 0) << i;
  }
  renderer.SelectFrame();
  const qortest::Image image =
      bits == 8 ? qortest::CaptureScreen(demotest::PaletteOf(renderer.palette())) : qortest::CaptureScreen32();
  EXPECT_TRUE(qortest::MatchesReference(image, std::string("tools/testdata/render_shadows") +
                                                   (bits == 8 ? "8" : "32") + ".png"));
  ClearShadows_();
  for (pelObject* o : shapes) _pelDestroyObject(o);
}

// The silhouette canvas of the software device: how often it is rendered
// (cleared), counted through its clear operation.
class ShadowPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(renderer_.Open("VELT", 32, 320, 240, &error)) << error;
    const int32_t x = 482 * kTile, z = 392 * kTile + kTile / 2;
    renderer_.Render({x, HeightAt(x, z) - 30000, z, 0x2300, 0xC000, 0});
    eye_ = rendererCameraObject;
    ASSERT_NE(eye_, nullptr);
    pelDeviceRecord* device = _pelGetPresentDevice();
    ASSERT_NE(device, nullptr);
    pelSurface* canvas = device->getTexture(device, rendererShadowCanvas);
    ASSERT_NE(canvas, nullptr);
    clear_ = canvas->surfClearRect;
    canvas->surfClearRect = [](pelSurface* s, const RECT* r, uint32_t colour) {
      ++renders_;
      return clear_(s, r, colour);
    };
    renders_ = 0;
    tileX_ = x / kTile - 3, tileZ_ = z / kTile;  // out of the projected shadows' reach
  }
  void TearDown() override {
    ClearShadows_();
    for (pelObject* o : objects_) _pelDestroyObject(o);
  }
  // A shape resting on the ground at the middle of the tile.
  pelObject* Shape(const char* file, uint16_t yaw) {
    pelObject* o = _pelCreateObject(nullptr, PEL_KIND_SHAPE, file);
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    const int32_t x = tileX_ * kTile + kTile / 2, z = tileZ_ * kTile + kTile / 2;
    _pelMoveTo(o, x, HeightAt(x, z), z);
    _pelRotateTo(o, 0, yaw, 0);
    objects_.push_back(o);
    return o;
  }
  // The shadows of the objects filed anew and the tile's drawn `times` times;
  // the renders that took.
  int32_t Draw(std::initializer_list<pelObject*> casts, int times = 1) {
    ClearShadows_();
    for (pelObject* o : casts) AddShadow_(o, _SunLight);
    rendererPlaceShadows_();
    const int32_t before = renders_;
    for (int i = 0; i < times; ++i) rendererDrawTileShadows_(rendererCamera->surface, tileX_, tileZ_);
    return renders_ - before;
  }
  // The camera on the ground record's level, `reach` (less the radius) east
  // of it.
  void EyeAt(const ShadowRecord& r, int32_t reach) { _pelMoveTo(eye_, r.x + r.radius + reach, r.y, r.z); }

  qortool::FrameRenderer renderer_;
  pelObject* eye_ = nullptr;
  int32_t tileX_ = 0, tileZ_ = 0;
  std::vector<pelObject*> objects_;
  static inline int32_t renders_ = 0;
  static inline int32_t (*clear_)(pelSurface*, const RECT*, uint32_t) = nullptr;
};

// One canvas serves every object: a silhouette is rendered again whenever
// another shape, or the same shape turned, was rendered in between, and kept
// while the same one is drawn again.
TEST_F(ShadowPictures, TheCanvasIsRenderedAgainOnlyForAnotherShapeOrPose) {
  pelObject* jet = Shape(qorfmt::kDemoJetFile, 0x1234);
  pelObject* building = Shape(qorfmt::kDemoBuildingFile, 0x2345);
  ASSERT_TRUE(jet && building);
  EXPECT_EQ(Draw({jet, building}, 2), 4) << "two objects in one tile alternate";
  EXPECT_EQ(Draw({jet}, 3), 1) << "one object drawn again keeps its silhouette";
  _pelRotateTo(jet, 0, 0x1235, 0);
  EXPECT_EQ(Draw({jet}), 1) << "turned";
  EXPECT_EQ(Draw({jet}), 0);
}

// Shadows nearer than 0x10000 (Manhattan distance less radius) are
// projected, from 0x10000 on laid as the silhouette picture; either way the
// afterburner flame is back on its nozzle afterwards.
TEST_F(ShadowPictures, NearShadowsAreProjectedFartherOnesPicturesAndTheFlameStays) {
  pelObject* jet = Shape(qorfmt::kDemoJetFile, 0x1111);
  ASSERT_NE(jet, nullptr);
  pelObject* nozzle = PELFINDOBJECT(jet, "NOZL");
  pelObject* flame = PELFINDOBJECT(jet, "NOZL>FLAME");
  ASSERT_TRUE(nozzle && flame);
  struct Case {
    int32_t reach, renders;
  };
  uint16_t yaw = 0x1111;
  for (const Case& c : {Case{0xFFFF, 0}, Case{0x10000, 1}}) {
    _pelRotateTo(jet, 0, ++yaw, 0);  // a pose the canvas does not hold
    ClearShadows_();
    AddShadow_(jet, _SunLight);
    rendererPlaceShadows_();
    EyeAt(shadowTable.records[0], c.reach);
    const int32_t before = renders_;
    rendererDrawTileShadows_(rendererCamera->surface, tileX_, tileZ_);
    EXPECT_EQ(renders_ - before, c.renders) << std::hex << c.reach;
    EXPECT_EQ(PELFINDOBJECT(jet, "NOZL>FLAME"), flame) << std::hex << c.reach;
    EXPECT_EQ(flame->parent, nozzle);
  }
}

}  // namespace

namespace {
INSTANTIATE_TEST_SUITE_P(Depths, RenderFrames, ::testing::Values(8, 32));
}  // namespace

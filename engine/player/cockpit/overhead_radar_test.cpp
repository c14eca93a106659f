// The overhead radar picture: reference pictures of a generated theatre at 8
// and 32 bits, north up and turned; where each pixel looks on the map; the
// edge of the map; the bottom-left square on several screen sizes; the
// depth kept when the Glide back end draws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/player/cockpit/overhead_radar.h"
#include "engine/view/glide/glide.h"
#include "engine/view/render/land_tile.h"
#include "engine/view/render/renderer_land_data.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/state.h"
#include "pel/fill/colour_tables.h"
#include "pel/scene/maths.h"
#include "testing/pel_fixture.h"
#include "testing/reference_image.h"
#include "tools/landscape/landscape.h"

namespace {

constexpr int32_t kCell = 65536;

class OverheadRadarTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    RendererModuleLinks links{};
    rendererExternModuleInit_(&links);
    links_ = links;
    savedBits_ = rendererBitsPerPixel;
  }
  void TearDown() override {
    glidebackend::ResetForTesting();
    *links_.tileTypes = nullptr;
    *links_.landTiles = nullptr;
    *links_.landTileTypeCount = 0;
    *links_.intensityMap = nullptr;
    *links_.palette = nullptr;
    rendererBitsPerPixel = savedBits_;
    std::memset(pelShadeTable8, 0, sizeof pelShadeTable8);
    PelTest::TearDown();
  }

  // A memory screen of the depth, selected, every byte set to fill.
  void Screen(int32_t bits, int32_t width, int32_t height, uint8_t fill = 0x5A) {
    _pelSetBitsPerPixel(bits);
    rendererBitsPerPixel = bits;
    const size_t pitch = (size_t(width) + 15) & ~size_t{15};
    pixels_.assign(pitch * size_t(height) * (bits / 8), fill);
    depth_.assign(pitch * size_t(height), 0);
    screen_ = {uint16_t(width), uint16_t(height), uint16_t(width), uint16_t(height), pixels_.data(), depth_.data()};
    _pelSelectMemoryScreen(&screen_);
  }
  uint8_t At8(int32_t x, int32_t y) const { return pixels_[size_t(y) * pelScreen.pitch + size_t(x)]; }
  uint32_t At32(int32_t x, int32_t y) const {
    uint32_t v;
    std::memcpy(&v, &pixels_[(size_t(y) * pelScreen.pitch + size_t(x)) * 4], 4);
    return v;
  }

  // The generated theatre's landscape, land textures, day intensities,
  // palette and shade table in the renderer's links, as a theatre library
  // puts them there.
  void LoadTheatre(const std::string& theatre) {
    const qorland::LandCharacter character = qorland::TheatreCharacter(theatre);
    land_ = qorland::GenerateLandscape(character);
    const auto times = qorland::TimesOfDay(character, land_.map);
    const auto textures = qorland::LandTextures(character, times);
    pages_.assign(textures.size() * 65536 + 256, 0);
    uint8_t* first = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(pages_.data()) + 255) & ~uintptr_t{255});
    for (size_t k = 0; k < textures.size(); ++k) std::memcpy(first + k * 65536, textures[k].variants8[0].data(), 65536);
    const qorfmt::MisMap& map = land_.map;
    tiles_.assign(map.tiles.size() * LAND_TILE_ORIENTATIONS, LandTileRecord{});
    for (size_t t = 0; t < map.tiles.size(); ++t)
      for (int k = 0; k < LAND_TILE_ORIENTATIONS; ++k) {
        LandTileRecord& r = tiles_[t * LAND_TILE_ORIENTATIONS + size_t(k)];
        for (int j = 0; j < 4; ++j) {
          r.first[j] = map.tiles[t].first[size_t((k + j) % 4)];
          r.second[j] = map.tiles[t].second[size_t((k + j) % 4)];
        }
        r.texture8[0] = first + map.tiles[t].landTexture * 65536;
      }
    tileTypes_ = map.tileTypes;
    intensity_ = times[0].intensity;
    palette_.assign(4, 0);
    palette_.insert(palette_.end(), times[0].palette.begin(), times[0].palette.end());
    std::memcpy(pelShadeTable8, times[0].tables[1].data(), sizeof pelShadeTable8);
    Install();
  }
  void Install() {
    *links_.tileTypes = tileTypes_.data();
    *links_.landTiles = tiles_.data();
    *links_.landTileTypeCount = static_cast<int32_t>(tiles_.size() / LAND_TILE_ORIENTATIONS);
    *links_.intensityMap = intensity_.data();
    *links_.palette = palette_.data();
  }
  qortest::Palette PaletteForCapture() const {
    qortest::Palette p{};
    for (int i = 0; i < 256; ++i) p[size_t(i)] = {palette_[4 + 4 * i], palette_[5 + 4 * i], palette_[6 + 4 * i]};
    return p;
  }

  RendererModuleLinks links_{};
  int32_t savedBits_ = 8;
  std::vector<uint8_t> pixels_;
  std::vector<uint16_t> depth_;
  pelMemoryScreen screen_{};
  qorland::Landscape land_;
  std::vector<uint8_t> pages_, intensity_, palette_;
  std::vector<uint16_t> tileTypes_;
  std::vector<LandTileRecord> tiles_;
};

// The strip and its surroundings of a generated theatre at 8 and 32 bits,
// north up and turned by 45 degrees.
TEST_F(OverheadRadarTest, GeneratedTheatreMatchesItsReferences) {
  LoadTheatre("SARN");
  const int32_t x = (land_.strip.x0 + land_.strip.x1) / 2 * kCell;
  const int32_t z = (land_.strip.z0 + land_.strip.z1) / 2 * kCell;
  const struct {
    int32_t bits;
    uint16_t heading;
    const char* name;
  } cases[] = {{8, 0, "north8"}, {8, 0x2000, "turned8"}, {32, 0, "north32"}, {32, 0x2000, "turned32"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen(c.bits, 200, 160);
    const OverheadRadarRequest r = {&screen_, 200, 160, 1024, 0, 0, x, z, 0, c.heading, 0};
    EXPECT_EQ(cockpitDrawOverHeadRadar_(&r), 1);
    const qortest::Image image = c.bits == 8 ? qortest::CaptureScreen(PaletteForCapture()) : qortest::CaptureScreen32();
    EXPECT_TRUE(qortest::MatchesReference(image, std::string("engine/player/cockpit/testdata/overhead_") + c.name + ".png"));
  }
}

// A synthetic map shows where each pixel looks: every map index has a page
// of its own value, the shade table passes texels through (its first row
// marks the off-picture colour), so a pixel's value names the cell it shows.
class OverheadGeometryTest : public OverheadRadarTest {
 protected:
  void SetUp() override {
    OverheadRadarTest::SetUp();
    constexpr int kTypes = 8;
    pages_.assign(kTypes * 65536 + 256, 0);
    uint8_t* first = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(pages_.data()) + 255) & ~uintptr_t{255});
    tiles_.assign(kTypes * LAND_TILE_ORIENTATIONS, LandTileRecord{});
    for (int t = 0; t < kTypes * LAND_TILE_ORIENTATIONS; ++t) {
      std::memset(first + (t / 4) * 65536, 1 + t / 4, 65536);
      tiles_[size_t(t)].texture8[0] = first + (t / 4) * 65536;
    }
    tileTypes_.resize(512 * 512);
    for (int32_t cz = 0; cz < 512; ++cz)
      for (int32_t cx = 0; cx < 512; ++cx) tileTypes_[size_t(cz) * 512 + cx] = uint16_t(4 * ((cx + 3 * cz) % kTypes));
    tileTypes_[0] = RENDERER_NO_LAND_MAP;
    intensity_.assign(512 * 512, 0);
    palette_.assign(4 + 1024, 0);
    for (int i = 0; i < 256; ++i) {
      palette_[size_t(4 + 4 * i)] = uint8_t(i);
      palette_[size_t(5 + 4 * i)] = uint8_t(255 - i);
      palette_[size_t(6 + 4 * i)] = 7;
      palette_[size_t(7 + 4 * i)] = 0xFF;
    }
    for (int t = 0; t < 256; ++t)
      for (int s = 0; s < 256; ++s) pelShadeTable8[t][s] = uint8_t(t);
    for (int s = 0; s < 256; ++s) pelShadeTable8[0][s] = 0xEE;
    Install();
  }
  static uint8_t Expected(int64_t u, int64_t v) {
    if (u < 0 || v < 0 || u >= OVERHEAD_LIMIT || v >= OVERHEAD_LIMIT) return 0xEE;
    const int64_t cx = u >> 16, cz = v >> 16;
    if (cx == 0 && cz == 0) return 0xEE;  // no map: texel 0
    return uint8_t(1 + (cx + 3 * cz) % 8);
  }
};

// Heading 0, divisor 4096: 4095 units a pixel (the table's cosine is 32767),
// x to the right, north up,
// the centre pixel on the point; the cells from 511 on are off the picture,
// as is everything below 0; a cell without a map shows texel 0.
TEST_F(OverheadGeometryTest, PixelsShowTheirCellsNorthUp) {
  Screen(8, 64, 48);
  const struct {
    int32_t x, z;
  } centres[] = {{100 * kCell + 12345, 200 * kCell + 999}, {511 * kCell - 20 * 4096, 300 * kCell}, {40000, 30000}};
  for (const auto& c : centres) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
    const OverheadRadarRequest r = {&screen_, 64, 48, 4096, 0, 0, c.x, c.z, 0, 0, 0};
    cockpitDrawOverHeadRadar_(&r);
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t i = 0; i < 64; ++i) {
        const int64_t u = int64_t{c.x} - 4095 * 64 / 2 + int64_t{i} * 4095;
        const int64_t v = int64_t{c.z} + 4095 * 48 / 2 - int64_t{y} * 4095;
        ASSERT_EQ(At8(i, y), Expected(u, v)) << i << " " << y;
      }
  }
}

// Mission data the picture cannot use: a map index past the tile records
// shows texel 0, and a divisor of 0 draws nothing.
TEST_F(OverheadGeometryTest, IndexPastTheRecordsAndDivisorZero) {
  tileTypes_[size_t(100) * 512 + 100] = 4 * 8 + 1;  // 8 tile types, four orientations each
  Screen(8, 16, 16);
  const OverheadRadarRequest r = {&screen_, 16, 16, 4096, 0, 0, 100 * kCell + kCell / 2, 100 * kCell + kCell / 2,
                                  0, 0, 0};
  cockpitDrawOverHeadRadar_(&r);
  EXPECT_EQ(At8(8, 8), 0xEE);
  Screen(8, 16, 16, 0x5A);
  OverheadRadarRequest none = r;
  none.divisor = 0;
  EXPECT_EQ(cockpitDrawOverHeadRadar_(&none), 1);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(At8(x, y), 0x5A);
}

// Turned a quarter: the picture's right points south (heading up: the
// world turns the other way), rows step along x.
TEST_F(OverheadGeometryTest, TurnedQuarter) {
  Screen(8, 32, 32);
  const int32_t x = 100 * kCell, z = 100 * kCell;
  const OverheadRadarRequest r = {&screen_, 32, 32, 4096, 0, 0, x, z, 0, 0x4000, 0};
  cockpitDrawOverHeadRadar_(&r);
  // sin(-0x4000) = -32767: A = -4095, B = 0.
  ASSERT_EQ(PELSIN(-0x4000), -32767);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t i = 0; i < 32; ++i) {
      const int64_t u = int64_t{x} + 4095 * 32 / 2 - int64_t{y} * 4095;
      const int64_t v = int64_t{z} + 4095 * 32 / 2 - int64_t{i} * 4095;
      ASSERT_EQ(At8(i, y), Expected(u, v)) << i << " " << y;
    }
}

// At 32 bits a pixel takes the palette entry's bytes 2, 1, 0, 3; off the
// picture the whole colour of the shade table's first entry replaces what
// the pixel held.
TEST_F(OverheadGeometryTest, ThirtyTwoBitPixelsAndTheOffPictureColour) {
  Screen(32, 16, 16, 0x33);
  const OverheadRadarRequest r = {&screen_, 16, 16, 4096, 0, 0, 10000, 10000, 0, 0, 0};
  cockpitDrawOverHeadRadar_(&r);
  auto colour = [](uint32_t index) { return 0xFF000000u | index << 16 | (255 - index) << 8 | 7; };
  EXPECT_EQ(At32(0, 0), colour(0xEE)) << "off the picture";
  EXPECT_EQ(At32(15, 15), colour(Expected(10000 - 8 * 4095 + 15 * 4095, 10000 + 8 * 4095 - 15 * 4095)));
}

// cockpitDrawOverheadView_: a north-up square of half the smaller side (made
// even) in the bottom-left corner; nothing outside it changes. A request
// reaching past the screen is clipped to it.
TEST_F(OverheadGeometryTest, BottomLeftSquareOnSeveralScreens) {
  const struct {
    int32_t width, height, side;
  } cases[] = {{640, 480, 240}, {320, 200, 100}, {101, 78, 38}, {50, 300, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Screen(8, c.width, c.height, 0x5A);
    EXPECT_EQ(cockpitDrawOverheadView_(200 * kCell, 0, 200 * kCell), 1);
    int32_t changed = 0;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        const bool inside = x < c.side && y >= c.height - c.side;
        if (At8(x, y) != 0x5A) ++changed;
        if (!inside) ASSERT_EQ(At8(x, y), 0x5A) << x << " " << y;
      }
    EXPECT_EQ(changed, c.side * c.side);
  }
  Screen(8, 40, 30, 0x5A);
  const OverheadRadarRequest r = {&screen_, 64, 64, 4096, 20, 10, 200 * kCell, 200 * kCell, 0, 0, 0};
  EXPECT_EQ(cockpitDrawOverHeadRadar_(&r), 1);
  EXPECT_NE(At8(39, 29), 0x5A);
  EXPECT_EQ(At8(19, 29), 0x5A);
}

// With the Glide back end drawing, the call switches to the library's own
// routines for its length and back; the library's depth is the same after
// it, and the picture comes through the plot in 0xRRGGBB.
TEST_F(OverheadGeometryTest, GlideDepthKept) {
  Screen(8, 32, 32, 0x5A);
  glidebackend::Current().opened = 1;  // the back end as a board would open it
  _glideUseHardware();
  ASSERT_EQ(glidebackend::Current().switched, 1);
  const uint8_t depth = pelPixelDepthIndex;
  const OverheadRadarRequest r = {&screen_, 32, 32, 4096, 0, 0, 100 * kCell, 100 * kCell, 0, 0, 0};
  EXPECT_EQ(cockpitDrawOverHeadRadar_(&r), 1);
  EXPECT_EQ(pelPixelDepthIndex, depth);
  EXPECT_EQ(glidebackend::Current().switched, 1);
}

}  // namespace

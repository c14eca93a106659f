#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "pel/fill/colour_tables.h"
#include "pel/io/resources.h"
#include "pel/raster/edges.h"
#include "pel/raster/spans32.h"
#include "pel/raster/spans8.h"
#include "testing/screen_fixture.h"

namespace {

constexpr uint32_t kBelow = 3;         // the pixels under every span
constexpr uint16_t kEntry = 0x0800;    // the depth entries under every span
constexpr int32_t kNear = 0x09000000;  // a depth or W that passes the test

using Slots = std::array<int32_t, 4>;

class SpanTest : public qortest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::memcpy(savedTransparency_, pelTransparencyTable, sizeof savedTransparency_);
    pelPolygon.texture8 = texture8_.data();
    pelPolygon.texture32 = texture32_.data();
    pelPolygon.shade = reinterpret_cast<uintptr_t>(shadeRow_.data());
    pelState.gradientTables = shading_.data();
  }
  void TearDown() override {
    std::memcpy(pelTransparencyTable, savedTransparency_, sizeof savedTransparency_);
    std::memset(pelStipplePattern, 0, sizeof pelStipplePattern);
    pelPolygon = {};
    ScreenTest::TearDown();
  }

  // Sets every pixel of the drawing area to the colour, and every depth entry
  // to kEntry.
  void Clear(uint32_t colour = kBelow) {
    const size_t bytes = size_t{1} << _pelrender_function.pixelShift;
    for (size_t i = 0; i < size_t{pelScreen.pitch} * pelScreen.height; ++i)
      std::memcpy(pelScreen.pixels + i * bytes, &colour, bytes);
    SetDepth(kEntry);
  }
  // Calls the filler for count pixels of row y from column x; the left edge
  // holds the slot values, the steps follow the filler's slots.
  static void Span(pelSpanFn span, int32_t x, int32_t y, int32_t count, const Slots& slots,
                   std::vector<int32_t> steps = std::vector<int32_t>(4)) {
    pelEdge left{}, right{};
    for (size_t i = 0; i < slots.size(); ++i) left.slots[i] = slots[i];
    pelScanline = y;
    pelSpanLeft = x;
    const int32_t offset = (y * static_cast<int32_t>(pelScreen.pitch) + x) << _pelrender_function.pixelShift;
    span(pelScreen.pixels + offset, count, steps.data(), &left, &right);
  }

  std::vector<uint8_t> texture8_ = std::vector<uint8_t>(256 * 256);
  std::vector<uint32_t> texture32_ = std::vector<uint32_t>(256 * 256);
  std::vector<uint8_t> shading_ = std::vector<uint8_t>(256 * 256);  // the shading table
  std::vector<uint8_t> shadeRow_ = std::vector<uint8_t>(256);        // the polygon's shade row
  uint8_t savedTransparency_[256][256];
};

TEST_F(SpanTest, TrueColourLightingAndTranslucencyHalveEveryChannel) {
  Select(32, 16, 4);
  const struct {
    const char* name;
    pelSpanFn span;
    uint32_t colour;  // the polygon's true colour, or the texel of the textured members
    uint32_t grey;
    int32_t shade;
    uint32_t below, expected;
  } cases[] = {
      {"plain", pelSpan32Flat, 0x123456, 0, 0, kBelow, 0x123456},
      {"red lit at intensity 255", pelSpan32FlatLit, 0xFF0000, 0xFEFEFE, 0, kBelow, 0xFE7F7F},
      {"gouraud at 128.0", pelSpan32FlatGouraud, 0x204060, 0, 128 << 16, kBelow, 0x506070},
      {"gouraud at 300.0 is level 44", pelSpan32FlatGouraud, 0, 0, 300 << 16, kBelow, 0x161616},
      {"white over 1 in every channel", pelSpan32FlatTrans, 0xFFFFFF, 0, 0, 0x010101, 0x7F7F7F},
      {"lit, then blended", pelSpan32FlatLitTrans, 0xFF0000, 0xFEFEFE, 0, 0, 0x7F3F3F},
      {"a plain texel keeps its alpha", pelSpan32Tex, 0x01000000, 0, 0, kBelow, 0x01000000},
      {"a lit texel loses its alpha", pelSpan32TexLit, 0x01FF0000, 0xFEFEFE, 0, kBelow, 0xFE7F7F},
      {"a blended texel loses its alpha", pelSpan32PerspTrans, 0xFFFFFFFF, 0, 0, 0x010101, 0x7F7F7F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(c.below);
    pelPolygon.colour32 = c.colour;
    pelPolygon.grey = c.grey;
    std::fill(texture32_.begin(), texture32_.end(), c.colour);
    // Slot 0 is W for the perspective member, slot 3 (or 1) the shade.
    Span(c.span, 5, 2, 1, {kNear, c.shade, 0, c.shade});
    EXPECT_EQ(Pixel(5, 2), c.expected);
    EXPECT_EQ(Pixel(6, 2), c.below) << "one pixel only";
  }

  // The depth entry of a 32-bit pixel is found from its index, as on 8-bit
  // screens.
  SetDepth(0);
  pelPolygon.colour32 = 0x123456;
  Span(pelSpan32FlatZ, 5, 2, 1, {kNear});
  EXPECT_EQ(Depth(5, 2), 0x0900);
  EXPECT_EQ(Count(0x123456), 1);
}

TEST_F(SpanTest, EightBitMembersLookUpTexelsShadesAndTheTransparencyTable) {
  constexpr uint8_t kTexel = 77;
  shadeRow_[kTexel] = 177;
  shading_[44 * 256 + kTexel] = 55;
  pelTransparencyTable[kBelow][kTexel] = 200;
  pelTransparencyTable[kBelow][177] = 201;
  pelTransparencyTable[kBelow][55] = 202;
  pelTransparencyTable[kBelow][44] = 203;

  const struct {
    const char* name;
    pelSpanFn span;
    Slots slots;
    int32_t texelIndex;  // where the texture holds kTexel; 1 elsewhere
    uint32_t expected;
    uint32_t spanA = 0, spanB = 0, spanC = 0;
  } cases[] = {
      {"texel at u 5, v 2", pelSpan8Tex, {0, 5 << 16, 2 << 16}, 2 * 256 + 5, kTexel},
      {"u 261 and v -1 wrap", pelSpan8Tex, {0, 261 << 16, -(1 << 16)}, 255 * 256 + 5, kTexel},
      {"a tile masks u and v and adds its origin", pelSpan8Tile, {0, 70 << 16, 65 << 16}, 0x4146, kTexel,
       0x4040, 0x3FFFFF, 0x3FFFFF},
      {"a tile origin past the end wraps", pelSpan8TileKey, {0, 1 << 16, 0}, 0, kTexel, 0xFFFF, ~0u, ~0u},
      // W 256 makes u and v the perspective terms over 2^16.
      {"a perspective tile masks its 8.8 coordinates", pelSpan8PerspTile, {0x01000000, 70 << 16, 65 << 16},
       0x0206, kTexel, 0x0100, 0x3FFF << 8, 0x3FFF << 8},
      {"a ramp colour of 300.0 wraps to 44", pelSpan8Ramp, {0, 300 << 16}, -1, 44},
      {"lit through the shade row", pelSpan8TexLit, {0, 5 << 16, 2 << 16}, 2 * 256 + 5, 177},
      {"gouraud at 300.0 uses row 44", pelSpan8TexGouraud, {0, 0, 0, 300 << 16}, 0, 55},
      {"translucent", pelSpan8TexTrans, {0, 0, 0}, 0, 200},
      {"lit, then translucent", pelSpan8PerspKeyLitTrans, {0x01000000, 0, 0}, 0, 201},
      {"gouraud, then translucent", pelSpan8TileGouraudTransZ, {kNear, 0, 0, 44 << 16}, 0, 202, 0, ~0u, ~0u},
      {"a translucent ramp", pelSpan8RampTransZ, {kNear, 44 << 16}, -1, 203},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    std::fill(texture8_.begin(), texture8_.end(), 1);
    if (c.texelIndex >= 0) texture8_[size_t(c.texelIndex)] = kTexel;
    pelPolygon.spanA = static_cast<int32_t>(c.spanA);
    pelPolygon.spanB = static_cast<int32_t>(c.spanB);
    pelPolygon.spanC = static_cast<int32_t>(c.spanC);
    pelPolygon.spanBDown8 = static_cast<int32_t>(c.spanB >> 8);
    pelPolygon.spanCDown8 = static_cast<int32_t>(c.spanC >> 8);
    Span(c.span, 5, 2, 1, c.slots);
    EXPECT_EQ(Pixel(5, 2), c.expected);
    EXPECT_EQ(Pixel(6, 2), kBelow) << "one pixel only";
  }
  EXPECT_EQ(Depth(5, 2), 0x0900) << "translucent members write the depth they pass with";
}

TEST_F(SpanTest, TransparentTexelsLeavePixelAndDepthAlone) {
  std::fill(shading_.begin(), shading_.end(), 9);
  std::fill(shadeRow_.begin(), shadeRow_.end(), 9);
  pelTransparencyTable[kBelow][5] = 6;
  pelTransparencyTable[kBelow][9] = 6;
  const struct {
    const char* name;
    pelSpanFn span;
    int bytes;
  } cases[] = {
      {"8-bit keyed texture, translucent", pelSpan8TexKeyTransZ, 1},
      {"8-bit keyed tile, lit", pelSpan8TileKeyLitZ, 1},
      {"8-bit keyed perspective, gouraud translucent", pelSpan8PerspKeyGouraudTransZ, 1},
      {"8-bit keyed perspective tile", pelSpan8PerspTileKeyZ, 1},
      {"32-bit texture", pelSpan32TexZ, 4},
      {"32-bit perspective, lit translucent", pelSpan32PerspLitTransZ, 4},
      {"32-bit keyed tile", pelSpan32TileKey, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(32, 16, c.bytes);
    // Transparent: 8-bit texel 0, or alpha 0 however bright the colour.
    std::fill(texture8_.begin(), texture8_.end(), 0);
    std::fill(texture32_.begin(), texture32_.end(), 0x00FFFFFF);
    Clear();
    Span(c.span, 5, 2, 3, {kNear});
    EXPECT_EQ(Count(kBelow), 32 * 16);
    EXPECT_EQ(Depth(6, 2), kEntry);
    // The same span over opaque texels draws.
    std::fill(texture8_.begin(), texture8_.end(), 5);
    std::fill(texture32_.begin(), texture32_.end(), 0x01000005);
    Span(c.span, 5, 2, 3, {kNear});
    EXPECT_EQ(Count(kBelow), 32 * 16 - 3);
    if (c.span != pelSpan32TileKey) {
      EXPECT_EQ(Depth(6, 2), 0x0900);
    }
  }
}

TEST_F(SpanTest, StippleLeavesOutPixelsButEveryAttributeSteps) {
  for (int level = 0; level < 256; ++level) shading_[size_t(level) * 256 + 9] = static_cast<uint8_t>(level);
  pelPolygon.colour8 = 9;
  const uint8_t pattern[8] = {0x55, 0xAA, 0x00, 0xFF, 0x55, 0xAA, 0x55, 0xAA};
  std::memcpy(pelStipplePattern, pattern, sizeof pattern);
  Clear();
  // Row 1 (0xAA): even columns, each lit by the shade of its own column.
  Span(pelSpan8StippledGouraudZ, 3, 1, 6, {kNear, 3 << 16}, {0, 1 << 16});
  const uint32_t expected[] = {kBelow, 4, kBelow, 6, kBelow, 8};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Pixel(3 + i, 1), expected[i]) << i;
  EXPECT_EQ(Depth(3, 1), kEntry);
  EXPECT_EQ(Depth(4, 1), 0x0900);
  // Row 2 (0): nothing, not even a depth entry.
  Span(pelSpan8StippledZ, 0, 2, 32, {kNear});
  for (int32_t x = 0; x < 32; ++x) {
    EXPECT_EQ(Pixel(x, 2), kBelow);
    EXPECT_EQ(Depth(x, 2), kEntry);
  }
  // Row 11 is row 3 of the pattern: every pixel, at 32 bits as well.
  Select(32, 16, 4);
  pelPolygon.colour32 = 0x123456;
  Span(pelSpan32Stippled, 0, 11, 32, {});
  EXPECT_EQ(Count(0x123456), 32);
}

TEST_F(SpanTest, PerspectiveCoordinatesAreExactEveryEightPixels) {
  for (int u = 0; u < 256; ++u) texture8_[size_t(u)] = static_cast<uint8_t>(u);
  // W from 256 by 4.25 a pixel, U' constant: u falls from 128.03 and is exact
  // again at pixel 8 (113.0), where adding the block's 8 steps would give 112.
  const Slots start = {0x01000000, 0x00800700, 0};
  const std::vector<int32_t> steps = {0x00044000, 0, 0};
  Clear();
  Span(pelSpan8Persp, 4, 3, 12, start, steps);
  const uint32_t expected[] = {128, 126, 124, 122, 120, 118, 116, 114, 113, 111, 110, 108};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Pixel(4 + i, 3), expected[i]) << i;
  EXPECT_EQ(Pixel(16, 3), kBelow);

  // A span of 3 takes its coordinates from a block ending 5 pixels beyond it
  // and writes its own 3 pixels only.
  Clear();
  Span(pelSpan8Persp, 4, 3, 3, start, steps);
  EXPECT_EQ(Pixel(4, 3), 128u);
  EXPECT_EQ(Pixel(6, 3), 124u);
  EXPECT_EQ(Count(kBelow), 32 * 16 - 3);
}

TEST_F(SpanTest, DepthTestPassesAtAnEqualIntegerPart) {
  // Non-perspective members compare only the integer part of the depth: a
  // polygon coplanar with the one drawn before it wins, whatever the fraction.
  std::fill(texture8_.begin(), texture8_.end(), 5);
  std::fill(texture32_.begin(), texture32_.end(), 0x01000005);
  pelPolygon.colour8 = 5;
  pelPolygon.colour32 = 5;
  pelTransparencyTable[kBelow][5] = 6;
  const struct {
    pelSpanFn span;
    int bytes;
    uint32_t depth;
    bool drawn;
  } cases[] = {
      {pelSpan8FlatZ, 1, 0x08000000, true},   {pelSpan8FlatZ, 1, 0x07FFFFFF, false},
      {pelSpan8TexTransZ, 1, 0x0800FFFF, true}, {pelSpan32TexZ, 4, 0x08000000, true},
      {pelSpan32FlatLitZ, 4, 0x07FFFFFF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bytes << " bytes, depth " << std::hex << c.depth);
    Select(32, 16, c.bytes);
    Clear();
    Span(c.span, 5, 2, 1, {static_cast<int32_t>(c.depth)});
    EXPECT_EQ(Count(kBelow), c.drawn ? 32 * 16 - 1 : 32 * 16);
    EXPECT_EQ(Depth(5, 2), kEntry) << "the integer part is written";
  }
}

TEST_F(SpanTest, PerspectiveDepthTestTakesTheLeftEntryAsTheFraction) {
  std::fill(texture8_.begin(), texture8_.end(), 5);
  const struct {
    const char* name;
    int32_t x, y;
    uint16_t leftEntry;
    uint32_t w;
    bool drawn;
  } cases[] = {
      {"integer part above the entry", 6, 2, 0xFFFF, 0x08010000, true},
      {"equal, fraction at the left entry", 6, 2, 0x0010, 0x08000010, true},
      {"equal, fraction below the left entry", 6, 2, 0x0010, 0x0800000F, false},
      {"integer part below the entry", 6, 2, 0, 0x07FFFFFF, false},
      {"the first column's left is the row above's last", 0, 2, 0x0010, 0x0800000F, false},
      {"the first entry of the buffer has 0 on its left", 0, 0, 0xFFFF, 0x08000000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    if (c.x > 0 || c.y > 0) pelScreen.depth[c.y * 32 + c.x - 1] = c.leftEntry;
    Span(pelSpan8PerspZ, c.x, c.y, 1, {static_cast<int32_t>(c.w)});
    EXPECT_EQ(Pixel(c.x, c.y), c.drawn ? 5u : kBelow);
    EXPECT_EQ(Depth(c.x, c.y), c.drawn ? c.w >> 16 : kEntry);
  }
}

TEST_F(SpanTest, EveryPixelOfALongSpanShowsItsOwnTexel) {
  // Texels hold their column (with alpha at 32 bits); u steps a column a
  // pixel from column 5, and a ramp its colour from 5.
  for (size_t i = 0; i < texture8_.size(); ++i) {
    texture8_[i] = static_cast<uint8_t>(i);
    texture32_[i] = 0xFF000000u | static_cast<uint32_t>(i & 0xFF);
  }
  const struct {
    pelSpanFn span;
    int bytes;
    uint32_t alpha;
  } cases[] = {{pelSpan8Tex, 1, 0}, {pelSpan8TileKey, 1, 0}, {pelSpan8Ramp, 1, 0}, {pelSpan32Tex, 4, 0xFF000000u}};
  pelPolygon.spanB = pelPolygon.spanC = ~0;
  for (const auto& c : cases) {
    Select(32, 16, c.bytes);
    Clear();
    Span(c.span, 1, 2, 27, {0, 5 << 16, 0}, {1 << 16, 0});
    for (int32_t i = 0; i < 27; ++i) ASSERT_EQ(Pixel(1 + i, 2), c.alpha | uint32_t(5 + i)) << i;
  }
}

// The fillers take 8 pixels at a time and a span's last few one by one: a
// span cut short anywhere draws, on the pixels it covers, what the whole span
// draws there, and leaves the rest alone.
TEST_F(SpanTest, ASpanCutShortDrawsWhatTheWholeSpanDrawsThere) {
  for (size_t i = 0; i < texture8_.size(); ++i) {
    const uint32_t t = static_cast<uint32_t>(i * 2654435761u) >> 16;
    const bool key = t % 5 == 0;  // texel 0, or alpha 0
    texture8_[i] = key ? 0 : static_cast<uint8_t>(t | 1);
    texture32_[i] = (key ? 0 : (t >> 8 | 1) << 24) | (t * 0x010307u & 0xFFFFFF);
    shading_[i] = static_cast<uint8_t>(t >> 3);
  }
  for (int a = 0; a < 256; ++a) {
    shadeRow_[size_t(a)] = static_cast<uint8_t>(a * 7);
    for (int b = 0; b < 256; ++b) pelTransparencyTable[a][b] = static_cast<uint8_t>(a * 3 + b);
  }
  pelPalette palette{};
  for (int i = 0; i < 256; ++i)
    palette.entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(255 - i), 9};
  pelState.currentPalette = &palette;
  pelPolygon.grey = 0x606060;
  pelPolygon.spanA = 0x1234;
  pelPolygon.spanB = 0x3FFFFF;
  pelPolygon.spanC = 0x1FFFFF;
  pelPolygon.spanBDown8 = 0x3FFF;
  pelPolygon.spanCDown8 = 0x1FFF;

  // Slots 0-3 and their steps: depth (integer part from 0x800 by 0x18), u, v
  // and shade; a ramp's colour runs on past 255; W falls from 2048 by 2.
  const Slots affine = {0x08000000, (37 << 16) + 0x1234, 200 << 16, 20 << 16};
  const std::vector<int32_t> affineSteps = {0x00180000, 0x00013A00, -0x00008700, 0x00053000};
  const Slots ramp = {0x08000000, 250 << 16, 20 << 16};
  const std::vector<int32_t> rampSteps = {0x00180000, 0x00030000, 0x00053000};
  const Slots perspective = {0x08000000, 0x03200000, 0x0A000000, 20 << 16};
  const std::vector<int32_t> perspectiveSteps = {-0x00020000, 0x00030000, -0x00050000, 0x00053000};
  const pelSpanFn keyedTile32[] = {pelSpan32TileKey};
  const struct {
    const char* name;
    const pelSpanFn* members;
    int count, bytes;
    const Slots& slots;
    const std::vector<int32_t>& steps;
    bool slot0;  // slot 0 is W, stepped by every member
  } families[] = {
      {"8-bit texture", pelSpan8TexFamily, 12, 1, affine, affineSteps, false},
      {"8-bit keyed texture", pelSpan8TexKeyFamily, 12, 1, affine, affineSteps, false},
      {"8-bit tile", pelSpan8TileFamily, 12, 1, affine, affineSteps, false},
      {"8-bit keyed tile", pelSpan8TileKeyFamily, 12, 1, affine, affineSteps, false},
      {"8-bit ramp", pelSpan8RampFamily, 12, 1, ramp, rampSteps, false},
      {"8-bit perspective", pelSpan8PerspFamily, 12, 1, perspective, perspectiveSteps, true},
      {"8-bit keyed perspective", pelSpan8PerspKeyFamily, 12, 1, perspective, perspectiveSteps, true},
      {"8-bit perspective tile", pelSpan8PerspTileFamily, 12, 1, perspective, perspectiveSteps, true},
      {"8-bit keyed perspective tile", pelSpan8PerspTileKeyFamily, 12, 1, perspective, perspectiveSteps, true},
      {"32-bit texture", pelSpan32TexFamily, 12, 4, affine, affineSteps, false},
      {"32-bit keyed tile", keyedTile32, 1, 4, affine, affineSteps, false},
      {"32-bit ramp", pelSpan32RampFamily, 12, 4, ramp, rampSteps, false},
      {"32-bit perspective", pelSpan32PerspFamily, 12, 4, perspective, perspectiveSteps, true},
  };
  constexpr int32_t kWidth = 64, kX = 3, kY = 1, kWhole = 45;
  // The row's pixels and depth entries after a span of count pixels over a
  // row of depth entries around 0x800, so that some pixels pass and some not.
  const auto draw = [&](pelSpanFn span, int32_t count, const Slots& slots, std::vector<int32_t> steps) {
    Clear();
    for (int32_t x = 0; x < kWidth; ++x)
      pelScreen.depth[kY * kWidth + x] = static_cast<uint16_t>(0x700 + x * 97 % 0x240);
    if (span) Span(span, kX, kY, count, slots, std::move(steps));
    std::vector<uint32_t> row;
    for (int32_t x = 0; x < kWidth; ++x) {
      row.push_back(Pixel(x, kY));
      row.push_back(Depth(x, kY));
    }
    return row;
  };
  for (const auto& f : families) {
    Select(kWidth, 4, f.bytes);
    for (int m = 0; m < f.count; ++m) {
      SCOPED_TRACE(::testing::Message() << f.name << ", member " << m);
      // Members without the depth test have no slot 0 unless it is W.
      std::vector<int32_t> steps = f.steps;
      if (!f.slot0 && (m & 1) == 0) steps.erase(steps.begin());
      steps.resize(4);
      const std::vector<uint32_t> whole = draw(f.members[m], kWhole, f.slots, steps);
      const std::vector<uint32_t> none = draw(nullptr, 0, f.slots, steps);
      for (int32_t count = 1; count < kWhole; ++count) {
        std::vector<uint32_t> expected = none;
        std::copy_n(whole.begin() + 2 * kX, 2 * count, expected.begin() + 2 * kX);
        ASSERT_EQ(draw(f.members[m], count, f.slots, steps), expected) << count << " pixels";
      }
    }
  }
  pelState.currentPalette = nullptr;
}

TEST_F(SpanTest, TrueColourRampShowsThePaletteColourOfItsIndex) {
  Select(32, 16, 4);
  Span(pelSpan32Ramp, 0, 0, 1, {0, 300 << 16});
  EXPECT_EQ(Pixel(0, 0), 0x2C2C2Cu) << "a grey ramp while no palette is set; 300.0 wraps to 44";

  pelPalette palette{};
  palette.entries[44] = {0x12, 0x34, 0x56, 0};
  palette.entries[45] = {0xFF, 0xFF, 0xFF, 0};
  pelState.currentPalette = &palette;
  pelPolygon.grey = 0xFEFEFE;
  Span(pelSpan32RampLitZ, 0, 1, 2, {kNear, 44 << 16}, {0, 1 << 16});
  EXPECT_EQ(Pixel(0, 1), (0x123456u & 0xFEFEFE) / 2 + 0x7F7F7F);
  EXPECT_EQ(Pixel(1, 1), 0xFEFEFEu);
  EXPECT_EQ(Depth(1, 1), 0x0900);
  pelState.currentPalette = nullptr;
}

}  // namespace

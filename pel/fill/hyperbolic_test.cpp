#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pel/fill/landscape_fixture.h"
#include "pel/fill/hyperbolic_frame.h"
#include "testing/reference_image.h"

namespace {

using filltest::Fixed;
using filltest::LandscapeTest;

// Keeps the value of attribute 1 at every pixel the frame draws.
struct Recorder {
  std::vector<uint32_t> u;
  void Mask(uint32_t*) const {}
  void operator()(const uint32_t* value) { u.push_back(value[0]); }
};

std::vector<uint32_t> Frame(int32_t width, float q0, double u0, float q1, double u1) {
  pelEdge left{}, right{};
  LandscapeTest::PerspectiveEdges(width, q0, {u0}, q1, {u1}, left, right);
  Recorder r;
  pel::landscape::PerspectiveSpan<1>(&left, &right, width, r);
  return r.u;
}

// count values from start on by step, in 32-bit wrap-around.
std::vector<uint32_t> Times(uint32_t step, int32_t count, uint32_t start = 0) {
  std::vector<uint32_t> v;
  for (int32_t i = 0; i < count; ++i) v.push_back(start + step * static_cast<uint32_t>(i));
  return v;
}

TEST_F(LandscapeTest, TheFrameDividesEvery16PixelsAndStepsTheTailThroughTheReciprocals) {
  EXPECT_EQ(Frame(1, 2.0f, Fixed(3.25), 2.0f, Fixed(9)), (std::vector<uint32_t>{uint32_t(Fixed(3.25))}))
      << "one pixel, the left end's exact value";
  // Quotients half-way between two integers go to the even one.
  for (const auto& [u, expected] : {std::pair{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}})
    EXPECT_EQ(Frame(1, 2.0f, u, 2.0f, 0), (std::vector<uint32_t>{static_cast<uint32_t>(expected)})) << u;

  // W = 15: no block; the tail's step is (15.0 - 0) x floor(2^32 / 15) >> 32,
  // one 65536th short of a texel.
  EXPECT_EQ(Frame(15, 1.0f, 0, 1.0f, Fixed(15)), Times(65535, 15));

  // W = 16, q from 1 to 2, u from 0 to 32.0: one block, linear from the exact
  // value at its start to the exact value 16 pixels on (no division in
  // between: the exact value at pixel 8 would be 21.33), and no tail.
  EXPECT_EQ(Frame(16, 1.0f, 0, 2.0f, Fixed(32)), Times(0x20000, 16));

  // W = 17 with the same gradients: the 17th pixel takes the exact value of
  // pixel 16.
  std::vector<uint32_t> seventeen = Times(0x20000, 16);
  seventeen.push_back(uint32_t(Fixed(32)));
  EXPECT_EQ(Frame(17, 1.0f, 0, 2.0625f, 17 * 262144 / 2.0625), seventeen);

  // W = 35, q from 1 by 1/16 a pixel, u x q by 98307 (1.5 texels) a pixel:
  // exact values 786456 at pixel 16 (u x q / q = 1572912 / 2) and 1048608 at
  // pixel 32 (3145824 / 3), the right end 1079449 (3440745 / 3.1875). Each
  // block restarts at its exact value, not at the stepped one (16 x 49153 =
  // 786448), and the 3-pixel tail steps by floor(30841 x floor(2^32 / 3) /
  // 2^32). Falling values shift and take the high word towards minus
  // infinity.
  for (const int sign : {1, -1}) {
    const auto s = static_cast<uint32_t>(sign);
    std::vector<uint32_t> expected = Times(s * 49153 - (sign < 0), 16);
    for (uint32_t v : Times(s * 16384 - (sign < 0), 16, s * 786456)) expected.push_back(v);
    for (uint32_t v : Times(s * 10280 - (sign < 0), 3, s * 1048608)) expected.push_back(v);
    EXPECT_EQ(Frame(35, 1.0f, 0, 3.1875f, sign * 98307.0 * 35 / 3.1875), expected) << sign;
  }

  // A 2-pixel tail steps by the difference times 2^31 - 1: just under half.
  EXPECT_EQ(Frame(2, 1.0f, 0, 1.0f, Fixed(2)), (std::vector<uint32_t>{0, 65535}));

  // A quotient no word holds (q of 0) gives 0x80000000 rather than anything
  // undefined.
  EXPECT_EQ(Frame(1, 0.0f, 0, 0.0f, 0), (std::vector<uint32_t>{0x80000000u}));
}

// Texture row 0 holds its column; the shade tables pass texels through.
class PerspectiveTest : public LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    for (int u = 0; u < 256; ++u) {
      texture8_[size_t(u)] = static_cast<uint8_t>(u);
      texture32_[size_t(u)] = 0xFF000000u | static_cast<uint32_t>(u);
    }
    for (int t = 0; t < 256; ++t)
      for (int col = 0; col < 256; ++col) pelShadeTable8[t][col] = static_cast<uint8_t>(t);
    _pelCreateBlendTable(256);  // every row the identity
  }
  std::vector<uint32_t> Row(int32_t x, int32_t y, int32_t count) {
    std::vector<uint32_t> row;
    for (int32_t i = 0; i < count; ++i) row.push_back(Pixel(x + i, y) & 0xFFFFFF);
    return row;
  }
};

TEST_F(PerspectiveTest, DitheredSamplingStartsHalfWayAt8BitsAtZeroAt32BitsAndRunsOnThroughTheSpan) {
  // u = 10.5 everywhere, v = 0, light 100.
  FlatSpan(pelFill8_1080, 0, 0, 4, {Fixed(10.5), 0, Fixed(100)}, {Fixed(10.5), 0, Fixed(100)});
  EXPECT_EQ(Row(0, 0, 4), (std::vector<uint32_t>{11, 10, 11, 10}));
  FlatSpan(pelFill8_1180, 0, 1, 2, {Fixed(10.5), 0, Fixed(100)}, {Fixed(10.5), 0, Fixed(100)});
  EXPECT_EQ(Row(0, 1, 2), (std::vector<uint32_t>{10, 10})) << "point sampling";

  // The accumulators run on over the block boundary: with a fraction of
  // 0x2800 the carries fall on pixels 3, 9 and 15, and the sixteen pixels
  // leave the u accumulator at 0, so the next carry is pixel 22, not 19.
  FlatSpan(pelFill8_1080, 0, 2, 20, {Fixed(10) + 0x2800, 0, Fixed(100)}, {Fixed(10) + 0x2800, 0, Fixed(100)});
  std::vector<uint32_t> columns(20, 10);
  columns[3] = columns[9] = columns[15] = 11;
  EXPECT_EQ(Row(0, 2, 20), columns);

  UseScreen(32, 16, 4);
  FlatSpan(pelFillWide_1080, 0, 0, 4, {Fixed(10.5), 0, Fixed(100)}, {Fixed(10.5), 0, Fixed(100)});
  EXPECT_EQ(Row(0, 0, 4), (std::vector<uint32_t>{10, 11, 10, 11}));
  FlatSpan(pelFillWide_1040, 0, 1, 2, {Fixed(10.5), 0}, {Fixed(10.5), 0});
  EXPECT_EQ(Row(0, 1, 2), (std::vector<uint32_t>{10, 11}));
}

// Every textured routine of both depths on texel 7 of row 0, reached through
// u = 263.0 (the column wraps at 256), lit as its method says: by attribute 3
// (80.75), by the polygon's shade level 10, or not at all.
TEST_F(PerspectiveTest, EveryTexturedRoutineTakesItsLightFromItsMethod) {
  enum Light { kUnlit, kAttribute, kPolygon };
  const struct Case {
    const char* method;
    pelSpanFn fill8, fillWide;
    Light light;
  } cases[] = {
      {"1000", pelFill8_1000, pelFillWide_1000, kUnlit},     {"1040", pelFill8_1040, pelFillWide_1040, kPolygon},
      {"1080", pelFill8_1080, pelFillWide_1080, kAttribute}, {"1140", pelFill8_1140, pelFillWide_1140, kPolygon},
      {"1180", pelFill8_1180, pelFillWide_1180, kAttribute}, {"1800", pelFill8_1800, pelFillWide_1800, kUnlit},
      {"1840", pelFill8_1840, pelFillWide_1840, kPolygon},   {"1880", pelFill8_1880, pelFillWide_1880, kAttribute},
      {"2000", pelFill8_2000, pelFillWide_2000, kUnlit},     {"2040", pelFill8_2040, pelFillWide_2040, kPolygon},
      {"2080", pelFill8_2080, pelFillWide_2080, kAttribute}, {"2880", pelFill8_2880, pelFillWide_2880, kAttribute},
  };
  for (int col = 0; col < 256; ++col) pelShadeTable8[7][col] = static_cast<uint8_t>(col);
  for (int row = 0; row < 256; ++row)
    for (int c = 0; c < 256; ++c) pelBlendTable[row][c] = static_cast<uint8_t>(row + c);
  texture8_[7] = 7;
  texture32_[7] = 0xFF010203;
  pelPolygon.shade = 10;
  pelPolygon.spanB = pelPolygon.spanC = -1;  // windows as wide as the texture
  const std::vector<double> at = {Fixed(263), 0, Fixed(80.75)};

  // 8 bits: the shade column on an even row from the first pixel is the
  // level, L >> 18 = 20 or the polygon's 10; unlit, the texel itself.
  for (const Case& c : cases) {
    FlatSpan(c.fill8, 0, 2, 1, at, at);
    EXPECT_EQ(Pixel(0, 2), c.light == kUnlit ? 7u : c.light == kAttribute ? 20u : 10u) << c.method;
  }
  // 32 bits: each channel through blend row L_int = 80 or 4 x 10 = 40, byte 3
  // written 0; unlit, the texel's colour.
  UseScreen(32, 16, 4);
  for (const Case& c : cases) {
    SetPixel(0, 2, 0x55555555);
    FlatSpan(c.fillWide, 0, 2, 1, at, at);
    const uint32_t row = c.light == kAttribute ? 80 : 40;
    if (c.light == kUnlit) {
      EXPECT_EQ(Pixel(0, 2) & 0xFFFFFF, 0x010203u) << c.method;
    } else {
      EXPECT_EQ(Pixel(0, 2), (row + 1) << 16 | (row + 2) << 8 | (row + 3)) << c.method;
    }
  }
  _pelCreateBlendTable(256);
}

TEST_F(PerspectiveTest, CoordinatesWrapWithinTheTexture) {
  // u 257 is column 1; v 256 is row 0 again, under point sampling too, so no
  // read leaves the 256 rows of the texture.
  FlatSpan(pelFill8_1000, 0, 0, 1, {Fixed(257), Fixed(256)}, {Fixed(257), Fixed(256)});
  EXPECT_EQ(Pixel(0, 0), 1u);
  FlatSpan(pelFill8_1080, 0, 1, 1, {Fixed(3), Fixed(255.5), Fixed(100)}, {Fixed(3), Fixed(255.5), Fixed(100)});
  EXPECT_EQ(Pixel(0, 1), 3u) << "the dithered sampling's extra row wraps to row 0";
}

TEST_F(PerspectiveTest, ShadeColumnsFollowTheSpansFirstPixel) {
  // Colour 7 of the shade table gives its column.
  for (int col = 0; col < 256; ++col) pelShadeTable8[7][col] = static_cast<uint8_t>(col);
  texture8_[7] = 7;
  pelPolygon.shade = 10;
  // From odd column 5 on row 3: the first pixel takes the even-pixel ramp.
  FlatSpan(pelFill8_1180, 5, 3, 3, {Fixed(7), 0, 20 << 18}, {Fixed(7), 0, 20 << 18});
  EXPECT_EQ(Row(5, 3, 3), (std::vector<uint32_t>{20 + 128, 20 + 64 + 128, 20 + 128}));
  FlatSpan(pelFill8_1140, 5, 4, 2, {Fixed(7), 0}, {Fixed(7), 0});
  EXPECT_EQ(Row(5, 4, 2), (std::vector<uint32_t>{10, 10 + 64}));
}

TEST_F(PerspectiveTest, TransparentTexelsAreTestedBeforeShading) {
  for (pelSpanFn routine : {pelFill8_2000, pelFill8_2040, pelFill8_2080, pelFill8_2880}) {
    SetPixel(0, 0, 99);
    FlatSpan(routine, 0, 0, 1, {0, 0, Fixed(50)}, {0, 0, Fixed(50)});
    EXPECT_EQ(Pixel(0, 0), 99u) << "texel 0 keeps the destination";
  }
  FlatSpan(pelFill8_1000, 0, 0, 1, {0, 0}, {0, 0});
  EXPECT_EQ(Pixel(0, 0), 0u);

  UseScreen(32, 16, 4);
  texture32_[3] = 0x00102030;  // colour, but flag byte 0
  struct Case {
    pelSpanFn routine;
    bool drawn;
  } cases[] = {{pelFillWide_2000, false}, {pelFillWide_2040, false}, {pelFillWide_2080, false},
               {pelFillWide_2880, false}, {pelFillWide_1000, true},  {pelFillWide_1180, true},
               {pelFillWide_1840, true}};
  pelPolygon.spanB = pelPolygon.spanC = -1;  // a window as wide as the texture
  for (const Case& c : cases) {
    SetPixel(0, 0, 0x55555555);
    FlatSpan(c.routine, 0, 0, 1, {Fixed(3), 0, Fixed(255)}, {Fixed(3), 0, Fixed(255)});
    EXPECT_EQ(Pixel(0, 0), c.drawn ? 0x00102030u : 0x55555555u);
  }
}

TEST_F(PerspectiveTest, DepthCueReadsTheWholeLevelOnEveryLine) {
  for (int l = 0; l < 256; ++l)
    for (int c = 0; c < 256; ++c) pelDepthCueTable8[l][c] = static_cast<uint8_t>(l * 16 + c);
  for (int32_t y : {2, 3}) {
    FlatSpan(pelFill8_1300, 0, y, 1, {Fixed(9), 0, Fixed(5.75)}, {Fixed(9), 0, Fixed(5.75)});
    EXPECT_EQ(Pixel(0, y), 5u * 16 + 9) << y;
  }
}

TEST_F(PerspectiveTest, TheTextureWindowMasksTheRunningCoordinates) {
  // A 4-texel window at texel 0x0102 (row 1, column 2) of rows holding their
  // column: u runs 2, 3, then wraps to 0, 1.
  // At 32 bits the origin counts texels of four bytes.
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 256; ++u) {
      texture8_[size_t(v) * 256 + size_t(u)] = static_cast<uint8_t>(u);
      texture32_[size_t(v) * 256 + size_t(u)] = 0xFF000000u | static_cast<uint32_t>(v << 8 | u);
    }
  pelPolygon.spanB = pelPolygon.spanC = 4 * 65536 - 1;
  pelPolygon.spanA = 0x0102;
  FlatSpan(pelFill8_1800, 0, 0, 4, {Fixed(6), Fixed(1)}, {Fixed(10), Fixed(1)});
  EXPECT_EQ(Row(0, 0, 4), (std::vector<uint32_t>{4, 5, 2, 3}));
  // Over a block and a tail the steps come from the exact values (6 to 22,
  // 22 to 26: one texel a pixel), not from the masked ones.
  FlatSpan(pelFill8_1800, 0, 1, 20, {Fixed(6), Fixed(1)}, {Fixed(26), Fixed(1)});
  std::vector<uint32_t> repeated;
  for (int k = 0; k < 5; ++k) repeated.insert(repeated.end(), {4, 5, 2, 3});
  EXPECT_EQ(Row(0, 1, 20), repeated);
  UseScreen(32, 16, 4);
  FlatSpan(pelFillWide_1800, 0, 0, 4, {Fixed(6), Fixed(1)}, {Fixed(10), Fixed(1)});
  EXPECT_EQ(Row(0, 0, 4), (std::vector<uint32_t>{0x0204, 0x0205, 0x0202, 0x0203}));
}

TEST_F(PerspectiveTest, TheLightMapLevelIsItsLowBitsLessTheShadeOffset) {
  std::vector<uint8_t> levels(256 * 256);
  for (int l = 0; l < 256; ++l)
    for (int c = 0; c < 256; ++c) levels[size_t(l) * 256 + size_t(c)] = static_cast<uint8_t>(c + l + 1);
  pelLevelTable = levels.data();
  pelLevelTableRows = 256;
  texture8_[0] = 0x25;

  struct Case {
    uint8_t offset;
    uint32_t expected;
  } cases8[] = {{3, 10 + 2 + 1}, {5, 10}, {6, 10}};
  for (const Case& c : cases8) {
    pelShadeOffset = c.offset;
    SetPixel(0, 0, 10);
    FlatSpan(pelFill8_0600B, 0, 0, 1, {0, 0}, {0, 0});
    EXPECT_EQ(Pixel(0, 0), c.expected) << int{c.offset};
  }

  // At 32 bits the whole texel counts, and a texel at or below the offset
  // still rewrites the pixel through row 0; a level past the table's rows is
  // masked into them.
  UseScreen(32, 16, 4);
  pelPolygon.texture8 = texture8_.data();
  const uint32_t before = 0xAA102030;
  // Texel 0x90 reads as -112, below offset 3.
  struct Case32 {
    uint8_t texel, offset;
    uint32_t expected;
  } cases32[] = {{0x25, 0x25, 0xAA112131}, {0x25, 0x30, 0xAA112131}, {0x25, 0x20, 0xAA162636},
                 {0x90, 0x03, 0xAA112131}};
  for (const Case32& c : cases32) {
    texture8_[0] = c.texel;
    pelShadeOffset = c.offset;
    SetPixel(0, 0, before);
    FlatSpan(pelFillWide_0600B, 0, 0, 1, {0, 0}, {0, 0});
    EXPECT_EQ(Pixel(0, 0), c.expected) << int{c.texel} << " " << int{c.offset};
  }
  texture8_[0] = 0x25;
  pelShadeOffset = 3;
  pelLevelTableRows = 16;
  SetPixel(0, 0, before);
  FlatSpan(pelFillWide_0600B, 0, 0, 1, {0, 0}, {0, 0});
  EXPECT_EQ(Pixel(0, 0), 0xAA132333u) << "level 34 is row 2 of 16";
}

TEST_F(PerspectiveTest, TheTranslucencyOverlayIsDitheredAt8BitsOnly) {
  EXPECT_EQ(pelLevelDitherTable[2048 * 3 + 64 * 31 + 4 * 15 + 3], 32) << "never above 32";
  EXPECT_EQ(pelLevelDitherTable[2048 * 3 + 64 * 31 + 4 * 0 + 3], 31);

  // The blend table of the polygon shows the level.
  for (int l = 0; l < 33; ++l)
    for (int c = 0; c < 256; ++c) texture8_[size_t(l) * 256 + size_t(c)] = static_cast<uint8_t>(l);
  FlatSpan(pelFill8_0A40, 0, 4, 4, {Fixed(3.5)}, {Fixed(3.5)});
  EXPECT_EQ(Row(0, 4, 4), (std::vector<uint32_t>{4, 3, 4, 3})) << "line phase 0";
  FlatSpan(pelFill8_0A40, 0, 5, 4, {Fixed(3.5)}, {Fixed(3.5)});
  EXPECT_EQ(Row(0, 5, 4), (std::vector<uint32_t>{3, 4, 3, 4})) << "line phase 1";
  FlatSpan(pelFill8_0A40, 1, 6, 3, {Fixed(3.5)}, {Fixed(3.5)});
  EXPECT_EQ(Row(1, 6, 3), (std::vector<uint32_t>{3, 4, 3})) << "the column phase is the screen's";

  UseScreen(32, 16, 4);
  for (int x = 0; x < 4; ++x) SetPixel(x, 0, 0x7F102030);
  FlatSpan(pelFillWide_0A40, 0, 0, 4, {Fixed(3.9)}, {Fixed(3.9)});
  const uint8_t* row = pelLevelBlendTable[3];
  const uint32_t expected = 0x7F000000u | uint32_t{row[0x10]} << 16 | uint32_t{row[0x20]} << 8 | row[0x30];
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(x, 0), expected) << "row 3 everywhere, byte 3 kept";
}

// The terrain scene of the reference pictures: a palette of eight hues of 32
// levels, index hue x 32 + level.
qortest::Palette HuePalette() {
  constexpr std::array<std::array<uint8_t, 3>, 8> hues = {{
      {255, 255, 255}, {230, 60, 50}, {70, 200, 80}, {70, 110, 230},
      {240, 210, 70},  {200, 90, 220}, {80, 210, 220}, {240, 150, 60},
  }};
  qortest::Palette palette{};
  for (int h = 0; h < 8; ++h)
    for (int l = 0; l < 32; ++l)
      for (int k = 0; k < 3; ++k) palette[h * 32 + l][k] = static_cast<uint8_t>(hues[h][k] * l / 31);
  return palette;
}

pelVertex Corner(int32_t x, int32_t y, int32_t z, double u, double v, double light) {
  pelVertex c{};
  c.x = x;
  c.y = y;
  c.z = z;
  c.attributes[0] = Fixed(u);
  c.attributes[1] = Fixed(v);
  c.attributes[2] = Fixed(light);
  return c;
}

// A quad of ground seen from above its near edge, lit brighter near the
// camera, drawn as the terrain renderer draws it: camera-space corners
// through the polygon-ring entry with the span routine of method 0x1080.
TEST_F(LandscapeTest, ATerrainQuadMatchesItsReferencePictures) {
  const qortest::Palette palette = HuePalette();
  // A field of green with yellow squares every 16 texels and a dark border.
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      const int hue = ((u >> 4) + (v >> 4)) & 1 ? 4 : 2;
      const int level = (u & 15) == 0 || (v & 15) == 0 ? 12 : 31;
      const uint8_t index = static_cast<uint8_t>(hue * 32 + level);
      texture8_[size_t(v) * 256 + size_t(u)] = index;
      const auto& rgb = palette[index];
      texture32_[size_t(v) * 256 + size_t(u)] = 0xFF000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
    }
  pelState.focalScaleX = pelState.focalScaleY = 24;

  for (const int bytes : {1, 4}) {
    UseScreen(64, 48, bytes);
    _pelSetScreenCentre(32, 24);
    pelFillNearPlane = 32;
    std::vector<pelVertex> quad = {
        Corner(-0x1800, 0x1400, 0x8000, 0, 0, 110),   Corner(0x1800, 0x1400, 0x8000, 128, 0, 110),
        Corner(0x1800, 0x1400, 0x1800, 128, 255, 250), Corner(-0x1800, 0x1400, 0x1800, 0, 255, 250),
    };
    const pelFillMethod& m = pelFillMethodTable[0x1080 >> 5];
    void* texture = bytes == 1 ? static_cast<void*>(texture8_.data()) : static_cast<void*>(texture32_.data());
    ASSERT_EQ(_pelDrawPolygonRing(4, PEL_FILL_CAMERA_SPACE, bytes == 1 ? m.fill8 : m.fillWide,
                                  reinterpret_cast<uintptr_t>(texture), m.stepperIndex, quad.data()),
              1);
    const qortest::Image picture = bytes == 1 ? qortest::CaptureScreen(palette) : qortest::CaptureScreen32();
    EXPECT_TRUE(qortest::MatchesReference(picture, std::string("pel/fill/testdata/terrain") +
                                                       (bytes == 1 ? "8" : "32") + ".png"));
  }
}

}  // namespace

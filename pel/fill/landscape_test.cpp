#include <gtest/gtest.h>

#include <vector>

#include "pel/fill/landscape_fixture.h"

namespace {

using filltest::Fixed;
using filltest::LandscapeTest;

struct Entry {
  uint32_t method;
  pelSpanFn fill8, fillWide;
  uint32_t stepper, selector;
};

constexpr uint32_t C = PEL_FILL_PARAMETER_COLOUR, T = PEL_FILL_PARAMETER_TEXTURE;

// What the registration leaves in force, and the scene renderer's four.
const Entry kRegistered[] = {
    {0x0600, pelFill8_0600B, pelFillWide_0600B, 26, T}, {0x0380, pelFill8_0380, nullptr, 2, C},
    {0x0200, pelFill8_0200, pelFillWide_0200, 1, C},    {0x0F80, pelFill8_0F80, pelFillWide_0F80, 4, T},
    {0x0700, pelFill8_0700, nullptr, 3, T},             {0x1F00, pelFill8_0700, nullptr, 3, T},
    {0x0F00, pelFill8_0F00, nullptr, 3, T},             {0x1300, pelFill8_1300, nullptr, 27, T},
    {0x2880, pelFill8_2880, pelFillWide_2880, 27, T},   {0x1C80, pelFill8_1C80, pelFillWide_1C80, 3, T},
    {0x1C40, pelFill8_1C40, pelFillWide_1C40, 2, T},    {0x1C00, pelFill8_1C00, pelFillWide_1C00, 2, T},
    {0x2080, pelFill8_2080, pelFillWide_2080, 27, T},   {0x2040, pelFill8_2040, pelFillWide_2040, 26, T},
    {0x2000, pelFill8_2000, pelFillWide_2000, 26, T},   {0x1080, pelFill8_1080, pelFillWide_1080, 27, T},
    {0x1040, pelFill8_1040, pelFillWide_1040, 26, T},   {0x1000, pelFill8_1000, pelFillWide_1000, 26, T},
    {0x0C80, pelFill8_0C80, pelFillWide_0C80, 3, T},    {0x0C40, pelFill8_0C40, pelFillWide_0C40, 2, T},
    {0x0C00, pelFill8_0C00, pelFillWide_0C00, 2, T},    {0x1480, nullptr, pelFillWide_1480, 3, T},
    {0x1440, pelFill8_1440, pelFillWide_1440, 2, T},    {0x1400, pelFill8_1400, pelFillWide_1400, 2, T},
    {0x1880, pelFill8_1880, pelFillWide_1880, 27, T},   {0x1840, pelFill8_1840, pelFillWide_1840, 26, T},
    {0x1800, pelFill8_1800, pelFillWide_1800, 26, T},   {0x0080, pelFill8_0080, pelFillWide_0080, 1, C},
    {0x0040, pelFill8_0040, pelFillWide_0040, 0, C},    {0x0000, pelFill8_0000, pelFillWide_0000, 0, C},
    {0x0180, pelFill8_0180, pelFillWide_0180, 1, C},    {0x0140, pelFill8_0140, pelFillWide_0140, 0, C},
    {0x1180, pelFill8_1180, pelFillWide_1180, 27, T},   {0x1140, pelFill8_1140, pelFillWide_1140, 26, T},
    {0x1100, pelFill8_1100, pelFillWide_1100, 2, T},    {0x0D80, pelFill8_0C80, pelFillWide_0C80, 3, T},
    {0x0D40, pelFill8_0C40, pelFillWide_0C40, 2, T},    {0x0D00, pelFill8_1100, pelFillWide_1100, 2, T},
    {0x1D00, pelFill8_1D00, pelFillWide_1D00, 2, T},    {0x0A00, nullptr, nullptr, 4, C},
};
const Entry kRendererMethods[] = {
    {0x0800, pelFill8_0800, pelFillWide_0080, 3, C},
    {0x0880, pelFill8_0880, pelFillWide_0880, 0, T},
    {0x0A80, pelFill8_0A80, pelFillWide_0A80, 1, C},
    {0x0A40, pelFill8_0A40, pelFillWide_0A40, 25, C},
};

void ExpectEntry(const Entry& e) {
  const pelFillMethod& m = pelFillMethodTable[e.method >> 5];
  EXPECT_EQ(m.fill8, e.fill8) << std::hex << e.method;
  EXPECT_EQ(m.fillWide, e.fillWide) << std::hex << e.method;
  EXPECT_EQ(m.stepperIndex, e.stepper) << std::hex << e.method;
  EXPECT_EQ(m.parameterSelector, e.selector) << std::hex << e.method;
}

TEST_F(LandscapeTest, TheRendererInitialisationRegistersTheLibrarysMethodsAndKinds) {
  std::fill(std::begin(pelFillMethodTable), std::end(pelFillMethodTable), pelFillMethod{});
  std::fill(std::begin(pelFillKindTable), std::end(pelFillKindTable), pelFillKind{});
  _pelSetRenderFunctions(0);
  pelGenericFillerSaved = {};
  _pelInitRenderer();
  EXPECT_EQ(_pelrender_function.drawPoly, pelDrawPolyGeneric) << "the generic filler is installed";

  int registered = 0;
  for (const pelFillMethod& m : pelFillMethodTable) registered += m.fill8 || m.fillWide || m.stepperIndex;
  EXPECT_EQ(registered, 40) << "41 registrations, the second 0x0600 replacing the first";
  for (const Entry& e : kRegistered) ExpectEntry(e);

  pelFillKind kinds[32] = {};
  kinds[1] = kinds[0x10] = {pelKind8Table, pelKindWideAdd};
  kinds[2] = {pelKindCopy, pelKindCopy};
  kinds[3] = {pelKind8Filtered, pelKindWideChannels};
  kinds[5] = kinds[0x14] = {pelKind8Level, pelKindWideOffsetAdd};
  kinds[0x0C] = {pelKind8Level, pelKindWideLevel};
  for (int k = 0; k < 32; ++k) {
    EXPECT_EQ(pelFillKindTable[k].kind8, kinds[k].kind8) << k;
    EXPECT_EQ(pelFillKindTable[k].kindWide, kinds[k].kindWide) << k;
  }

  // The scene renderer adds its four and switches the sampling of two; a
  // later renderer initialisation puts the dithered sampling back and
  // leaves the renderer's four.
  rendererInit_();
  for (const Entry& e : kRendererMethods) ExpectEntry(e);
  rendererSoftwareBilinear_(0);
  ExpectEntry({0x1080, pelFill8_1180, pelFillWide_1180, 27, T});
  ExpectEntry({0x1040, pelFill8_1140, pelFillWide_1140, 26, T});
  _pelInitRenderer();
  ExpectEntry({0x1080, pelFill8_1080, pelFillWide_1080, 27, T});
  for (const Entry& e : kRendererMethods) ExpectEntry(e);
}

TEST_F(LandscapeTest, MethodsWithoutARoutineForThePixelDepthDrawNothing) {
  std::vector<pelVertex> quad = filltest::Ring({{2, 2}, {12, 2}, {12, 8}, {2, 8}});
  const auto draw = [&](uint32_t method) {
    std::fill_n(texture8_.begin(), texture8_.size(), 9);
    std::fill_n(texture32_.begin(), texture32_.size(), 0xFF010203u);
    _pelDrawPoly(method, reinterpret_cast<uintptr_t>(pelPolygon.texture8), 4, &quad[0], &quad[1], &quad[2], &quad[3]);
  };
  draw(0x1480);
  draw(0x0A00);
  EXPECT_EQ(Count(0), 32 * 16);
  UseScreen(32, 16, 4);
  for (uint32_t method : {0x0380u, 0x0700u, 0x1F00u, 0x0F00u, 0x1300u, 0x0A00u}) draw(method);
  EXPECT_EQ(Count(0), 32 * 16);
}

// The 8-bit shade table of colour 7 gives its own column, so every pixel
// shows the column it was read from.
class DitherTest : public LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    for (int col = 0; col < 256; ++col) pelShadeTable8[7][col] = static_cast<uint8_t>(col);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) pelMixTable[a][b] = static_cast<uint8_t>(a);  // the first colour shows
    pelPolygon.colour8 = 7;
    pelPolygon.shade = 10;
    std::fill(texture8_.begin(), texture8_.end(), 7);
  }
  std::vector<uint32_t> Row(int32_t y, int32_t count) {
    std::vector<uint32_t> row;
    for (int32_t x = 0; x < count; ++x) row.push_back(Pixel(4 + x, y));
    return row;
  }
};

TEST_F(DitherTest, ShadeColumnsFollowTheSpanAndTheRow) {
  using V = std::vector<uint32_t>;
  struct Case {
    const char* name;
    pelSpanFn routine;
    int32_t y;
    std::vector<int32_t> starts;
    V expected;
  } cases[] = {
      // Flat level 10, A first; row 3 takes the odd-row ramps.
      {"0040", pelFill8_0040, 3, {}, V{138, 202, 138}},
      // B first.
      {"0140", pelFill8_0140, 3, {}, V{202, 138, 202}},
      // Light 20 (20 << 18), A first with the row phase inverted: row 3 starts
      // on the even-row ramp.
      {"0080", pelFill8_0080, 3, {20 << 18}, V{20, 84, 20}},
      // B last: the last of three pixels on phase 1.
      {"0180", pelFill8_0180, 2, {20 << 18}, V{84, 20, 84}},
      {"0C40 texels, B last", pelFill8_0C40, 2, {0, 0}, V{74, 10, 74}},
      {"0C80 light in attribute 3", pelFill8_0C80, 1, {0, 0, 33 << 18}, V{225, 161, 225}},
      {"1440 windowed", pelFill8_1440, 0, {0, 0}, V{74, 10, 74}},
  };
  for (const Case& c : cases) {
    Span(c.routine, 4, c.y, 3, c.starts);
    EXPECT_EQ(Row(c.y, 3), c.expected) << c.name;
  }

  // 0F80: light 33.0 and depth cue level 0 in rounded 8.8, A first.
  for (int l = 0; l < 256; ++l)
    for (int c = 0; c < 256; ++c) pelDepthCueTable8[l][c] = static_cast<uint8_t>(l == 0 ? c : 0);
  Span(pelFill8_0F80, 4, 5, 2, {0, 0, 33 << 18, 0});
  EXPECT_EQ(Row(5, 2), (V{161, 225}));
}

TEST_F(LandscapeTest, TexelsAreAddressedIn88WithTheColumnWrappingExceptIn1616) {
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) texture8_[size_t(v) * 256 + size_t(u)] = static_cast<uint8_t>(u + 3 * v);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) pelMixTable[a][b] = static_cast<uint8_t>(b);  // the texel shows

  Span(pelFill8_0C00, 0, 0, 1, {Fixed(300), Fixed(2)});
  EXPECT_EQ(Pixel(0, 0), 44u + 6u) << "column 300 wraps to 44";
  Span(pelFill8_1100, 0, 1, 1, {Fixed(300), Fixed(2)});
  EXPECT_EQ(Pixel(0, 1), 44u + 9u) << "column 300 of row 2 is column 44 of row 3";
  Span(pelFill8_1100, 0, 2, 1, {Fixed(300), Fixed(255)});
  EXPECT_EQ(Pixel(0, 2), 44u) << "past the last row the texture starts again";

  // Starts and steps into 8.8: rounded in most routines, truncated in 0F00
  // and 0700, kept in 16.16 in 1100. u 0.998 (0xFF80) rounds to column 1; a
  // step of -1/65536 rounds to 0, so the column stays.
  for (int c = 0; c < 256; ++c) pelDepthCueTable8[0][c] = static_cast<uint8_t>(c);
  struct Case {
    const char* name;
    pelSpanFn routine;
    int32_t u, step;
    std::vector<uint32_t> columns;
  } cases[] = {
      {"0C00 start rounded", pelFill8_0C00, 0xFF80, 0, {1, 1}},
      {"0C00 negative step rounded", pelFill8_0C00, 0x10000, -1, {1, 1}},
      {"0F00 start truncated", pelFill8_0F00, 0xFF80, 0, {0, 0}},
      {"0F00 negative step truncated", pelFill8_0F00, 0x10000, -1, {1, 0}},
      {"1100 start in 16.16", pelFill8_1100, 0xFF80, 0, {0, 0}},
      {"1100 step in 16.16", pelFill8_1100, 0x10000, -1, {1, 0}},
  };
  for (const Case& c : cases) {
    Span(c.routine, 0, 4, 2, {c.u, 0, 0}, {c.step, 0, 0});
    EXPECT_EQ((std::vector<uint32_t>{Pixel(0, 4), Pixel(1, 4)}), c.columns) << c.name;
  }

  // The window: u and v masked to 4 texels and the texel offset by 0x0102.
  pelPolygon.spanB = 4 * 65536 - 1;
  pelPolygon.spanC = 4 * 65536 - 1;
  pelPolygon.spanA = 0x0102;
  Span(pelFill8_1400, 0, 3, 3, {Fixed(6), Fixed(1)}, {Fixed(1), 0});
  EXPECT_EQ(Pixel(0, 3), uint32_t(2 + 2 + 3 * (1 + 1)));
  EXPECT_EQ(Pixel(1, 3), uint32_t(2 + 3 + 3 * (1 + 1)));
  EXPECT_EQ(Pixel(2, 3), uint32_t(2 + 0 + 3 * (1 + 1))) << "u 7 + 1 masked to 0";
}

TEST_F(LandscapeTest, TransparentTexelsLeaveTheDestination) {
  SetPixel(0, 0, 99);
  texture8_[0] = 0;
  Span(pelFill8_1C00, 0, 0, 1, {0, 0});
  EXPECT_EQ(Pixel(0, 0), 99u) << "texel 0 of a one-pixel span";
  texture8_[0] = 5;
  Span(pelFill8_1C00, 0, 0, 1, {0, 0});
  EXPECT_EQ(Pixel(0, 0), 5u) << "the last pixel of a span is drawn";

  // 0x0700 leaves out texel 1 instead, 0x0F00 nothing.
  texture8_[0] = 1;
  for (int c = 0; c < 256; ++c) pelDepthCueTable8[0][c] = static_cast<uint8_t>(c + 100);
  Span(pelFill8_0700, 0, 0, 1, {0, 0, 0});
  EXPECT_EQ(Pixel(0, 0), 5u);
  Span(pelFill8_0F00, 0, 0, 1, {0, 0, 0});
  EXPECT_EQ(Pixel(0, 0), 101u);

  UseScreen(32, 16, 4);
  SetPixel(0, 0, 0x11223344);
  texture32_[0] = 0x00FFFFFF;
  for (pelSpanFn routine : {pelFillWide_1C00, pelFillWide_1C40, pelFillWide_1C80, pelFillWide_1D00})
    Span(routine, 0, 0, 1, {0, 0, 0});
  EXPECT_EQ(Pixel(0, 0), 0x11223344u) << "alpha 0 is transparent";
  Span(pelFillWide_0C00, 0, 0, 1, {0, 0});
  EXPECT_EQ(Pixel(0, 0), 0x00FFFFFFu) << "and drawn by the others";
}

TEST_F(LandscapeTest, DepthCueTakesItsLevelFromTheWholeAttribute) {
  for (int l = 0; l < 256; ++l)
    for (int c = 0; c < 256; ++c) pelDepthCueTable8[l][c] = static_cast<uint8_t>(l * 16 + c);
  texture8_[0] = 9;
  SetPixel(0, 2, 9);
  Span(pelFill8_0F00, 0, 0, 1, {0, 0, Fixed(5.75)});
  Span(pelFill8_0200, 0, 2, 1, {Fixed(5.75)});
  pelPolygon.colour8 = 7;
  Span(pelFill8_0380, 0, 3, 1, {0, Fixed(5.75)});
  EXPECT_EQ(Pixel(0, 0), 5u * 16 + 9);
  EXPECT_EQ(Pixel(0, 2), 5u * 16 + 9) << "over the destination";
  EXPECT_EQ(Pixel(0, 3), (5u * 16 + pelShadeTable8[7][0]) & 0xFF) << "over the shaded colour";
}

TEST_F(LandscapeTest, TheRippleSkipsTheScreensEdgeRowsAndRunsItsPhaseOn) {
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x) SetPixel(x, y, static_cast<uint32_t>(y * 8 + (x & 7)));
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) pelMixTable[a][b] = static_cast<uint8_t>(a);  // the other pixel shows
  const int32_t offsets[8] = {0, 1, 31, 32, 33, 1, 0, 32};
  std::copy(std::begin(offsets), std::end(offsets), pelRippleOffsets);
  pelRipplePhase = 0;
  for (int32_t y : {0, 1, 14, 15}) Span(pelFill8_0880, 0, y, 8, {});
  for (int32_t y : {0, 1, 14, 15})
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Pixel(x, y), uint32_t(y * 8 + x)) << x << ", " << y;
  EXPECT_EQ(pelRipplePhase, 0u);

  Span(pelFill8_0880, 2, 5, 4, {});
  EXPECT_EQ(pelRipplePhase, 5u);
  // Pixels 0-3 use offsets 5, 6, 7 and 0: right, itself, below, itself.
  EXPECT_EQ(Pixel(2, 5), 5u * 8 + 3);
  EXPECT_EQ(Pixel(3, 5), 5u * 8 + 3);
  EXPECT_EQ(Pixel(4, 5), 6u * 8 + 4);
  EXPECT_EQ(Pixel(5, 5), 5u * 8 + 5);
  Span(pelFill8_0880, 0, 13, 1, {});
  EXPECT_EQ(pelRipplePhase, (5u + 13) & 7) << "the phase runs on from the last span";
}

TEST_F(LandscapeTest, TheGradientAndTheOverlayAreDitheredOverTheScreen) {
  for (int i = 0; i < PEL_GRADIENT_DITHER_BYTES; ++i) pelGradientDitherTable[i] = static_cast<uint8_t>(i % 251);
  // Entry 5 of line phase 1 (5 x 4 + 1024 bytes on), column phase (x + 1) & 3.
  Span(pelFill8_0800, 6, 1, 2, {5 << 12, 0, 0});
  EXPECT_EQ(Pixel(6, 1), uint32_t((1024 + 20 + 3) % 251));
  EXPECT_EQ(Pixel(7, 1), uint32_t((1024 + 20 + 0) % 251));

  // 0x0A80: the dithered overlay level (3.5 on line phase 0 is 4, 3, 4, 3)
  // picks the row of the table in the texture word.
  for (int l = 0; l < 256; ++l)
    for (int c = 0; c < 256; ++c) texture8_[size_t(l) * 256 + size_t(c)] = static_cast<uint8_t>(l);
  Span(pelFill8_0A80, 0, 4, 4, {Fixed(3.5)});
  EXPECT_EQ((std::vector<uint32_t>{Pixel(0, 4), Pixel(1, 4), Pixel(2, 4), Pixel(3, 4)}),
            (std::vector<uint32_t>{4, 3, 4, 3}));
}

TEST_F(LandscapeTest, TrueColourRoutinesWorkChannelByChannel) {
  UseScreen(32, 16, 4);
  texture32_[0] = 0x80C8A064;  // alpha 0x80, red 200, green 160, blue 100
  pelPolygon.shade = 10;
  const auto lit = [](uint32_t row, uint32_t t) {
    return uint32_t{pelBlendTable[row][t & 0xFF]} | uint32_t{pelBlendTable[row][(t >> 8) & 0xFF]} << 8 |
           uint32_t{pelBlendTable[row][(t >> 16) & 0xFF]} << 16;
  };
  _pelCreateDepthCueTable32(128);
  const auto fogged = [](uint32_t row, uint32_t t) {
    return uint32_t{pelDepthCueTable32[row][t & 0xFF]} | uint32_t{pelDepthCueTable32[row][(t >> 8) & 0xFF]} << 8 |
           uint32_t{pelDepthCueTable32[row][(t >> 16) & 0xFF]} << 16;
  };
  struct Case {
    const char* name;
    pelSpanFn routine;
    std::vector<int32_t> starts;
    uint32_t expected;
  } cases[] = {
      {"0C00 byte 3 = 0", pelFillWide_0C00, {0, 0}, 0x00C8A064},
      {"1C00 all four bytes", pelFillWide_1C00, {0, 0}, 0x80C8A064},
      {"0C40 at 4 x the flat level", pelFillWide_0C40, {0, 0}, lit(40, 0xC8A064) | 40u << 24},
      {"1C40 keeps the alpha", pelFillWide_1C40, {0, 0}, lit(40, 0xC8A064) | 0x80u << 24},
      {"0C80 light rounded in 8.8", pelFillWide_0C80, {0, 0, 0x0063FF80}, lit(100, 0xC8A064) | 100u << 24},
      {"1100 averages", pelFillWide_1100, {0, 0}, 0xAA6458AA},
      // Light 100.0 through the blend table, then depth cue 64.0 through the
      // depth-cue table, channel by channel; byte 3 stays.
      {"0F80 lit, then depth-cued", pelFillWide_0F80, {0, 0, Fixed(100), Fixed(64)},
       0xAA000000u | fogged(64, lit(100, 0xC8A064))},
      {"0200 depth cue over the destination", pelFillWide_0200, {Fixed(64.9)}, 0xAA000000u | fogged(64, 0x0010F0)},
  };
  for (const Case& c : cases) {
    SetPixel(0, 0, 0xAA0010F0);
    Span(c.routine, 0, 0, 1, c.starts);
    EXPECT_EQ(Pixel(0, 0), c.expected) << c.name;
  }

  // Half the flat-shaded colour over half the pixel, channel by channel.
  pelPolygon.colour32 = 0x00204060;
  SetPixel(0, 1, 0xAA0010F0);
  Span(pelFillWide_0140, 0, 1, 1, {});
  EXPECT_EQ(Pixel(0, 1), 0xAA1028A8u);
  // The gouraud channels: attributes 1-3 are blue, green and red.
  Span(pelFillWide_0080, 0, 2, 1, {Fixed(10), Fixed(20), Fixed(30)});
  EXPECT_EQ(Pixel(0, 2) & 0xFFFFFF, 0x1E140Au);
  // The overlay level blend row: a level beyond 32 takes row 32.
  SetPixel(0, 3, 0x55102030);
  Span(pelFillWide_0A80, 0, 3, 1, {Fixed(40)});
  EXPECT_EQ(Pixel(0, 3), 0x55000000u | uint32_t{pelLevelBlendTable[32][0x10]} << 16 |
                             uint32_t{pelLevelBlendTable[32][0x20]} << 8 | pelLevelBlendTable[32][0x30]);
  // The ripple averages each channel with the pixel at the offset and keeps
  // byte 3.
  std::fill(std::begin(pelRippleOffsets), std::end(pelRippleOffsets), 1);
  SetPixel(0, 5, 0x11204060);
  SetPixel(1, 5, 0x22406080);
  Span(pelFillWide_0880, 0, 5, 1, {});
  EXPECT_EQ(Pixel(0, 5), 0x11305070u);
}

// Kinds read the current shading table: one of 256 rows whose entry
// [level][colour] is level ^ colour, so a pixel shows the row it went through.
class KindTest : public LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    for (int l = 0; l < 256; ++l)
      for (int c = 0; c < 256; ++c) levels_[size_t(l) * 256 + size_t(c)] = static_cast<uint8_t>(l ^ c);
    pelLevelTable = levels_.data();
    pelLevelTableRows = 256;
  }
  std::vector<uint8_t> levels_ = std::vector<uint8_t>(256 * 256);
};

TEST_F(KindTest, KindsLayTheirSourceOverTheDestination) {
  std::vector<uint8_t> source(256 * 256, 0x27);
  pelKindPolygon r{};
  r.source = source.data();
  r.sourceWidth = r.sourceHeight = 4;
  r.width = r.height = 4;

  // Kind 5 with shade offset 0 takes row 0 of the shade-down table: the
  // level keeps the texel's high four bits only.
  r.kind = 5;
  SetPixel(0, 0, 3);
  _pelDrawKindPolygon(&r);
  EXPECT_EQ(Pixel(0, 0), 0x20u ^ 3u);

  // Kind 3 filters in 8.8 and turns the record's steps and fractions so.
  std::fill(source.begin(), source.end(), 6);
  r.kind = 3;
  r.x = 8;
  SetPixel(8, 0, 0);
  _pelDrawKindPolygon(&r);
  EXPECT_EQ(r.stepX, 0x100);
  EXPECT_EQ(r.stepY, 0x100);
  EXPECT_EQ(Pixel(8, 0), 6u) << "equal texels give their own level";

  // Kind 1 at 8 bits: the current shading table [texel][dest].
  std::fill(source.begin(), source.end(), 0x27);
  r.kind = 1;
  SetPixel(8, 0, 3);
  _pelDrawKindPolygon(&r);
  EXPECT_EQ(Pixel(8, 0), 0x27u ^ 3u);

  // Kind 0x0C at 32 bits leaves pixels whose texel is not above the offset.
  std::fill(source.begin(), source.end(), 6);
  UseScreen(32, 16, 4);
  pelShadeOffset = 6;
  r.kind = 0x0C;
  r.x = 0;
  SetPixel(0, 0, 0x12345678);
  _pelDrawKindPolygon(&r);
  EXPECT_EQ(Pixel(0, 0), 0x12345678u);
  std::fill(source.begin(), source.end(), 7);
  _pelDrawKindPolygon(&r);
  EXPECT_EQ(Pixel(0, 0), 0x12000000u | (0x34u ^ 1) << 16 | (0x56u ^ 1) << 8 | (0x78u ^ 1));

  // Kind 2 copies texels of the screen's own depth.
  std::vector<uint32_t> copied(256 * 256, 0x01020304);
  r.source = copied.data();
  r.kind = 2;
  _pelDrawKindPolygon(&r);
  EXPECT_EQ(Pixel(3, 3), 0x01020304u);

  // Kind 1 at 32 bits adds 32-bit texels, saturating.
  std::vector<uint32_t> wide(256 * 256, 0x00F01010);
  r.source = wide.data();
  r.kind = 1;
  SetPixel(0, 0, 0xAA201010);
  _pelDrawKindPolygon(&r);
  EXPECT_EQ(Pixel(0, 0), 0xAAFF2020u);

  // Kinds 5 and 0x14 at 32 bits add each channel less the shade offset where
  // that is above 0, saturating.
  std::fill(wide.begin(), wide.end(), 0x00080506);
  for (int32_t kind : {5, 0x14}) {
    r.kind = kind;
    SetPixel(0, 0, 0x77FE1020);
    _pelDrawKindPolygon(&r);
    EXPECT_EQ(Pixel(0, 0), 0x77FF1020u) << kind;
  }

  // Kind 3 at 32 bits: channel 0 through the rows 32 on, channel 1 through
  // the rows 16 on, channel 2 through the texel's own row (8-bit source).
  std::fill(source.begin(), source.end(), 5);
  r.source = source.data();
  r.kind = 3;
  SetPixel(0, 0, 0x44112233);
  _pelDrawKindPolygon(&r);
  EXPECT_EQ(Pixel(0, 0), 0x44000000u | (0x11u ^ 5) << 16 | (0x22u ^ 21) << 8 | (0x33u ^ 37));
}

// Kind 3 at 8 bits filters the four texels around the sample by the top
// eight bits of the column and row fractions, after turning the record's
// steps and fractions into 8.8.
TEST_F(KindTest, TheFilteredKindBlendsFourTexelLevels) {
  std::vector<uint8_t> source(256 * 256, 0);
  struct Case {
    uint8_t t00, t10, t01, t11;
    uint32_t level;
  } cases[] = {
      // top = 2 x 256 + 8 x 0x40 + 128 + 0x60 = 1248, bottom = 2176,
      // v = 1248 + ((928 x 0x60 + 128) >> 8) = 1596: level 6.
      {2, 10, 6, 14, 6},
      // top = 3296, bottom = 2176: v = 3296 - 420 = 2876, level 11.
      {14, 6, 10, 2, 11},
      {9, 9, 9, 9, 9},
  };
  for (const Case& c : cases) {
    source[0x0303] = c.t00;
    source[0x0304] = c.t10;
    source[0x0403] = c.t01;
    source[0x0404] = c.t11;
    pelKindPolygon r{};
    r.source = source.data();
    r.clippedX = 2;
    r.clippedY = 1;
    r.clippedColumn = 3;
    r.clippedRow = 3;
    r.fractionX = 0x40FF;
    r.fractionY = 0x6080;
    r.stepX = 0x12345;
    r.stepY = -0x20000;
    r.clippedWidth = r.clippedHeight = 1;
    SetPixel(2, 1, 0);
    pelKind8Filtered(&r);
    EXPECT_EQ(Pixel(2, 1), c.level) << int{c.t00} << " " << int{c.t10} << " " << int{c.t01} << " " << int{c.t11};
    EXPECT_EQ(r.fractionX, 0x40);
    EXPECT_EQ(r.fractionY, 0x60);
    EXPECT_EQ(r.stepX, 0x123);
    EXPECT_EQ(r.stepY, -0x200);
  }
}

}  // namespace

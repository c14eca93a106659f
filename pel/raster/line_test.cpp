/*
 * Checks line drawing at three levels: the built-in routines, the clipper in front of them, and
 * polygon outlines. The drawing tests set colour, shade and depth in the library's shared state,
 * call a routine directly and compare what it leaves. The clipping tests put a recorder in the
 * line slot instead, so they see the exact ends handed on and no pixel is drawn.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "testing/screen_fixture.h"

namespace {

using qortest::ScreenVertex;
using LineTest = qortest::ScreenTest;

// The offsets whose pixels a call changed on the 32 x 16 screen.
template <typename Draw>
std::vector<int32_t> Changed(Draw draw) {
  // The copy covers 512 one-byte pixels, so the helper fits just an 8-bit screen of that size. A
  // pixel redrawn in the colour it already had goes unnoticed.
  std::vector<uint8_t> before(pelScreen.pixels, pelScreen.pixels + 32 * 16);
  draw();
  std::vector<int32_t> changed;
  for (int32_t i = 0; i < 32 * 16; ++i)
    if (pelScreen.pixels[i] != before[i]) changed.push_back(i);
  return changed;
}

TEST_F(LineTest, BuiltInLinesStepTheMajorAxisAndLeaveTheEndPixel) {
  const struct {
    int32_t x0, y0, x1, y1;
    std::vector<int32_t> offsets;  // pitch 32
  } cases[] = {
      {0, 0, 3, 0, {0, 1, 2}}, {4, 4, 4, 4, {}}, {3, 0, 0, 0, {1, 2, 3}}, {0, 0, 0, 3, {0, 32, 64}},
      {0, 0, 4, 2, {0, 1, 34, 35}},
  };
  // Must differ from the 0 the screen is cleared to, or no change would show.
  pelPolygon.colour8 = 9;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    pelVertex start = ScreenVertex(c.x0, c.y0), end = ScreenVertex(c.x1, c.y1);
    // The start goes second, since the routine walks from its second vertex to its first. For 0,0
    // to 4,2 the error starts at 2 and drops by 2 a pixel; it falls below 0 after the second
    // pixel, which adds a row: 0, 1, 34, 35.
    EXPECT_EQ(Changed([&] { pelDrawLine8(&end, &start, 0); }), c.offsets);
    _pelClsColour(0);
  }
}

TEST_F(LineTest, DepthTestedLinesDrawWhereTheyAreNotBehind) {
  // The reciprocal depth runs from 0x10000000 to 0x30000000 over 4 pixels:
  // entries 0x1000, 0x1800, 0x2000, 0x2800 against a buffer of 0x1C00.
  SetDepth(0x1C00);
  pelVertex start = ScreenVertex(0, 0, 0x10000000), end = ScreenVertex(4, 0, 0x30000000);
  pelPolygon.colour8 = 9;
  EXPECT_EQ(Changed([&] { pelDrawLine8(&end, &start, PEL_POLY_DEPTH_TEST | PEL_POLY_LINE_DEPTH); }),
            (std::vector<int32_t>{2, 3}));
  // Pixel 1 came with 0x1800 and failed, so its entry must stay.
  EXPECT_EQ(Depth(1, 0), 0x1C00);
  EXPECT_EQ(Depth(2, 0), 0x2000);
  EXPECT_EQ(Depth(3, 0), 0x2800);
}

TEST_F(LineTest, ShadedLinesTakeTheirColourFromTheShadeLevel) {
  std::vector<uint8_t> shading(256 * 256);
  shading[3 * 256 + 9] = 42;
  pelState.gradientTables = shading.data();
  pelPolygon.shade = 0x103;  // level 3 in the low byte
  pelPolygon.colour8 = 9;
  pelVertex a = ScreenVertex(2, 0), b = ScreenVertex(0, 0);
  pelDrawLine8(&a, &b, PEL_POLY_SHADED);
  // Shading replaces the polygon's own colour, so a second shaded line would start from 42.
  EXPECT_EQ(pelPolygon.colour8, 42u);
  EXPECT_EQ(Pixel(1, 0), 42u);

  Select(32, 16, 4);
  pelPolygon.colour32 = 0x00F01020;
  pelPolygon.shade = 0x20;
  pelDrawLine32(&a, &b, PEL_POLY_SHADED);
  // Blue 0x20 + 0x20 and green 0x10 + 0x20 fit; red 0xF0 + 0x20 = 0x110 stops at 0xFF.
  EXPECT_EQ(pelPolygon.colour32, 0x00FF3040u) << "each channel saturates on its own";
  EXPECT_EQ(Pixel(0, 0), 0x00FF3040u);
}

// Slot 2 replaced by a routine that keeps the ends it is handed.
struct LineEnds {
  int32_t x0, y0, x1, y1;
  bool operator==(const LineEnds&) const = default;
};
// Global because the line slot takes a plain function pointer, which cannot carry captured state.
std::vector<LineEnds> g_lines;
void RecordLine(pelVertex* a, pelVertex* b, uint32_t) {
  g_lines.push_back({a->screenX, a->screenY, b->screenX, b->screenY});
}

TEST_F(LineTest, ClippedLinesEndOnTheClosedScreenRectangle) {
  Select(112, 100);
  ASSERT_EQ(_pelSetViewport(0, 0, 100, 100), 0);
  _pelrender_function.drawLine = RecordLine;
  const struct {
    LineEnds line;
    std::vector<LineEnds> drawn;
  } cases[] = {
      {{-5, 3, 5, 3}, {{0, 3, 5, 3}}},
      {{0, 120, 50, 120}, {}},
      {{50, 50, -100, -10}, {{0, 29, 50, 50}}},
      {{10, 10, 100, 10}, {{99, 10, 10, 10}}},
      {{10, 10, 20, 20}, {{10, 10, 20, 20}}},
      {{-5, -5, 0, 5}, {{0, 5, 0, 5}}},
      // Moved onto x = 0 the end lies at y = 95, level with the other: its
      // y > 99 code from before the move has nothing left to divide by.
      {{-20, 100, 1, 95}, {{0, 95, 1, 95}}},
  };
  // Where one end is cut, it is handed over first. For 50,50 to -100,-10 the exact crossing of x =
  // 0 is y = 50 - 50 * 60 / 150 = 30; the expected 29 pins the clipper's own rounding.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line.x0 << "," << c.line.y0 << " to " << c.line.x1 << "," << c.line.y1);
    g_lines.clear();
    pelVertex a = ScreenVertex(c.line.x0, c.line.y0), b = ScreenVertex(c.line.x1, c.line.y1);
    pelDrawLineClipped(&a, &b, 0);
    EXPECT_EQ(g_lines, c.drawn);
    EXPECT_EQ(a.screenX, c.line.x0) << "the caller's vertices stay as they were";
  }
}

TEST_F(LineTest, CameraSpaceLinesAreCutAtTheNearPlane) {
  _pelrender_function.drawLine = RecordLine;
  pelState.focalScaleX = pelState.focalScaleY = 16;  // centre (16, 8)
  pelVertex behind{}, front{};
  behind.z = 0x1000;
  front.x = 0x2000, front.z = 0x3000;
  front.screenX = 16 + 0x2000 * 16 / 0x3000, front.screenY = 8;
  const uint32_t flags[] = {PEL_POLY_CAMERA_WHOLE, PEL_POLY_WORLD};
  for (uint32_t f : flags) {
    g_lines.clear();
    pelDrawLineClipped(&front, &behind, f);
    // Half-way: camera x 0x1000 at z 0x2000; the cut end comes first.
    EXPECT_EQ(g_lines, (std::vector<LineEnds>{{16 + 0x1000 * 16 / 0x2000, 8, front.screenX, 8}}));
  }
  g_lines.clear();
  // One below the z of 0x2000 where the cut above falls.
  front.z = 0x1FFF;
  pelDrawLineClipped(&front, &behind, PEL_POLY_CAMERA_WHOLE);
  EXPECT_TRUE(g_lines.empty()) << "both ends behind";
}

TEST_F(LineTest, OutlinesDrawTheEdgesOfFrontFacesInTheOutlineColour) {
  _pelSetOutlineColour(5);
  auto ring = qortest::ScreenRing({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
  qortest::DrawRing(PEL_POLY_ALTERNATIVE, 7, ring);
  EXPECT_EQ(pelCurrentPolyRoutine, pelDrawPolyOutline);
  EXPECT_EQ(Count(7), 0);
  // The edges are 4 + 3 + 4 + 3 = 14 steps long, which counts each corner once.
  EXPECT_EQ(Count(5), 14) << "the border of the 5 x 4 box";
  const std::vector<std::string> top = {"#####", "#...#", "#...#", "#####"};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Picture(5)[y].substr(0, 5), top[y]);

  _pelClsColour(0);
  // The same corners in the opposite order turn the face away.
  auto back = qortest::ScreenRing({{0, 0}, {0, 3}, {4, 3}, {4, 0}});
  qortest::DrawRing(PEL_POLY_ALTERNATIVE, 7, back);
  EXPECT_EQ(Count(5), 0) << "back-facing";
}

}  // namespace

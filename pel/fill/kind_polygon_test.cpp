#include <gtest/gtest.h>

#include <vector>

#include "pel/fill/filler_fixture.h"

namespace {

using filltest::FillerTest;

std::vector<pelKindPolygon> g_drawn;
int g_drawnDepth;
void Kind8(pelKindPolygon* r) {
  g_drawn.push_back(*r);
  g_drawnDepth = 8;
}
void KindWide(pelKindPolygon* r) {
  g_drawn.push_back(*r);
  g_drawnDepth = 32;
}

TEST_F(FillerTest, KindRectanglesAreClippedToTheClipRectangle) {
  // An 8 x 8 texel area from texel (10, 20) onto the 32 x 16 screen.
  _pelSetFillKind(5, Kind8, KindWide);
  auto record = [](int32_t x, int32_t y, int32_t width, int32_t height) {
    pelKindPolygon r{};
    r.sourceWidth = r.sourceHeight = 8;
    r.column = 10;
    r.row = 20;
    r.kind = 5;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
  };
  const int32_t rejected[][4] = {
      {32, 0, 8, 8},  // starts at the clip's right edge
      {-8, 0, 8, 8},  // ends at its left edge
      {0, 16, 8, 8}, {0, -8, 8, 8}, {0, 0, 1, 8}, {0, 0, 8, 1},
  };
  for (const auto& c : rejected) {
    pelKindPolygon r = record(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(_pelDrawKindPolygon(&r), 0) << c[0] << ", " << c[1];
  }
  EXPECT_TRUE(g_drawn.empty());

  struct Case {
    int32_t x, y, width, height;
    int32_t clippedX, clippedY, column, row, fractionX, fractionY, clippedWidth, clippedHeight;
  } cases[] = {
      // Three pixels left of the clip at half a texel a pixel: column + 2 with
      // fraction 0x8000.
      {-3, 0, 16, 8, 0, 0, 12, 20, 0x8000, 0, 13, 8},
      // Five rows above it at 8/10 of a texel a row: -5 x 52428 is -3.99994
      // texels, taken as 4 texels less 4 / 65536.
      {0, -5, 8, 10, 0, 0, 10, 24, 0, 0xFFFC, 8, 5},
      {20, 0, 12, 8, 20, 0, 10, 20, 0, 0, 12, 8},  // ends at the clip's right edge
      {28, 12, 8, 8, 28, 12, 10, 20, 0, 0, 4, 4},
  };
  for (const Case& c : cases) {
    g_drawn.clear();
    pelKindPolygon r = record(c.x, c.y, c.width, c.height);
    EXPECT_EQ(_pelDrawKindPolygon(&r), 1) << c.x << ", " << c.y;
    EXPECT_EQ(pelCurrentKindPolygon, &r);
    ASSERT_EQ(g_drawn.size(), 1u) << c.x << ", " << c.y;
    const pelKindPolygon& d = g_drawn[0];
    EXPECT_EQ(d.stepX, (8 << 16) / c.width);
    EXPECT_EQ(d.stepY, (8 << 16) / c.height);
    EXPECT_EQ((std::vector<int32_t>{d.clippedX, d.clippedY, d.clippedColumn, d.clippedRow, d.fractionX, d.fractionY,
                                    d.clippedWidth, d.clippedHeight}),
              (std::vector<int32_t>{c.clippedX, c.clippedY, c.column, c.row, c.fractionX, c.fractionY, c.clippedWidth,
                                    c.clippedHeight}))
        << c.x << ", " << c.y;
  }
}

TEST_F(FillerTest, KindRoutinesAreChosenByPixelDepth) {
  _pelSetFillKind(5, Kind8, KindWide);
  _pelSetFillKind(6, nullptr, KindWide);
  _pelSetFillKind(32, Kind8, Kind8);  // no such kind: ignored
  pelKindPolygon r{};
  r.sourceWidth = r.sourceHeight = r.width = r.height = 8;
  for (int bytes : {1, 4}) {
    UseScreen(32, 16, bytes);
    g_drawn.clear();
    r.kind = 5;
    _pelDrawKindPolygon(&r);
    EXPECT_EQ(g_drawnDepth, 8 * bytes);
    r.kind = 6;
    _pelDrawKindPolygon(&r);
    r.kind = 40;
    _pelDrawKindPolygon(&r);
    EXPECT_EQ(g_drawn.size(), bytes == 1 ? 1u : 2u) << "kinds without a routine draw nothing";
  }
}

TEST_F(FillerTest, PixelRoutinesServeBothDepths) {
  for (int bytes : {1, 4}) {
    UseScreen(32, 16, bytes);
    const uint32_t shown = bytes == 1 ? 0x56 : 0x123456;
    _pelPlot(0x123456, 3, 2);
    EXPECT_EQ(Pixel(3, 2), shown);
    EXPECT_EQ(static_cast<uint32_t>(_pelGetPixel(3, 2)), shown);
    EXPECT_EQ(Pixel(4, 2), 0u);
  }
}

}  // namespace

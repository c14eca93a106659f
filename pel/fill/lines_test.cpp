#include "pel/fill/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "pel/fill/filler_fixture.h"

namespace {

using filltest::FillerTest;

class LineTest : public FillerTest {
 protected:
  void SetUp() override {
    FillerTest::SetUp();
    UseScreen(32, 24);
    lines.clear();
  }

  // A line between two screen points in 24.8.
  static void Screen(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, uint32_t flags = 0,
                     uint32_t pattern = 0) {
    const int32_t a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    const pelLineRecord line = {flags, a, b, colour, pattern};
    _pelDrawLine(&line);
  }

  // Slot 2 keeps the work records it is handed instead of drawing them.
  static void CaptureLines() { _pelrender_function.drawLine = pelAsLineSlot(Capture); }
  static inline std::vector<pelLineWork> lines;

  // A focal scale of 16 and the screen centre at (16, 12).
  static void UseCamera() {
    pelState.focalScaleX = pelState.focalScaleY = 16;
    pelState.parallelDivisor = 0;
    _pelSetScreenCentre(16, 12);
  }

  std::vector<std::string> Rows(uint32_t colour, int first, int count) const {
    const std::vector<std::string> all = Picture(colour);
    return {all.begin() + first, all.begin() + first + count};
  }

 private:
  static void Capture(pelLineWork* work) { lines.push_back(*work); }
};

// Pixel x + 0.5 in 24.8.
constexpr int32_t Centre(int32_t pixel) { return pixel * 256 + 128; }

TEST_F(LineTest, ScreenLinesDrawBothEndPixelsAtBothDepths) {
  for (int bytes : {1, 4}) {
    UseScreen(32, 24, bytes);
    Screen(0xA80, 0x1480, 0xA80, 0x1480, 9);
    EXPECT_EQ(Count(9), 1) << bytes;
    EXPECT_EQ(Pixel(10, 20), 9u) << bytes;

    Screen(0x0080, 0x0580, 0x0A80, 0x0580, 0x123456);
    const uint32_t colour = bytes == 1 ? 0x56 : 0x123456;
    EXPECT_EQ(Count(colour), 11) << bytes;
    EXPECT_EQ(Rows(colour, 5, 1)[0], "###########.....................") << bytes;
    EXPECT_TRUE(SpareRowClear());
  }
}

TEST_F(LineTest, SlopedLinesStepTheMinorAxis) {
  // Both lines run 3 pixels across 7: x-major lines take the pixel holding
  // y, y-major lines the pixel nearest to x.
  Screen(Centre(0), Centre(0), Centre(7), Centre(3), 1);
  Screen(Centre(20), Centre(0), Centre(23), Centre(7), 1);
  EXPECT_EQ(Rows(1, 0, 8), (std::vector<std::string>{"##..................#...........",
                                                       "..##.................#..........",
                                                       "....##...............#..........",
                                                       "......##..............#.........",
                                                       "......................#.........",
                                                       ".......................#........",
                                                       ".......................#........",
                                                       ".......................#........"}));
  // Drawn from the other end, a line covers the same pixel count.
  Screen(Centre(7), Centre(13), Centre(0), Centre(10), 3);
  EXPECT_EQ(Count(3), 8);
}

TEST_F(LineTest, TheClipRectangleCutsLinesAtPixelCentres) {
  _pelSetMyClipArea(4, 2, 20, 10);
  Screen(Centre(0), Centre(3), Centre(3), Centre(3), 5);
  EXPECT_EQ(Count(5), 0) << "both ends left of the area";
  Screen(Centre(-5), Centre(4), Centre(10), Centre(4), 6);
  EXPECT_EQ(Rows(6, 4, 1)[0], "....#######.....................") << "starts at the left column's centre";
  Screen(Centre(25), Centre(-10), Centre(25), Centre(30), 7);
  EXPECT_EQ(Count(7), 0) << "right of the area";
  Screen(Centre(12), Centre(-10), Centre(12), Centre(30), 8);
  EXPECT_EQ(Count(8), 8) << "rows 2 to 9";
  EXPECT_EQ(Pixel(12, 2), 8u);
  EXPECT_EQ(Pixel(12, 9), 8u);

  // A steep line ending near the right edge: rounding x to the nearest pixel
  // would reach column 24 in its last row.
  _pelSetMyClipArea(0, 0, 24, 16);
  Screen(4984, 356, 6001, 1853, 9);
  EXPECT_EQ(Count(9), 7);
  EXPECT_EQ(Pixel(23, 7), 9u);
  EXPECT_EQ(Pixel(24, 7), 0u);
}

TEST_F(LineTest, StippleAndShadingDecidePixelByPixel) {
  Screen(Centre(0), Centre(1), Centre(15), Centre(1), 4, PEL_LINE_STIPPLED, 0xF0F0F0F0);
  EXPECT_EQ(Rows(4, 1, 1)[0], "####....####....................");
  // Each line starts from its own pattern again.
  Screen(Centre(0), Centre(2), Centre(5), Centre(2), 4, PEL_LINE_STIPPLED, 0x40000000);
  EXPECT_EQ(Rows(4, 2, 1)[0], ".#..............................");
  Screen(Centre(0), Centre(3), Centre(5), Centre(3), 4, 0, 0x40000000);
  EXPECT_EQ(Rows(4, 3, 1)[0], "######..........................") << "no stipple flag, no pattern";

  // Shading table row r adds r to the destination.
  std::vector<uint8_t> table(256 * 256);
  for (int r = 0; r < 256; ++r)
    for (int p = 0; p < 256; ++p) table[r * 256 + p] = static_cast<uint8_t>(p + r);
  pelLevelTable = table.data();
  Screen(Centre(0), Centre(4), Centre(15), Centre(4), 30, PEL_LINE_SHADED | PEL_LINE_STIPPLED, 0xF0F0F0F0);
  EXPECT_EQ(Rows(30, 4, 1)[0], "################................") << "shading ignores the pattern";
  Screen(Centre(0), Centre(4), Centre(3), Centre(4), 0x105, PEL_LINE_SHADED);
  EXPECT_EQ(Pixel(3, 4), 35u) << "a colour beyond the table's rows is masked into them";

  UseScreen(32, 24, 4);
  const uint32_t before = 0xAA102030;
  for (int x = 0; x < 32; ++x) std::memcpy(pelScreen.pixels + 4 * x, &before, 4);
  Screen(Centre(0), Centre(0), Centre(3), Centre(0), 0x105, PEL_LINE_SHADED);
  EXPECT_EQ(Pixel(3, 0), 0xAA152535u) << "three channels through row 5, byte 3 kept";
  EXPECT_EQ(Pixel(4, 0), 0xAA102030u);

  // The library's true-colour tables have 16 rows: row 0x25 becomes row 5.
  pelLevelTableRows = 16;
  for (int x = 0; x < 32; ++x) std::memcpy(pelScreen.pixels + 4 * x, &before, 4);
  Screen(Centre(0), Centre(0), Centre(3), Centre(0), 0x25, PEL_LINE_SHADED);
  EXPECT_EQ(Pixel(3, 0), 0xAA152535u);
  pelLevelTableRows = 0;
  pelLevelTable = nullptr;
}

TEST_F(LineTest, CameraSpaceLinesAreCutAtTheNearPlaneAndProjected) {
  UseCamera();
  CaptureLines();
  const int32_t behind[3] = {0x100, 0, 0x200}, front[3] = {-0x200, -0x400, 0x800}, alsoBehind[3] = {0, 0, 0x3FF};
  pelLineRecord line = {PEL_LINE_CAMERA, behind, alsoBehind, 1, 0};
  _pelDrawLine(&line);
  EXPECT_TRUE(lines.empty()) << "both ends behind the near plane";

  line.pointB = front;
  _pelDrawLine(&line);
  ASSERT_EQ(lines.size(), 1u);
  // Cut at z 0x400: x 0x100 + 0x200 x -0x300 / 0x600 = 0, y 0x200 x -0x400 /
  // 0x600 = -341 (towards zero); then projected with the camera's scale.
  const pelLineWork& w = lines[0];
  EXPECT_EQ(w.ax, 16 * 256);
  EXPECT_EQ(w.ay, (-341 * 16 * 256 + 128) / 0x400 + 12 * 256);
  EXPECT_EQ(w.bx, (-0x200 * 16 * 256 + 128) / 0x800 + 16 * 256);
  EXPECT_EQ(w.by, (-0x400 * 16 * 256 + 128) / 0x800 + 12 * 256);
  EXPECT_EQ(w.flags, int32_t{PEL_LINE_CAMERA});
  EXPECT_EQ(w.pattern, -1) << "unstippled lines get an all-ones pattern";
  EXPECT_EQ(behind[2], 0x200) << "the caller's points stay as they were";
}

TEST_F(LineTest, WorldPointsAreMovedAndTurnedIntoCameraSpace) {
  UseCamera();
  CaptureLines();
  // The camera at (1000, 2000, 3000), turned so that camera x = -world z
  // and camera z = world x.
  pelState.cameraPosition[0] = 1000;
  pelState.cameraPosition[1] = 2000;
  pelState.cameraPosition[2] = 3000;
  const int32_t turn[9] = {0, 0, -0x8000, 0, 0x8000, 0, 0x8000, 0, 0};
  std::copy(std::begin(turn), std::end(turn), pelState.cameraMatrix);

  const int32_t a[3] = {3000, 2000, 3005}, b[3] = {4000, 2100, 2950}, close[3] = {2000, 2000, 3000};
  pelLineRecord line = {PEL_LINE_WORLD, a, b, 1, 0};
  _pelDrawLine(&line);
  ASSERT_EQ(lines.size(), 1u);
  // Camera-space (-5, 0, 2000) and (50, 100, 3000), whole units.
  EXPECT_EQ(lines[0].ax, (-5 * 16 * 256 + 128) / 2000 + 16 * 256);
  EXPECT_EQ(lines[0].ay, 128 / 2000 + 12 * 256);
  EXPECT_EQ(lines[0].bx, (50 * 16 * 256 + 128) / 3000 + 16 * 256);
  EXPECT_EQ(lines[0].by, (100 * 16 * 256 + 128) / 3000 + 12 * 256);

  line.pointA = close;
  line.pointB = close;
  _pelDrawLine(&line);
  EXPECT_EQ(lines.size(), 1u) << "1000 whole units in front is behind the near plane of world lines";
}

TEST_F(LineTest, ShapeLinesTakeThePolygonColourAndIgnoreTheDepthBuffer) {
  UseCamera();
  // Camera space in whole units: row 8 from column 8 to column 24.
  pelVertex v[2] = {};
  v[0].x = -50;
  v[0].y = -25;
  v[0].z = 100;
  v[1] = v[0];
  v[1].x = 50;
  SetDepth(0xFFFF);
  _pelDrawPoly(PEL_POLY_CAMERA_WHOLE | PEL_POLY_DEPTH_TEST, 12, 2, &v[0], &v[1]);
  EXPECT_EQ(Rows(12, 8, 1)[0], "........#################.......");
  EXPECT_EQ(Count(12), 17);

  // Lit lines: the 8-bit shade table by colour and shade / 4, or each channel
  // through the blend table at 32 bits.
  CaptureLines();
  pelVertex a = {}, b = {};
  a.z = b.z = 0x1000;
  b.x = 0x800;
  pelPolygon.colour8 = 7;
  pelPolygon.colour32 = 0x00C08040;
  pelPolygon.shade = 0x40;
  const uint8_t kept = pelShadeTable8[7][0x10];
  pelShadeTable8[7][0x10] = 99;
  pelDrawLineGeneric(&a, &b, PEL_POLY_SHADED | PEL_POLY_DEPTH_TEST);
  _pelSetBitsPerPixel(32);
  pelDrawLineGeneric(&a, &b, PEL_POLY_SHADED);
  pelDrawLineGeneric(&a, &b, 0);
  pelShadeTable8[7][0x10] = kept;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].colour, 99);
  EXPECT_EQ(lines[1].colour, pelBlendTable[0x40][0x40] | pelBlendTable[0x40][0x80] << 8 |
                                 pelBlendTable[0x40][0xC0] << 16);
  EXPECT_EQ(lines[2].colour, 0x00C08040);
  EXPECT_GT(lines[0].ax, lines[0].bx) << "drawn from the second vertex to the first";
}

TEST_F(LineTest, InstallPutsTheLineRoutinesInAndTheBuiltInSlotTwoIsNotCalled) {
  EXPECT_EQ(_pelrender_function.drawClippedLine, pelDrawLineGeneric);
  EXPECT_EQ(_pelrender_function.drawLine, pelAsLineSlot(pelRasteriseLineGeneric));
  // A built-in set selected later puts its two-vertex routine back.
  _pelSetRenderFunctions(0);
  Screen(Centre(0), Centre(0), Centre(5), Centre(0), 3);
  EXPECT_EQ(Count(3), 0);
}

}  // namespace

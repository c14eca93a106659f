/*
 * Checks polygon filling from whole rings down to single spans. The ring tests draw through the
 * library and then read back pixels, depths and the facing result, which shows which rows and
 * columns a polygon covers and when it is dropped. The lower-level tests call an edge builder, a
 * scan loop and the 8-bit flat span routines directly with hand-made edges, so that exact
 * fixed-point steps and table lookups can be compared. Those tests set shared library state, such
 * as the current method and the transparency table, themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pel/raster/edges.h"
#include "pel/raster/spans8.h"
#include "testing/screen_fixture.h"

namespace {

using qortest::DrawRing;
using qortest::ScreenRing;
using FillTest = qortest::ScreenTest;
using Points = std::vector<std::pair<int32_t, int32_t>>;

constexpr uint32_t kColour = 7;

// The points of a convex ring, clockwise on the screen: a top row of
// `topRow` vertices from (x, 0) rightwards, then (x + topRow - 1, 10) and
// (x, 10).
Points TopRowRing(int32_t x, int topRow) {
  // The ring has topRow + 2 vertices and is topRow - 1 pixels wide over 10 rows, so 29 gives 31
  // vertices and 28 * 10 pixels.
  Points p;
  for (int i = 0; i < topRow; ++i) p.push_back({x + i, 0});
  p.push_back({x + topRow - 1, 10});
  p.push_back({x, 10});
  return p;
}

// The pixel count and the facing result are checked apart because they can differ: the collinear
// ring has no height and fills nothing, yet its result is 1. The ring starting at x = 31 keeps one
// column of 4 rows after clipping.
TEST_F(FillTest, FillsTheRowsBetweenTheEdgesOfFrontFaces) {
  const struct {
    const char* name;
    Points points;
    int pixels;
    int32_t result;
  } cases[] = {
      {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 55, 1},
      {"the same triangle anticlockwise", {{0, 0}, {0, 10}, {10, 0}}, 0, 0},
      {"rectangle", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 12, 1},
      {"collinear", {{0, 0}, {5, 0}, {10, 0}}, 0, 1},
      {"ending at x = -1", {{-5, 0}, {-1, 0}, {-1, 5}}, 0, 0},
      {"starting at the last column", {{31, 0}, {40, 0}, {31, 4}}, 4, 1},
      {"below the screen", {{0, 16}, {5, 16}, {0, 20}}, 0, 0},
      {"over every edge", {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}, 32 * 16, 1},
      {"31 vertices", TopRowRing(1, 29), 28 * 10, 1},
      {"32 vertices", TopRowRing(1, 30), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _pelClsColour(0);
    auto ring = ScreenRing(c.points);
    DrawRing(0, kColour, ring);
    EXPECT_EQ(Count(kColour), c.pixels);
    EXPECT_EQ(pelFacingResult, c.result);
    EXPECT_TRUE(SpareRowClear());
  }
}

// The row at y = 10 and the pixel at the right edge's own x stay empty, so row 0 covers x = 0 to 9
// and row 9 only x = 0.
TEST_F(FillTest, TheBottomRowAndTheRightColumnAreNotDrawn) {
  auto ring = ScreenRing({{0, 0}, {10, 0}, {0, 10}});
  DrawRing(0, kColour, ring);
  const std::vector<std::string> expected = {
      "##########......................", "#########.......................", "########........................",
      "#######.........................", "######..........................", "#####...........................",
      "####............................", "###.............................", "##..............................",
      "#...............................", "................................", "................................",
      "................................", "................................", "................................",
      "................................",
  };
  EXPECT_EQ(Picture(kColour), expected);
}

// A side of more descending edges than an edge list holds is not drawn; one
// that fits is.
TEST_F(FillTest, SidesOfMoreEdgesThanAListHoldsAreDropped) {
  // The longer side reaches y = 17, which needs more than the 16 rows of the fixture's usual
  // screen, or clipping would shorten it.
  Select(32, 32);
  for (int edges : {16, 17}) {
    SCOPED_TRACE(edges);
    _pelClsColour(0);
    // The top vertex (20, 0), the right side in one edge, the left side
    // coming back up in steps of (1, -1).
    Points points = {{20, 0}, {24, edges}};
    // Each link of this side is one row high, so it takes one edge record per row: 16 fill the
    // list and the seventeenth makes the builder fail. The facing result is settled before that
    // and stays 1.
    for (int k = edges; k >= 1; --k) points.push_back({20 - k, k});
    auto ring = ScreenRing(points);
    DrawRing(0, kColour, ring);
    EXPECT_EQ(Count(kColour) > 0, edges == 16);
    EXPECT_EQ(pelFacingResult, 1);
  }
}

TEST_F(FillTest, EdgeAndSpanStepsComeFromTheReciprocalTable) {
  // dy = 1 and dx = 10: the reciprocal of 1 is 2^32 - 1, whose upper half
  // is 65535.
  pelVertex a = qortest::ScreenVertex(0, 0), b = qortest::ScreenVertex(10, 1);
  a.attributes[0] = 0;
  b.attributes[0] = 0x30000;
  // Only this link is needed: the single edge covers the budget of one row, so the builder stops
  // at b.
  a.next = &b;
  pelEdge edges[16];
  ASSERT_EQ(pelBuildEdgesPlain1(&a, PEL_LINK_NEXT, edges, 1), 1);
  EXPECT_EQ(edges[0].x, 0);
  EXPECT_EQ(edges[0].xStep, 655350);
  // The slot step uses half the reciprocal, 0x7FFFFFFF: the upper 32 bits of 0x30000 times that
  // are 0x17FFF, doubled to 0x2FFFE.
  EXPECT_EQ(edges[0].slotSteps[1], 0x2FFFE);
  EXPECT_EQ(edges[0].endMark, 0);

  // A span of 15 pixels whose slot 1 goes from 0 to 0x100000 steps by the
  // difference over 16.
  static int32_t step, width;
  pelRenderMethod method{};
  // Only a lambda without captures converts to a plain function pointer, so the results leave
  // through static variables.
  method.span = [](uint8_t*, int32_t count, const int32_t* steps, const pelEdge*, const pelEdge*) {
    width = count;
    step = steps[0];
  };
  pelRenderMethod* saved = pelCurrentMethod;
  // The scan loop takes its span routine from the current method; the saved pointer must go back
  // because this method lives only as long as the test.
  pelCurrentMethod = &method;
  pelEdge left{}, right{};
  right.x = 15 << 16;
  right.slots[1] = 0x100000;
  // The counter starts at 0 and is negative after one row, so exactly one span is drawn.
  left.endMark = right.endMark = -65536;
  pelScanSpansPlain1(&left, &right, pelScreen.pixels, 0);
  pelCurrentMethod = saved;
  EXPECT_EQ(width, 15);
  // The reciprocal of 16 is 0x10000000, and 0x100000 times that, shifted down by 32, is 0x10000.
  // It is at index 0 because a Plain member has no depth step.
  EXPECT_EQ(step, 0x10000);
}

// A larger reciprocal depth is nearer, and the depth buffer keeps its upper 16 bits: 0x20000000 is
// stored as 0x2000. Pixel (10, 0) lies outside the 8-pixel triangle, so the farther one shows
// there.
TEST_F(FillTest, DepthTestedMethodsDrawWhatIsNotBehind) {
  auto near = ScreenRing({{0, 0}, {8, 0}, {0, 8}});
  for (auto& v : near) v.reciprocalDepth = 0x20000000;
  auto far = ScreenRing({{0, 0}, {16, 0}, {0, 16}});
  for (auto& v : far) v.reciprocalDepth = 0x10000000;
  DrawRing(0x20, 1, near);
  DrawRing(0x20, 2, far);
  EXPECT_EQ(Pixel(0, 0), 1u) << "behind the first";
  EXPECT_EQ(Depth(0, 0), 0x2000);
  EXPECT_EQ(Pixel(10, 0), 2u);
  EXPECT_EQ(Depth(10, 0), 0x1000);
  // Equal depth: the one drawn second wins.
  DrawRing(0x20, 3, near);
  EXPECT_EQ(Pixel(0, 0), 3u);
}

TEST_F(FillTest, FlatSpanMembersLightBlendAndDepthTestThePolygonColour) {
  // Colour 9 over pixels of colour 3: the shade row gives 20; shading-table
  // rows 0 and 44 give 31 and 30; the transparency table blends over 3.
  std::vector<uint8_t> shading(256 * 256), row(256);
  // Shade 300.0 selects this row, because only the low 8 bits of its whole part count: 300 - 256 =
  // 44.
  shading[0 * 256 + 9] = 31;
  shading[44 * 256 + 9] = 30;
  row[9] = 20;
  pelState.gradientTables = shading.data();
  pelPolygon.shade = reinterpret_cast<uintptr_t>(row.data());
  pelPolygon.colour8 = 9;
  const uint8_t blends[][2] = {{9, 40}, {20, 41}, {30, 42}, {31, 43}};
  // The first index is the pixel already on the screen, the second the colour drawn over it after
  // any lighting, so lit colour 20 over 3 shows 41.
  for (auto [source, shown] : blends) pelTransparencyTable[3][source] = shown;

  // In the depth cases the buffer holds 0x0800. 0x08000000 equals it in the upper half and is
  // drawn; one step of -1 gives 0x07FFFFFF, whose upper half 0x07FF is behind, so colour 3 stays.
  // Depth members take the depth step first and the shade step second.
  const struct {
    const char* name;
    pelSpanFn span;
    int32_t depth, shade;  // at the left edge
    std::vector<int32_t> steps;
    uint32_t first, second;  // the two pixels
  } cases[] = {
      {"plain", pelSpan8Flat, 0, 0, {}, 9, 9},
      {"lit", pelSpan8FlatLit, 0, 0, {}, 20, 20},
      {"gouraud, shade 300.0 and then 0.0", pelSpan8FlatGouraud, 0, 300 << 16, {-(300 << 16)}, 30, 31},
      {"translucent", pelSpan8FlatTrans, 0, 0, {}, 40, 40},
      {"lit translucent", pelSpan8FlatLitTrans, 0, 0, {}, 41, 41},
      {"gouraud translucent", pelSpan8FlatGouraudTrans, 0, 44 << 16, {0}, 42, 42},
      {"depth equal, then behind", pelSpan8FlatZ, 0x08000000, 0, {-1}, 9, 3},
      {"depth behind, then equal", pelSpan8FlatLitTransZ, 0x07FFFFFF, 0, {1}, 3, 41},
      {"gouraud depth", pelSpan8FlatGouraudZ, 0x09000000, 0, {0, 44 << 16}, 31, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _pelClsColour(3);
    SetDepth(0x0800);
    pelEdge left{}, right{};
    left.slots[0] = c.depth;
    left.slots[1] = c.shade;
    // Offset 33 is column 1 of row 1 on the 32-pixel-wide screen.
    c.span(pelScreen.pixels + 33, 2, c.steps.data(), &left, &right);
    EXPECT_EQ(Pixel(1, 1), c.first);
    EXPECT_EQ(Pixel(2, 1), c.second);
    EXPECT_EQ(Pixel(3, 1), 3u) << "count pixels only";
    EXPECT_EQ(left.slots[1], c.shade) << "the edge stays as it was";
  }
  // This is the depth left by the last case, the upper half of 0x09000000.
  EXPECT_EQ(Depth(1, 1), 0x0900) << "depth-tested members write the depth they pass with";
  // The transparency table is shared, so the entries set above are put back to zero for later
  // tests.
  for (auto [source, shown] : blends) pelTransparencyTable[3][source] = 0;
}

}  // namespace

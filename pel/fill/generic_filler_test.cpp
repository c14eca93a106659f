#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pel/fill/edge_steppers.h"
#include "pel/fill/filler_fixture.h"

namespace {

using filltest::FillerTest;
using filltest::Ring;
using filltest::Solid32;
using filltest::Solid8;
using pel::filler::AsFloat;

constexpr uint32_t kMethod = 0x1000;  // any method bits will do

// The submitters' way in: a linked ring, its vertex count and the flags.
int32_t Submit(std::vector<pelVertex>& ring, uint32_t flags) {
  const size_t n = ring.size();
  for (size_t k = 0; k < n; ++k) {
    ring[k].next = &ring[(k + 1) % n];
    ring[(k + 1) % n].previous = &ring[k];
  }
  pelPolygon.vertexCount = static_cast<uint32_t>(n);
  return _pelrender_function.drawPoly(&ring[0], flags);
}

TEST_F(FillerTest, PolygonsFillWithTheirMethodsSpanRoutineAtBothDepths) {
  for (int bytes : {1, 4}) {
    UseScreen(16, 8, bytes);
    _pelSetFillMethod(kMethod, Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
    std::vector<pelVertex> v = Ring({{2, 1}, {12, 1}, {12, 5}, {2, 5}});
    _pelDrawPoly(kMethod, 7, 4, &v[0], &v[1], &v[2], &v[3]);
    const std::string empty(16, '.'), filled = "..##########....";
    EXPECT_EQ(Picture(7), (std::vector<std::string>{empty, filled, filled, filled, filled, empty, empty, empty}))
        << bytes << " bytes a pixel";
    EXPECT_EQ(pelPolygon.colour8, 7u) << "the span parameter is in word 1";
  }
}

TEST_F(FillerTest, AMethodWithoutASpanRoutineDrawsNothingUnlessTheHardwareDraws) {
  CaptureRings();
  _pelSetFillMethod(kMethod, nullptr, nullptr, 1, PEL_FILL_PARAMETER_COLOUR);
  std::vector<pelVertex> ring = Ring({{5, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(Submit(ring, kMethod), 0);
  EXPECT_EQ(captures, 0);
  _PolygonHardwareOverride = 1;
  EXPECT_EQ(Submit(ring, kMethod), 1);
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(capturedWord, kMethod | 1) << "slot 4 gets the method bits with the stepper index";
}

TEST_F(FillerTest, TheOverrideServesEveryMethodUntilCleared) {
  _pelSetFillMethod(kMethod, nullptr, nullptr, 0, PEL_FILL_PARAMETER_COLOUR);
  std::vector<pelVertex> ring = Ring({{5, 0}, {10, 10}, {0, 10}});
  pelPolygon.colour8 = 3;
  _pelSetFillOverride(Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
  Submit(ring, kMethod);
  EXPECT_EQ(Count(3), 40);
  _pelClearFillOverride();
  pelPolygon.colour8 = 4;
  Submit(ring, kMethod);
  EXPECT_EQ(Count(4), 0);
}

TEST_F(FillerTest, BackFacingRingsAreDroppedAndCollinearOnesPass) {
  CaptureRings();
  _pelSetFillMethod(kMethod, Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
  std::vector<pelVertex> backwards = Ring({{5, 0}, {0, 10}, {10, 10}});
  EXPECT_EQ(Submit(backwards, kMethod), 0);
  std::vector<pelVertex> collinear = Ring({{0, 0}, {4, 4}, {8, 8}});
  EXPECT_EQ(Submit(collinear, kMethod), 1);
  EXPECT_EQ(captures, 1);
}

TEST_F(FillerTest, InstallTwiceAndRemoveOnceRestoresThePolygonSlotsOnly) {
  _pelSetRenderFunctions(0);
  pelGenericFillerSaved = {};
  const pelRenderFunctions before = _pelrender_function;
  _pelSetFillOverride(Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
  _pelInstallGenericFiller();
  EXPECT_FALSE(pelFillOverride.on) << "installing turns the override off";
  _pelInstallGenericFiller();
  EXPECT_EQ(_pelrender_function.drawPoly, pelDrawPolyGeneric);
  EXPECT_EQ(_pelrender_function.rasterisePoly, pelWalkPolygonGeneric);
  _pelRemoveGenericFiller();
  EXPECT_EQ(_pelrender_function.drawPoly, before.drawPoly);
  EXPECT_EQ(_pelrender_function.rasterisePoly, before.rasterisePoly);
  EXPECT_EQ(_pelrender_function.rasteriseKindPoly, pelDispatchKindPolygon);
  EXPECT_EQ(_pelrender_function.plot, pelPlotGeneric);
  EXPECT_EQ(_pelrender_function.getPixel, pelGetPixelGeneric);
  EXPECT_EQ(_pelrender_function.drawClippedLine, pelDrawLineGeneric);
  EXPECT_NE(_pelrender_function.drawLine, before.drawLine);

  // A later install finds the line group saved and leaves those slots alone.
  _pelSetRenderFunctions(0);
  _pelInstallGenericFiller();
  EXPECT_EQ(_pelrender_function.drawPoly, pelDrawPolyGeneric);
  EXPECT_EQ(_pelrender_function.plot, before.plot);
}

TEST_F(FillerTest, TheRemovedPolygonRoutinePassesItsCallsOn) {
  _pelSetFillMethod(kMethod, Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
  _pelRemoveGenericFiller();
  static int calls;
  calls = 0;
  _pelrender_function.drawPoly = [](pelVertex*, uint32_t) {
    ++calls;
    return 5;
  };
  std::vector<pelVertex> ring = Ring({{5, 0}, {10, 10}, {0, 10}});
  pelPolygon.vertexCount = 3;
  EXPECT_EQ(pelDrawPolyGeneric(&ring[0], kMethod), 5);
  EXPECT_EQ(calls, 1);
}

TEST_F(FillerTest, TheRendererFillsTheShadingEntriesOfTrueColour) {
  _pelInitRenderer();
  EXPECT_EQ(pelShadingTable[8], pelShadeFlat32);
  EXPECT_EQ(pelShadingTable[9], pelShadeGouraud32);
  for (int entry = 10; entry < PEL_SHADING_ENTRIES; ++entry)
    EXPECT_EQ(pelShadingTable[entry], pelShadingTable[entry - 8]) << entry;
}

// Camera-space vertices, 8 fraction bits, seen with a focal scale of 6.
pelVertex Camera(int32_t x, int32_t y, int32_t z, std::vector<int32_t> attributes = {}) {
  pelVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.screenX = v.screenY = -999;
  for (size_t k = 0; k < attributes.size(); ++k) v.attributes[k] = attributes[k];
  return v;
}

class CameraFillerTest : public FillerTest {
 protected:
  void SetUp() override {
    FillerTest::SetUp();
    pelState.focalScaleX = pelState.focalScaleY = 6;
    _pelSetScreenCentre(16, 8);
    CaptureRings();
  }
};

TEST_F(CameraFillerTest, OnlyRingsReachingTheProjectionLimitAreProjectedHere) {
  _pelSetFillMethod(kMethod, Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
  struct Case {
    int32_t nearest;
    bool projected;
  } cases[] = {{0x2001, false}, {0x2000, true}, {0x600, true}};
  for (const Case& c : cases) {
    std::vector<pelVertex> ring{Camera(0, -0x4000, c.nearest), Camera(0x4000, 0x2000, 0x3000),
                                Camera(-0x4000, 0x2000, 0x3000)};
    ring[0].screenX = 16;
    ring[0].screenY = 0;
    ring[1].screenX = 20;
    ring[1].screenY = 10;
    ring[2].screenX = 12;
    ring[2].screenY = 10;
    ASSERT_EQ(Submit(ring, kMethod | PEL_FILL_CAMERA_SPACE), 1) << c.nearest;
    EXPECT_EQ(ring[1].screenX, c.projected ? 16 + 8 : 20) << c.nearest;
  }
  // A ring wholly in front of the near plane draws nothing.
  pelFillNearPlane = 0x800;
  std::vector<pelVertex> near{Camera(0, 0, 0x800), Camera(0x100, 0x100, 0x700), Camera(-0x100, 0x100, 0x600)};
  captures = 0;
  EXPECT_EQ(Submit(near, kMethod | PEL_FILL_CAMERA_SPACE), 0);
  EXPECT_EQ(captures, 0);
}

// Gouraud shading into attribute word 8 that notes the ring it saw.
std::vector<int32_t> g_shadedDepths;
int32_t NoteAndLight(pelVertex* ring) {
  g_shadedDepths.clear();
  const int32_t light[] = {0x10000, 0x30000, 0x50000};
  pelVertex* v = ring;
  do {
    v->attributes[2] = light[g_shadedDepths.size() % 3];
    g_shadedDepths.push_back(v->z);
    v = v->next;
  } while (v != ring);
  return 0;
}

TEST_F(CameraFillerTest, AStraddlingPolygonIsShadedBeforeClippingAndReachesTheWalkAsPerspectiveFloats) {
  // Method 0x2880, stepper index 27: u, v and the light L, as floats divided
  // by depth. Vertex 0 lies behind the near plane at half the depth of the
  // others, so the plane cuts its two edges half-way.
  const uint32_t method = 0x2880;
  _pelSetFillMethod(method, Solid8, Solid32, 27, PEL_FILL_PARAMETER_TEXTURE);
  pelShadingTable[3] = NoteAndLight;
  pelFillNearPlane = 0x400;
  std::vector<pelVertex> ring{Camera(0, -0x800, 0x200, {0, 0}), Camera(0x800, 0x400, 0x600, {0x40000, 0}),
                              Camera(-0x800, 0x400, 0x600, {0, 0x40000})};
  ASSERT_EQ(Submit(ring, method | PEL_FILL_CAMERA_SPACE | PEL_POLY_SHADED), 1);

  EXPECT_EQ(g_shadedDepths, (std::vector<int32_t>{0x200, 0x600, 0x600})) << "the whole ring was shaded";
  EXPECT_EQ(capturedWord & 0x1F, 27u);
  ASSERT_EQ(captured.size(), 4u);
  struct Expected {
    int32_t x, y;
    float q, u, v, light;
  };
  const float q600 = static_cast<float>(268435456.0 / 0x600);
  // Clockwise from the top: the new vertex on the edge to vertex 1, vertices
  // 1 and 2, the new vertex on the edge from vertex 2. The new ones lie at
  // depth 0x400 (q = 2^18) and their attributes are the means of their edges'.
  const Expected expected[] = {
      {22, 5, 262144.0f, 0x20000 * 262144.0f, 0.0f, 0x20000 * 262144.0f},
      {24, 12, q600, 0x40000 * q600, 0.0f, 0x30000 * q600},
      {8, 12, q600, 0.0f, 0x40000 * q600, 0x50000 * q600},
      {10, 5, 262144.0f, 0.0f, 0x20000 * 262144.0f, 0x30000 * 262144.0f},
  };
  for (size_t k = 0; k < 4; ++k) {
    const pelVertex& v = captured[k];
    const Expected& e = expected[k];
    EXPECT_EQ(v.screenX, e.x) << k;
    EXPECT_EQ(v.screenY, e.y) << k;
    EXPECT_FLOAT_EQ(AsFloat(v.reciprocalDepth), e.q) << k;
    EXPECT_FLOAT_EQ(AsFloat(v.attributes[0]), e.u) << k;
    EXPECT_FLOAT_EQ(AsFloat(v.attributes[1]), e.v) << k;
    EXPECT_FLOAT_EQ(AsFloat(v.attributes[2]), e.light) << k;
  }
}

TEST_F(CameraFillerTest, IntegerAttributesAreCutAtTheNearPlaneInFixedPoint) {
  // The ring of the test above with one integer attribute: the new vertices
  // lie half-way along their edges. Stepper index 9 also interpolates word 5,
  // which the whole clipped ring then takes from its depth.
  pelFillNearPlane = 0x400;
  for (uint32_t stepper : {1u, 9u}) {
    _pelSetFillMethod(kMethod, Solid8, Solid32, stepper, PEL_FILL_PARAMETER_COLOUR);
    std::vector<pelVertex> ring{Camera(0, -0x800, 0x200, {0}), Camera(0x800, 0x400, 0x600, {0x40000}),
                                Camera(-0x800, 0x400, 0x600, {0x80000})};
    ASSERT_EQ(Submit(ring, kMethod | PEL_FILL_CAMERA_SPACE), 1);
    ASSERT_EQ(captured.size(), 4u);
    const int32_t w = stepper == 1 ? -1 : static_cast<int32_t>(((int64_t{1} << 36) - 1) / 0x400);
    for (size_t k : {0u, 3u}) {
      EXPECT_EQ(captured[k].z, 0x400);
      EXPECT_EQ(captured[k].reciprocalDepth, w) << stepper;
    }
    EXPECT_EQ(captured[0].x, 0x400);
    EXPECT_EQ(captured[0].attributes[0], 0x20000);
    EXPECT_EQ(captured[3].attributes[0], 0x40000);
    EXPECT_EQ(captured[1].attributes[0], 0x40000) << "vertex 1 keeps its value";
  }
}

TEST_F(FillerTest, TheScreenClipCutsEdgesAndKeepsVerticesOnItsBounds) {
  // (0, 0) lies on the left bound and stays; only the edge from (-4, 8) to
  // (8, 8) is cut. The integer attribute goes through the clipper as a float
  // (a denormal one) and comes out exact: a third of 12.0 is 4.0.
  CaptureRings();
  _pelSetFillMethod(kMethod, Solid8, Solid32, 1, PEL_FILL_PARAMETER_COLOUR);
  std::vector<pelVertex> ring = Ring({{0, 0}, {8, 8}, {-4, 8}});
  ring[1].attributes[0] = 0xC0000;
  ASSERT_EQ(Submit(ring, kMethod), 1);
  ASSERT_EQ(captured.size(), 3u);
  EXPECT_EQ(captured[0].screenX, 0);
  EXPECT_EQ(captured[0].screenY, 0);
  EXPECT_EQ(captured[2].screenX, 0);
  EXPECT_EQ(captured[2].screenY, 8);
  EXPECT_EQ(captured[2].attributes[0], 0x40000);

  // Cut by the top and the left edge at once: the vertex the top step made on
  // the edge to (20, 12) stays the first of the two on the top row, and the
  // walk starts there.
  _pelSetMyClipArea(3, 2, 29, 13);
  std::vector<pelVertex> corner = Ring({{-6, -4}, {20, 12}, {-6, 12}});
  ASSERT_EQ(Submit(corner, kMethod), 1);
  std::vector<std::pair<int32_t, int32_t>> points;
  for (const pelVertex& v : captured) points.push_back({v.screenX, v.screenY});
  EXPECT_EQ(points, (std::vector<std::pair<int32_t, int32_t>>{{4, 2}, {20, 12}, {3, 12}, {3, 2}}));
}

TEST_F(FillerTest, ClippedPolygonsFillExactlyTheClipRectangle) {
  // A triangle and a 24-sided ring far larger than the screen, clipped at all
  // four edges of a clip rectangle inside it.
  std::vector<std::pair<int32_t, int32_t>> circle;
  for (int k = 0; k < 24; ++k) {
    const double a = k * 2 * 3.14159265358979 / 24;
    circle.push_back({static_cast<int32_t>(16 + 60 * std::cos(a)), static_cast<int32_t>(8 + 60 * std::sin(a))});
  }
  for (const auto& points : {std::vector<std::pair<int32_t, int32_t>>{{16, -40}, {80, 60}, {-50, 60}}, circle}) {
    UseScreen(32, 16);
    _pelSetMyClipArea(3, 2, 29, 13);
    _pelSetFillMethod(kMethod, Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
    std::vector<pelVertex> ring = Ring(points);
    pelPolygon.colour8 = 9;
    ASSERT_EQ(Submit(ring, kMethod), 1) << points.size();
    const auto rows = Picture(9);
    for (int y = 0; y < 16; ++y)
      EXPECT_EQ(rows[y], y < 2 || y >= 13 ? std::string(32, '.') : "..." + std::string(26, '#') + "...")
          << points.size() << " vertices, row " << y;
  }
}

TEST_F(FillerTest, ARingOfManyEdgesASideIsWalkedWhole) {
  // Twenty vertices round a circle: nine descending edges a side.
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int k = 0; k < 20; ++k) {
    const double a = k * 2 * 3.14159265358979 / 20;
    points.push_back({static_cast<int32_t>(std::lround(16 + 7 * std::cos(a))),
                      static_cast<int32_t>(std::lround(8 + 7 * std::sin(a)))});
  }
  _pelSetFillMethod(kMethod, Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
  std::vector<pelVertex> ring = Ring(points);
  pelPolygon.colour8 = 9;
  ASSERT_EQ(Submit(ring, kMethod), 1);
  // Its top is the edge from (14, 1) to (18, 1), its bottom the one from
  // (18, 15) to (14, 15); (9, 8) and (23, 8) are its leftmost and rightmost.
  const auto rows = Picture(9);
  auto row = [](int from, int to) {
    return std::string(from, '.') + std::string(to - from, '#') + std::string(32 - to, '.');
  };
  EXPECT_EQ(rows[0], std::string(32, '.'));
  EXPECT_EQ(rows[1], row(14, 18));
  EXPECT_EQ(rows[8], row(9, 23));
  EXPECT_EQ(rows[14], row(12, 20));
  EXPECT_EQ(rows[15], std::string(32, '.'));
}

TEST_F(FillerTest, ARingOnTheClipBottomRowDrawsNothing) {
  _pelSetFillMethod(kMethod, Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
  pelPolygon.colour8 = 9;
  std::vector<pelVertex> flat = Ring({{2, 16}, {6, 16}, {10, 16}});
  EXPECT_EQ(Submit(flat, kMethod), 0);
  EXPECT_TRUE(SpareRowClear());
  std::vector<pelVertex> top = Ring({{2, 0}, {6, 0}, {10, 0}});
  EXPECT_EQ(Submit(top, kMethod), 1);
  EXPECT_EQ(Count(9), 8) << "a ring on the top row fills that row";
}

TEST_F(FillerTest, TrianglesAndRingsTakeTheirOwnParameter) {
  _pelSetFillMethod(kMethod, Solid8, Solid32, 2, PEL_FILL_PARAMETER_TEXTURE);
  _pelSetFillMethod(kMethod + 32, Solid32, Solid8, 2, PEL_FILL_PARAMETER_COLOUR);
  static const uint8_t texture[16] = {};
  const auto parameter = reinterpret_cast<uintptr_t>(texture);
  for (int bytes : {1, 4}) {
    UseScreen(32, 16, bytes);
    CaptureRings();
    pelPolygon.texture8 = pelPolygon.texture32 = nullptr;
    std::vector<pelVertex> v = Ring({{5, 0}, {10, 10}, {0, 10}});
    ASSERT_EQ(_pelDrawTriangle(0, bytes == 1 ? Solid8 : Solid32, parameter, 2, v.data()), 1);
    EXPECT_EQ(bytes == 1 ? pelPolygon.texture8 : pelPolygon.texture32, texture) << bytes;
    EXPECT_EQ(bytes == 1 ? pelPolygon.texture32 : pelPolygon.texture8, nullptr) << bytes;
    EXPECT_EQ(capturedWord & 0x1F, 2u);
    // A colour method's routine leaves the textures alone.
    pelPolygon.texture8 = pelPolygon.texture32 = nullptr;
    ASSERT_EQ(_pelDrawPolygonRing(3, 0, bytes == 1 ? Solid32 : Solid8, parameter, 2, v.data()), 1);
    EXPECT_EQ(pelPolygon.texture8, nullptr);
    EXPECT_EQ(pelPolygon.texture32, nullptr);
  }
}

TEST_F(FillerTest, RingsOfFewerThanThreeVerticesDrawNothing) {
  CaptureRings();
  std::vector<pelVertex> v = Ring({{5, 0}, {10, 10}});
  EXPECT_EQ(_pelDrawPolygonRing(1, 0, Solid8, 1, 0, v.data()), 0);
  EXPECT_EQ(v[0].next, nullptr) << "a single vertex is not even linked";
  EXPECT_EQ(_pelDrawPolygonRing(2, 0, Solid8, 1, 0, v.data()), 0);
  EXPECT_EQ(captures, 0);
}

int32_t LightHalf(pelVertex* ring) {
  pelVertex* v = ring;
  for (int32_t level : {255, 0, 128}) {
    v->attributes[0] = level << 16;
    v = v->next;
  }
  return 77;
}

TEST_F(FillerTest, TrueColourShadingTurnsLightIntoChannels) {
  // Colour 0x00C86432: channel 0 = 50, channel 1 = 100, channel 2 = 200.
  // With the blend table of strength 32, level 128 lights them to 28, 56, 112.
  UseScreen(32, 16, 4);
  pelShadingTable[0] = [](pelVertex*) { return 128; };
  pelPolygon.colour32 = 0x00C86432;
  std::vector<pelVertex> ring = Ring({{5, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(pelShadeFlat32(&ring[0]), 128);
  EXPECT_EQ(pelPolygon.colour32, 0x70381Cu) << "each channel lit in its place";

  // A gouraud method of one attribute goes on with three colour channels.
  CaptureRings();
  pelShadingTable[1] = LightHalf;
  pelPolygon.colour32 = 0x00C86432;
  const uint32_t gouraud = kMethod | 0x80;
  _pelSetFillMethod(gouraud, Solid8, Solid32, 1, PEL_FILL_PARAMETER_COLOUR);
  ASSERT_EQ(Submit(ring, gouraud | PEL_POLY_SHADED), 1);
  EXPECT_EQ(capturedWord & 0x1F, 3u);
  const uint8_t(&b)[256][256] = pelBlendTable;
  ASSERT_EQ(captured.size(), 3u);
  const int32_t levels[] = {255, 0, 128};
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ((std::vector<int32_t>{captured[k].attributes[0], captured[k].attributes[1], captured[k].attributes[2]}),
              (std::vector<int32_t>{b[levels[k]][50] << 16, b[levels[k]][100] << 16, b[levels[k]][200] << 16}))
        << k;
  EXPECT_EQ(pelPolygon.shade, 77u >> 2) << "word 2 holds the shade level of the result";
}

TEST_F(FillerTest, VertexReciprocalsDivideTwoToThe36ByTheDepth) {
  std::vector<pelVertex> ring = Ring({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  const int32_t depths[] = {16, 0x100, 15, 0};
  for (size_t k = 0; k < 4; ++k) {
    ring[k].z = depths[k];
    ring[k].next = &ring[(k + 1) % 4];
  }
  _pelSetVertexReciprocals(4, &ring[0]);
  EXPECT_EQ(static_cast<uint32_t>(ring[0].reciprocalDepth), 0xFFFFFFFFu);
  EXPECT_EQ(ring[1].reciprocalDepth, 268435455);
  EXPECT_EQ(ring[2].reciprocalDepth, -1) << "depths below 16 saturate";
  EXPECT_EQ(ring[3].reciprocalDepth, -1);
}

}  // namespace

namespace {

// The renderer initialised with a 64 x 48 screen selected, then a 32 x 24
// screen selected without a new clip area: polygons, lines and scaled
// images reaching past it stay inside its 32 x 24 pixels. The screen's
// pixels are followed by guard bytes that must stay untouched.
TEST_F(FillerTest, ASmallerScreenSelectedLaterIsNeverDrawnPast) {
  std::vector<uint8_t> largePixels(64 * 48);
  std::vector<uint16_t> largeDepth(64 * 48);
  pelMemoryScreen large{64, 48, 64, 48, largePixels.data(), largeDepth.data()};
  _pelSelectMemoryScreen(&large);
  _pelInitRenderer();
  constexpr size_t kGuard = 64 * 48;
  std::vector<uint8_t> pixels(32 * 24 + kGuard, 0);
  std::vector<uint16_t> depth(32 * 24);
  pelMemoryScreen small{32, 24, 32, 24, pixels.data(), depth.data()};
  _pelSelectMemoryScreen(&small);
  _pelSetFillMethod(kMethod, Solid8, Solid32, 0, PEL_FILL_PARAMETER_COLOUR);
  auto count = [&pixels](uint8_t colour) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
  };

  // A rectangle from (20, 10) to (60, 40): its part on the screen is 12 x 14.
  std::vector<pelVertex> v = Ring({{20, 10}, {60, 10}, {60, 40}, {20, 40}});
  _pelDrawPoly(kMethod, 7, 4, &v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(count(7), 12 * 14);

  // A level line along row 5 from x 10 to x 60: 22 pixels on the screen.
  const int32_t from[3] = {10 * 256 + 128, 5 * 256 + 128, 0}, to[3] = {60 * 256 + 128, 5 * 256 + 128, 0};
  const pelLineRecord line = {0, from, to, 8, 0xFFFFFFFFu};
  _pelDrawLine(&line);
  EXPECT_EQ(count(8), 22);

  // A 40 x 30 image at (10, 2): 22 x 22 of it on the screen.
  std::vector<uint8_t> image(256 * 256, 9);
  pelKindPolygon kind{};
  kind.source = image.data();
  kind.sourceWidth = kind.width = 40;
  kind.sourceHeight = kind.height = 30;
  kind.x = 10;
  kind.y = 2;
  kind.kind = 2;
  _pelDrawKindPolygon(&kind);
  EXPECT_EQ(count(9), 22 * 22);

  EXPECT_EQ(std::count(pixels.begin() + 32 * 24, pixels.end(), 0), static_cast<long>(kGuard))
      << "nothing drawn past the screen";
}

}  // namespace

/*
 * Follows vertex rings and shape polygons into the polygon routines, checking what the routine is
 * handed and what the caller gets back. Some tests put recording functions where drawing or set-up
 * functions belong; these store what they saw in globals, which the test reads after the call.
 * Others let the real drawing run and count pixels. State such as the mode flags is recorded
 * inside the call because it may differ again once the call returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pel/raster/spans8.h"
#include "testing/screen_fixture.h"

namespace {

using qortest::DrawRing;
using qortest::ScreenRing;

// What the polygon routine was handed, with slot 5 replaced by a recorder.
struct Submission {
  int calls = 0;
  pelVertex* head = nullptr;
  uint32_t flags = 0;
  uint32_t modeFlags = 0;
  std::vector<pelVertex*> ring;
};
Submission g_seen;

int32_t RecordPoly(pelVertex* head, uint32_t flags) {
  ++g_seen.calls;
  g_seen.head = head;
  g_seen.flags = flags;
  g_seen.modeFlags = pelState.modeFlags;
  g_seen.ring.clear();
  pelVertex* v = head;
  // The bound of 40 ends the walk if the links never lead back to head.
  do {
    g_seen.ring.push_back(v);
    v = v->next;
  } while (v != head && g_seen.ring.size() < 40);
  return 1;
}

class SubmitTest : public qortest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_seen = {};
    // With focal scale 64 and the screen centre at column 16, x = 64 at depth 128 lands on 64 * 64
    // / 128 + 16 = 48.
    pelState.focalScaleX = pelState.focalScaleY = 64;
  }
};

pelVertex At(int32_t x, int32_t y, int32_t z) {
  pelVertex v{};
  v.x = x, v.y = y, v.z = z;
  return v;
}

TEST_F(SubmitTest, ModesGiveTheCallerItsVerticesBackAsTheySay) {
  _pelrender_function.drawPoly = RecordPoly;
  pelState.cameraPosition[0] = 1000;
  // The identity camera matrix, 32767 on the diagonal.
  pelState.cameraMatrix[0] = pelState.cameraMatrix[4] = pelState.cameraMatrix[8] = 32767;
  // The camera at x = 1000 matters to the plain world case alone; the fixed mode keeps its vertex
  // even when combined with the world bit. Fixed coordinates carry 8 fraction bits, 0x4000 being
  // 64 and 0x8000 being 128, and the routine is told the whole mode in place of the fixed one.
  const struct {
    uint32_t mode;
    pelVertex in;
    int32_t x, y, z;       // what the caller holds afterwards
    int32_t screenX;       // the projection the routine saw
    uint32_t flagsSeen;    // mode bits handed to the polygon routine
  } cases[] = {
      {PEL_POLY_CAMERA_WHOLE, At(64, 0, 128), 64, 0, 128, 64 * 64 / 128 + 16, PEL_POLY_CAMERA_WHOLE},
      // World space: 1064 is 64 units right of the camera; camera space comes
      // back in whole units (32767 / 32768 of them, truncated).
      {PEL_POLY_WORLD, At(1064, 0, 128), 63, 0, 127, 16 + 31, PEL_POLY_WORLD},
      {PEL_POLY_CAMERA_FIXED, At(0x4000, 0, 0x8000), 0x4000, 0, 0x8000, 64 * 64 / 128 + 16, PEL_POLY_CAMERA_WHOLE},
      {PEL_POLY_CAMERA_FIXED | PEL_POLY_WORLD, At(0x4000, 0, 0x8000), 0x4000, 0, 0x8000, 64 * 64 / 128 + 16,
       PEL_POLY_CAMERA_WHOLE | PEL_POLY_WORLD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.mode);
    std::vector<pelVertex> ring = {c.in, c.in, c.in};
    ring[1].x += 1 << 10;  // keeps the three apart
    DrawRing(c.mode, 1, ring);
    ASSERT_EQ(g_seen.ring.size(), 3u);
    EXPECT_EQ(ring[0].x, c.x);
    EXPECT_EQ(ring[0].y, c.y);
    EXPECT_EQ(ring[0].z, c.z);
    EXPECT_EQ(ring[0].screenX, c.screenX);
    EXPECT_EQ(g_seen.flags & (PEL_POLY_CAMERA_WHOLE | PEL_POLY_WORLD | PEL_POLY_CAMERA_FIXED), c.flagsSeen);
  }
}

TEST_F(SubmitTest, PointsAreDrawnOnTheScreenWhereTheyAreNotBehind) {
  SetDepth(0x1000);
  // The first four points test the edges of a 32 by 16 screen. The last two test depth against
  // 0x1000 by the upper 16 bits: 0x10000000 gives 0x1000 and passes as equal, 0x0FFFFFFF gives
  // 0x0FFF and fails.
  const struct {
    int32_t x, y, reciprocalDepth;
    uint32_t flags;
    bool drawn;
  } cases[] = {
      {32, 0, 0x10000000, 0, false}, {31, 15, 0x10000000, 0, true}, {0, 16, 0x10000000, 0, false},
      {-1, 0, 0x10000000, 0, false},  {2, 2, 0x10000000, 0x20, true}, {2, 3, 0x0FFFFFFF, 0x20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    _pelClsColour(0);
    auto point = ScreenRing({{c.x, c.y}});
    point[0].reciprocalDepth = c.reciprocalDepth;
    DrawRing(c.flags, 0x305, point);
    EXPECT_EQ(Count(5), c.drawn ? 1 : 0) << "the low byte of the colour";
    if (c.drawn) {
      EXPECT_EQ(pelPolygon.colour32, 0x305u);
    }
  }
  EXPECT_EQ(Depth(2, 2), 0x1000) << "points do not write the depth buffer";
  auto behind = ScreenRing({{4, 4}});
  behind[0].z = 0x1FFF;
  DrawRing(0, 5, behind);
  EXPECT_EQ(Pixel(4, 4), 0u);
}

TEST_F(SubmitTest, PointsAndLinesLeaveModeFlagsAndMethodsAlone) {
  int32_t id;
  pelObject* object;
  _pelSetPickPoint(&object, &id, 1, 1);
  const pelSetUpFn setUp = pelRenderMethods8[0].setUp;
  auto line = ScreenRing({{0, 0}, {3, 0}});
  DrawRing(0, 5, line);
  // Columns 0 to 3 would make four pixels; one end of the line is left out.
  EXPECT_EQ(Count(5), 3);
  auto point = ScreenRing({{6, 6}});
  DrawRing(0, 5, point);
  EXPECT_EQ(pelState.modeFlags, 4u);
  EXPECT_EQ(pelRenderMethods8[0].setUp, setUp);
}

pelSetUpFn g_setUpSeen;
uint32_t g_modeFlagsSeen;
int32_t SubmissionSetUp(pelVertex*) {
  g_setUpSeen = SubmissionSetUp;
  g_modeFlagsSeen = pelState.modeFlags;
  return 0;
}
int32_t ShapeSetUp(pelVertex*) {
  g_setUpSeen = ShapeSetUp;
  return 0;
}

TEST_F(SubmitTest, PolygonsUseTheSubmissionSetUpAndNoPickingWithoutAPickId) {
  // The method table is global, so record 200 is kept here and put back at the end of the test.
  const pelRenderMethod saved = pelRenderMethods8[200];
  _pelSetRenderMethodEntry(200 << 5, 0, ShapeSetUp, SubmissionSetUp, nullptr, nullptr, nullptr,
                           pelSpan8Flat, 0);
  int32_t id;
  pelObject* object;
  _pelSetPickPoint(&object, &id, 1, 1);
  auto ring = ScreenRing({{0, 0}, {10, 0}, {0, 10}});
  DrawRing(200 << 5, 5, ring);
  EXPECT_EQ(g_setUpSeen, SubmissionSetUp);
  EXPECT_EQ(g_modeFlagsSeen, 0u) << "no pick id is active";
  EXPECT_EQ(pelRenderMethods8[200].setUp, ShapeSetUp) << "given back after the polygon";
  EXPECT_EQ(pelState.modeFlags, 4u);
  // Rows of 10, 9 and so on down to 1 pixel make 55, so a set-up that returns 0 does not stop the
  // filling.
  EXPECT_EQ(Count(5), 55);
  EXPECT_EQ(pelPolygon.texture8, reinterpret_cast<void*>(5)) << "the colour may be a texture";
  EXPECT_EQ(pelState.methodBits, (200u << 5) & 0xE0);

  // Shape polygons keep the record's own set-up.
  pelCurrentPolyRoutine = pelDrawPolyClipped;
  pelVertex* vertices[3] = {&ring[0], &ring[1], &ring[2]};
  for (auto* v : vertices) v->z = 0x4000;
  pelState.methodBits = 0;
  EXPECT_EQ(pelSubmitShapePolygon(5, 9, 200 << 5, vertices, 3), 1);
  EXPECT_EQ(g_setUpSeen, ShapeSetUp);
  pelRenderMethods8[200] = saved;
}

TEST_F(SubmitTest, ShapePolygonsTakeTheirAttributesFromTheirSet) {
  pelCurrentPolyRoutine = RecordPoly;
  // Method 0x1000: the object's bits 0x40 come on top; the per-vertex count
  // comes from record 0x1000 / 32 = 128 (two slots) and set 0x1000 >> 10 = 4.
  uint8_t values[6 * 4];
  for (int i = 0; i < 6; ++i) {
    const int32_t v = 100 + i;
    std::memcpy(values + 4 * i, &v, 4);
  }
  int texture8, texture32;
  // The set offers five of the six stored values, so 105 must not reach a vertex: the third gets
  // 104 and then 0.
  const pelAttributeSet set = {&texture8, &texture32, values, 5};
  pelAttributeSets[4] = &set;
  pelState.methodBits = 0x40;
  pelVertex v[3] = {};
  pelVertex* vertices[3] = {&v[0], &v[1], &v[2]};
  EXPECT_EQ(pelSubmitShapePolygon(0x123456, 7, 0x1000, vertices, 3), 1);
  // The set is a local, so the table must not keep its address after the test.
  pelAttributeSets[4] = nullptr;

  EXPECT_EQ(g_seen.flags, 0x1040u | PEL_POLY_CAMERA_WHOLE | PEL_POLY_SHADED);
  EXPECT_EQ(g_seen.head, &v[0]);
  EXPECT_EQ(g_seen.ring, (std::vector<pelVertex*>{&v[0], &v[1], &v[2]}));
  // The colour 0x123456 is split: the low byte 0x56 goes to colour8 and the rest, 0x1234, to
  // colour32.
  EXPECT_EQ(pelPolygon.colour8, 0x56u);
  EXPECT_EQ(pelPolygon.colour32, 0x1234u);
  EXPECT_EQ(pelPolygon.pickId, 7);
  EXPECT_EQ(pelLightNormalIndex, 7u);
  EXPECT_EQ(pelPolygon.vertexCount, 3u);
  EXPECT_EQ(pelPolygon.texture8, &texture8);
  EXPECT_EQ(pelPolygon.texture32, &texture32);
  // The object's bits count here: 0x1040 / 32 = 130, though the values per vertex were looked up
  // under 128.
  EXPECT_EQ(pelCurrentMethod, &pelRenderMethods8[130]);
  // Two values a vertex, one after another, as far as the set has them.
  EXPECT_EQ(v[0].attributes[0], 100);
  EXPECT_EQ(v[0].attributes[1], 101);
  EXPECT_EQ(v[1].attributes[0], 102);
  EXPECT_EQ(v[2].attributes[0], 104);
  EXPECT_EQ(v[2].attributes[1], 0);

  pelState.methodBits = 0;
  // A refused polygon returns 0 without reaching the routine, so the call count stays at 1.
  EXPECT_EQ(pelSubmitShapePolygon(0, 0, 384 << 5, vertices, 3), 0) << "beyond the table";
  EXPECT_EQ(g_seen.calls, 1);
}

}  // namespace

/*
 * Builds small shape files chunk by chunk, draws them through Frame and checks what the chunk
 * routines hand on. Polygons are recorded in g_drawn, clipped lines in g_lines and plotted points
 * in g_plots. The line and plot recorders copy fields of pelPolygon during the call, because later
 * chunks write to the same global. Checks that read pelPolygon or the shade globals after Frame
 * see whatever the last chunk to write them left there. A test that inspects g_drawn after a
 * second frame must clear it first, since recorded entries add up.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pel/shape/draw_test_fixture.h"

namespace {

using drawtest::g_drawn;
using Stipple = std::array<uint8_t, 8>;

struct LineCall {
  std::pair<int32_t, int32_t> from, to;  // screen positions of the second and first argument
  uint32_t flags, colour8, colour32;
  uintptr_t shade;
};
std::vector<LineCall> g_lines;
// RunLine and RunLitLine pass the chunk's second vertex as the first argument, so the pair is
// turned round here and from is the vertex the chunk names first.
void RecordLine(pelVertex* a, pelVertex* b, uint32_t flags) {
  g_lines.push_back({{b->screenX, b->screenY}, {a->screenX, a->screenY}, flags, pelPolygon.colour8,
                     pelPolygon.colour32, pelPolygon.shade});
}
std::vector<std::pair<int32_t, uint32_t>> g_plots;  // offset and true colour
int32_t RecordPlot(int32_t offset) {
  g_plots.push_back({offset, pelPolygon.colour32});
  return 0;
}

const std::vector<qorfmt::Vec3> kCorners = drawtest::SquareCorners(10);
constexpr int32_t kEveryDistance = 0x7FFFFFFE;
constexpr uint32_t kModes = PEL_POLY_CAMERA_WHOLE | PEL_POLY_SHADED;

class ChunkTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    g_lines.clear();
    g_plots.clear();
    Record();
    _pelrender_function.drawClippedLine = RecordLine;
    _pelrender_function.plot = RecordPlot;
  }
};

// Shape objects draw with the depth-test bit 0x20 as their method bits.
TEST_F(ChunkTest, StateChunksSetWhatTheChunksAfterThemSee) {
  static const uint8_t first[256] = {}, second[256] = {};
  pelShapeShadeTables[0] = first;
  pelShapeShadeTables[1] = second;
  // Starting from a value other than 0 makes the later check meaningful: only the ShadeTable
  // chunk's reset can bring it to 0.
  pelShadeOffset = 9;
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(kEveryDistance);
  const uint32_t v = level.Vertices(kCorners);
  const std::vector<uint32_t> square = {v, v + 1, v + 2, v + 3};
  level.Stipple(1, 3, 0);
  level.SpanParameters(7, 0x12345, 0xABCDEF00);
  // The object's 0x20 becomes 0xE0 here and 0xA0 after the next chunk, which clears the lit bits
  // before setting its own; a plain OR would leave 0xE0.
  level.MethodVariant(0xC0);
  level.MethodVariant(0x80);  // replaces the lit variants
  level.Polygon(qorfmt::kMethodFlat, 1, square);
  level.Stipple(0, 0x04030201, 0x08070605);
  level.MethodVariant(0xFFFFFFFF);
  level.Polygon(qorfmt::kMethodFlat, 2, square);
  level.Stipple(2, 2, 0);  // the rotating generator
  // Adds 0x200 to the restored 0x20, giving the third polygon 0x220 until ShadeTable(2) puts the
  // object's own bits back.
  level.ShadeTable(0);
  level.Polygon(qorfmt::kMethodFlat, 3, square);
  level.Stipple(2, 7, 0);  // an empty generator gives pattern 1
  level.ShadeTable(2);
  level.Polygon(qorfmt::kMethodFlat, 4, square);
  Frame({Load("STATE.3DW", shape, 0, 0, 100)});

  const struct {
    uint32_t bits;
    Stipple stipple;
  } expected[] = {
      {0xA0, {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0}},
      {0x20, {1, 2, 3, 4, 5, 6, 7, 8}},
      {0x220, {0x20, 0x10, 0x78, 0x12, 0x02, 0x01, 0x87, 0x21}},
      {0x20, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
  };
  ASSERT_EQ(g_drawn.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_drawn[i].methodBits, expected[i].bits);
    EXPECT_EQ(g_drawn[i].flags, expected[i].bits | kModes);
    EXPECT_EQ(g_drawn[i].stipple, expected[i].stipple);
  }
  EXPECT_EQ(pelPolygon.spanA, 7);
  EXPECT_EQ(pelPolygon.spanB, 0x12345);
  EXPECT_EQ(pelPolygon.spanC, static_cast<int32_t>(0xABCDEF00));
  EXPECT_EQ(pelPolygon.spanBUp8, 0x1234500);
  // The left shift drops the top byte 0xAB, while the right shift below keeps it and fills with
  // zeros.
  EXPECT_EQ(pelPolygon.spanCUp8, static_cast<int32_t>(0xCDEF0000));
  EXPECT_EQ(pelPolygon.spanBDown8, 0x123);
  EXPECT_EQ(pelPolygon.spanCDown8, 0xABCDEF) << "an unsigned shift";
  EXPECT_EQ(pelShadeOffset, 0);
  // ShadeTable(2) restores the method bits alone, so the table picked by ShadeTable(0) is still
  // selected when the frame is over.
  EXPECT_EQ(pelLevelTable, second) << "8-bit pixels: value 0 takes the renderer's second table";

  Select(64, 48, 4);
  Record();
  g_drawn.clear();
  Frame({_pelLoad("STATE.3DW")});
  EXPECT_EQ(pelLevelTable, &pelDarkenTable[0][0]) << "true colour: value 0 takes the darkening table";
}

// The random stipple makes a fresh pattern on every use from numbers of its
// own: drawing leaves the library's generator, which the simulation draws
// from, where it was.
TEST_F(ChunkTest, TheRandomStippleLeavesTheLibrarysGeneratorAlone) {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(kEveryDistance);
  const uint32_t v = level.Vertices(kCorners);
  level.Stipple(2, 1, 0);
  level.Polygon(qorfmt::kMethodFlat, 1, {v, v + 1, v + 2, v + 3});
  level.Stipple(2, 1, 0);
  level.Polygon(qorfmt::kMethodFlat, 2, {v, v + 1, v + 2, v + 3});
  PELINITRND(7);
  Frame({Load("RANDOM.3DW", shape, 0, 0, 100)});
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_NE(g_drawn[0].stipple, g_drawn[1].stipple) << "a fresh pattern on every use";
  // Even bytes may set bits of 0xAA only and odd bytes bits of 0x55: 0x81 in byte 0 would leave
  // 0x01 and fail.
  for (const auto& d : g_drawn)
    for (uint8_t b = 0; b < 8; ++b) EXPECT_EQ(d.stipple[b] & ~(b % 2 ? 0x55 : 0xAA), 0) << int(b);
  // If drawing had taken a number, this would be the second or a later one after seed 7, not the
  // first.
  const uint32_t drawn = PELRND();
  PELINITRND(7);
  EXPECT_EQ(drawn, PELRND()) << "the simulation's next number is the one it would have had";
}

// Lines, lit lines and points go to their routines with the object's depth
// test; a sprite needs attribute set 0 and a mapped polygon a light and set
// 4, or they are passed over.
TEST_F(ChunkTest, LinesPointsSpritesAndMappedPolygonsReachTheirRoutines) {
  qorfmt::ShapeFile shape;
  const size_t texture = shape.Texture("NONE.T32");
  qorfmt::ShapeLevel& level = shape.Level(kEveryDistance);
  const uint32_t v = level.Vertices(kCorners);
  level.Line(qorfmt::ShapeColour(5, 1, 2, 3), v, v + 1);
  level.Sprite(v + 2, 4, 6);
  // Eight values are the fewest a sprite accepts, a u and v for each corner; with seven, the
  // sprite below would be passed over too.
  level.AttributeSet(0, texture, {10, 11, 20, 21, 30, 31, 40, 41});
  level.Sprite(v + 2, 4, 6);
  level.Point(qorfmt::ShapeColour(7, 0, 0, 9), v);
  level.MethodVariant(0x40);
  level.LitLine(qorfmt::ShapeColour(6, 0, 0, 0), v + 1, v + 2, v + 3);
  // One value is enough, as a mapped polygon takes only the textures from its set and computes its
  // coordinates.
  level.AttributeSet(4, texture, {0});
  level.MappedPolygon({v, v + 1, v + 2});
  pelObject* object = Load("PRIMS.3DW", shape, 0, 0, 100);
  pelObject* ambient = _pelCreateLight(PEL_KIND_AMBIENT_LIGHT, 77, 0);
  Frame({object}, nullptr, {ambient});

  ASSERT_EQ(g_lines.size(), 2u);
  const pelVertex* vertices = static_cast<const pelVertex*>(pelState.vertexBuffer);
  const auto at = [&](uint32_t slot) { return std::make_pair(vertices[slot].screenX, vertices[slot].screenY); };
  EXPECT_EQ(g_lines[0].from, at(v));
  EXPECT_EQ(g_lines[0].to, at(v + 1));
  // 0x28 is the depth-test bit 0x20 plus the line-depth bit 8; the lit line adds the variant 0x40
  // to reach 0x68.
  EXPECT_EQ(g_lines[0].flags, 0x28u | PEL_POLY_CAMERA_WHOLE);
  EXPECT_EQ(g_lines[0].colour8, 5u);
  EXPECT_EQ(g_lines[0].colour32, 0x010203u);
  EXPECT_EQ(g_lines[1].flags, 0x68u | PEL_POLY_CAMERA_WHOLE | PEL_POLY_SHADED) << "a lit line";
  EXPECT_EQ(g_lines[1].shade, 77u) << "the intensity itself";

  ASSERT_EQ(g_plots.size(), 1u);
  // The offset is the row times the 64-pixel width plus the column, so column 3 of row 2 would be
  // 131.
  EXPECT_EQ(g_plots[0], std::make_pair(at(v).second * 64 + at(v).first, 9u));

  ASSERT_EQ(g_drawn.size(), 2u) << "the sprite before attribute set 0 is passed over";
  // Repeats the sprite's integer arithmetic, multiplying before dividing: with a focal scale of 64
  // and depth 100, 4 * 64 / 100 is 2, but 4 * (64 / 100) would be 0.
  const int32_t depth = vertices[v + 2].z >> 8;
  const int32_t hw = 4 * pelState.focalScaleX / depth, hh = 6 * pelState.focalScaleY / depth;
  const auto [cx, cy] = at(v + 2);
  EXPECT_EQ(g_drawn[0].flags, 0x1C20u);
  EXPECT_EQ(g_drawn[0].corners, (std::vector<std::pair<int32_t, int32_t>>{
                                    {cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}}));
  EXPECT_EQ(g_drawn[1].flags, (0x1000u + 0x60) | PEL_POLY_CAMERA_WHOLE) << "the mapped polygon";
  EXPECT_EQ(pelPolygon.texture8, pelState.placeholder8);

  g_drawn.clear();
  // The one polygon left is the second sprite. The count also shows that set 0 does not carry over
  // from the previous frame, or the first sprite would be drawn as well.
  Frame({object});
  EXPECT_EQ(g_drawn.size(), 1u) << "no light: no mapped polygon";
}

}  // namespace

// The clip hook and the nozzle hook: what reaches the polygon routine, the
// morphed nozzle data, and pictures of both hooks at 8 and 32 bits.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/units/effects/shape_hooks.h"
#include "pel/shape/draw_test_fixture.h"
#include "testing/reference_image.h"
#include "tools/formats/demo_shapes.h"

namespace {

using drawtest::g_drawn;
using qorfmt::ShapeColour;

// A triangle facing the camera in the plane z = 0 of its object.
qorfmt::ShapeFile Triangle(const std::vector<qorfmt::Vec3>& corners) {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  const uint32_t first = level.Vertices(corners);
  level.Polygon(qorfmt::kMethodFlat, ShapeColour(7, 200, 200, 200), {first, first + 1, first + 2});
  return shape;
}

class ClipHookTest : public drawtest::DrawTest {
 protected:
  // The corner counts of the polygons drawn of a triangle hooked at a level.
  // With a camera, the triangle lies 500 in front of it.
  std::vector<size_t> Counts(const std::vector<qorfmt::Vec3>& corners, int32_t level, bool hooked = true,
                             pelObject* camera = nullptr) {
    g_drawn.clear();
    // Shapes are shared by name: each triangle gets its own.
    const std::string name = "TRI" + std::to_string(++made_) + ".3DW";
    pelObject* tri = Load(name, Triangle(corners), camera ? camera->x : 0, camera ? camera->y : 0,
                          camera ? camera->z + 500 : 500);
    if (hooked) shapeSetClipHook_(tri, level);
    Record();
    Frame({tri}, camera);
    std::vector<size_t> counts;
    for (const drawtest::Drawn& d : g_drawn) counts.push_back(d.corners.size());
    return counts;
  }
  int made_ = 0;
};

// World y grows downward: the part below the level (larger y) is cut away.
TEST_F(ClipHookTest, TrianglesAreCutAtTheLevel) {
  const std::vector<qorfmt::Vec3> oneLow = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}};
  const std::vector<qorfmt::Vec3> twoLow = {{-100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
  EXPECT_EQ(Counts(oneLow, 0), std::vector<size_t>{4}) << "one corner below: a quadrilateral";
  EXPECT_EQ(Counts(twoLow, 0), std::vector<size_t>{3}) << "two corners below: a triangle";
  EXPECT_EQ(Counts(oneLow, -150), std::vector<size_t>{}) << "entirely below: nothing";
  EXPECT_EQ(Counts(oneLow, 150), std::vector<size_t>{3});

  // Entirely above, the triangle reaches the polygon routine as unhooked.
  Counts(oneLow, 0, false);
  const auto plain = g_drawn[0].corners;
  Counts(oneLow, 150);
  EXPECT_EQ(g_drawn[0].corners, plain);

  // The cut edge runs along the level: the quadrilateral's lowest corners
  // lie on the screen row of y = 0, the centre row.
  Counts(oneLow, 0);
  int lowest = -1, onLevel = 0;
  for (const auto& [x, y] : g_drawn[0].corners) lowest = std::max(lowest, y);
  for (const auto& [x, y] : g_drawn[0].corners) onLevel += y == lowest;
  EXPECT_NEAR(lowest, 24, 1);
  EXPECT_EQ(onLevel, 2);
  EXPECT_EQ(_pelrender_function.drawPoly, drawtest::RecordPolygon) << "the polygon function is put back";
}

// Far out on the map, world positions in 1/256 units pass 32 bits.
TEST_F(ClipHookTest, FarFromTheOriginTheCutIsTheSame) {
  pelObject* camera = _pelCreateCamera(1000000, 100, 100);
  ASSERT_NE(camera, nullptr);
  _pelMoveTo(camera, 17000000, -3000, 10000000);
  const std::vector<qorfmt::Vec3> oneLow = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}};
  EXPECT_EQ(Counts(oneLow, -3000, true, camera), std::vector<size_t>{4});
  const auto cut = g_drawn[0].corners;
  Counts(oneLow, -3000 + 150, true, camera);
  EXPECT_EQ(g_drawn[0].corners.size(), 3u);
  EXPECT_EQ(Counts(oneLow, -3000 - 150, true, camera), std::vector<size_t>{});
  int lowest = -1;
  for (const auto& [x, y] : cut) lowest = std::max(lowest, y);
  EXPECT_NEAR(lowest, 24, 1) << "cut at the camera's height, the centre row";
  _pelDestroyObject(camera);
}

// The scratch holds 64 vertices: a ring of more than 62, or one with more
// than 32 below the level, is not drawn.
TEST_F(ClipHookTest, OversizedRingsAreNotDrawn) {
  Counts({{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}}, 0);  // the recorder becomes the held routine
  const size_t drawnBefore = g_drawn.size();
  auto ring = [](int count, int below) {
    std::vector<pelVertex> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      v[size_t(i)] = {};
      v[size_t(i)].x = i * 256;
      v[size_t(i)].y = (i < below ? 1000 : -1000) * 256;  // view y is world y under the default view
      v[size_t(i)].z = 500 * 256;
      v[size_t(i)].next = &v[size_t((i + 1) % count)];
      v[size_t(i)].previous = &v[size_t((i + count - 1) % count)];
    }
    return v;
  };
  const pelPolyRoutine saved = _pelrender_function.drawPoly;
  _pelrender_function.drawPoly = shapeClipPolygon_;
  struct Case {
    int count, below;
    int32_t result;
    size_t drawnCorners;
  };
  for (const Case& c : {Case{63, 1, 0, 0}, Case{62, 33, 0, 0}, Case{62, 32, 1, 32}, Case{62, 20, 1, 44}}) {
    std::vector<pelVertex> v = ring(c.count, c.below);
    pelPolygon.vertexCount = static_cast<uint32_t>(c.count);
    g_drawn.resize(drawnBefore);
    EXPECT_EQ(shapeClipPolygon_(v.data(), 0), c.result) << c.count << " with " << c.below << " below";
    EXPECT_EQ(g_drawn.size(), drawnBefore + (c.drawnCorners ? 1 : 0));
    if (c.drawnCorners) {
      EXPECT_EQ(g_drawn.back().corners.size(), c.drawnCorners);
    }
  }
  _pelrender_function.drawPoly = saved;
}

// A grey palette (index = level) and a shading table that scales every index
// by its row.
qortest::Palette GreyPalette() {
  qortest::Palette p{};
  for (int i = 0; i < 256; ++i) p[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  return p;
}

class HookPictureTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    shading_.resize(256 * 256);
    for (int row = 0; row < 256; ++row)
      for (int c = 0; c < 256; ++c) shading_[size_t(row) * 256 + size_t(c)] = uint8_t(c * row / 255);
    pelState.gradientTables = shading_.data();
    shapeResetNozzleHook_();
  }
  // The scene compared with the pictures engine/units/testdata/<name>8.png
  // and <name>32.png.
  void DrawAndCompare(std::initializer_list<pelObject*> roots, const std::string& name) {
    AddLights(60, 195);
    DrawTest::DrawAndCompare(roots, GreyPalette(), "engine/units/effects/testdata/" + name);
  }
  static qorfmt::ShapeFile Cube(int32_t half, uint32_t grey) {
    qorfmt::ShapeFile shape;
    shape.Level(0x7FFFFFFE).Box({-half, -half, -half}, {half, half, half},
                                {qorfmt::kMethodFlatLit, ShapeColour(uint8_t(grey), uint8_t(grey), uint8_t(grey), uint8_t(grey)), {}});
    return shape;
  }

  std::vector<uint8_t> shading_;
};

// A box sinking through its level: only its upper half is drawn, cut along
// the level.
TEST_F(HookPictureTest, ABoxHalfSunkThroughItsLevel) {
  pelObject* box = Load("BOX.3DW", Cube(100, 230), 0, 0, 420);
  _pelRotateTo(box, 60000, 7000, 0);
  shapeSetClipHook_(box, 0);
  DrawAndCompare({box}, "clip_box");
}

// A child keeps its parent's level: the small box, attached lower than its
// parent, is cut at the same height.
TEST_F(HookPictureTest, AChildIsClippedAtItsParentsLevel) {
  pelObject* parent = Load("BIG.3DW", Cube(80, 230), -90, -40, 520);
  pelObject* child = Load("SMALL.3DW", Cube(50, 160));
  ASSERT_EQ(_pelAttachObject(child, parent, "CHILD", 190, 70, 0, 0, 8000, 0), 1);
  _pelRotateTo(parent, 62000, 4000, 0);
  shapeSetClipHook_(parent, 10);
  EXPECT_EQ(PELMEMTYPE(child->internal), 10u * 256u);
  DrawAndCompare({parent}, "clip_child");
}

// The nozzle closed and cool, nearly open and glowing, and closed at full
// glow, seen from behind.
TEST_F(HookPictureTest, TheNozzleAtThreeCallerWords) {
  Put(qorfmt::kDemoNozzleFile, qorfmt::DemoNozzle());
  std::array<pelObject*, 3> nozzles{};
  const std::array<uint32_t, 3> words = {0x0000, 0x80FF, 0xF200};
  for (int i = 0; i < 3; ++i) {
    nozzles[size_t(i)] = _pelCreateObject(nullptr, PEL_KIND_SHAPE, qorfmt::kDemoNozzleFile);
    ASSERT_NE(nozzles[size_t(i)], nullptr);
    _pelMoveTo(nozzles[size_t(i)], (i - 1) * 330, 0, 900);
    _pelRotateTo(nozzles[size_t(i)], 0, 0, 0);
    _pelSetObjectData(nozzles[size_t(i)], words[size_t(i)]);
    shapeSetNozzleHook_(nozzles[size_t(i)]);
  }
  DrawAndCompare({nozzles[0], nozzles[1], nozzles[2]}, "nozzle");
}

class NozzleHookTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    shapeResetNozzleHook_();
    Put(qorfmt::kDemoNozzleFile, qorfmt::DemoNozzle());
  }
  static int32_t Word(const void* shape, uint32_t offset) {
    return static_cast<int32_t>(pelGet32(static_cast<const uint8_t*>(shape) + offset));
  }
};

TEST_F(NozzleHookTest, TheShapeKeepsItsDataWhereTheHookLooks) {
  const qorfmt::Bytes file = qorfmt::DemoNozzle();
  ASSERT_GE(file.size(), NOZZLE_SHAPE_BYTES);
  const uint8_t* bytes = file.data();
  EXPECT_EQ(Word(bytes, NOZZLE_POINTS), 60) << "the first exit point, closed";
  EXPECT_EQ(Word(bytes, NOZZLE_POINTS - 4), 48) << "the chunk's point count";
  EXPECT_EQ(Word(bytes, NOZZLE_FRAME_A), 60);
  EXPECT_EQ(Word(bytes, NOZZLE_FRAME_B), 120);
  EXPECT_EQ(Word(bytes, NOZZLE_FRAME_B + 11 * 12 + 8), 0) << "the exit lies at z = 0";
  EXPECT_EQ(Word(bytes, NOZZLE_GLOW), 50 << 16);
  EXPECT_EQ(Word(bytes, NOZZLE_GLOW + 8), 50 << 16);
  EXPECT_EQ(Word(bytes, NOZZLE_GLOW + 16), 50 << 16);
}

// The morph and the glow for a table of caller words.
TEST_F(NozzleHookTest, TheCallerWordMorphsAndLights) {
  pelObject* nozzle = _pelCreateObject(nullptr, PEL_KIND_SHAPE, qorfmt::kDemoNozzleFile);
  ASSERT_NE(nozzle, nullptr);
  shapeSetNozzleHook_(nozzle);
  const void* shape = nozzle->shape;
  struct Case {
    uint32_t word;
    int32_t pointX;  // of the first exit point: 60 closed, 120 open
    uint32_t hot, cool;
  };
  for (const Case& c : {Case{0x0000, 60, 50, 50}, Case{0x80FF, 60 + (60 * 255 >> 8), 178, 50}, Case{0xF200, 60, 178, 164},
                        Case{0x4080, 90, 114, 50}, Case{0xA000, 60, 178, 82}}) {
    nozzle->data = c.word;
    shapeNozzleDraw_(nozzle);
    EXPECT_EQ(Word(shape, NOZZLE_POINTS), c.pointX) << std::hex << c.word;
    EXPECT_EQ(Word(shape, NOZZLE_POINTS + 8), 0) << "z stays";
    for (int i = 0; i < NOZZLE_POINT_COUNT; ++i) {
      const uint32_t at = uint32_t(i) * 12;
      const int64_t a = Word(shape, NOZZLE_FRAME_A + at + 4), b = Word(shape, NOZZLE_FRAME_B + at + 4);
      EXPECT_EQ(Word(shape, NOZZLE_POINTS + at + 4), a + (((b - a) * (c.word & 0xFF)) >> 8)) << i;
    }
    EXPECT_EQ(Word(shape, NOZZLE_GLOW), int32_t(c.hot << 16)) << std::hex << c.word;
    EXPECT_EQ(Word(shape, NOZZLE_GLOW + 8), int32_t(c.cool << 16));
    EXPECT_EQ(Word(shape, NOZZLE_GLOW + 16), int32_t(c.cool << 16));
  }

  // Forgotten at a mission's start: the hook then draws nothing and changes nothing.
  shapeResetNozzleHook_();
  nozzle->data = 0x00FF;
  shapeNozzleDraw_(nozzle);
  EXPECT_EQ(Word(shape, NOZZLE_POINTS), 60) << "as the last word left it";
}

// A shape too small to hold the nozzle's data is drawn unmorphed.
TEST_F(NozzleHookTest, ASmallShapeIsLeftAlone) {
  qorfmt::ShapeFile small;
  shapetest::AddCube(small.Level(0x7FFFFFFE), 50);
  Put("SMALL.3DW", small);
  pelObject* cube = _pelCreateObject(nullptr, PEL_KIND_SHAPE, "SMALL.3DW");
  ASSERT_NE(cube, nullptr);
  const uint32_t size = PELMEMSIZE(cube->shape);
  ASSERT_LT(size, NOZZLE_SHAPE_BYTES);
  std::vector<uint8_t> before(static_cast<uint8_t*>(cube->shape), static_cast<uint8_t*>(cube->shape) + size);
  shapeSetNozzleHook_(cube);
  cube->data = 0xFFFF;
  shapeNozzleDraw_(cube);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(cube->shape), static_cast<uint8_t*>(cube->shape) + size), before);
}

}  // namespace

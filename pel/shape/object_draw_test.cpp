#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pel/raster/recording_device.h"
#include "pel/shape/draw_test_fixture.h"

namespace {

using drawtest::DistanceForDepth;
using drawtest::DrawnColours;
using drawtest::g_drawn;
using drawtest::Square;
using drawtest::SquareCorners;
using Colours = std::vector<uint32_t>;

class ObjectDrawTest : public drawtest::DrawTest {
 protected:
  // Two levels, {1000, 5000}, each a square of its own colour (1 and 2).
  pelObject* TwoLevels() {
    qorfmt::ShapeFile shape;
    Square(shape.Level(1000), 10, 1);
    Square(shape.Level(5000), 10, 2);
    return Load("LEVELS.3DW", shape);
  }
};

TEST_F(ObjectDrawTest, LevelsFollowTheDepthScaledToTheScreenHeight) {
  pelObject* object = TwoLevels();
  const struct {
    uint16_t height;
    int32_t depth;
    Colours drawn;
  } cases[] = {
      // With 400 rows the metric is the depth itself.
      {400, 1000, {1}}, {400, 1001, {2}}, {400, 5000, {2}}, {400, 5001, {}},
      {200, 500, {1}},  {200, 501, {2}},  {200, 2500, {2}}, {200, 2501, {}},
  };
  // Drawn or beyond the last threshold, the object in view is placed with
  // its lights before its level is chosen.
  pelObject* light = _pelCreateLight(PEL_KIND_VECTOR_LIGHT, 100, 0);
  auto* params = static_cast<pelLightParams*>(light->internal->parameters);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.height << " rows, depth " << c.depth);
    Select(16, c.height);
    Record();
    _pelMoveTo(object, 0, 0, DistanceForDepth(c.depth));
    g_drawn.clear();
    pelState.objectMatrix = nullptr;
    params->forward[2] = 0;
    Frame({object}, nullptr, {light});
    EXPECT_EQ(DrawnColours(), c.drawn);
    EXPECT_EQ(pelState.objectMatrix, object->internal->worldMatrix);
    EXPECT_EQ(params->forward[2], 1023) << "the light's axis in the object's axes";
  }
  // A sphere that reaches the camera puts its centre behind it: level 1.
  _pelMoveTo(object, 0, 0, -5);
  g_drawn.clear();
  Frame({object});
  EXPECT_EQ(DrawnColours(), Colours{1});
}

TEST_F(ObjectDrawTest, ForcedDetailChoosesTheLevelUntilSwitchedOff) {
  pelObject* object = TwoLevels();
  // A shape with vertex slots but no level to draw them with.
  qorfmt::ShapeFile bare;
  bare.vertexCount = 4;
  bare.maxExtent = 15;
  pelObject* noLevels = Load("BARE.3DW", bare);
  ASSERT_NE(noLevels, nullptr);
  Record();
  // 48 rows: depth 100 is level 1 by distance, depth 500 level 2.
  const struct {
    int32_t forced, depth;
    Colours drawn;
  } cases[] = {{3, 100, {2}}, {1, 500, {1}}, {2, 100, {2}}, {0, 500, {2}}, {0, 100, {1}}, {0, -5, {1}}, {2, -5, {2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forced " << c.forced << ", depth " << c.depth);
    _pelSetForcedDetail(c.forced);
    _pelMoveTo(object, 0, 0, DistanceForDepth(c.depth));
    _pelMoveTo(noLevels, 0, 0, DistanceForDepth(c.depth));
    g_drawn.clear();
    Frame({object, noLevels});
    EXPECT_EQ(DrawnColours(), c.drawn) << "the shape without levels draws nothing";
  }
}

// The sphere of a square of half side 10 has the radius 15. Without a camera
// the view runs along +z with range 100000 and focal scales 51 on 64 x 48.
TEST_F(ObjectDrawTest, ViewVolumeDecidesDrawingAndTheQueries) {
  pelObject* object = TwoLevels();
  Record();
  const struct {
    int32_t x, y, z;
    bool inside;
    int32_t depth, detail;
  } cases[] = {
      {0, 0, 31, true, 30, 1},        // a box 34 pixels wide: the first threshold is reached
      {0, 0, 1001, true, 1000, 2},    // a box of no size reaches no threshold: every level counts
      {0, 0, -5, true, -5, 1},        // the centre lies behind the camera
      {0, 0, -20, false, 0, 0},       // the whole sphere does
      {-2000, 0, 1001, false, 0, 0},  // left of the screen
      {0, 1200, 1001, false, 0, 0},   // below it
      {0, 0, 99980, true, 99976, 2},
      {0, 0, 99990, false, 0, 0},     // the sphere reaches past the range, the centre does not
      {100000, 0, 500, false, 0, 0},  // beyond the range across
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.z);
    _pelMoveTo(object, c.x, c.y, c.z);
    g_drawn.clear();
    _pelSetForcedDetail(1);  // every distance draws
    Frame({object});
    _pelSetForcedDetail(0);
    EXPECT_EQ(g_drawn.size(), c.inside ? 1u : 0u);
    int32_t position[3] = {7, 7, 7};
    int32_t* result = _pelGetViewPosition(object, position);
    EXPECT_EQ(result, c.inside ? position : nullptr);
    if (c.inside) {
      EXPECT_EQ(position[0], 0);
      EXPECT_EQ(position[2], c.depth);
    }
    EXPECT_EQ(_pelGetDetailLevel(object), c.detail);
  }
  _pelMoveTo(object, 0, 0, 1001);
  const int32_t* position = _pelGetViewPosition(object, nullptr);
  ASSERT_NE(position, nullptr) << "a null output has a record of its own";
  EXPECT_EQ(position[2], 1000);
}

// Stream: Vertices, the test, a Jump to the second square, the first square,
// End, the second square. A test that holds runs the Jump (colour 2), one
// that fails skips it (colour 1).
TEST_F(ObjectDrawTest, TestChunksRunOrSkipTheChunkThatFollows) {
  Record();
  enum Kind { kVariable, kDepth, kFacing };
  const struct {
    Kind kind;
    uint32_t op, operand, data;
    int32_t depth;
    bool holds;
  } cases[] = {
      // Bit fields: (0x01A0 << 4) >> 8 is 0x1A.
      {kVariable, 9, 0x08040005, 0x01A0, 100, false},
      {kVariable, 9, 0x0804001A, 0x01A0, 100, true},
      {kVariable, 0, 0x10, 0x30, 100, true},
      {kVariable, 0, 0x40, 0x30, 100, false},
      {kVariable, 2, 5, 0xFFFFFFFF, 100, false},  // signed: -1 > 5 fails
      {kVariable, 6, 3, 3, 100, false},
      {kVariable, 13, 0x00000004, 0x00010004, 100, true},  // low 16 bits 4 <= 4
      {kDepth, 3, 2000, 0, 1000, true},
      {kDepth, 4, 2000, 0, 1000, false},
      {kDepth, 5, 1000, 0, 1000, true},
      // Corners 0, 1, 2 (a byte each) run clockwise on the screen, 0, 2, 1 do not.
      {kFacing, 0x00020100, 0, 0, 100, true},
      {kFacing, 0x00010200, 0, 0, 100, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "test " << c.kind << ", operator " << std::hex << c.op);
    qorfmt::ShapeFile shape;
    qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
    const uint32_t first = level.Vertices(SquareCorners(10));
    if (c.kind == kDepth) level.DepthTest(c.op, c.operand);
    else if (c.kind == kVariable) level.VariableTest(c.op, c.operand);
    else level.FacingTest(first + (c.op & 0xFF), first + (c.op >> 8 & 0xFF), first + (c.op >> 16 & 0xFF));
    level.Jump(5);
    level.Polygon(qorfmt::kMethodFlat, 1, {first, first + 1, first + 2, first + 3});
    level.End();
    level.Polygon(qorfmt::kMethodFlat, 2, {first, first + 1, first + 2, first + 3});
    pelObject* object = Load("TEST" + std::to_string(n++) + ".3DW", shape, 0, 0, DistanceForDepth(c.depth));
    ASSERT_NE(object, nullptr);
    _pelSetObjectData(object, c.data);
    g_drawn.clear();
    Frame({object});
    EXPECT_EQ(DrawnColours(), Colours{c.holds ? 2u : 1u});
  }
}

// Facing tests of triangles that give the screen no area, or reach behind
// the near limit: camera space decides. The object lies at depth 99.
TEST_F(ObjectDrawTest, FacingTestsFallBackToCameraSpace) {
  Record();
  using Points = std::vector<qorfmt::Vec3>;
  const Points edgeOnX = {{0, -10, 0}, {0, 10, 0}, {0, 0, 10}};       // one screen column: y and z decide
  const Points edgeOnY = {{-10, 0, 0}, {10, 0, 0}, {0, 0, 10}};       // one screen row: x and z decide
  const Points crossing = {{-10, -10, 0}, {10, -10, 0}, {10, 10, -90}};  // the third at depth 9: x and y decide
  const Points inLine = {{-10, -10, 0}, {0, 0, 0}, {10, 10, 0}};       // no area: slot a >= slot c faces
  const struct {
    const Points* points;
    uint32_t a, b, c;
    bool facing;
  } cases[] = {
      {&edgeOnX, 0, 1, 2, false}, {&edgeOnX, 0, 2, 1, true},  {&edgeOnY, 0, 1, 2, false},
      {&edgeOnY, 0, 2, 1, true},  {&crossing, 0, 1, 2, true}, {&crossing, 0, 2, 1, false},
      {&inLine, 0, 1, 2, false},  {&inLine, 2, 1, 0, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << n << ": " << c.a << c.b << c.c);
    qorfmt::ShapeFile shape;
    shape.maxExtent = 200;
    qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
    const uint32_t first = level.Vertices(*c.points);
    level.FacingTest(first + c.a, first + c.b, first + c.c);
    level.Jump(5);
    level.Polygon(qorfmt::kMethodFlat, 1, {first, first + 1, first + 2});
    level.End();
    level.Polygon(qorfmt::kMethodFlat, 2, {first, first + 1, first + 2});
    pelObject* object = Load("FACE" + std::to_string(n++) + ".3DW", shape, 0, 0, DistanceForDepth(99));
    ASSERT_NE(object, nullptr);
    g_drawn.clear();
    Frame({object});
    EXPECT_EQ(DrawnColours(), Colours{c.facing ? 2u : 1u});
  }
}

TEST_F(ObjectDrawTest, CallsComeBackAndEndFinishesTheObject) {
  Record();
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  const uint32_t first = level.Vertices(SquareCorners(10));
  const std::vector<uint32_t> square = {first, first + 1, first + 2, first + 3};
  level.Call(4);
  level.Polygon(qorfmt::kMethodFlat, 3, square);
  level.End();
  level.Polygon(qorfmt::kMethodFlat, 4, square);
  level.Polygon(qorfmt::kMethodFlat, 5, square);
  Frame({Load("CALL.3DW", shape, 0, 0, 100)});
  EXPECT_EQ(DrawnColours(), (Colours{4, 5, 3}));
}

// Streams a file can make endless: a group that calls itself, and a Jump to
// itself. Both come to an end, and the frame goes on with the next object.
TEST_F(ObjectDrawTest, EndlessStreamsAreCutShort) {
  Record();
  qorfmt::ShapeFile calling;
  qorfmt::ShapeLevel& level = calling.Level(0x7FFFFFFE);
  const uint32_t first = level.Vertices(SquareCorners(10));
  level.Call(3);
  level.End();
  level.Polygon(qorfmt::kMethodFlat, 5, {first, first + 1, first + 2, first + 3});
  level.Call(3);

  qorfmt::ShapeFile looping;
  qorfmt::ShapeLevel& loop = looping.Level(0x7FFFFFFE);
  loop.Vertices(SquareCorners(10));
  loop.Jump(1);

  qorfmt::ShapeFile plain;
  Square(plain.Level(0x7FFFFFFE), 10, 6);

  Frame({Load("CALLING.3DW", calling, 0, 0, 100), Load("LOOPING.3DW", looping, 0, 0, 100),
         Load("PLAIN.3DW", plain, 0, 0, 100)});
  const Colours colours = DrawnColours();
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 5u), 32) << "one square per level of nesting";
  EXPECT_EQ(colours.back(), 6u);
}

TEST_F(ObjectDrawTest, OscillatorsMoveTheirFieldBackAndForthUntilDisabled) {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.Oscillator("FLAP", 8, 0, 10, 4);
  level.Oscillator("FLAP", 14, -100, 100, 60);
  // Fields that are neither a position nor an angle (a word across x and y,
  // the flags) are passed over, and the shape is drawn all the same.
  level.Oscillator("FLAP", 2, 0, 10, 4);
  level.Oscillator("FLAP", 18, 0, 10, 4);
  Square(level, 10, 1);
  pelObject* object = Load("OSC.3DW", shape, 0, 0, 100);
  ASSERT_NE(object, nullptr);
  pelObject* flap = _pelCreateObject(nullptr, PEL_KIND_DUMMY);
  ASSERT_EQ(_pelAttachObject(flap, object, "FLAP", 0, 0, 4, 0, 0, 0), 1);
  const uint16_t flags = flap->flags;
  Record();

  const std::vector<int32_t> z = {8, 10, 6, 2, 0, 4, 8};
  const std::vector<int16_t> yaw = {60, 100, 40, -20, -80, -100, -40};
  for (size_t i = 0; i < z.size(); ++i) {
    g_drawn.clear();
    Frame({object});
    EXPECT_EQ(flap->z, z[i]) << "frame " << i;
    EXPECT_EQ(static_cast<int16_t>(flap->yaw), yaw[i]) << "frame " << i;
    EXPECT_EQ(DrawnColours(), Colours{1});
  }
  EXPECT_EQ(flap->x, 0);
  EXPECT_EQ(flap->y, 0);
  EXPECT_EQ(flap->flags, flags);
  _pelDisableEffObj();
  Frame({object});
  Frame({object});
  EXPECT_EQ(flap->z, 8);
  EXPECT_EQ(static_cast<int16_t>(flap->yaw), -40);
}

// The parent draws a square, its child inside it, then a second square on
// its own vertices, which must still be where they were: the child's slots
// follow the parent's.
TEST_F(ObjectDrawTest, SubObjectsAreDrawnOnceInsideTheirParent) {
  Record();
  qorfmt::ShapeFile parentShape;
  qorfmt::ShapeLevel& level = parentShape.Level(0x7FFFFFFE);
  Square(level, 20, 1);
  level.SubObject("KID");
  level.Polygon(qorfmt::kMethodFlat, 3, {0, 1, 2, 3});
  qorfmt::ShapeFile childShape;
  qorfmt::ShapeLevel& inner = childShape.Level(0x7FFFFFFE);
  Square(inner, 5, 7);
  // Names that lead back to an object being drawn are passed over.
  inner.SubObject("PARENT");
  inner.SubObject("MYSELF");

  pelObject* parent = Load("PARENT.3DW", parentShape, 0, 0, 100);
  pelObject* child = Load("KID.3DW", childShape);
  ASSERT_EQ(_pelAttachObject(child, parent, "KID", 10, 0, 0, 0, 0, 0), 1);

  EXPECT_EQ(Frame({parent}), 2);
  EXPECT_EQ(DrawnColours(), (Colours{1, 7, 3}));
  ASSERT_EQ(g_drawn.size(), 3u);
  EXPECT_EQ(g_drawn[2].corners, g_drawn[0].corners);
  EXPECT_NE(g_drawn[1].corners, g_drawn[0].corners);
  EXPECT_EQ(pelPolygon.nesting, 0u);
  EXPECT_EQ(pelPolygon.vertexBase, 0u);

  g_drawn.clear();
  EXPECT_EQ(Frame({parent}), 2) << "the next frame draws it again";
  EXPECT_EQ(DrawnColours(), (Colours{1, 7, 3}));
}

// While a hardware device draws, the Vertices chunks go to its vertex-block
// hook, which moves the stream on past them, and the polygons to its polygon
// routine; after its end the library transforms and draws them itself.
TEST_F(ObjectDrawTest, AHardwareDeviceTakesTheVerticesChunksWhileItDraws) {
  Record();
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  Square(level, 10, 1);
  Square(level, 5, 2);
  pelObject* object = Load("DEVICE.3DW", shape, 0, 0, 100);

  rastertest::RecordingDevice device;
  device.SurfBegin();
  Frame({object});
  device.SurfEnd();
  EXPECT_EQ(device.calls().vertexBlock, 2);
  EXPECT_EQ(device.calls().verticesHanded, 8u);
  EXPECT_EQ(device.calls().poly, 2);
  EXPECT_EQ(pelDrawStats.vertexCount, 0u) << "the library transformed nothing";
  EXPECT_TRUE(g_drawn.empty());

  Frame({object});
  EXPECT_EQ(DrawnColours(), (Colours{1, 2}));
  EXPECT_EQ(pelDrawStats.vertexCount, 8u);
}

// Picking through object drawing: the pick id of a shape polygon is its
// normal index, and the object stored is the one being drawn.
TEST_F(ObjectDrawTest, PickingAShapeGivesItsFaceAndTheObject) {
  qorfmt::ShapeFile shape;
  Square(shape.Level(0x7FFFFFFE), 10, 1);
  pelObject* object = Load("PICK.3DW", shape, 0, 0, 100);
  pelObject* other = Load("PICK.3DW", shape, -40, 0, 100);  // drawn first, beside the point
  pelObject* picked = nullptr;
  int32_t id = -7;
  const struct {
    int32_t x, y;
    bool hit;
  } cases[] = {{32, 24, true}, {2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    picked = nullptr;
    id = -7;
    _pelSetPickId(-1);  // shape polygons are picked all the same
    _pelSetPickPoint(&picked, &id, c.x, c.y);
    Frame({other, object});
    EXPECT_EQ(picked, c.hit ? object : nullptr);
    EXPECT_EQ(id, c.hit ? 0 : -7);
  }
}

int g_functionCalls;
void CountCall(const pelNode*) { ++g_functionCalls; }

// Little-endian chunk words.
std::vector<uint8_t> Chunk(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return bytes;
}

TEST_F(ObjectDrawTest, NodeListsRunTheirNodesInOrder) {
  Record();
  g_functionCalls = 0;
  auto vertices = Chunk({PEL_CHUNK_VERTICES, 0, 4, uint32_t(-10), uint32_t(-10), 0, 10, uint32_t(-10), 0, 10, 10,
                         0, uint32_t(-10), 10, 0});
  auto polygon = Chunk({PEL_CHUNK_POLYGON, 0, 0, 9, 4, 0, 1, 2, 3});
  auto end = Chunk({PEL_CHUNK_END});
  // An oscillator on a field that no object record has is passed over.
  auto oscillator = Chunk({PEL_CHUNK_OSCILLATOR, 32, 0x4D494C46, 0, 2, 0, 10, 4});
  pelNormal vertexNormals[4] = {}, faceNormals[1] = {};

  pelNode nodes[6] = {};
  nodes[0] = {&nodes[1], 0, PEL_CHUNK_VERTICES, {}, vertices.data()};
  nodes[1] = {&nodes[2], 0, PEL_NODE_EMPTY, {}, nullptr};
  nodes[2] = {&nodes[3], 0, PEL_NODE_FUNCTION, {}, nullptr};
  nodes[2].function = CountCall;
  nodes[3] = {&nodes[4], 0, PEL_CHUNK_OSCILLATOR, {}, oscillator.data()};
  nodes[4] = {&nodes[5], 0, PEL_CHUNK_POLYGON, {}, polygon.data()};
  nodes[5] = {nullptr, 0, PEL_CHUNK_END, {}, end.data()};
  const pelNodeList list = {0, 4, vertexNormals, faceNormals, &nodes[0]};
  pelNodeShape shape = {20, {}, &list};

  pelObject* object = _pelCreateObject(nullptr, PEL_KIND_INTERNAL_SHAPE, &shape);
  ASSERT_NE(object, nullptr);
  _pelSetRenderMethod(object, PEL_OBJECT_MAIN_PASS);
  _pelMoveTo(object, 0, 0, 100);
  pelObject* flim = _pelCreateObject(nullptr, PEL_KIND_DUMMY);
  ASSERT_EQ(_pelAttachObject(flim, object, "FLIM", 3, 3, 3, 0, 0, 0), 1);

  EXPECT_EQ(Frame({object}), 1);
  EXPECT_EQ(DrawnColours(), Colours{9});
  EXPECT_EQ(g_functionCalls, 1);
  EXPECT_EQ(pelDrawStats.vertexCount, 4u);
  EXPECT_EQ(flim->x, 3);
  EXPECT_EQ(flim->y, 3);
}

}  // namespace

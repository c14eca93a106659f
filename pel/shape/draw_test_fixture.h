// Test fixture of the object-drawing tests: shape files written with the
// shape writer into a temporary folder and loaded as shape objects, a memory
// screen of the test's own, frames drawn through the draw list, and a
// recorder of what reaches the polygon routine.
#pragma once

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "pel/raster/span_common.h"
#include "pel/shape/shape_test_fixture.h"
#include "testing/reference_image.h"

namespace drawtest {

// A polygon as the polygon routine received it.
struct Drawn {
  uint32_t colour8;
  uint32_t flags;
  uint32_t methodBits;
  std::vector<std::pair<int32_t, int32_t>> corners;  // screen positions in ring order
  std::array<uint8_t, 8> stipple;
};

inline std::vector<Drawn> g_drawn;

inline int32_t RecordPolygon(pelVertex* head, uint32_t flags) {
  Drawn d{pelPolygon.colour8, flags, pelState.methodBits, {}, {}};
  std::memcpy(d.stipple.data(), pelStipplePattern, sizeof pelStipplePattern);
  pelVertex* v = head;
  for (uint32_t i = 0; i < pelPolygon.vertexCount; ++i, v = v->next) d.corners.push_back({v->screenX, v->screenY});
  g_drawn.push_back(d);
  return 1;
}

// The colours of the polygons recorded, in order.
inline std::vector<uint32_t> DrawnColours() {
  std::vector<uint32_t> colours;
  for (const Drawn& d : g_drawn) colours.push_back(d.colour8);
  return colours;
}

// The corners of a square of side 2 x half in the plane z = 0, in the order
// that runs clockwise on the screen when the object is seen along +z.
inline std::vector<qorfmt::Vec3> SquareCorners(int32_t half) {
  return {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
}

// That square as a polygon, facing the camera.
inline void Square(qorfmt::ShapeLevel& level, int32_t half, uint32_t colour, uint32_t method = qorfmt::kMethodFlat) {
  const uint32_t first = level.Vertices(SquareCorners(half));
  level.Polygon(method, colour, {first, first + 1, first + 2, first + 3});
}

class DrawTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    g_drawn.clear();
    Select(64, 48);
  }
  void TearDown() override {
    pelCurrentObject = nullptr;
    pelScreen = {};
    ShapeTest::TearDown();
    _pelSetRenderFunctions(0);
  }

  // A screen of width x height pixels of 1 or 4 bytes, with its pixel depth
  // and render functions.
  void Select(uint16_t width, uint16_t height, int bytesPerPixel = 1) {
    _pelSetBitsPerPixel(bytesPerPixel == 4 ? 32 : 8);
    _pelSetRenderFunctions(bytesPerPixel == 4 ? 1 : 0);
    pixels_.assign(size_t{width} * height * bytesPerPixel, 0);
    depth_.assign(size_t{width} * height, 0);
    screen_ = {width, height, width, height, pixels_.data(), depth_.data()};
    _pelSelectMemoryScreen(&screen_);
  }

  // Polygons go to the recorder instead of the rasteriser.
  static void Record() { _pelrender_function.drawPoly = RecordPolygon; }

  // The shape written under the name and loaded as a shape object at the
  // position.
  pelObject* Load(const std::string& name, const qorfmt::ShapeFile& shape, int32_t x = 0, int32_t y = 0,
                  int32_t z = 0) {
    Put(name, shape);
    pelObject* object = _pelCreateObject(nullptr, PEL_KIND_SHAPE, name.c_str());
    if (object) _pelMoveTo(object, x, y, z);
    return object;
  }

  // One frame: the lists emptied, the camera (none: the view from the origin
  // along +z), the roots inserted and drawn. Returns the main-pass count.
  static int32_t Frame(std::initializer_list<pelObject*> roots, pelObject* camera = nullptr,
                       std::initializer_list<pelObject*> lights = {}) {
    _pelClearObjects();
    if (camera) _pelSelectCamera(camera);
    for (pelObject* light : lights) _pelInsertObject(light);
    for (pelObject* root : roots) _pelInsertObject(root);
    return _pelDrawObjects();
  }

  uint8_t Pixel8(int x, int y) const { return pixels_[size_t(y) * screen_.width + size_t(x)]; }

  // An ambient light and a vector light shining from the upper left, in
  // front of the scene, down into it.
  void AddLights(int32_t ambient, int32_t vector) {
    lights_.push_back(_pelCreateLight(PEL_KIND_AMBIENT_LIGHT, ambient, 0));
    pelObject* sun = _pelCreateLight(PEL_KIND_VECTOR_LIGHT, vector, 0);
    _pelRotateTo(sun, 6000, 58000, 0);
    lights_.push_back(sun);
  }

  // The roots, lit by the lights added, drawn into a 64 x 48 screen at 8 and
  // at 32 bits; each picture is compared with <reference>8.png and
  // <reference>32.png (paths in the source tree), the 8-bit one seen through
  // the palette.
  void DrawAndCompare(std::initializer_list<pelObject*> roots, const qortest::Palette& palette,
                      const std::string& reference) {
    for (const int bytes : {1, 4}) {
      Select(64, 48, bytes);
      _pelCls();
      _pelZBCls();
      _pelClearObjects();
      for (pelObject* light : lights_) _pelInsertObject(light);
      for (pelObject* root : roots) _pelInsertObject(root);
      _pelDrawObjects();
      const bool eightBit = bytes == 1;
      const qortest::Image picture = eightBit ? qortest::CaptureScreen(palette) : qortest::CaptureScreen32();
      EXPECT_TRUE(qortest::MatchesReference(picture, reference + (eightBit ? "8" : "32") + ".png"));
    }
  }

  std::vector<uint8_t> pixels_;
  std::vector<uint16_t> depth_;
  pelMemoryScreen screen_{};
  std::vector<pelObject*> lights_;
};

// Without a camera the view runs from the origin along +z through the unit
// matrix, whose 32767 is one short of 1.0: an object at distance d lies at
// depth d - 1 (for d up to 32768).
inline int32_t DistanceForDepth(int32_t depth) { return depth + 1; }

}  // namespace drawtest

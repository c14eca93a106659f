#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/software/software_fixture.h"
#include "pel/raster/edges.h"
#include "pel/raster/spans8.h"
#include "testing/screen_fixture.h"
#include "testing/temp_dir.h"
#include "tools/formats/shape_writer.h"

namespace softtest {
namespace {

struct Span {
  int32_t row, left, count;
  bool operator==(const Span&) const = default;
};
std::vector<Span> g_spans;

// A flat span that also records where it was asked to draw.
void RecordingSpan(uint8_t* destination, int32_t count, const int32_t*, const pelEdge*, const pelEdge*) {
  const auto offset = destination - pelScreen.pixels;
  g_spans.push_back({pelSpan.scanline, static_cast<int32_t>(offset % pelScreen.pitch), count});
  std::memset(destination, static_cast<int>(pelPolygon.colour8), static_cast<size_t>(count));
}

// The 640 x 480 x 8 frame surface of devsoft, locked, with a focal scale of
// 256 and flat method 0 filled by the recording span.
class Pipeline : public SoftwareDevice {
 protected:
  void SetUp() override {
    SoftwareDevice::SetUp();
    std::memcpy(savedMethods_, pelFillMethodTable, sizeof savedMethods_);
    _pelSetFillMethod(0, RecordingSpan, nullptr, 0, PEL_FILL_PARAMETER_COLOUR);
    Open("devsoft.so");
    frame_ = FullScreen("640x480 (8 Bit)");
    ASSERT_NE(frame_, nullptr);
    ASSERT_EQ(frame_->surfBegin(frame_), 0);
    pelState.focalScaleX = pelState.focalScaleY = 256;
    g_spans.clear();
  }
  void TearDown() override {
    std::memcpy(pelFillMethodTable, savedMethods_, sizeof savedMethods_);
    SoftwareDevice::TearDown();
  }

  static devVertex At(float x, float y, float z) {
    devVertex v{};
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
  }
  static devVertex OnScreen(float x, float y) {
    devVertex v{};
    v.screenX = x;
    v.screenY = y;
    v.z = v.depth = 256;
    return v;
  }
  // Camera-space vertices, projected by the surface, drawn as a polygon.
  int32_t DrawCamera(std::vector<devVertex> v, uint32_t colour = 7) {
    for (devVertex& x : v) frame_->surfProjectVertex(frame_, &x);
    return Draw(v, DEV_POLY_DEVICE_VERTICES, colour);
  }
  int32_t Draw(std::vector<devVertex>& v, uint32_t flags, uint32_t colour = 7) {
    switch (v.size()) {
      case 3: return frame_->surfDrawPolygon(frame_, flags, colour, 3, &v[0], &v[1], &v[2]);
      case 4: return frame_->surfDrawPolygon(frame_, flags, colour, 4, &v[0], &v[1], &v[2], &v[3]);
      default: ADD_FAILURE() << "3 or 4 vertices"; return 0;
    }
  }
  int Pixels() const {
    int n = 0;
    for (const Span& s : g_spans) n += s.count;
    return n;
  }

  pelFillMethod savedMethods_[PEL_FILL_METHOD_COUNT];
  pelSurface* frame_ = nullptr;
};

TEST_F(Pipeline, ProjectionGivesClipCodes) {
  const struct {
    devVertex v;
    uint32_t codes;
    float screenX, screenY;
  } cases[] = {
      {At(0, 0, 31.9f), DEV_CLIP_NEAR, 0, 0},
      {At(10, 20, 100), 0x1F00, 345.6f, 291.2f},
      {At(-200, 0, 100), 0x1E01, -192, 240},
      {At(200, -200, 100), 0x1906, 832, -272},
      {At(0, 100, 50), 0x1708, 320, 752},
  };
  for (const auto& c : cases) {
    devVertex v = c.v;
    EXPECT_EQ(frame_->surfProjectVertex(frame_, &v), c.codes) << c.v.x << "," << c.v.y << "," << c.v.z;
    EXPECT_EQ(v.clipCodes, c.codes);
    if (c.codes == DEV_CLIP_NEAR) continue;
    EXPECT_FLOAT_EQ(v.screenX, c.screenX);
    EXPECT_FLOAT_EQ(v.screenY, c.screenY);
    EXPECT_FLOAT_EQ(v.depth, 256 / c.v.z);
  }
  // Asked without a vertex, a software device answers 0: the library
  // projects the vertices itself.
  EXPECT_EQ(frame_->surfProjectVertex(frame_, nullptr), 0u);
  std::vector<uint8_t> pixels;
  pelSurface* memory = MemorySurface(16, 16, 8, pixels);
  EXPECT_EQ(memory->surfProjectVertex(memory, nullptr), 0u);
}

TEST_F(Pipeline, NearClipFacingAndScreenEdges) {
  // Wholly nearer than the near plane: nothing.
  EXPECT_EQ(DrawCamera({At(-5, -5, 20), At(5, -5, 20), At(0, 5, 10)}), 0);
  EXPECT_TRUE(g_spans.empty());

  // One vertex nearer: the cut leaves a quadrilateral whose bottom edge lies
  // on the near plane, from x 186.7 to 453.3 at y 373.3.
  EXPECT_EQ(DrawCamera({At(-50, -50, 64), At(50, -50, 64), At(0, 50, 16)}), 1);
  ASSERT_FALSE(g_spans.empty());
  EXPECT_EQ(g_spans.front(), (Span{40, 120, 400}));
  EXPECT_EQ(g_spans.back().row, 372);
  EXPECT_NEAR(g_spans.back().left, 187, 1);
  EXPECT_NEAR(g_spans.back().left + g_spans.back().count, 454, 1);

  // The same ring the other way round faces away.
  g_spans.clear();
  EXPECT_EQ(DrawCamera({At(-50, -50, 64), At(0, 50, 16), At(50, -50, 64)}), 0);
  std::vector<devVertex> clockwise = {OnScreen(0, 0), OnScreen(0, 10), OnScreen(10, 0)};
  EXPECT_EQ(Draw(clockwise, 0), 0);
  EXPECT_TRUE(g_spans.empty());

  // Wholly left of the screen: rejected before any cut; partly left: cut at 0.
  std::vector<devVertex> left = {OnScreen(-50, 10), OnScreen(-10, 10), OnScreen(-30, 50)};
  EXPECT_EQ(Draw(left, 0), 0);
  std::vector<devVertex> below = {OnScreen(100, 490), OnScreen(200, 490), OnScreen(150, 520)};
  EXPECT_EQ(Draw(below, 0), 0);
  EXPECT_TRUE(g_spans.empty());
  std::vector<devVertex> straddling = {OnScreen(-50, 10), OnScreen(50, 10), OnScreen(0, 60)};
  EXPECT_EQ(Draw(straddling, 0), 1);
  ASSERT_FALSE(g_spans.empty());
  for (const Span& s : g_spans) EXPECT_GE(s.left, 0);
  EXPECT_EQ(g_spans.front(), (Span{10, 0, 50}));

  // Cut at the right and bottom edges too: every span stays on the surface.
  g_spans.clear();
  std::vector<devVertex> corner = {OnScreen(600, 440), OnScreen(700, 440), OnScreen(700, 540), OnScreen(600, 540)};
  EXPECT_EQ(Draw(corner, 0), 1);
  EXPECT_EQ(g_spans.size(), 40u);
  EXPECT_EQ(g_spans.back(), (Span{479, 600, 40}));
}

TEST_F(Pipeline, SpansCoverPixelCentres) {
  // The triangle (0,0), (10,0), (0,10): rows 0 to 9, 10 down to 1 pixels.
  std::vector<devVertex> triangle = {OnScreen(0, 0), OnScreen(10, 0), OnScreen(0, 10)};
  EXPECT_EQ(Draw(triangle, 0), 1);
  EXPECT_EQ(g_spans.size(), 10u);
  EXPECT_EQ(Pixels(), 55);
  EXPECT_EQ(g_spans[3], (Span{3, 0, 7}));

  // Left and right ends that round to the same pixel draw nothing.
  g_spans.clear();
  std::vector<devVertex> thin = {OnScreen(10.2f, 0), OnScreen(10.4f, 0), OnScreen(10.3f, 20)};
  EXPECT_EQ(Draw(thin, 0), 1);
  EXPECT_TRUE(g_spans.empty());

  // A polygon filled at 8 bits reads its colour from the polygon record.
  g_spans.clear();
  std::vector<devVertex> square = {OnScreen(100, 100), OnScreen(104, 100), OnScreen(104, 104), OnScreen(100, 104)};
  EXPECT_EQ(Draw(square, 0, 42), 1);
  frame_->surfLock(frame_);
  EXPECT_EQ(frame_->pixels[102 * 640 + 103], 42);
  EXPECT_EQ(frame_->pixels[102 * 640 + 104], 0);
}

// A span with two attributes that records each span's first value.
std::vector<int32_t> g_firstValues;
void AttributeSpan(uint8_t*, int32_t, const int32_t*, const pelEdge* left, const pelEdge*) {
  g_firstValues.push_back(left->slots[1]);
}

TEST_F(Pipeline, TheCallersVerticesKeepTheirAttributes) {
  // Two triangles sharing an edge, as the terrain draws a tile: the second
  // is filled from the shared vertices as the first handed them in, so it
  // comes out as it does from fresh copies.
  _pelSetFillMethod(0, AttributeSpan, nullptr, 2, PEL_FILL_PARAMETER_COLOUR);
  auto corner = [](float x, float y, uint32_t u) {
    devVertex v = OnScreen(x, y);
    v.attributes[0] = u;
    v.attributes[1] = 0x10000;
    return v;
  };
  devVertex a = corner(100, 100, 0), b = corner(100, 200, 0), c = corner(200, 200, 0xFF0000),
            d = corner(200, 100, 0xFF0000);
  ASSERT_EQ(frame_->surfDrawPolygon(frame_, 0, 7, 3, &a, &d, &c), 1);
  EXPECT_EQ(a.attributes[0], 0u);
  EXPECT_EQ(c.attributes[0], 0xFF0000u);
  EXPECT_EQ(c.attributes[1], 0x10000u);
  g_firstValues.clear();
  ASSERT_EQ(frame_->surfDrawPolygon(frame_, 0, 7, 3, &c, &b, &a), 1);
  const std::vector<int32_t> shared = g_firstValues;
  devVertex a2 = corner(100, 100, 0), b2 = corner(100, 200, 0), c2 = corner(200, 200, 0xFF0000);
  g_firstValues.clear();
  ASSERT_EQ(frame_->surfDrawPolygon(frame_, 0, 7, 3, &c2, &b2, &a2), 1);
  ASSERT_FALSE(shared.empty());
  EXPECT_EQ(shared, g_firstValues);
}

// A road piece (the terrain's textured method 0x2880, camera-space corners)
// submitted through _pelDrawPoly reaches the 32-bit frame surface's fill,
// which takes the method's routine from the fill-method table.
TEST_F(SoftwareDevice, ARoadPieceIsFilledByThe32BitFrameSurface) {
  pelFillMethod saved[PEL_FILL_METHOD_COUNT];
  std::memcpy(saved, pelFillMethodTable, sizeof saved);
  _pelSetFillMethod(0x2880, nullptr, RecordingSpan, 27, PEL_FILL_PARAMETER_TEXTURE);
  Open("devsoft.so");
  pelSurface* frame = FullScreen("640x480 (32 Bit)");
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->surfBegin(frame), 0);
  ASSERT_EQ(pelPixelDepthIndex, 2) << "a 32-bit frame";
  pelState.focalScaleX = pelState.focalScaleY = 256;
  g_spans.clear();
  pelVertex v[3] = {};
  const int32_t at[3][3] = {{-50, -50, 200}, {50, -50, 200}, {0, 50, 200}};
  for (int i = 0; i < 3; ++i) v[i].x = at[i][0], v[i].y = at[i][1], v[i].z = at[i][2];
  _pelDrawPoly(0x202880, 0, 3, &v[0], &v[1], &v[2]);
  ASSERT_FALSE(g_spans.empty());
  EXPECT_EQ(g_spans.front().row, 176);
  EXPECT_EQ(g_spans.front().count, 128);
  frame->surfEnd(frame);
  std::memcpy(pelFillMethodTable, saved, sizeof saved);
}

TEST_F(Pipeline, ShapeVerticesGoThroughTheHook) {
  // An object 100 units ahead, unturned.
  pelDrawStats.objectMatrix[0] = pelDrawStats.objectMatrix[4] = pelDrawStats.objectMatrix[8] = 32768;
  pelDrawStats.objectPosition[2] = int64_t{100} << 16;
  std::vector<pelVertex> library(6);
  std::vector<uint8_t> flags(6, 1);
  pelState.vertexBuffer = library.data();
  pelState.vertexFlags = flags.data();
  pelDrawStats.vertexCount = 0;

  const int32_t chunk[] = {PEL_CHUNK_VERTICES, 2, 4, 10, 20, 0, 0, 0, -90, -40, -40, 0, 40, -40, 0};
  const void* next = _pelrender_function.vertexBlockHook(chunk);
  EXPECT_EQ(next, static_cast<const void*>(chunk + 15));
  EXPECT_EQ(pelDrawStats.vertexCount, 4u);
  EXPECT_EQ(flags, (std::vector<uint8_t>{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(library[2].x, 2560);
  EXPECT_EQ(library[2].z, 25600);
  EXPECT_EQ(library[2].screenX, 345);
  EXPECT_EQ(library[2].screenY, 291);
  EXPECT_EQ(library[2].slot, 2u);
  EXPECT_EQ(library[3].z, 2560);
  EXPECT_EQ(library[3].screenX, 0) << "a vertex nearer than the near plane keeps its screen words";

  // A shape polygon over the library's vertices is drawn from the device's
  // float copies of them.
  pelVertex* ring[] = {&library[4], &library[5], &library[2]};
  for (int i = 0; i < 3; ++i) {
    ring[i]->next = ring[(i + 1) % 3];
    ring[i]->previous = ring[(i + 2) % 3];
  }
  pelPolygon.colour8 = 9;
  EXPECT_EQ(_pelrender_function.drawPoly(ring[0], DEV_POLY_RENDER_METHOD), 1);
  ASSERT_FALSE(g_spans.empty());
  EXPECT_EQ(g_spans.front(), (Span{138, 218, 204}));

  // The hook multiplies by 1 / z before the scale: -147 / 35 x 200 lands just
  // above -840 in floats (the other order gives -840 exactly).
  pelState.focalScaleX = 200;
  pelDrawStats.objectPosition[2] = int64_t{35} << 16;
  const int32_t near[] = {PEL_CHUNK_VERTICES, 0, 1, -147, 0, 0};
  _pelrender_function.vertexBlockHook(near);
  EXPECT_EQ(library[0].screenX, 320 - 839);

  // A shape coordinate too large for camera space x 256 gives the integer
  // indefinite, as the processor converts it.
  const int32_t far[] = {PEL_CHUNK_VERTICES, 1, 1, 1 << 30, 0, 0};
  _pelrender_function.vertexBlockHook(far);
  EXPECT_EQ(library[1].x, INT32_MIN);
}

// Shape objects drawn by the library while the frame surface is locked: their
// vertices go through the device's hook, their polygons through the device's
// pipeline, and the picture agrees with the library's own.
class ShapeObjects : public Pipeline {
 protected:
  pelObject* Load(const std::string& name, const qorfmt::ShapeFile& shape) {
    const std::string file = dir_.Join(name);
    EXPECT_TRUE(qorfmt::SaveBytes(file, shape.Write()));
    pelObject* object = _pelCreateObject(nullptr, PEL_KIND_SHAPE, file.c_str());
    EXPECT_NE(object, nullptr);
    return object;
  }
  // Draws the object with the library's own rasteriser and then through the
  // device; counts the pixels of each colour in the library's picture and
  // the pixels in which the two pictures differ.
  void DrawBothWays(pelObject* object, const std::vector<uint8_t>& colours, std::vector<int>& counts,
                    int& differing) {
    auto frame = [object] {
      _pelClearObjects();
      _pelInsertObject(object);
      _pelDrawObjects();
    };
    frame_->surfEnd(frame_);
    std::vector<uint8_t> reference(640 * 480, 0);
    std::vector<uint16_t> depth(640 * 480, 0);
    pelMemoryScreen screen{640, 480, 640, 480, reference.data(), depth.data()};
    _pelSetRenderFunctions(0);
    _pelSelectMemoryScreen(&screen);
    frame();

    frame_->surfBegin(frame_);
    std::memset(frame_->pixels, 0, 640 * 480);
    frame();
    EXPECT_FALSE(g_spans.empty()) << "the device's fill ran";
    counts.assign(colours.size(), 0);
    differing = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
      for (size_t c = 0; c < colours.size(); ++c) counts[c] += reference[i] == colours[c];
      differing += reference[i] != frame_->pixels[i];
    }
  }

  qortest::TempDir dir_;
};

TEST_F(ShapeObjects, DrawnThroughTheDeviceLikeTheLibrary) {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(1 << 20);
  const uint32_t a = level.Vertices({{-200, -150, 0}, {100, -150, 0}, {100, 100, 0}, {-200, 100, 0}});
  level.Polygon(qorfmt::kMethodFlat, qorfmt::ShapeColour(40, 0, 0, 0), {a, a + 1, a + 2, a + 3});
  const uint32_t b = level.Vertices({{0, 0, -100}, {300, 50, -100}, {50, 250, -100}});
  level.Polygon(qorfmt::kMethodFlat, qorfmt::ShapeColour(41, 0, 0, 0), {b, b + 1, b + 2});
  pelObject* object = Load("SQUARE.3DW", shape);
  _pelSetRenderMethod(object, 0x8000);
  _pelMoveTo(object, 40, 20, 800);
  _pelRotateTo(object, 0, 3000, 0);

  std::vector<int> counts;
  int differing = 0;
  DrawBothWays(object, {40, 41}, counts, differing);
  EXPECT_GT(counts[0], 10000);
  EXPECT_GT(counts[1], 5000);
  EXPECT_LT(differing, (counts[0] + counts[1]) / 50);
}

// A child drawn as a sub-object takes the vertex slots after its parent's,
// so the parent's polygons drawn after it still find the parent's vertices.
TEST_F(ShapeObjects, ASubObjectKeepsToItsOwnVertexSlots) {
  qorfmt::ShapeFile parentShape;
  qorfmt::ShapeLevel& parent = parentShape.Level(1 << 20);
  const uint32_t a = parent.Vertices({{-250, -150, 0}, {0, -150, 0}, {0, 100, 0}, {-250, 100, 0}});
  parent.SubObject("KID");
  parent.Polygon(qorfmt::kMethodFlat, qorfmt::ShapeColour(40, 0, 0, 0), {a, a + 1, a + 2, a + 3});
  qorfmt::ShapeFile childShape;
  qorfmt::ShapeLevel& child = childShape.Level(1 << 20);
  const uint32_t b = child.Vertices({{50, -100, 0}, {250, -100, 0}, {150, 120, 0}});
  child.Polygon(qorfmt::kMethodFlat, qorfmt::ShapeColour(41, 0, 0, 0), {b, b + 1, b + 2});
  pelObject* body = Load("PARENT.3DW", parentShape);
  pelObject* kid = Load("KID.3DW", childShape);
  ASSERT_EQ(_pelAttachObject(kid, body, "KID", 0, 0, 0, 0, 0, 0), 1);
  _pelSetRenderMethod(body, 0x8000);
  _pelMoveTo(body, 0, 0, 800);

  std::vector<int> counts;
  int differing = 0;
  DrawBothWays(body, {40, 41}, counts, differing);
  EXPECT_GT(counts[0], 20000);
  EXPECT_GT(counts[1], 5000);
  // The pictures differ along the edges only (the library's integer
  // projection makes the square a pixel smaller on each side); with the
  // parent's vertices overwritten by the child's they differ in the whole
  // square.
  EXPECT_LT(differing, (counts[0] + counts[1]) / 20);
}

// The library's own rasteriser and the device's pipeline fill the same
// polygons alike: pixels may differ only where an edge runs.
TEST_F(Pipeline, DrawsAReferenceSceneLikeTheLibrary) {
  const std::vector<std::vector<std::pair<int32_t, int32_t>>> scene = {
      {{50, 30}, {300, 60}, {120, 250}},
      {{400, 100}, {600, 120}, {580, 400}, {380, 350}},
      {{-60, 300}, {200, 280}, {150, 520}},
      {{500, -40}, {700, 10}, {620, 200}},
      {{200, 200}, {330, 180}, {420, 300}, {260, 420}},
      {{10, 400}, {630, 410}, {320, 470}},
  };
  frame_->surfEnd(frame_);

  // The library, drawing into a memory screen of its own.
  std::vector<uint8_t> reference(640 * 481, 0);
  pelMemoryScreen screen{640, 480, 640, 481, reference.data(), nullptr};
  _pelSetRenderFunctions(0);
  _pelSetBitsPerPixel(8);
  _pelSelectMemoryScreen(&screen);
  for (size_t i = 0; i < scene.size(); ++i) {
    std::vector<pelVertex> ring = qortest::ScreenRing(scene[i]);
    qortest::DrawRing(0, 20 + i, ring);
  }

  // The device, with the library's flat span as the fill method.
  _pelSetFillMethod(0, pelSpan8Flat, nullptr, 0, PEL_FILL_PARAMETER_COLOUR);
  frame_->surfBegin(frame_);
  std::memset(frame_->pixels, 0, 640 * 480);
  for (size_t i = 0; i < scene.size(); ++i) {
    std::vector<devVertex> ring;
    for (auto [x, y] : scene[i]) ring.push_back(OnScreen(static_cast<float>(x), static_cast<float>(y)));
    Draw(ring, 0, static_cast<uint32_t>(20 + i));
  }
  const uint8_t* drawn = frame_->pixels;

  // A pixel next to one of another colour, in either picture.
  auto pixel = [](const uint8_t* p, int x, int y) { return p[size_t(y) * 640 + size_t(x)]; };
  auto edge = [&](const uint8_t* p, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < 640 && ny < 480 && pixel(p, nx, ny) != pixel(p, x, y)) return true;
      }
    return false;
  };
  int filled = 0, edges = 0, differing = 0, inside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool onEdge = edge(reference.data(), x, y) || edge(drawn, x, y);
      edges += onEdge;
      filled += pixel(reference.data(), x, y) != 0;
      if (pixel(reference.data(), x, y) == pixel(drawn, x, y)) continue;
      ++differing;
      inside += !onEdge;
    }
  EXPECT_GT(filled, 100000);
  EXPECT_EQ(inside, 0) << "pixels away from every edge agree";
  EXPECT_LT(differing, edges / 4) << "and most along the edges too";
}

}  // namespace
}  // namespace softtest

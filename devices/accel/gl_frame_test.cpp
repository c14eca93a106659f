// The hardware device drawing through the machine's GL (llvmpipe here and in
// CI), headless: frames compared with reference pictures within a
// tolerance, and the frame's pixels read and written under a lock. Without a
// GL context these tests fail: the machine must offer one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "devices/accel/accel_fixture.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/lines.h"
#include "testing/reference_image.h"
#include "tools/demo_scene.h"
#include "tools/library_setup.h"

namespace acceltest {
namespace {

class GlFrame : public AccelTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    AccelTest::SetUp();
    // A freshly loaded library, set up as the demo sets it up.
    _pelRestoreAll();
    _pelSetRenderFunctions(0);
    pelGenericFillerSaved = {};
    qortool::SetUpLibrary(8);
    plat::ResetDirect3DDriversForTesting();
    ASSERT_TRUE(plat::OpenGlAvailable()) << "no GL context without a window: EGL's surfaceless platform is needed";
  }

  void OpenAt(uint32_t depth, pelPalette* palette = nullptr) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const std::string mode = "640x480 (" + std::to_string(depth) + " Bit)";
    ASSERT_NE(Mode(mode), nullptr) << mode;
    ASSERT_NE(device_->setDisplayMode(device_, Mode(mode), palette), nullptr);
    frame_ = device_->getScreenSurface(device_, nullptr);
    ASSERT_NE(frame_, nullptr);
  }

  // What the display showed at the last flip.
  static qortest::Image Shown() {
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    qortest::Image image;
    if (!plat::LastShownFrame(&pixels, &width, &height)) return image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    for (uint32_t p : pixels)
      image.rgb.insert(image.rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return image;
  }
  static uint32_t ShownPixel(const qortest::Image& image, int x, int y) {
    const uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }

  int32_t Polygon(uint32_t flags, uintptr_t colour, std::vector<std::array<float, 2>> at,
                  std::vector<std::array<uint32_t, 5>> attributes = {}) {
    std::vector<devVertex> v(at.size());
    for (size_t i = 0; i < v.size(); ++i) {
      v[i].screenX = v[i].x = at[i][0];
      v[i].screenY = v[i].y = at[i][1];
      v[i].z = 256.0f;
      v[i].depth = 1.0f;
      if (i < attributes.size()) std::memcpy(v[i].attributes, attributes[i].data(), sizeof v[i].attributes);
    }
    devVertex* p[8]{};
    for (size_t i = 0; i < v.size() && i < 8; ++i) p[i] = &v[i];
    return frame_->surfDrawPolygon(frame_, flags, colour, static_cast<int32_t>(v.size()), p[0], p[1], p[2], p[3],
                                   p[4], p[5], p[6], p[7]);
  }

  static void Line(int32_t ax, int32_t ay, int32_t bx, int32_t by, uint32_t colour) {
    pelLineWork w{};
    w.ax = ax * 256;
    w.ay = ay * 256;
    w.bx = bx * 256;
    w.by = by * 256;
    w.colour = static_cast<int32_t>(colour);
    pelAsLineWorkRoutine(_pelrender_function.drawLine)(&w);
  }

  pelSurface* frame_ = nullptr;
};

// Colours equal but for a rasteriser's rounding (and 16-bit pixels).
bool Near(uint32_t a, uint32_t b, int tolerance = 12) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
  return true;
}

// A pixel of the frame's format as 0xRRGGBB.
uint32_t Rgb(uint32_t pixel, uint32_t depth) {
  if (depth == 32) return pixel & 0xFFFFFF;
  const uint32_t r = (pixel >> 11) & 31, g = (pixel >> 5) & 63, b = pixel & 31;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// A 256 x 256 texture of 32 x 32 squares, red and yellow, written into the
// test's folder and loaded as the library loads a true-colour texture.
void* CheckerTexture() {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint32_t texel = ((x / 32 + y / 32) & 1) ? 0xFFE0E000u : 0xFFC02020u;
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(texel >> (8 * k)));
    }
  std::ofstream("CHECKER.T32", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 256 * 256 * 4);
  _pelMemSetArea(PEL_AREA_T32);
  void* block = _pelMemAlloc(256 * 256 * 4);
  std::memcpy(block, bytes.data(), bytes.size());
  _pelMemSetName(block, "CHECKER.T32");
  return block;
}

std::string Reference(const char* name, uint32_t depth) {
  return std::string("devices/accel/testdata/") + name + "_" + std::to_string(depth) + ".png";
}

TEST_P(GlFrame, FlatGouraudTransparentAndFoggedPolygonsLinesAndAnImage) {
  qortool::DemoContentFolder folder;  // a folder of the test's own
  OpenAt(GetParam());
  frame_->surfClearRect(frame_, nullptr, 0x203048);
  ASSERT_EQ(frame_->surfBegin(frame_), 0);
  Polygon(0x000, 0xD02020, {{40, 40}, {260, 60}, {80, 220}});
  Polygon(0x800, 0, {{300, 40}, {600, 40}, {600, 200}, {300, 200}},
          {{{0xFF0000, 0, 0}}, {{0, 0xFF0000, 0}}, {{0, 0, 0xFF0000}}, {{0xFF0000, 0xFF0000, 0xFF0000}}});
  Polygon(0x100, 0x20E020, {{120, 100}, {320, 140}, {160, 300}});
  // Fog from none on the left to full on the right, table fog reading z.
  const uint32_t none = 0, half = 128 << 16, full = 255 << 16;
  Polygon(0x300, 0xE0E020, {{340, 260}, {600, 260}, {600, 440}, {340, 440}},
          {{{none, 0xFF0000}}, {{full, 0xFF0000}}, {{full, 0xFF0000}}, {{half, 0xFF0000}}});
  for (int i = 0; i < 8; ++i) Line(20 + i * 30, 460, 40 + i * 30, 300, 0xFFFFFF);
  // A chequered texture, loaded from its file: on an affine polygon and as
  // a screen image.
  void* checker = CheckerTexture();
  Polygon(0xC00, reinterpret_cast<uintptr_t>(checker), {{440, 210}, {630, 210}, {630, 250}, {440, 250}},
          {{{0, 0}}, {{255 << 16, 0}}, {{255 << 16, 64 << 16}}, {{0, 64 << 16}}});
  pelKindPolygon image{};
  image.source = checker;
  image.sourceWidth = image.sourceHeight = 64;
  image.width = 96;
  image.height = 64;
  image.x = 250;
  image.y = 380;
  image.kind = 2;
  PELDRAWKINDPOLYGON(&image);
  frame_->surfEnd(frame_);
  ASSERT_EQ(frame_->surfPresent(frame_, 0), 0);
  const qortest::Image shown = Shown();
  ASSERT_EQ(shown.width, 640);
  // A polygon's inside at each depth: the flat red, the transparent green
  // over the red, the clear colour beside them.
  EXPECT_TRUE(Near(ShownPixel(shown, 70, 70), 0xD02020)) << std::hex << ShownPixel(shown, 70, 70);
  EXPECT_TRUE(Near(ShownPixel(shown, 150, 120), 0x787F20)) << "red and green blended half and half";
  EXPECT_TRUE(qortest::MatchesReferenceWithin(shown, Reference("gl_primitives", GetParam())));
}

TEST_P(GlFrame, TheDemoSceneTurnsThroughTheHardwarePath) {
  qortool::DemoContentFolder content;
  qortool::DemoScene scene;
  ASSERT_TRUE(qortool::LoadDemoScene(&scene));
  OpenAt(GetParam(), scene.palette);
  ASSERT_TRUE(qortool::DrawDeviceDemoFrame(device_, frame_, true, scene, 0));
  EXPECT_NE(_pelrender_function.vertexBlockHook, nullptr) << "the device's vertex hook took the shapes";
  EXPECT_NE(_pelrender_function.drawPoly, pelDrawPolyGeneric);
  EXPECT_EQ(_PolygonHardwareOverride, 1);
  ASSERT_EQ(frame_->surfPresent(frame_, 0), 0);
  EXPECT_TRUE(qortest::MatchesReferenceWithin(Shown(), Reference("gl_demo_scene", GetParam())));
}

TEST_P(GlFrame, ALockReadsTheDrawnPixelsAndAPlotShowsAfterUnlock) {
  OpenAt(GetParam());
  frame_->surfClearRect(frame_, nullptr, 0x000000);
  ASSERT_EQ(frame_->surfBegin(frame_), 0);
  Polygon(0x000, 0x3070F0, {{100, 100}, {300, 100}, {100, 300}});
  frame_->surfEnd(frame_);
  ASSERT_EQ(frame_->surfLock(frame_), 0);
  const pelDisplayMode& f = *frame_->header.modes;
  const uint32_t bytes = f.depth / 8;
  auto pixel = [&](int x, int y) {
    uint32_t p = 0;
    std::memcpy(&p, frame_->pixels + size_t(y) * size_t(f.pitch) + size_t(x) * bytes, bytes);
    return p;
  };
  EXPECT_TRUE(Near(Rgb(pixel(120, 120), f.depth), 0x3070F0)) << std::hex << pixel(120, 120);
  EXPECT_TRUE(Near(Rgb(pixel(400, 400), f.depth), 0, 8)) << "cleared to black";
  // The library plots through the locked pixels.
  pelPolygon.colour32 = 0x00FF00;
  for (int x = 10; x < 20; ++x) _pelrender_function.plot(5 * static_cast<int32_t>(pelScreen.pitch) + x);
  EXPECT_EQ(static_cast<uint32_t>(_pelrender_function.getPixel(5 * static_cast<int32_t>(pelScreen.pitch) + 12)) &
                0xFFFFFF,
            GetParam() == 16 ? 0x00FC00u : 0x00FF00u)
      << "16-bit pixels read back with the channels' top bits";
  frame_->surfUnlock(frame_);
  ASSERT_EQ(frame_->surfPresent(frame_, 0), 0);
  const qortest::Image shown = Shown();
  EXPECT_TRUE(Near(ShownPixel(shown, 15, 5), 0x00FF00, 4));
  EXPECT_NE(ShownPixel(shown, 120, 120), 0u) << "the polygon is still there";
}

INSTANTIATE_TEST_SUITE_P(Depths, GlFrame, ::testing::Values(16u, 32u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return std::to_string(info.param) + "Bit";
                         });

}  // namespace
}  // namespace acceltest

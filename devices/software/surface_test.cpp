/*
 * Exercises the surface operations of the software devices through the function pointers of
 * pelSurface and compares the resulting pixels with values worked out by hand. A test opens
 * devsoft or devsofthalf, takes a memory, window or full-screen surface from the device, and then
 * calls the operations on it. Setting a full-screen mode releases the surfaces made earlier, so
 * memory surfaces are finished with before that. Copying and presenting unlock the frame surface,
 * so its pixels are locked again before they are read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/software/software_fixture.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/lines.h"

namespace softtest {
namespace {

using Surface = SoftwareDevice;

// Gives the float's bit pattern, not its value: 50.0f becomes 0x42480000. A RECT word can carry a
// percentage in this form.
LONG FloatWord(float f) {
  LONG word;
  std::memcpy(&word, &f, sizeof word);
  return word;
}

TEST_F(Surface, ColoursToPixels) {
  Open("devsoft.so");
  std::vector<uint8_t> p32, p16, p8;
  pelSurface* wide = MemorySurface(16, 2, 32, p32, 0xAAAA0001);
  wide->header.modes->alphaMask = 0xFF000000;
  pelSurface* high = MemorySurface(16, 2, 16, p16, 0xAAAA0002);
  pelDisplayMode& f16 = *high->header.modes;
  f16.redMask = 0xF800;
  f16.greenMask = 0x7E0;
  f16.blueMask = 0x1F;
  // The shifts move each channel of 0xRRGGBB down to its mask. Red 0xFF0000 >> 8 is 0xFF00, cut to
  // 0xF800; green 0xFF00 >> 5 is 0x7F8, cut to 0x7E0; blue 0xFF >> 3 is 0x1F.
  f16.redShift = 8;
  f16.greenShift = 5;
  f16.blueShift = 3;
  f16.alphaShift = 32;  // no alpha mask: its channel is 0
  pelSurface* indexed = MemorySurface(16, 2, 8, p8, 0xAAAA0003);
  void* textureBlock = _pelMemAlloc(256 * 256);
  _pelMemSetName(textureBlock, "alpha@.tm");
  pelSurface* texture8 = device_->getTexture(device_, textureBlock);

  // Black is expected as pixel 1 instead of 0, and the 32-bit surface keeps its alpha above that:
  // 0xFF000000 gives 0xFF000001. The texture's pixel is the upper four bits of alpha, so 0xA0
  // gives 0xA.
  const struct {
    pelSurface* surface;
    uint32_t colour, pixel;
  } cases[] = {
      {wide, 0x00000000, 1},           {wide, 0xFF000000, 0xFF000001}, {wide, 0x00123456, 0x123456},
      {high, 0xFFFFFFFF, 0xFFFF},      {high, 0xFF000000, 1},          {high, 0x00FF0000, 0xF800},
      {indexed, 0x00FF0000, 1},        // no palette yet
      {texture8, 0xA0FFFFFF, 0xA},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.surface->surfColourToPixel(c.surface, c.colour), c.pixel) << std::hex << c.colour;

  device_->setPalette(device_, &palette_);
  EXPECT_EQ(indexed->surfColourToPixel(indexed, 0x00649B32), 100u) << "entry 100 is (100, 155, 50)";
  // The colour equals entry 5 exactly, (5, 250, 2), and entries 6 to 9 lie nearer to it than entry
  // 10 does, yet 10 is the expected answer.
  EXPECT_EQ(indexed->surfColourToPixel(indexed, 0x0005FA02), 10u) << "entry 5, blacked out, is skipped";

  // The fill routine is a span routine.
  auto fill = reinterpret_cast<pelSpanFn>(wide->surfSetFillColour(wide, 0x00ABCDEF));
  ASSERT_NE(fill, nullptr);
  // Byte offset 4 is pixel 1, and the count is in pixels, so pixels 1 to 3 are filled. Pixels 0
  // and 4 show that neither end overruns.
  fill(p32.data() + 4, 3, nullptr, nullptr, nullptr);
  EXPECT_EQ(Pixel32(wide, 0, 0), 0u);
  EXPECT_EQ(Pixel32(wide, 3, 0), 0xABCDEFu);
  EXPECT_EQ(Pixel32(wide, 4, 0), 0u);
}

TEST_F(Surface, RectangleWordsMayBePercentages) {
  Open("devsoft.so");
  std::vector<uint8_t> pixels;
  pelSurface* s = MemorySurface(64, 480, 8, pixels);
  // Each case changes only the top edge. The float 0.5 lies below the percentage range, so its
  // bits are read as the integer 0x3F000000 and clamped to 480, which leaves nothing to fill.
  const struct {
    const char* name;
    LONG top;
    uint32_t firstRow;
  } cases[] = {
      {"float 50.0 is half the height", FloatWord(50.0f), 240},
      {"integer 50 is a line", 50, 50},
      {"float 100.0 is the whole height", FloatWord(100.0f), 480},
      {"float 0.5 is a huge integer, clamped", FloatWord(0.5f), 480},
      {"negative lines are clamped", -5, 0},
  };
  for (const auto& c : cases) {
    std::fill(pixels.begin(), pixels.end(), uint8_t{0});
    const RECT r{FloatWord(25.0f), c.top, 17, 480};
    // The left edge is 25% of 64, or 16, and the right edge is 17, so only column 16 is filled.
    // Without a palette the colour becomes pixel 1, which differs from the zeroed background.
    s->surfClearRect(s, &r, 0x0000FF);
    // 480 doubles as the answer for no filled row, which is what an empty rectangle must give.
    uint32_t first = 480;
    for (uint32_t y = 0; y < 480 && first == 480; ++y)
      if (pixels[y * 64 + 16]) first = y;
    EXPECT_EQ(first, c.firstRow) << c.name;
    EXPECT_EQ(pixels[479 * 64 + 15], 0) << c.name << ": left is 25% of 64";
  }
}

TEST_F(Surface, MirroredCopies) {
  Open("devsoft.so");
  std::vector<uint8_t> from, to;
  pelSurface* source = MemorySurface(10, 2, 8, from, 0xAAAA0001);
  pelSurface* destination = MemorySurface(12, 2, 8, to, 0xAAAA0002);
  for (int x = 0; x < 10; ++x) from[x] = static_cast<uint8_t>(x + 1);
  // The words of a rectangle are left, top, right and bottom. Reversing either rectangle mirrors
  // the row. Nothing is stretched: in the last case the source has only 4 columns, so 4 of the 12
  // destination pixels are written.
  const struct {
    const char* name;
    RECT d, s;
    std::vector<uint8_t> row;
  } cases[] = {
      {"plain", {0, 0, 10, 1}, {0, 0, 10, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}},
      {"destination from x 10 to x 0", {10, 0, 0, 1}, {0, 0, 10, 1}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}},
      {"source from x 10 to x 0", {0, 0, 10, 1}, {10, 0, 0, 1}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}},
      {"a wider destination stops at the source's end", {0, 0, 12, 1}, {6, 0, 10, 1},
       {7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::fill(to.begin(), to.end(), uint8_t{0});
    EXPECT_EQ(destination->surfCopyRect(destination, &c.d, source, &c.s), 0) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(to.begin(), to.begin() + 12), c.row) << c.name;
  }
  std::vector<uint8_t> wide;
  pelSurface* other = MemorySurface(4, 4, 32, wide, 0xAAAA0003);
  EXPECT_EQ(destination->surfCopyRect(destination, nullptr, other, nullptr), 8) << "depths differ";

  // Between DirectDraw surfaces the copy is a mirrored blit.
  pelSurface* frame = FullScreen("640x480 (8 Bit)");
  ASSERT_NE(frame, nullptr);
  frame->surfLock(frame);
  for (int x = 0; x < 10; ++x) frame->pixels[x] = static_cast<uint8_t>(x + 1);
  // The destination runs from x 10 to x 0 on row 1, so row 0 comes out reversed just below itself.
  // Row 1 starts at byte 640 of the 8-bit frame.
  const RECT d{10, 1, 0, 2}, s{0, 0, 10, 1};
  EXPECT_EQ(frame->surfCopyRect(frame, &d, frame, &s), 0);
  // The copy has unlocked the surface, so it is locked again and frame->pixels is read afresh.
  frame->surfLock(frame);
  EXPECT_EQ(std::vector<uint8_t>(frame->pixels + 640, frame->pixels + 650),
            (std::vector<uint8_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  frame->surfUnlock(frame);

  // Out of the frame surface into a memory surface (the mode change released
  // the earlier ones), through the frame's own operation: a software copy.
  std::vector<uint8_t> copied;
  pelSurface* memory = MemorySurface(12, 2, 8, copied, 0xAAAA0004);
  // Row 1 of the frame holds the reversed pixels from the blit above; in the 12-byte-wide memory
  // surface row 1 starts at offset 12.
  const RECT into{0, 1, 10, 2}, row{0, 1, 10, 2};
  EXPECT_EQ(frame->surfCopyRect(memory, &into, frame, &row), 0);
  EXPECT_EQ(std::vector<uint8_t>(copied.begin() + 12, copied.begin() + 22),
            (std::vector<uint8_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(Surface, TintAndBlendOfTrueColourFrames) {
  Open("devsoft.so");
  std::vector<uint8_t> pixels;
  pelSurface* memory = MemorySurface(16, 1, 32, pixels);
  SetPixel32(memory, 0, 0, 0x00FF8040);
  memory->surfSetTint(memory, 0x808080);
  memory->surfPresent(memory, 0);
  // Each channel is multiplied by 0x80 and divided by 256, rounding down: 255 * 128 / 256 gives
  // 0x7F, 0x80 gives 0x40 and 0x40 gives 0x20.
  EXPECT_EQ(Pixel32(memory, 0, 0), 0x007F4020u);
  // Without a tint the memory surfaces leave their pixels alone.
  memory->surfSetTint(memory, 0xFFFFFF);
  memory->surfSetBlendColour(memory, 0x80FF0000);
  memory->surfPresent(memory, 0);
  EXPECT_EQ(Pixel32(memory, 0, 0), 0x007F4020u);

  pelSurface* frame = FullScreen("640x480 (32 Bit)");
  ASSERT_NE(frame, nullptr);
  frame->surfLock(frame);
  SetPixel32(frame, 3, 2, 0);
  SetPixel32(frame, 4, 2, 0x00FFFFFF);
  frame->surfSetBlendColour(frame, 0x80FF0000);
  EXPECT_EQ(frame->surfPresent(frame, 0), 0);
  frame->surfLock(frame);
  EXPECT_EQ(Pixel32(frame, 3, 2), 0x807F0000u) << "blend 0x80FF0000 over black";
  // Half of white is 0x7F in each channel after rounding down, and the blend adds 0x7F to red
  // alone, making 0xFE. The top byte comes from the blend colour.
  EXPECT_EQ(Pixel32(frame, 4, 2), 0x80FE7F7Fu);
  frame->surfUnlock(frame);
  std::vector<uint32_t> shown;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(plat::LastShownFrame(&shown, &w, &h));
  EXPECT_EQ(shown[2 * 640 + 3], 0x7F0000u);
}

TEST_F(Surface, WindowSurfacesDrawThroughTheLibrary) {
  Open("devsoft.so");
  // The window surface takes the pixel format current when it is made, so the 8-bit format is
  // chosen first; otherwise it would be the 32-bit one.
  device_->choosePixelFormat(device_, 8);
  pelSurface* window = device_->getScreenSurface(device_, window_.handle());
  ASSERT_EQ(window->header.modes->depth, 8u);
  window->surfBegin(window);
  pelState.focalScaleX = pelState.focalScaleY = 256;
  // The vertices are taken by value because projection overwrites them in place. The result is 1
  // for a drawn polygon and 0 for a rejected one.
  auto draw = [&](std::vector<devVertex> v) {
    for (devVertex& x : v) window->surfProjectVertex(window, &x);
    return window->surfDrawPolygon(window, DEV_POLY_DEVICE_VERTICES, 33, 3, &v[0], &v[1], &v[2]);
  };
  auto at = [](float x, float y, float z) {
    devVertex v{};
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
  };
  // The projection leaves whole screen positions for the library.
  devVertex probe = at(10, 20, 100);
  EXPECT_EQ(window->surfProjectVertex(window, &probe), 0x1F00u);
  // The surface is 640 wide for a 630-pixel window, so its centre is x 320: 320 + 10 * 256 / 100
  // is 345.6, cut to 345.
  EXPECT_EQ(reinterpret_cast<pelVertex*>(&probe)->screenX, 345);
  EXPECT_EQ(reinterpret_cast<pelVertex*>(&probe)->z, 100);

  EXPECT_EQ(draw({at(-50, -50, 100), at(50, -50, 100), at(0, 50, 100)}), 1);
  EXPECT_EQ(window->pixels[200 * 640 + 320], 33);
  EXPECT_EQ(window->pixels[50 * 640 + 320], 1) << "above the triangle: the clear colour";
  // The library's clip rectangle holds the surface's last column and row: a
  // line of the generic filler along the bottom row reaches its last pixel.
  _pelInstallGenericFiller();
  // Line positions count 256 to a pixel, so 399 * 256 + 128 is the middle of row 399. Both ends
  // lie beyond the surface, and clipping must leave columns 0 to 639.
  const int32_t from[3] = {-10 * 256, 399 * 256 + 128, 0}, to[3] = {700 * 256, 399 * 256 + 128, 0};
  const pelLineRecord bottom = {0, from, to, 44, 0};
  _pelDrawLine(&bottom);
  _pelRemoveGenericFiller();
  EXPECT_EQ(window->pixels[399 * 640], 44);
  EXPECT_EQ(window->pixels[399 * 640 + 639], 44);
  // At z 20 the corners project to x 256 to 384 and y 136 to 264, well inside the surface, so
  // depth alone can reject this triangle.
  EXPECT_EQ(draw({at(-5, -5, 20), at(5, -5, 20), at(0, 5, 20)}), 0) << "wholly nearer";
  // Even the rightmost corner lands at 320 - 800 * 256 / 100, which is -1728.
  EXPECT_EQ(draw({at(-900, -50, 100), at(-800, -50, 100), at(-850, 50, 100)}), 0) << "wholly left";
  window->surfEnd(window);
}

TEST_F(Surface, HalfResolutionOption) {
  Open("devsofthalf.so");
  pelSurface* frame = FullScreen("640x480 (32 Bit)");
  ASSERT_NE(frame, nullptr);
  frame->surfBegin(frame);
  uint8_t* full = frame->pixels;
  EXPECT_EQ(frame->surfSetOption(frame, 1, 1), 0);
  frame->surfBegin(frame);  // selects the quarter buffer
  const pelDisplayMode& f = *frame->header.modes;
  EXPECT_EQ(f.width, 320u);
  EXPECT_EQ(f.height, 240u);
  EXPECT_EQ(f.pitch, 1280);
  uint8_t* quarter = frame->pixels;
  ASSERT_NE(quarter, full);
  // A quarter of the frame's pixels at 4 bytes each: 320 * 240 * 4 is 307200. The surface's pitch
  // is in bytes, whereas pelScreen.pitch below counts pixels.
  EXPECT_EQ(pelHeaderOf(quarter)->requestedSize, 307200u);
  EXPECT_EQ(pelMemAreaOf(quarter), PEL_AREA_PLUGINS);
  EXPECT_EQ(pelScreen.pixels, quarter);
  EXPECT_EQ(pelScreen.pitch, 320u);

  EXPECT_EQ(frame->surfSetOption(frame, 1, 1), 0);
  EXPECT_EQ(frame->pixels, quarter) << "on twice changes nothing";
  EXPECT_EQ(frame->surfSetOption(frame, 2, 0), 0);
  EXPECT_EQ(f.width, 320u) << "only option 1 is known";

  SetPixel32(frame, 10, 10, 0x123456);
  EXPECT_EQ(frame->surfSetOption(frame, 1, 0), 0);
  EXPECT_EQ(f.width, 640u);
  EXPECT_EQ(f.pitch, 2560);
  EXPECT_EQ(frame->pixels, full);
  // Switching the option off enlarges the quarter buffer into the full frame, so pixel (10, 10)
  // covers columns and rows 20 and 21. The ring around that block must stay 0.
  for (uint32_t y : {19u, 20u, 21u, 22u})
    for (uint32_t x : {19u, 20u, 21u, 22u}) {
      const bool doubled = (x == 20 || x == 21) && (y == 20 || y == 21);
      EXPECT_EQ(Pixel32(frame, x, y), doubled ? 0x123456u : 0u) << x << "," << y;
    }
  frame->surfSetOption(frame, 1, 1);
  EXPECT_EQ(frame->pixels, quarter) << "the buffer is allocated once";
  frame->surfSetOption(frame, 1, 0);
  frame->surfEnd(frame);

  // Other surfaces, and devsoft's frame surface, have no such option.
  pelSurface* window = device_->getScreenSurface(device_, window_.handle());
  window->surfSetOption(window, 1, 1);
  EXPECT_EQ(window->header.modes->width, 640u);
}

TEST_F(Surface, DevsoftHasNoHalfResolution) {
  Open("devsoft.so");
  pelSurface* frame = FullScreen("640x480 (8 Bit)");
  ASSERT_NE(frame, nullptr);
  frame->surfBegin(frame);
  // The call returns 0 here too, so only the unchanged width and the unallocated quarter buffer
  // show that the option did nothing.
  EXPECT_EQ(frame->surfSetOption(frame, 1, 1), 0);
  EXPECT_EQ(frame->header.modes->width, 640u);
  EXPECT_EQ(frame->header.ownedBlocks[0], nullptr);
  frame->surfEnd(frame);
}

}  // namespace
}  // namespace softtest

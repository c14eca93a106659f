/*
 * Checks memory screens from selection to display: how the buffers are sized and described in
 * pelScreen, how viewports and clears use that description, and how pixel and display calls reach
 * the installed functions. Most tests choose a pixel size, select a screen and then compare
 * pelScreen or the raw buffer bytes with values worked out by hand. The pixel size has to come
 * first when a screen is to allocate its buffers, since it decides their size. The last group
 * replaces the display hooks with recorders, so no display is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "pel/pel.h"
#include "testing/pel_fixture.h"

namespace {

using ScreenTest = qortest::PelTest;

// Reads the library's block header, so it is only valid for buffers the library allocated, not for
// a caller's vector.
uint32_t RequestedSize(const void* block) { return pelHeaderOf(block)->requestedSize; }

TEST_F(ScreenTest, SelectingAllocatesOnceClearsAndDescribesTheScreen) {
  pelMemoryScreen screen{320, 200, 320, 200, nullptr, nullptr};
  _pelMemSetArea(5);
  _pelSelectMemoryScreen(&screen);
  ASSERT_NE(screen.pixels, nullptr);
  ASSERT_NE(screen.depth, nullptr);
  // 320 x 200 pixels of one byte, and below the same number of two-byte depth entries.
  EXPECT_EQ(RequestedSize(screen.pixels), 64000u);
  EXPECT_EQ(RequestedSize(screen.depth), 128000u);
  EXPECT_EQ(pelMemAreaOf(screen.pixels), 5);
  EXPECT_EQ(pelMemAreaOf(screen.depth), 5) << "both buffers in the area chosen for the screen";
  const auto* p = static_cast<const uint8_t*>(screen.pixels);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 64000), std::vector<uint8_t>(64000, 0));

  EXPECT_EQ(pelScreen.screen, &screen);
  EXPECT_EQ(pelScreen.width, 320u);
  EXPECT_EQ(pelScreen.height, 200u);
  EXPECT_EQ(pelScreen.centreX, 160);
  EXPECT_EQ(pelScreen.centreY, 100);
  EXPECT_EQ(pelScreen.pitch, 320u);
  EXPECT_EQ(pelScreen.pixels, screen.pixels);
  EXPECT_EQ(pelScreen.depth, screen.depth);
  EXPECT_EQ(pelScreen.nearLimit, 32);
  EXPECT_EQ(pelScreen.farLimit, 0x7FFFFFFF);

  // The record now holds its buffers, so selecting it again must leave the allocation count alone.
  uint32_t allocations = pelState.allocCount;
  void* pixels = screen.pixels;
  _pelSelectMemoryScreen(&screen);
  EXPECT_EQ(pelState.allocCount, allocations) << "the second selection uses the stored buffers";
  EXPECT_EQ(pelScreen.pixels, pixels);

  _pelSetRenderFunctions(1);
  // 330 is no multiple of 16, so the sizes below show the rounding: 336 x 10 is 3360 entries.
  pelMemoryScreen wide{330, 10, 330, 10, nullptr, nullptr};
  _pelSelectMemoryScreen(&wide);
  EXPECT_EQ(RequestedSize(wide.pixels), 336u * 10 * 4) << "32-bit pixels, rows rounded to 16";
  EXPECT_EQ(RequestedSize(wide.depth), 336u * 10 * 2);
  EXPECT_EQ(pelState.modeFlags, 2u);
}

TEST_F(ScreenTest, WidthIsRoundedAndLimitedByTheBuffer) {
  // One pair of buffers large enough for every case, the widest being 336 x 200; as the pointers
  // are not null, nothing is allocated.
  std::vector<uint8_t> pixels(400 * 200 * 4);
  std::vector<uint16_t> depth(400 * 200);
  const struct {
    uint16_t width, height, bufferWidth, bufferHeight;
    uint32_t drawWidth, drawHeight;
    int32_t centreX, centreY;
  } cases[] = {
      {330, 200, 330, 200, 336, 200, 168, 100},
      {400, 200, 320, 200, 320, 200, 160, 100},
      {320, 240, 320, 200, 320, 200, 160, 100},
      {1, 1, 1, 1, 16, 1, 8, 0},
  };
  // The rows cover rounding up, a buffer narrower than the picture, a buffer with fewer rows, and
  // the smallest screen. In the last, width 1 becomes 16 with centre 8, while height 1 is not
  // rounded and its centre is 1 >> 1 = 0.
  for (const auto& c : cases) {
    pelMemoryScreen screen{c.width, c.height, c.bufferWidth, c.bufferHeight, pixels.data(), depth.data()};
    _pelSelectMemoryScreen(&screen);
    EXPECT_EQ(pelScreen.width, c.drawWidth) << c.width;
    EXPECT_EQ(pelScreen.pitch, c.drawWidth) << c.width;
    EXPECT_EQ(pelScreen.height, c.drawHeight) << c.width;
    EXPECT_EQ(pelScreen.centreX, c.centreX) << c.width;
    EXPECT_EQ(pelScreen.centreY, c.centreY) << c.width;
    EXPECT_EQ(pelScreen.pixels, pixels.data());
    EXPECT_EQ(pelScreen.depth, depth.data());
  }
}

TEST_F(ScreenTest, BeforeTheSystemSetUpOnlyTheModeFlagsChange) {
  // Undoes the set-up, so the selection below must stop before it allocates or describes anything.
  _pelRestoreAll();
  _pelSetRenderFunctions(1);
  // Zeroed after the render functions are chosen, so the 2 expected below can only come from the
  // selection.
  pelState.modeFlags = 0;
  pelMemoryScreen screen{320, 200, 320, 200, nullptr, nullptr};
  _pelSelectMemoryScreen(&screen);
  EXPECT_EQ(pelState.modeFlags, 2u);
  EXPECT_EQ(screen.pixels, nullptr);
  EXPECT_EQ(pelScreen.screen, nullptr);
  EXPECT_EQ(pelScreen.width, 0u);
}

TEST_F(ScreenTest, ViewportMovesTheFirstPixelAndKeepsThePitch) {
  pelMemoryScreen screen{320, 200, 320, 200, nullptr, nullptr};
  _pelSelectMemoryScreen(&screen);
  auto* pixels = static_cast<uint8_t*>(screen.pixels);
  EXPECT_EQ(_pelSetViewport(10, 20, 110, 70), 0);
  EXPECT_EQ(pelScreen.width, 100u);
  EXPECT_EQ(pelScreen.height, 50u);
  EXPECT_EQ(pelScreen.centreX, 50);
  EXPECT_EQ(pelScreen.centreY, 25);
  EXPECT_EQ(pelScreen.pitch, 320u);
  // 20 rows of 320 plus 10 is 6410 pixels; the depth pointer moves by as many two-byte entries,
  // 12820 bytes.
  EXPECT_EQ(pelScreen.pixels, pixels + 6410);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(pelScreen.depth), reinterpret_cast<uint8_t*>(screen.depth) + 12820);

  // The buffer was allocated for 8-bit pixels, so this part only compares addresses (6410 x 4 =
  // 25640) and must not draw.
  _pelSetRenderFunctions(1);
  EXPECT_EQ(_pelSetViewport(10, 20, 110, 70), 0);
  EXPECT_EQ(pelScreen.pixels, pixels + 25640) << "offsets scale with the pixel size";

  pelScreenState before = pelScreen;
  // No width, no height, a negative x, a negative y, and a right edge to the left of the origin.
  const int32_t refused[][4] = {{5, 5, 5, 50}, {5, 5, 50, 5}, {-1, 0, 10, 10}, {0, -1, 10, 10}, {10, 10, 5, 20}};
  for (const auto& r : refused) {
    EXPECT_EQ(_pelSetViewport(r[0], r[1], r[2], r[3]), -1) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    EXPECT_EQ(std::memcmp(&pelScreen, &before, sizeof before), 0) << "nothing changed";
  }

  // The centre may lie outside the drawing area, so these values are stored as given.
  _pelSetScreenCentre(-7, 900);
  _pelSetScreenAddress(pixels);
  EXPECT_EQ(pelScreen.centreX, -7);
  EXPECT_EQ(pelScreen.centreY, 900);
  EXPECT_EQ(pelScreen.pixels, pixels);
  EXPECT_EQ(pelScreen.width, 100u) << "only the words named change";
}

TEST_F(ScreenTest, DepthClearValue) {
  const struct {
    int32_t depth;
    // The value holds the 16-bit entry twice. Depths below 32 give 0, 32 gives the largest entry
    // 0xFFFF, and 100000 gives 2097151 / 100000 = 20, or 0x14.
    uint32_t value;
  } cases[] = {{31, 0}, {-5, 0}, {32, 0xFFFFFFFF}, {64, 0x7FFF7FFF}, {100000, 0x00140014}};
  for (auto c : cases) {
    _pelSetZBClsDepth(c.depth);
    EXPECT_EQ(pelScreen.depthClear, c.value) << c.depth;
  }
}

TEST_F(ScreenTest, ClearsCoverTheDrawingAreaAsOneRun) {
  pelMemoryScreen screen{32, 4, 32, 4, nullptr, nullptr};
  _pelSetRenderFunctions(1);
  _pelSelectMemoryScreen(&screen);
  // Every named count starts non-zero, so it shows which ones the clear resets and which it
  // leaves.
  pelDrawStats = pelDrawStatistics{{1, 2, 3, 4}, 5, {6, 7, 8, 9}, {}, {}};
  _pelClsColour(0x1234);
  const auto* p = static_cast<const uint8_t*>(screen.pixels);
  // 128 pixels of four bytes, each byte holding the low byte of the colour.
  EXPECT_EQ(std::vector<uint8_t>(p, p + 32 * 4 * 4), std::vector<uint8_t>(32 * 4 * 4, 0x34));
  EXPECT_EQ(pelDrawStats.totals[3], 0u);
  EXPECT_EQ(pelDrawStats.vertexCount, 5u) << "only the four totals are cleared";
  EXPECT_EQ(pelDrawStats.objectCounts[0], 6u);

  _pelSetZBClsDepth(64);
  _pelZBCls();
  EXPECT_EQ(std::vector<uint16_t>(screen.depth, screen.depth + 128), std::vector<uint16_t>(128, 0x7FFF));

  // A one-pixel area in the last row ends at the end of the buffer: the clears
  // stop there instead of running on in whole 16-byte steps.
  _pelSetRenderFunctions(0);
  std::vector<uint8_t> pixels(32 * 4, 0);
  std::vector<uint16_t> depth(32 * 4, 0);
  pelMemoryScreen small{32, 4, 32, 4, pixels.data(), depth.data()};
  _pelSelectMemoryScreen(&small);
  // The area starts at 3 x 32 + 31 = 127, the last entry of both buffers, so its neighbour 126
  // must stay untouched.
  ASSERT_EQ(_pelSetViewport(31, 3, 32, 4), 0);
  _pelClsColour(7);
  // Depth 32 writes 0xFFFF, which stands out from the zeros in the buffer.
  _pelSetZBClsDepth(32);
  _pelZBCls();
  const uint8_t* s = pixels.data();
  EXPECT_EQ(s[127], 7);
  EXPECT_EQ(s[126], 0);
  EXPECT_EQ(depth[127], 0xFFFF);
  EXPECT_EQ(depth[126], 0);
  _pelCls();
  EXPECT_EQ(s[127], 0);
}

int32_t g_plotted = -1;
// Keeps the offset it was given; the unusual result 77 shows that the caller receives the
// routine's own return value.
int32_t RecordingPlot(int32_t offset) {
  g_plotted = offset;
  return 77;
}

TEST_F(ScreenTest, PixelsGoThroughTheRenderFunctions) {
  _pelSetRenderFunctions(0);
  pelMemoryScreen screen{32, 8, 32, 8, nullptr, nullptr};
  _pelSelectMemoryScreen(&screen);
  auto* p = static_cast<uint8_t*>(screen.pixels);
  _pelPlot(0x1234, 3, 2);
  // The 8-bit buffer receives the low byte, while both colour fields below keep the full value.
  EXPECT_EQ(p[2 * 32 + 3], 0x34);
  EXPECT_EQ(pelPolygon.colour8, 0x1234u);
  EXPECT_EQ(pelPolygon.colour32, 0x1234u);
  EXPECT_EQ(_pelGetPixel(3, 2), 0x34);
  // Offset 32 is the first pixel of row 1, as the next two reads confirm by offset and by
  // coordinates.
  _pelPlotAt(9, 32);
  EXPECT_EQ(_pelGetPixelAt(32), 9);
  EXPECT_EQ(_pelGetPixel(0, 1), 9);

  // One step past each edge. Without the check (32, 0) would land on offset 32, a valid byte
  // belonging to the next row.
  const int32_t outside[][2] = {{32, 0}, {-1, 0}, {0, 8}, {0, -1}};
  for (const auto& o : outside) {
    EXPECT_EQ(_pelPlot(5, o[0], o[1]), 0) << o[0] << "," << o[1];
    EXPECT_EQ(_pelGetPixel(o[0], o[1]), -1) << o[0] << "," << o[1];
  }
  // No other plot here uses 5, so one such byte anywhere in the 32 x 8 buffer would reveal a stray
  // write.
  EXPECT_EQ(std::count(p, p + 256, 5), 0) << "nothing drawn outside";

  _pelSetRenderFunctions(1);
  pelMemoryScreen wide{16, 4, 16, 4, nullptr, nullptr};
  _pelSelectMemoryScreen(&wide);
  // The last pixel of the screen, at 3 x 16 + 15 = 63.
  _pelPlot(0x00112233, 15, 3);
  uint32_t pixel;
  std::memcpy(&pixel, static_cast<uint8_t*>(wide.pixels) + (3 * 16 + 15) * 4, 4);
  EXPECT_EQ(pixel, 0x00112233u);
  EXPECT_EQ(_pelGetPixel(15, 3), 0x00112233);

  // A caller's record: its plot routine gets the offset and gives the result.
  pelRenderFunctions mine = pelRenderFunctions32;
  mine.plot = RecordingPlot;
  // 6 is the pixel shift 2 with one more bit set, so the 2 expected below shows that the extra bit
  // goes.
  pelState.modeFlags = 6;
  _pelSetRenderFunctions(reinterpret_cast<intptr_t>(&mine));
  EXPECT_EQ(pelState.modeFlags, 2u) << "the mode flags are rewritten: picking is off";
  // Cleared after installation: the plot below still reaches RecordingPlot, so the library works
  // from its own copy of the record.
  mine.plot = nullptr;
  EXPECT_EQ(_pelPlot(1, 4, 2), 77);
  EXPECT_EQ(g_plotted, 2 * 16 + 4);
  g_plotted = -1;
  // x 16 is just past the width, so the routine must not be called and g_plotted keeps its -1.
  EXPECT_EQ(_pelPlot(1, 16, 2), 0);
  EXPECT_EQ(g_plotted, -1);
}

TEST_F(ScreenTest, RestoreForgetsTheScreenAndTheTotals) {
  pelMemoryScreen screen{32, 8, 32, 8, nullptr, nullptr};
  _pelSelectMemoryScreen(&screen);
  // Gives the clear value and the vertex count something to lose; otherwise the zeros below would
  // prove less.
  _pelSetZBClsDepth(64);
  pelDrawStats.vertexCount = 3;
  _pelRestoreAll();
  pelScreenState zero{};
  EXPECT_EQ(std::memcmp(&pelScreen, &zero, sizeof zero), 0);
  EXPECT_EQ(pelDrawStats.vertexCount, 0u);
}

// Each recorder stores its own number before its arguments, so a call that reached the wrong hook
// would fail the comparison as well.
struct HookCalls {
  std::vector<intptr_t> args;
  int32_t pumpResult = 0;
} g_hooks;

void Hook0(intptr_t word) { g_hooks.args = {0, word}; }
void Hook1(const void* palette) { g_hooks.args = {1, reinterpret_cast<intptr_t>(palette)}; }
void Hook2(intptr_t target, int32_t x, int32_t y) { g_hooks.args = {2, target, x, y}; }
void Hook3(intptr_t window, int32_t x, int32_t y, int32_t w, int32_t h) { g_hooks.args = {3, window, x, y, w, h}; }
int32_t Hook4(intptr_t window, void* message, pelPumpCallbackFn callback) {
  g_hooks.args = {4, window, reinterpret_cast<intptr_t>(message), reinterpret_cast<intptr_t>(callback)};
  return g_hooks.pumpResult;
}
// Never run here: only its address is compared, to show that it was handed on.
void Callback(void*) {}

TEST_F(ScreenTest, DisplayOperationsHandTheirArgumentsToTheHooks) {
  _pelSetDisplayHooks(Hook0, Hook1, Hook2, Hook3, Hook4);
  // Left without values, since only their addresses are passed and no recorder reads through them.
  int palette, message;
  _pelDisplayHook0(0x13);
  EXPECT_EQ(g_hooks.args, (std::vector<intptr_t>{0, 0x13}));
  _pelSetPalette(&palette);
  EXPECT_EQ(g_hooks.args, (std::vector<intptr_t>{1, reinterpret_cast<intptr_t>(&palette)}));
  // A negative target has to arrive with its sign, because the hook decides what it means.
  _pelShowScreen(-5, 1, 2);
  EXPECT_EQ(g_hooks.args, (std::vector<intptr_t>{2, -5, 1, 2}));
  _pelShowScreenStretched(9, 1, 2, 640, 480);
  EXPECT_EQ(g_hooks.args, (std::vector<intptr_t>{3, 9, 1, 2, 640, 480}));
  g_hooks.pumpResult = 42;
  EXPECT_EQ(_pelPumpMessages(9, &message, Callback), 42);
  EXPECT_EQ(g_hooks.args, (std::vector<intptr_t>{4, 9, reinterpret_cast<intptr_t>(&message),
                                                 reinterpret_cast<intptr_t>(&Callback)}));
  // Nothing to compare: the test only needs the call to return.
  _pelWaitVbl();
}

}  // namespace

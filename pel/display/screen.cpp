// Memory screens, the screen state every rasteriser reads, the viewport, the
// clears, single pixels, and the display hooks.
#include "pel/display/screen.h"

#include <algorithm>
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/raster/render_functions.h"
#include "pel/shape/draw_statistics.h"
#include "pel/shape/polygon.h"

namespace {

// Also the smallest depth whose clear value fits a 16-bit entry: 2097151 / 32 is 65535.
constexpr int32_t kNearLimit = 32;
constexpr int32_t kFarLimit = 0x7FFFFFFF;

// A shift from pixels to bytes: 0 for 8-bit pixels, 2 for 32-bit ones. It follows the current
// render functions, so these must be chosen before a screen is selected that needs its buffers
// allocated.
uint32_t PixelShift() { return _pelrender_function.pixelShift; }

// 330 gives 345 & ~15 = 336; a multiple of 16 stays as it is.
uint32_t RoundTo16(uint32_t v) { return (v + 15) & ~15u; }

// The drawing area as one run of width x height pixels from its first pixel.
// The run is cleared exactly: rounding it up to whole 16-byte steps would
// write past the area, and past the buffer for an area in its last row.
size_t AreaPixels() { return size_t{pelScreen.width} * pelScreen.height; }

void FillArea(uint8_t value) {
  size_t bytes = AreaPixels() << PixelShift();
  // Before a screen is selected the area is empty and pixels is null, and memset must not be given
  // a null pointer even for zero bytes.
  if (bytes) std::memset(pelScreen.pixels, value, bytes);
}

// Coordinates are relative to the drawing area. With no screen selected the width is 0, so every
// point is outside and no render function is called.
bool Inside(int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && static_cast<uint32_t>(x) < pelScreen.width &&
         static_cast<uint32_t>(y) < pelScreen.height;
}

// Counts pixels, not bytes, and steps by pitch, not width, because the rows of a viewport stay a
// full screen row apart: (3, 2) with pitch 32 is 67.
int32_t Offset(int32_t x, int32_t y) { return y * static_cast<int32_t>(pelScreen.pitch) + x; }

}  // namespace

extern "C" {

pelScreenState pelScreen;

void PELSELECTMEMORYSCREEN(pelMemoryScreen* screen) {
  // Done even before the system set-up, and it replaces the whole word, so other mode bits are
  // lost.
  pelState.modeFlags = PixelShift();
  if (!(pelState.flags & PEL_FLAG_SYSTEM_SET_UP)) return;
  pelScreen.screen = screen;
  // The picture is limited to the buffer first and rounded afterwards. A caller who brings buffers
  // must therefore allow for rows of the rounded width: 330 pixels take 336.
  uint32_t w = std::min(screen->width, screen->bufferWidth);
  uint32_t h = std::min(screen->height, screen->bufferHeight);
  pelScreen.width = RoundTo16(w);
  pelScreen.pitch = pelScreen.width;
  pelScreen.height = h;
  pelScreen.centreX = static_cast<int32_t>(pelScreen.width >> 1);
  pelScreen.centreY = static_cast<int32_t>(pelScreen.height >> 1);
  if (!screen->pixels) {
    // Sized from the buffer's dimensions, which are at least the picture's, so the drawing area
    // fits. 330 x 10 gives 3360 entries: 13440 bytes of 32-bit pixels and 6720 bytes of depth.
    uint32_t n = RoundTo16(screen->bufferWidth) * screen->bufferHeight;
    // Both buffers go to the area chosen for the screen.
    uint32_t area = pelState.areaSelector;
    screen->pixels = PELMEMALLOC(n << PixelShift());
    pelState.areaSelector = area;
    // Null pixels ask for both buffers, so a depth pointer already in the record is replaced.
    screen->depth = static_cast<uint16_t*>(PELMEMALLOC(n * 2));
    pelScreen.pixels = static_cast<uint8_t*>(screen->pixels);
    pelScreen.depth = screen->depth;
    // Needs pelScreen.pixels, hence its place after the assignments. Only a new buffer is cleared;
    // selecting a screen again keeps its picture. The depth buffer is not cleared here.
    PELCLS();
  } else {
    pelScreen.pixels = static_cast<uint8_t*>(screen->pixels);
    pelScreen.depth = screen->depth;
  }
  pelScreen.nearLimit = kNearLimit;
  pelScreen.farLimit = kFarLimit;
}
// The exported operations come in pairs: the _pel name only forwards to the upper-case one, so
// behaviour is changed in one place.
void _pelSelectMemoryScreen(pelMemoryScreen* screen) { PELSELECTMEMORYSCREEN(screen); }

int32_t PELSETVIEWPORT(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Subtracts in 64 bits because the arguments are not yet checked and their difference may not
  // fit 32 bits.
  int64_t w = int64_t{x1} - x0, h = int64_t{y1} - y0;
  if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || !pelScreen.screen) return -1;
  pelScreen.width = static_cast<uint32_t>(w);
  pelScreen.height = static_cast<uint32_t>(h);
  pelScreen.centreX = static_cast<int32_t>(w >> 1);
  pelScreen.centreY = static_cast<int32_t>(h >> 1);
  // Counted from the screen's first pixel, not from the current viewport, so successive viewports
  // do not add up. (10, 20) with pitch 320 gives 6410 pixels, which is 25640 bytes at 32 bits.
  size_t offset = size_t(y0) * pelScreen.pitch + size_t(x0);
  pelScreen.pixels = static_cast<uint8_t*>(pelScreen.screen->pixels) + (offset << PixelShift());
  pelScreen.depth = pelScreen.screen->depth + offset;
  return 0;
}
int32_t _pelSetViewport(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return PELSETVIEWPORT(x0, y0, x1, y1); }

void PELSETSCREENCENTRE(int32_t x, int32_t y) {
  pelScreen.centreX = x;
  pelScreen.centreY = y;
}
void _pelSetScreenCentre(int32_t x, int32_t y) { PELSETSCREENCENTRE(x, y); }

// Depth and pitch stay, so the new pixels must have the same row layout. The next viewport or
// selection takes the address from the screen record again.
void PELSETSCREENADDRESS(void* pixels) { pelScreen.pixels = static_cast<uint8_t*>(pixels); }
void _pelSetScreenAddress(void* pixels) { PELSETSCREENADDRESS(pixels); }

void PELCLSCOLOUR(uint32_t colour) {
  // The totals start again with each colour clear; the other statistics are kept.
  std::memset(pelDrawStats.totals, 0, sizeof pelDrawStats.totals);
  // Only the low byte counts and it fills every byte: 0x1234 makes a 32-bit pixel 0x34343434.
  FillArea(static_cast<uint8_t>(colour));
}
void _pelClsColour(uint32_t colour) { PELCLSCOLOUR(colour); }

void PELCLS(void) { PELCLSCOLOUR(0); }
void _pelCls(void) { PELCLS(); }

void PELZBCLS(void) {
  std::fill_n(pelScreen.depth, AreaPixels(), static_cast<uint16_t>(pelScreen.depthClear));
}
void _pelZBCls(void) { PELZBCLS(); }

// The clear value is the depth entry a point at depth / 2 would write, so
// that after a depth clear only what is nearer than that is drawn.
void PELSETZBCLSDEPTH(int32_t depth) {
  if (depth < kNearLimit) {
    pelScreen.depthClear = 0;
    return;
  }
  // Nearer depths give larger entries: 64 gives 32767, stored as 0x7FFF7FFF, and 100000 gives 20.
  // A depth of 31 would give 67650, too large for 16 bits, hence the check above.
  uint32_t z = 2097151u / static_cast<uint32_t>(depth);
  pelScreen.depthClear = (z << 16) | z;
}
void _pelSetZBClsDepth(int32_t depth) { PELSETZBCLSDEPTH(depth); }

int32_t PELPLOTAT(uint32_t colour, int32_t offset) {
  // Both fields are set, so the caller need not know which one the current plot routine reads. The
  // offset is passed on unchecked.
  pelPolygon.colour8 = colour;
  pelPolygon.colour32 = colour;
  return _pelrender_function.plot(offset);
}
int32_t _pelPlotAt(uint32_t colour, int32_t offset) { return PELPLOTAT(colour, offset); }

int32_t PELPLOT(uint32_t colour, int32_t x, int32_t y) {
  return Inside(x, y) ? PELPLOTAT(colour, Offset(x, y)) : 0;
}
int32_t _pelPlot(uint32_t colour, int32_t x, int32_t y) { return PELPLOT(colour, x, y); }

int32_t PELGETPIXELAT(int32_t offset) { return _pelrender_function.getPixel(offset); }
int32_t _pelGetPixelAt(int32_t offset) { return PELGETPIXELAT(offset); }

int32_t PELGETPIXEL(int32_t x, int32_t y) { return Inside(x, y) ? PELGETPIXELAT(Offset(x, y)) : -1; }
int32_t _pelGetPixel(int32_t x, int32_t y) { return PELGETPIXEL(x, y); }

void PELSETDISPLAYHOOKS(pelDisplayHook0Fn hook0, pelSetPaletteFn hook1, pelShowScreenFn hook2,
                        pelShowScreenStretchedFn hook3, pelPumpMessagesFn hook4) {
  // All five are replaced together; a null argument turns the matching call into one that does
  // nothing.
  pelHooks.display.spare = hook0;
  pelHooks.display.setPalette = hook1;
  pelHooks.display.showScreen = hook2;
  pelHooks.display.showScreenStretched = hook3;
  pelHooks.display.pumpMessages = hook4;
}
void _pelSetDisplayHooks(pelDisplayHook0Fn hook0, pelSetPaletteFn hook1, pelShowScreenFn hook2,
                         pelShowScreenStretchedFn hook3, pelPumpMessagesFn hook4) {
  PELSETDISPLAYHOOKS(hook0, hook1, hook2, hook3, hook4);
}

// Before the system set-up no hook is installed: the calls do nothing.
void PELDISPLAYHOOK0(intptr_t word) {
  if (pelHooks.display.spare) pelHooks.display.spare(word);
}
void _pelDisplayHook0(intptr_t word) { PELDISPLAYHOOK0(word); }

void PELSETPALETTE(const void* palette) {
  if (pelHooks.display.setPalette) pelHooks.display.setPalette(palette);
}
void _pelSetPalette(const void* palette) { PELSETPALETTE(palette); }

void PELSHOWSCREEN(intptr_t target, int32_t x, int32_t y) {
  // The target is passed on untouched. The Windows hook takes a negative value as a negated device
  // context and others as a window.
  if (pelHooks.display.showScreen) pelHooks.display.showScreen(target, x, y);
}
void _pelShowScreen(intptr_t target, int32_t x, int32_t y) { PELSHOWSCREEN(target, x, y); }

void PELSHOWSCREENSTRETCHED(intptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (pelHooks.display.showScreenStretched) pelHooks.display.showScreenStretched(window, x, y, width, height);
}
void _pelShowScreenStretched(intptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
  PELSHOWSCREENSTRETCHED(window, x, y, width, height);
}

int32_t PELPUMPMESSAGES(intptr_t window, void* message, pelPumpCallbackFn callback) {
  return pelHooks.display.pumpMessages ? pelHooks.display.pumpMessages(window, message, callback) : 0;
}
int32_t _pelPumpMessages(intptr_t window, void* message, pelPumpCallbackFn callback) {
  return PELPUMPMESSAGES(window, message, callback);
}

}  // extern "C"

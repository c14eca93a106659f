// The overhead radar picture.
#include "engine/player/cockpit/overhead_radar.h"

#include <algorithm>

#include "engine/view/glide/glide.h"
#include "engine/view/render/renderer_land_data.h"
#include "pel/core/state.h"
#include "pel/fill/colour_tables.h"
#include "pel/scene/maths.h"

namespace {

// Where the picture goes and how a pixel is written there.
struct Target {
  uint8_t* pixels;
  // Counted in pixels, not bytes: Write multiplies the whole offset by 4 at 32 bits.
  int32_t pitch;
  int32_t screenWidth, screenHeight;
  int32_t bits;       // 8 or 32
  bool glide;         // written through the library's plot
  // Four bytes for each index. When null, the 32-bit path leaves the pixel alone and the plot gets
  // the bare index.
  const uint8_t* palette;
};

void Write(const Target& t, int32_t x, int32_t y, uint8_t index) {
  // A request reaching past the memory screen is clipped to it.
  if (x < 0 || y < 0 || x >= t.screenWidth || y >= t.screenHeight) return;
  const int32_t offset = y * t.pitch + x;
  const uint8_t* entry = t.palette ? t.palette + 4 * index : nullptr;
  if (t.glide) {
    const uint32_t colour = entry ? uint32_t{entry[0]} << 16 | uint32_t{entry[1]} << 8 | entry[2] : index;
    _pelPlotAt(colour, offset);
  } else if (t.bits == 8) {
    t.pixels[offset] = index;
  } else {
    uint8_t* p = t.pixels + 4 * size_t(offset);
    if (!entry) return;
    p[0] = entry[2];
    p[1] = entry[1];
    p[2] = entry[0];
    p[3] = entry[3];
  }
}

// The off-picture colour: the shade table's first entry. At 8 bits and
// through Glide the index itself (as the plot's colour); at 32 bits its
// whole palette colour, so that no stale bytes stay behind.
void WriteOff(const Target& t, int32_t x, int32_t y) {
  const uint8_t index = pelShadeTable8[0][0];
  if (t.glide) {
    if (x < 0 || y < 0 || x >= t.screenWidth || y >= t.screenHeight) return;
    _pelPlotAt(index, y * t.pitch + x);
    return;
  }
  Write(t, x, y, index);
}

}  // namespace

extern "C" {

int32_t cockpitDrawOverHeadRadar_(const OverheadRadarRequest* r) {
  if (!r || !r->screen) return 1;
  const bool glide = glidebackend::Current().switched != 0;
  // Read before the switch to 8 bits below, which would overwrite the depth to be put back.
  const int32_t savedBits = pelPixelDepthIndex == 2 ? 32 : 8;
  if (glide) {
    _pelSetBitsPerPixel(8);
    _glideUseSoftware();
  }
  _pelSelectMemoryScreen(r->screen);
  RendererLandData land;
  rendererLandData(&land);
  // A divisor of 0 would divide by zero: nothing to draw.
  if (r->divisor != 0 && land.mapIndex && land.intensity) {
    // World units per pixel, 65536 to a cell. At heading 0 and divisor 4096, b is (32767 << 9) /
    // 4096 = 4095 and a is 0. The heading is widened before it is negated, and 64 bits leave room
    // for the products below.
    const int64_t a = (int64_t{PELSIN(-int32_t{r->heading})} << 9) / r->divisor;
    const int64_t b = (int64_t{PELCOS(-int32_t{r->heading})} << 9) / r->divisor;
    const int64_t w = r->width, h = r->height;
    // Steps back half the picture, so that column w/2 of row h/2 lands on the requested point. For
    // 64 by 48 pixels at a step of 4095, u starts 131040 below worldX and v 98280 above worldZ.
    int64_t u = int64_t{r->worldX} - (b * w) / 2 - (a * h) / 2;
    int64_t v = int64_t{r->worldZ} - (a * w) / 2 + (b * h) / 2;
    const Target t = {pelScreen.pixels,
                      static_cast<int32_t>(pelScreen.pitch),
                      static_cast<int32_t>(pelScreen.width),
                      static_cast<int32_t>(pelScreen.height),
                      pelPixelDepthIndex == 2 ? 32 : 8,
                      glide,
                      land.palette};
    // Flips between 0 and 64 in the loop header, so off-picture pixels count too. It is not reset
    // per row: an even width starts each row at 0, an odd one alternates.
    uint32_t pixelPhase = 0;
    for (int32_t row = 0; row < r->height; ++row, u += a, v -= b) {
      const int32_t rowPhase = (row & 1) ? 128 : 0;
      int64_t pu = u, pv = v;
      for (int32_t i = 0; i < r->width; ++i, pu += b, pv += a, pixelPhase ^= 64) {
        const int32_t x = r->screenX + i, y = r->screenY + row;
        // Tested in 64 bits before the narrowing below; what passes fits 32 bits and lies in cells
        // 0 to 510.
        if (pu < 0 || pv < 0 || pu >= OVERHEAD_LIMIT || pv >= OVERHEAD_LIMIT) {
          WriteOff(t, x, y);
          continue;
        }
        const int32_t cu = static_cast<int32_t>(pu), cv = static_cast<int32_t>(pv);
        const int32_t cell = (cv >> 16) * 512 + (cu >> 16);
        const uint16_t m = land.mapIndex[cell];
        uint8_t texel = 0;
        RendererLandTexture tile;
        if (m != RENDERER_NO_LAND_MAP && rendererLandTexture(m, &tile)) {
          const int32_t column = (tile.column + ((cu >> 10) & 63)) & (RENDERER_PAGE_SIDE - 1);
          // Texture lines run against z, hence the minus: cv = 1024 gives offset 63, cv = 2048
          // gives 62. The page mask keeps the sum inside the page.
          const int32_t line = (tile.row + ((-cv >> 10) & 63)) & (RENDERER_PAGE_SIDE - 1);
          texel = tile.page[line * RENDERER_PAGE_SIDE + column];
        }
        const int32_t shade = land.intensity[cell] >> 2;
        // An intensity of 200 is shade 50; the row and pixel phases then pick column 50, 114, 178
        // or 242.
        Write(t, x, y, pelShadeTable8[texel][shade + rowPhase + static_cast<int32_t>(pixelPhase)]);
      }
    }
  }
  if (glide) {
    _glideUseHardware();
    _pelSetBitsPerPixel(savedBits);
  }
  return 1;
}

int32_t cockpitDrawOverheadView_(int32_t x, int32_t, int32_t z) {
  pelMemoryScreen* screen = pelScreen.screen;
  if (!screen) return 1;
  const int32_t width = std::min(screen->width, screen->bufferWidth);
  const int32_t height = std::min(screen->height, screen->bufferHeight);
  // Half the smaller side, rounded down to even: 101 by 78 gives 39, then 38.
  const int32_t n = (std::min(width, height) / 2) & ~1;
  const OverheadRadarRequest request = {screen, n, n, 4096, 0, height - n, x, z, 0, 0, 1};
  return cockpitDrawOverHeadRadar_(&request);
}

}  // extern "C"

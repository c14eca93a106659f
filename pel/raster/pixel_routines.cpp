// The built-in pixel routines of the two sets: get pixel, plot, and the line
// between two vertices already on the screen.
#include <cstdlib>
#include <cstring>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/raster/edges.h"
#include "pel/raster/polygon_routines.h"
#include "pel/shape/polygon.h"

namespace {

struct Pixels8 {
  static void Write(int32_t offset) { pelScreen.pixels[offset] = static_cast<uint8_t>(pelPolygon.colour8); }
  // The shading table's entry for the shade level and the colour.
  static void Shade() {
    const uint32_t level = pelPolygon.shade & 0xFF;
    pelPolygon.colour8 = pelState.gradientTables[level * 256 + (pelPolygon.colour8 & 0xFF)];
  }
};

struct Pixels32 {
  static void Write(int32_t offset) {
    std::memcpy(pelScreen.pixels + static_cast<intptr_t>(offset) * 4, &pelPolygon.colour32, sizeof(uint32_t));
  }
  // The shade level added to blue, green and red, each saturating at 255.
  static void Shade() {
    const uint32_t level = pelPolygon.shade & 0xFF;
    uint32_t colour = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t channel = ((pelPolygon.colour32 >> shift) & 0xFF) + level;
      colour |= (channel > 255 ? 255 : channel) << shift;
    }
    pelPolygon.colour32 = colour;
  }
};

// Bresenham from b to a along the major axis; a's own pixel is not drawn.
// With the depth flag the reciprocal depth is interpolated and a pixel is
// drawn (and its depth entry written) where it is not behind the entry.
template <typename Pixels>
void DrawLine(pelVertex* a, pelVertex* b, uint32_t lineFlags) {
  if (lineFlags & PEL_POLY_SHADED) Pixels::Shade();
  const int32_t pitch = static_cast<int32_t>(pelScreen.pitch);
  const int32_t dx = a->screenX - b->screenX;
  const int32_t dy = a->screenY - b->screenY;
  const int32_t xStep = dx < 0 ? -1 : 1;
  const int32_t yStep = dy < 0 ? -pitch : pitch;
  const bool yMajor = std::abs(dy) > std::abs(dx);
  const int32_t major = yMajor ? std::abs(dy) : std::abs(dx);
  const int32_t minor = yMajor ? std::abs(dx) : std::abs(dy);
  const int32_t majorStep = yMajor ? yStep : xStep;
  const int32_t minorStep = yMajor ? xStep : yStep;

  const bool depthTest = lineFlags & PEL_POLY_DEPTH_TEST;
  uint32_t depth = static_cast<uint32_t>(b->reciprocalDepth);
  int32_t depthStep = 0;
  if (depthTest && major) {
    const int32_t difference = static_cast<int32_t>(static_cast<uint32_t>(a->reciprocalDepth) - depth);
    depthStep = static_cast<int32_t>((int64_t{difference} * pelReciprocal(static_cast<uint32_t>(major))) >> 32);
  }

  int32_t offset = b->screenY * pitch + b->screenX;
  int32_t error = major >> 1;
  for (int32_t i = 0; i < major; ++i) {
    if (!depthTest) {
      Pixels::Write(offset);
    } else if ((depth >> 16) >= pelScreen.depth[offset]) {
      Pixels::Write(offset);
      pelScreen.depth[offset] = static_cast<uint16_t>(depth >> 16);
    }
    depth += static_cast<uint32_t>(depthStep);
    offset += majorStep;
    error -= minor;
    if (error < 0) {
      offset += minorStep;
      error += major;
    }
  }
}

}  // namespace

extern "C" {

int32_t pelGetPixel8(int32_t offset) { return pelScreen.pixels[offset]; }

int32_t pelPlot8(int32_t offset) {
  Pixels8::Write(offset);
  return 0;
}

void pelDrawLine8(pelVertex* a, pelVertex* b, uint32_t lineFlags) { DrawLine<Pixels8>(a, b, lineFlags); }

int32_t pelGetPixel32(int32_t offset) {
  uint32_t pixel;
  std::memcpy(&pixel, pelScreen.pixels + static_cast<intptr_t>(offset) * 4, sizeof pixel);
  return static_cast<int32_t>(pixel);
}

int32_t pelPlot32(int32_t offset) {
  Pixels32::Write(offset);
  return 0;
}

void pelDrawLine32(pelVertex* a, pelVertex* b, uint32_t lineFlags) { DrawLine<Pixels32>(a, b, lineFlags); }

}  // extern "C"

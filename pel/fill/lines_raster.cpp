// The line rasteriser of the generic filler: a one-pixel line between two
// clipped 24.8 points, stepping one pixel along the major axis at a time and
// along the minor axis whenever the error term passes zero.
#include <cstdlib>
#include <cstring>

#include "pel/core/state.h"
#include "pel/fill/filler_work.h"
#include "pel/display/screen.h"
#include "pel/fill/colour_tables.h"
#include "pel/fill/lines.h"
#include "pel/scene/fixed_point.h"

namespace {

// What a pixel becomes, at the pixel depth of Bytes.
template <int Bytes>
struct Solid {
  uint32_t colour;
  void operator()(uint8_t* p) const {
    if constexpr (Bytes == 1) {
      *p = static_cast<uint8_t>(colour);
    } else {
      std::memcpy(p, &colour, 4);
    }
  }
};

// The pattern turns left by one each pixel; the bit that leaves bit 31
// decides whether the pixel is written.
template <int Bytes>
struct Stippled {
  uint32_t colour;
  uint32_t pattern;
  void operator()(uint8_t* p) {
    const uint32_t bit = pattern >> 31;
    pattern = pattern << 1 | bit;
    if (bit) Solid<Bytes>{colour}(p);
  }
};

// Through a row of the current shading table; on 32-bit pixels each colour
// channel, leaving byte 3.
template <int Bytes>
struct Shaded {
  const uint8_t* row;
  void operator()(uint8_t* p) const {
    for (int k = 0; k < (Bytes == 1 ? 1 : 3); ++k) p[k] = row[p[k]];
  }
};

// Draws the pixels the work record describes. The minor axis is not stepped
// past the clip rectangle: near its far edge, the rounding of lines that take
// the pixel nearest to the minor coordinate would otherwise reach one pixel
// beyond it.
template <typename Plot>
void Walk(const pelLineWork& w, int32_t minorRoom, Plot plot) {
  uint8_t* const pixels = pelScreen.pixels;
  intptr_t at = (intptr_t{w.y0} * pelScreen.pitch + w.x0) << pelPixelDepthIndex;
  int32_t e = w.startError + w.startCorrection;
  for (int32_t i = 0; i < w.pixelCount; ++i) {
    if (i) e += w.slope;
    if (e > 0) {
      if (minorRoom > 0) {
        at += w.minorStep;
        --minorRoom;
      }
      e -= 256;
    }
    plot(pixels + at);
    at += w.majorStep;
  }
}

template <int Bytes>
void Draw(const pelLineWork& w, int32_t minorRoom) {
  const uint32_t colour = static_cast<uint32_t>(w.colour);
  const uint32_t flags = static_cast<uint32_t>(w.flags);
  if (flags & PEL_LINE_SHADED) {
    // A colour beyond the table's rows is masked into them.
    const uint8_t* row = pel::LevelTableRow(colour);
    if (!row) return;
    Walk(w, minorRoom, Shaded<Bytes>{row});
  } else if (flags & PEL_LINE_STIPPLED) {
    Walk(w, minorRoom, Stippled<Bytes>{colour, static_cast<uint32_t>(w.pattern)});
  } else {
    Walk(w, minorRoom, Solid<Bytes>{colour});
  }
}

}  // namespace

extern "C" {

void pelRasteriseLineGeneric(pelLineWork* work) {
  // 8-bit and 32-bit pixels only.
  if (pelPixelDepthIndex != 0 && pelPixelDepthIndex != 2) return;
  pelLineWork& w = *work;
  const int32_t shift = pelPixelDepthIndex;
  w.dx = pel::Sub32(w.bx, w.ax);
  w.dy = pel::Sub32(w.by, w.ay);
  w.x0 = w.ax >> 8;
  w.y0 = w.ay >> 8;
  w.x1 = w.bx >> 8;
  w.y1 = w.by >> 8;
  const bool right = w.dx > 0;
  const bool down = w.dy > 0;
  const int32_t across = right ? 1 << shift : -(1 << shift);
  const int32_t rowBytes = static_cast<int32_t>(pelScreen.pitch << shift);
  const int32_t upDown = down ? rowBytes : -rowBytes;
  const int64_t width = std::llabs(int64_t{w.dx});
  const int64_t height = std::llabs(int64_t{w.dy});
  const bool xMajor = width >= height;

  w.majorStep = xMajor ? across : upDown;
  w.minorStep = xMajor ? upDown : across;
  w.majorLength = static_cast<int32_t>(xMajor ? width : height);
  w.minorLength = static_cast<int32_t>(xMajor ? height : width);
  if (w.majorLength == 0) {
    w.pixelCount = 1;
    w.slope = w.centreDistance = w.startCorrection = 0;
    w.startError = -256;
  } else {
    w.pixelCount = std::abs(xMajor ? w.x1 - w.x0 : w.y1 - w.y0) + 1;
    w.slope = static_cast<int32_t>(int64_t{w.minorLength} * 256 / w.majorLength);
    const int32_t majorFraction = (xMajor ? w.ax : w.ay) & 0xFF;
    const bool majorBackwards = xMajor ? !right : !down;
    w.centreDistance = majorBackwards ? majorFraction - 128 : 128 - majorFraction;
    w.startCorrection = (w.slope * w.centreDistance) >> 8;
    // x-major lines keep the whole pixel of y; y-major lines take the
    // pixel nearest to x.
    if (xMajor) {
      w.startError = down ? (w.ay & 0xFF) - 256 : -(w.ay & 0xFF);
    } else {
      w.startError = right ? (w.ax & 0xFF) - 128 : -(w.ax & 0xFF) - 128;
    }
  }

  // Pixels the minor axis may still step before it leaves the clip rectangle.
  const pelClipRect clip = pel::filler::ClipAreaOnScreen();
  const int32_t minorRoom = xMajor ? (down ? clip.bottom - 1 - w.y0 : w.y0 - clip.top)
                                   : (right ? clip.right - 1 - w.x0 : w.x0 - clip.left);
  if (shift == 0) {
    Draw<1>(w, minorRoom);
  } else {
    Draw<4>(w, minorRoom);
  }
}

}  // extern "C"

// The overhead radar picture: a top-down picture of the landscape around a
// point, painted into a memory screen from the land textures and lighting
// the terrain renderer uses, one texel per pixel through the 8-bit shade
// table's ordered dither.
#pragma once

#include <cstdint>

#include "pel/display/screen.h"
#include "pel/pel_api.h"

extern "C" {

struct OverheadRadarRequest {
  pelMemoryScreen* screen;
  int32_t width;        // pixels
  int32_t height;       // rows
  int32_t divisor;      // world units per pixel = 2^24 / divisor at heading 0
  int32_t screenX;      // the top-left pixel
  int32_t screenY;
  int32_t worldX;       // the point shown at the centre
  int32_t worldZ;
  uint16_t unused;      // not read
  uint16_t heading;     // the picture turns by it (heading up)
  uint32_t flags;       // not read
};

// The end of the world's cell range the picture shows: 511 cells.
constexpr int32_t OVERHEAD_LIMIT = 511 * 65536;

PEL_API int32_t cockpitDrawOverHeadRadar_(const OverheadRadarRequest* request);
// A north-up square in the bottom-left corner of the current screen.
PEL_API int32_t cockpitDrawOverheadView_(int32_t x, int32_t y, int32_t z);

}  // extern "C"

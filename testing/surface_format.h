// The pixel format that the tests give a device's memory surface: packed
// rows of 8- or 32-bit pixels, 32-bit ones as 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "devices/devices.h"

namespace qortest {

inline void SetMemoryFormat(pelDisplayMode& f, uint32_t width, uint32_t height, uint32_t depth) {
  f.width = width;
  f.height = height;
  f.depth = depth;
  f.pitch = static_cast<int32_t>(width * depth / 8);
  if (depth == 32) {
    f.redMask = 0xFF0000;
    f.greenMask = 0xFF00;
    f.blueMask = 0xFF;
  }
}

}  // namespace qortest

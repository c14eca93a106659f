// Stand-in for the renderer's depth and colours until the renderer lands: the
// depth the engine starts with, and colours as 32-bit pixel values, or the
// nearest of the three greys 0, 128 and 255 (entries 10, 11 and 12) at 8 bits.
#include "engine/view/overlay_neighbours.h"

extern "C" {

int32_t rendererBitsPerPixel = 32;

uint32_t rendererColourToPixel_(int32_t red, int32_t green, int32_t blue) {
  if (rendererBitsPerPixel != 8) return static_cast<uint32_t>((red << 16) + (green << 8) + blue);
  const int32_t grey = (red + green + blue) / 3;
  return grey < 64 ? 10 : grey < 192 ? 11 : 12;
}

}  // extern "C"

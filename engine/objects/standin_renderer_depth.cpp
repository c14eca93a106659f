// Stand-in for the renderer's depth setting: hands the depth to the 3D
// library, as the renderer does without a hardware device.
#include "engine/objects/start_services.h"
#include "pel/pel.h"

StartServiceCalls startServiceCalls;

extern "C" int32_t rendererSetBitsPerPixel_(int32_t bits) {
  startServiceCalls.setBitsPerPixel++;
  startServiceCalls.bitsPerPixel = bits;
  _pelSetBitsPerPixel(bits);
  return 1;
}

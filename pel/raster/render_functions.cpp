// The render-function record and its built-in pixel routines.
#include "pel/raster/render_functions.h"

#include <cstring>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/shape/polygon.h"

namespace {

int32_t GetPixel8(int32_t offset) { return pelScreen.pixels[offset]; }

int32_t Plot8(int32_t offset) {
  pelScreen.pixels[offset] = static_cast<uint8_t>(pelPolygon.colour8);
  return 0;
}

int32_t GetPixel32(int32_t offset) {
  uint32_t pixel;
  std::memcpy(&pixel, pelScreen.pixels + static_cast<intptr_t>(offset) * 4, sizeof pixel);
  return static_cast<int32_t>(pixel);
}

int32_t Plot32(int32_t offset) {
  std::memcpy(pelScreen.pixels + static_cast<intptr_t>(offset) * 4, &pelPolygon.colour32, sizeof(uint32_t));
  return 0;
}

constexpr pelRenderFunctions Set8() {
  pelRenderFunctions f{};
  f.getPixel = GetPixel8;
  f.plot = Plot8;
  f.pixelShift = 0;
  return f;
}

constexpr pelRenderFunctions Set32() {
  pelRenderFunctions f{};
  f.getPixel = GetPixel32;
  f.plot = Plot32;
  f.pixelShift = 2;
  return f;
}

}  // namespace

extern "C" {

const pelRenderFunctions pelRenderFunctions8 = Set8();
const pelRenderFunctions pelRenderFunctions32 = Set32();
pelRenderFunctions _pelrender_function = Set8();

void PELSETRENDERFUNCTIONS(intptr_t set) {
  const pelRenderFunctions* source = set == 0   ? &pelRenderFunctions8
                                     : set == 1 ? &pelRenderFunctions32
                                                : reinterpret_cast<const pelRenderFunctions*>(set);
  _pelrender_function = *source;
  pelState.modeFlags = _pelrender_function.pixelShift;
}
void _pelSetRenderFunctions(intptr_t set) { PELSETRENDERFUNCTIONS(set); }

}  // extern "C"

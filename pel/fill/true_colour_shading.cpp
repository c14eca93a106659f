// The generic filler's true-colour shading functions: flat and gouraud shading
// as on 8-bit screens, with each light level turned into red, green and blue
// values of the polygon's colour through the blend table.
#include "pel/fill/colour_tables.h"
#include "pel/fill/filler_work.h"
#include "pel/fill/generic_filler.h"
#include "pel/shape/polygon.h"
#include "pel/shape/shading.h"

namespace {

// The channel of the polygon's 32-bit colour (0 blue, 1 green, 2 red) lit at
// the level.
uint32_t Lit(uint32_t level, int channel) {
  return pelBlendTable[level & 0xFF][(pelPolygon.colour32 >> (8 * channel)) & 0xFF];
}

}  // namespace

extern "C" {

// Every channel stays in its place: the flat-shaded true-colour span
// routines write the colour as a pixel, as they do the colour that a render
// device's own flat lighting leaves (packed with its channels reversed, a lit
// polygon would show red and blue exchanged).
int32_t pelShadeFlat32(pelVertex* ring) {
  const int32_t intensity = pelShadingTable[0](ring);
  const uint32_t level = static_cast<uint32_t>(intensity);
  pelPolygon.colour32 = Lit(level, 2) << 16 | Lit(level, 1) << 8 | Lit(level, 0);
  return intensity;
}

int32_t pelShadeGouraud32(pelVertex* ring) {
  const int32_t result = pelShadingTable[1](ring);
  pelVertex* v = ring;
  for (int32_t k = 0; k < pel::filler::work.count; ++k, v = v->next) {
    const uint32_t level = static_cast<uint32_t>(v->attributes[0]) >> 16;
    for (int channel = 0; channel < 3; ++channel)
      v->attributes[channel] = static_cast<int32_t>(Lit(level, channel) << 16);
  }
  pel::filler::work.stepperIndex = 3;
  return result;
}

}  // extern "C"

// Renderer initialisation: the library's constant tables (reciprocals, float
// constants, shading, blend, brighten and darken tables), the clip rectangle of
// the current screen and the landscape and shading fillers. It reaches every
// module of the library, so it sits above them all.
#include <cstdint>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/fill/colour_tables.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/landscape.h"
#include "pel/shape/shading.h"

extern "C" {

void _pelInitRenderer(void) {
  // Integer reciprocals: entries 0, 1 and 2 saturate, entry n is 2^32 / n.
  pelReciprocals2048[-1] = 0;
  for (int32_t n = 2047; n >= 3; --n)
    pelReciprocals2048[n] = static_cast<int32_t>((uint64_t{1} << 32) / static_cast<uint32_t>(n));
  pelReciprocals2048[0] = pelReciprocals2048[1] = pelReciprocals2048[2] = 2147483647;

  for (int32_t n = 2047; n >= 1; --n) pelFloatReciprocals2048[n] = 1.0f / static_cast<float>(n);
  pelFloatReciprocals2048[0] = 1.0f;

  PELSETMYCLIPAREA(0, 0, static_cast<int32_t>(pelScreen.width), static_cast<int32_t>(pelScreen.height));

  // No precision control to set to double precision: the arithmetic is SSE,
  // which rounds every float and double operation to its own type.
  const float one = 1.0f;
  const float twoTo24 = 16777216.0f;
  const float sixteen = 16.0f;
  pelFloatConstants.one = one;
  pelFloatConstants.oneOver2p24 = one / twoTo24;
  pelFloatConstants.textureScale = sixteen * twoTo24;
  pelFloatConstants.textureUnscale = one / sixteen / twoTo24;

  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 256; ++c) {
      int shade = (c & 15) - (15 - k);
      pelShadeDownTable[k][c] = static_cast<uint8_t>((c & 0xF0) + (shade > 0 ? shade : 0));
    }

  PELCREATEBLENDTABLE(32);
  rendererRegisterLandscapeFillers_();

  // The generic filler's shading: its true-colour flat and gouraud functions,
  // and for the other entries of 32-bit screens those of 8-bit ones.
  pelShadingTable[8] = pelShadeFlat32;
  pelShadingTable[9] = pelShadeGouraud32;
  for (int entry = 10; entry < PEL_SHADING_ENTRIES; ++entry) pelShadingTable[entry] = pelShadingTable[entry - 8];

  for (int l = 0; l < 16; ++l)
    for (int c = 0; c < 256; ++c) {
      pelBrightenTable[l][c] = static_cast<uint8_t>(c + (((255 - c) * l) >> 4));
      pelDarkenTable[l][c] = static_cast<uint8_t>((c * (16 - l)) >> 4);
    }
}

}  // extern "C"

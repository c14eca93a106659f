// Span fillers for 32-bit screens, named pelSpan32 + family + member suffix
// (members as in span_common.h). Lighting and translucency halve channels;
// a texel of alpha 0 is never drawn. The colour sources:
//   Flat      the polygon's true colour (pelPolygonState word 9)
//   Stippled  that colour where the stipple pattern lets it
//   Tex       the affine texel of the 32-bit texture
//   Persp     the perspective-correct texel
// Slots and steps are those of the 8-bit families of the same names.
//
// The method groups whose 8-bit fillers have no true-colour family of their
// own are drawn with counterparts, so that they look alike at both depths:
//   Ramp      the palette colour of the interpolated index
//   TileKey   the keyed tile filler (plain member only), for the one method
//             of the keyed texture group that names it
// The keyed texture groups draw with Tex and Persp, whose alpha 0 is the key.
#pragma once

#include "pel/raster/span_common.h"

extern "C" {

PEL_DECLARE_SPAN_FAMILY(pelSpan32Flat)
PEL_DECLARE_SPAN_FAMILY(pelSpan32Stippled)
PEL_DECLARE_SPAN_FAMILY(pelSpan32Tex)
PEL_DECLARE_SPAN_FAMILY(pelSpan32Persp)
PEL_DECLARE_SPAN_FAMILY(pelSpan32Ramp)
void pelSpan32TileKey(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                      const pelEdge* right);

}  // extern "C"

// Span fillers for 8-bit screens: eleven families of twelve members (see
// span_common.h), named pelSpan8 + family + member suffix. The colour sources:
//   Flat          the polygon colour (pelPolygonState word 1); gouraud shade in slot 1
//   Stippled      the polygon colour where the stipple pattern lets it
//   Ramp          the colour index in slot 1; gouraud shade in slot 2
//   Tex           the affine texel at u, v (slots 1, 2) of the 8-bit texture;
//                 gouraud shade in slot 3
//   Tile          as Tex, inside the tile given by the span values a, b, c
//   Persp         the perspective-correct texel from W, U', V' (slots 0-2);
//                 gouraud shade in slot 3
//   PerspTile     as Persp, inside the tile
// and the Key variants of the textured families, which leave texel 0 out.
#pragma once

#include "pel/raster/span_common.h"

extern "C" {

PEL_DECLARE_SPAN_FAMILY(pelSpan8Flat)
PEL_DECLARE_SPAN_FAMILY(pelSpan8Stippled)
PEL_DECLARE_SPAN_FAMILY(pelSpan8Ramp)
PEL_DECLARE_SPAN_FAMILY(pelSpan8Tex)
PEL_DECLARE_SPAN_FAMILY(pelSpan8TexKey)
PEL_DECLARE_SPAN_FAMILY(pelSpan8Tile)
PEL_DECLARE_SPAN_FAMILY(pelSpan8TileKey)
PEL_DECLARE_SPAN_FAMILY(pelSpan8Persp)
PEL_DECLARE_SPAN_FAMILY(pelSpan8PerspKey)
PEL_DECLARE_SPAN_FAMILY(pelSpan8PerspTile)
PEL_DECLARE_SPAN_FAMILY(pelSpan8PerspTileKey)

}  // extern "C"

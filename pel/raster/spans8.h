// Span fillers for 8-bit screens. A family has one colour source and twelve
// members: plain, Z, Lit, LitZ, Gouraud, GouraudZ, Trans, TransZ, LitTrans,
// LitTransZ, GouraudTrans, GouraudTransZ (Lit: the polygon's shade row; Gouraud:
// the shading table row of the interpolated shade; Trans: through the
// transparency table; Z: depth test and write).
#pragma once

#include "pel/raster/render_functions.h"

extern "C" {

constexpr int32_t PEL_SPAN_MEMBERS = 12;

// Flat: the polygon colour (pelPolygonState word 1).
#define PEL_SPAN8_FLAT(name)                                                                     \
  void pelSpan8Flat##name(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, \
                          const pelEdge* right);
PEL_SPAN8_FLAT()
PEL_SPAN8_FLAT(Z)
PEL_SPAN8_FLAT(Lit)
PEL_SPAN8_FLAT(LitZ)
PEL_SPAN8_FLAT(Gouraud)
PEL_SPAN8_FLAT(GouraudZ)
PEL_SPAN8_FLAT(Trans)
PEL_SPAN8_FLAT(TransZ)
PEL_SPAN8_FLAT(LitTrans)
PEL_SPAN8_FLAT(LitTransZ)
PEL_SPAN8_FLAT(GouraudTrans)
PEL_SPAN8_FLAT(GouraudTransZ)
#undef PEL_SPAN8_FLAT

// The Flat members in member order.
extern const pelSpanFn pelSpan8FlatFamily[PEL_SPAN_MEMBERS];

}  // extern "C"

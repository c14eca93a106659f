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
void pelSpan8Flat(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, const pelEdge* right);
void pelSpan8FlatZ(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, const pelEdge* right);
void pelSpan8FlatLit(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, const pelEdge* right);
void pelSpan8FlatLitZ(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                      const pelEdge* right);
void pelSpan8FlatGouraud(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                         const pelEdge* right);
void pelSpan8FlatGouraudZ(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                          const pelEdge* right);
void pelSpan8FlatTrans(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                       const pelEdge* right);
void pelSpan8FlatTransZ(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                        const pelEdge* right);
void pelSpan8FlatLitTrans(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                          const pelEdge* right);
void pelSpan8FlatLitTransZ(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                           const pelEdge* right);
void pelSpan8FlatGouraudTrans(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                              const pelEdge* right);
void pelSpan8FlatGouraudTransZ(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                               const pelEdge* right);

// The Flat members in member order.
extern const pelSpanFn pelSpan8FlatFamily[PEL_SPAN_MEMBERS];

}  // extern "C"

// The generic filler's edge builders and scanline steppers: one member for
// each side, attribute kind and attribute count, chosen by the polygon's
// stepper index.
//
// Stepper index: bits 0-2 are n, the attribute slots 1..n interpolated; bit 3
// adds slot 0 (the reciprocal depth); bit 4 says the slots hold single floats
// (always with slot 0). Slot 0 is vertex word 5, slots 1-7 the attribute
// words 6-12. Indices 16-23 (floats without slot 0) have no members.
//
// Vertices lie on whole pixels; an edge starts half a pixel right of its top
// vertex, and every step is rounded towards minus infinity. A scanline covers
// the pixels from floor(left x) to floor(right x) - 1; an edge covers the
// scanlines from its top vertex to the one above its bottom vertex.
#pragma once

#include <bit>

#include "pel/pel_api.h"
#include "pel/raster/edges.h"

extern "C" {

// What the filler tells the members about the polygon being walked: the
// destination bytes from row to row, and the polygon's least and greatest
// screen x, which a polygon lying on one scanline is filled between.
extern int32_t pelFillRowPitch;
extern int32_t pelFillLeastX;
extern int32_t pelFillGreatestX;

// Builds the edge records of one side, from the top vertex down along the
// previous links (left builders) or the next links (right builders), into at
// most `capacity` records. The side's scanline total (at least 1), or 0 when
// the first edge that is not horizontal rises (the vertex is not the top) or
// the side needs more records than the list holds.
typedef int32_t (*pelEdgeSideBuilderFn)(pelVertex* top, pelEdge* list, int32_t capacity);
// Fills `scanlines` scanlines (at least 1) from the row address down, one span
// per scanline whose right pixel lies right of its left one, stepping both
// lists. The span routine gets the span's first pixel, its width, the per-pixel
// steps of the integer slots in slot order (none for the float members, which
// write pelSpanGradients) and the two edge records, whose values are those at
// the span's first pixel and at its exclusive right end.
typedef void (*pelSpanStepperFn)(pelEdge* left, pelEdge* right, int32_t scanlines, uint8_t* row, pelSpanFn span);

// By stepper index; entries 16-23 are 0.
extern const pelSpanStepperFn pelSpanSteppers[32];
extern const pelEdgeSideBuilderFn pelLeftEdgeBuilders[32];
extern const pelEdgeSideBuilderFn pelRightEdgeBuilders[32];

// X(kind, n) for every member of a role: Plain (integer slots 1..n), Depth
// (integer slots 0..n) and Float (float slots 0..n), n = 0..7.
#define PEL_STEPPER_FAMILY(X, kind) \
  X(kind, 0) X(kind, 1) X(kind, 2) X(kind, 3) X(kind, 4) X(kind, 5) X(kind, 6) X(kind, 7)
#define PEL_STEPPER_MEMBER_LIST(X) \
  PEL_STEPPER_FAMILY(X, Plain) PEL_STEPPER_FAMILY(X, Depth) PEL_STEPPER_FAMILY(X, Float)

#define PEL_DECLARE_STEPPER_MEMBERS(kind, n)                                                                  \
  void pelWalkSpans##kind##n(pelEdge* left, pelEdge* right, int32_t scanlines, uint8_t* row, pelSpanFn span); \
  int32_t pelBuildLeftEdges##kind##n(pelVertex* top, pelEdge* list, int32_t capacity);                        \
  int32_t pelBuildRightEdges##kind##n(pelVertex* top, pelEdge* list, int32_t capacity);
PEL_STEPPER_MEMBER_LIST(PEL_DECLARE_STEPPER_MEMBERS)
#undef PEL_DECLARE_STEPPER_MEMBERS

}  // extern "C"

// The per-pixel steps of float slots 0..n of the current span, for the float
// members' span routines, which get no step arguments: words of the span
// state, which the render device plug-ins write too when they drive span
// routines with edges of their own.
inline float (&pelSpanGradients)[8] = pelSpan.gradients;

namespace pel::filler {

// A word of a float slot or attribute read as, and written from, the single
// float it holds.
inline float AsFloat(int32_t bits) { return std::bit_cast<float>(bits); }
inline int32_t AsBits(float value) { return std::bit_cast<int32_t>(value); }

}  // namespace pel::filler

// Edge stepping of the render-method rasteriser: the edge record, the edge
// lists, the edge builders and scan loops of every interpolation code, and
// the scanline state that span routines read.
#pragma once

#include "pel/core/state.h"
#include "pel/raster/render_functions.h"

extern "C" {

// One edge of a polygon side. Slot 0 is the reciprocal depth (vertex word 5),
// slots 1-7 the attribute words 6-12, each in its own fixed-point format.
struct pelEdge {
  int32_t x;           // 16.16 on the current scanline
  int32_t endMark;     // the scanline counter below which the edge is finished
  int32_t slots[8];
  int32_t count;       // not used by this rasteriser
  int32_t xStep;       // 16.16 per scanline
  int32_t slotSteps[8];
};
static_assert(sizeof(pelEdge) == 20 * sizeof(int32_t));

// Room for the descending edges of one side each.
constexpr int32_t PEL_EDGE_LIST_SIZE = 16;
PEL_API pelEdge pelRasterLeftEdges[PEL_EDGE_LIST_SIZE];
PEL_API pelEdge pelRasterRightEdges[PEL_EDGE_LIST_SIZE];

// The defaults of each interpolation code 0-15.
extern const pelEdgeBuilderFn pelDefaultEdgeBuilders[16];
extern const pelScanLoopFn pelDefaultScanLoops[16];

// The span state that span routines read: the row being filled, the x of
// the current span's first pixel, and for polygons with float attributes the
// per-pixel steps of slots 0-7. Plug-ins that drive span routines with edges
// of their own reach it through the library table and write the same words.
struct pelSpanState {
  int32_t scanline;
  int32_t left;
  float gradients[8];
};
PEL_API pelSpanState pelSpan;

// The members of both families, one per interpolation code: Plain0-7 step
// slots 1..n, Depth0-7 slot 0 as well.
#define PEL_EDGE_MEMBER(name)                                                                  \
  int32_t pelBuildEdges##name(pelVertex* top, int32_t link, pelEdge* list, int32_t budget); \
  void pelScanSpans##name(pelEdge* left, pelEdge* right, uint8_t* row, int32_t counter);
PEL_EDGE_MEMBER(Plain0)
PEL_EDGE_MEMBER(Plain1)
PEL_EDGE_MEMBER(Plain2)
PEL_EDGE_MEMBER(Plain3)
PEL_EDGE_MEMBER(Plain4)
PEL_EDGE_MEMBER(Plain5)
PEL_EDGE_MEMBER(Plain6)
PEL_EDGE_MEMBER(Plain7)
PEL_EDGE_MEMBER(Depth0)
PEL_EDGE_MEMBER(Depth1)
PEL_EDGE_MEMBER(Depth2)
PEL_EDGE_MEMBER(Depth3)
PEL_EDGE_MEMBER(Depth4)
PEL_EDGE_MEMBER(Depth5)
PEL_EDGE_MEMBER(Depth6)
PEL_EDGE_MEMBER(Depth7)
#undef PEL_EDGE_MEMBER

// floor(2^32 / n) as the library's reciprocal table holds it (0 for 0,
// 2^32 - 1 for 1), also for n beyond the table.
uint32_t pelReciprocal(uint32_t n);

}  // extern "C"

// pelReciprocal for callers inside the library, read from the table in line.
inline uint32_t pelReciprocalInline(uint32_t n) {
  if (n < 65536 && pelState.reciprocals) [[likely]]
    return pelState.reciprocals[n];
  return n == 0 ? 0 : n == 1 ? 0xFFFFFFFFu : static_cast<uint32_t>((uint64_t{1} << 32) / n);
}

// The row being filled and the x of the current span's first pixel, by the
// names the rasterisers use: words of the span state.
inline int32_t& pelScanline = pelSpan.scanline;
inline int32_t& pelSpanLeft = pelSpan.left;

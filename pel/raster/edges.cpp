// Edge builders and scan loops, one member per interpolation code: the slots a
// member steps are fixed at compile time, so no member loops over attributes
// at run time. Divisions go through the reciprocal table.
#include "pel/raster/edges.h"

#include <initializer_list>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/raster/picking.h"

namespace {

// Fixed-point arithmetic wraps at 32 bits.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// The operands are widened first, so the sum cannot overflow before Wrap cuts it back to 32 bits.
int32_t Add(int32_t a, int32_t b) { return Wrap(int64_t{a} + b); }
int32_t Sub(int32_t a, int32_t b) { return Wrap(int64_t{a} - b); }

// Slot 0 is the reciprocal depth, slots 1-7 the attribute words.
int32_t SlotOf(const pelVertex* v, int slot) { return slot == 0 ? v->reciprocalDepth : v->attributes[slot - 1]; }

// The low three bits of the code count the attribute slots and bit 3 adds slot 0: code 10 is 8 + 2
// and steps slots 0, 1 and 2, while code 2 steps only 1 and 2.
template <int kCode>
constexpr bool Steps(int slot) {
  return slot == 0 ? (kCode & 8) != 0 : slot <= (kCode & 7);
}

// Follows the link from the top vertex, one record per descending edge, until
// the edges cover the budget of scanlines; horizontal edges take no record.
template <int kCode>
int32_t BuildEdges(pelVertex* a, int32_t link, pelEdge* list, int32_t budget) {
  int16_t remaining = static_cast<int16_t>(budget);
  int32_t used = 0;
  do {
    pelVertex* b = link == PEL_LINK_PREVIOUS ? a->previous : a->next;
    const int32_t dy = b->screenY - a->screenY;
    // The continue still goes through the loop's test, which a horizontal edge leaves unchanged
    // because it covers no rows.
    if (dy == 0) {
      a = b;
      continue;
    }
    // A link that climbs before the rows are covered, or one edge more than the list holds, fails
    // the whole side; pelRasterisePoly then draws nothing of the polygon.
    if (dy < 0 || used == PEL_EDGE_LIST_SIZE) return 0;
    remaining = static_cast<int16_t>(remaining - dy);
    const uint32_t r = pelReciprocal(static_cast<uint32_t>(dy));
    pelEdge& e = list[used++];
    e.x = Wrap(int64_t{a->screenX} * 65536);
    // The upper half of r is about 65536 / dy, so whole pixels times it give a 16.16 step: 10
    // pixels over 4 rows are 10 * 16384 = 163840, or 2.5 per row.
    e.xStep = Wrap(int64_t{Sub(b->screenX, a->screenX)} * (r >> 16));
    for (int s = 0; s < 8; ++s) {
      if (!Steps<kCode>(s)) continue;
      e.slots[s] = SlotOf(a, s);
      const int64_t product = int64_t{Sub(SlotOf(b, s), SlotOf(a, s))} * (r >> 1);
      e.slotSteps[s] = Wrap((product >> 32) * 2);
    }
    // The scan counter starts at (height - 1) * 65536 and loses 65536 per row. With height 10 and
    // a first edge of 4 rows the mark is 6 * 65536: the counter values 9, 8, 7 and 6 (times 65536)
    // use this edge, and 5 moves on to the next.
    e.endMark = remaining * 65536;
    a = b;
  } while (remaining > 0);
  return 1;
}

// Fills one span per scanline between the two edge lists, then steps both.
template <int kCode>
void ScanSpans(pelEdge* left, pelEdge* right, uint8_t* row, int32_t counter) {
  // pelRasterisePoly has already turned away methods without a span routine, so the pointer is not
  // tested here.
  const pelSpanFn span = pelCurrentMethod->span;
  const intptr_t rowBytes = static_cast<intptr_t>(pelScreen.pitch) << _pelrender_function.pixelShift;
  int32_t steps[8];
  for (;;) {
    const int32_t xl = left->x >> 16;
    // The left pixel is drawn and the right one is not; a span of no or negative width is skipped,
    // but its edges are still stepped below.
    const int32_t width = (right->x >> 16) - xl;
    if (width > 0) {
      pelSpanLeft = xl;
      const int32_t offset = pelSpanOffsetHooks[pelState.modeFlags & 7](xl, width);
      // Dividing by width + 1 keeps the interpolated value short of the right edge's on the last
      // pixel.
      const uint32_t r = pelReciprocal(static_cast<uint32_t>(width) + 1);
      // Steps are packed without gaps: a Depth member puts the depth step at index 0 and slot 1 at
      // index 1, a Plain member puts slot 1 at index 0. Span routines must index them the same
      // way.
      int32_t n = 0;
      for (int s = 0; s < 8; ++s)
        if (Steps<kCode>(s)) steps[n++] = Wrap((int64_t{Sub(right->slots[s], left->slots[s])} * r) >> 32);
      span(row + offset, width, steps, left, right);
      if (pelPickDepthArmed) pelPickDepthCheck();
    }
    for (pelEdge* e : {left, right}) {
      e->x = Add(e->x, e->xStep);
      for (int s = 0; s < 8; ++s)
        if (Steps<kCode>(s)) e->slots[s] = Add(e->slots[s], e->slotSteps[s]);
    }
    row += rowBytes;
    ++pelScanline;
    counter -= 65536;
    // Leaving before the mark tests keeps both pointers from moving past the last record.
    if (counter < 0) return;
    // One advance per row is enough, since BuildEdges records only edges at least one row high.
    if (counter < left->endMark) ++left;
    if (counter < right->endMark) ++right;
  }
}

}  // namespace

extern "C" {

// Refilled for each polygon by pelRasterisePoly: the left list follows the previous links from the
// top vertex, the right list the next links.
pelEdge pelRasterLeftEdges[PEL_EDGE_LIST_SIZE];
pelEdge pelRasterRightEdges[PEL_EDGE_LIST_SIZE];
pelSpanState pelSpan;

uint32_t pelReciprocal(uint32_t n) { return pelReciprocalInline(n); }

// Builder and scan loop of one name share a code, so the loop reads just the slots the builder
// wrote; the others may still hold values of an earlier polygon.
#define PEL_EDGE_MEMBER(name, code)                                                                        \
  int32_t pelBuildEdges##name(pelVertex* top, int32_t link, pelEdge* list, int32_t budget) {             \
    return BuildEdges<code>(top, link, list, budget);                                                   \
  }                                                                                                     \
  void pelScanSpans##name(pelEdge* left, pelEdge* right, uint8_t* row, int32_t counter) {               \
    ScanSpans<code>(left, right, row, counter);                                                         \
  }
PEL_EDGE_MEMBER(Plain0, 0)
PEL_EDGE_MEMBER(Plain1, 1)
PEL_EDGE_MEMBER(Plain2, 2)
PEL_EDGE_MEMBER(Plain3, 3)
PEL_EDGE_MEMBER(Plain4, 4)
PEL_EDGE_MEMBER(Plain5, 5)
PEL_EDGE_MEMBER(Plain6, 6)
PEL_EDGE_MEMBER(Plain7, 7)
PEL_EDGE_MEMBER(Depth0, 8)
PEL_EDGE_MEMBER(Depth1, 9)
PEL_EDGE_MEMBER(Depth2, 10)
PEL_EDGE_MEMBER(Depth3, 11)
PEL_EDGE_MEMBER(Depth4, 12)
PEL_EDGE_MEMBER(Depth5, 13)
PEL_EDGE_MEMBER(Depth6, 14)
PEL_EDGE_MEMBER(Depth7, 15)
#undef PEL_EDGE_MEMBER

const pelEdgeBuilderFn pelDefaultEdgeBuilders[16] = {
    pelBuildEdgesPlain0, pelBuildEdgesPlain1, pelBuildEdgesPlain2, pelBuildEdgesPlain3,
    pelBuildEdgesPlain4, pelBuildEdgesPlain5, pelBuildEdgesPlain6, pelBuildEdgesPlain7,
    pelBuildEdgesDepth0, pelBuildEdgesDepth1, pelBuildEdgesDepth2, pelBuildEdgesDepth3,
    pelBuildEdgesDepth4, pelBuildEdgesDepth5, pelBuildEdgesDepth6, pelBuildEdgesDepth7,
};
// Indexed by interpolation code in the same order as the builders; both tables must change
// together.
const pelScanLoopFn pelDefaultScanLoops[16] = {
    pelScanSpansPlain0, pelScanSpansPlain1, pelScanSpansPlain2, pelScanSpansPlain3,
    pelScanSpansPlain4, pelScanSpansPlain5, pelScanSpansPlain6, pelScanSpansPlain7,
    pelScanSpansDepth0, pelScanSpansDepth1, pelScanSpansDepth2, pelScanSpansDepth3,
    pelScanSpansDepth4, pelScanSpansDepth5, pelScanSpansDepth6, pelScanSpansDepth7,
};

}  // extern "C"

// The generic filler's edge builders and scanline steppers. Each member is an
// instance of one template per role, with its kind and slot count fixed at
// compile time, so no member loops over attributes at run time. Edge and span
// steps multiply by table reciprocals; only edges of 2048 scanlines or more,
// and spans as wide, divide.
#include "pel/fill/edge_steppers.h"

#include <initializer_list>

#include "pel/core/state.h"
#include "pel/scene/fixed_point.h"

namespace {

enum Kind { kPlain, kDepth, kFloat };

// Plain members leave slot 0 alone.
template <Kind kKind>
constexpr int kFirstSlot = kKind == kPlain ? 1 : 0;

using pel::Low32;
using pel::filler::AsBits;
using pel::filler::AsFloat;

// The high 32 bits of a signed 64-bit product: the product / 2^32 rounded
// towards minus infinity.
int32_t High32(int64_t product) { return static_cast<int32_t>(product >> 32); }

// R(d): floor(2^32 / d), but 2^31 - 1 for d = 1 and 2, as the table holds it.
int64_t IntReciprocal(int32_t d) {
  return d < 2048 ? pelReciprocals2048[d] : static_cast<int64_t>((uint64_t{1} << 32) / static_cast<uint32_t>(d));
}
// F(d): 1/d, as a single float from the table.
double FloatReciprocal(int32_t d) { return d < 2048 ? double{pelFloatReciprocals2048[d]} : 1.0 / d; }

int32_t& SlotOf(pelVertex* v, int slot) { return slot == 0 ? v->reciprocalDepth : v->attributes[slot - 1]; }

// The step of a slot over one scanline or pixel: the difference times the
// reciprocal of the distance, integers in 32-bit wrap-around arithmetic,
// floats in double precision stored as single.
template <Kind kKind>
int32_t SlotStep(int32_t from, int32_t to, int32_t distance) {
  if constexpr (kKind == kFloat) {
    const double difference = double{AsFloat(to)} - double{AsFloat(from)};
    return AsBits(static_cast<float>(difference * FloatReciprocal(distance)));
  } else {
    return High32(int64_t{Low32(int64_t{to} - from)} * IntReciprocal(distance));
  }
}

template <Kind kKind>
int32_t SlotAdd(int32_t value, int32_t step) {
  if constexpr (kKind == kFloat) {
    return AsBits(AsFloat(value) + AsFloat(step));
  } else {
    return Low32(int64_t{value} + step);
  }
}

// The record of the edge from a down to b, d scanlines.
template <Kind kKind, int kN>
void SetUpEdge(pelEdge& e, pelVertex* a, pelVertex* b, int32_t d) {
  e.count = d;
  e.x = Low32(int64_t{a->screenX} * 65536 + 32768);
  e.xStep = High32(int64_t{Low32((int64_t{b->screenX} - a->screenX) * 65536)} * IntReciprocal(d));
  for (int s = kFirstSlot<kKind>; s <= kN; ++s) {
    e.slots[s] = SlotOf(a, s);
    e.slotSteps[s] = SlotStep<kKind>(SlotOf(a, s), SlotOf(b, s), d);
  }
}

template <bool kLeft>
pelVertex* Following(pelVertex* v) {
  return kLeft ? v->previous : v->next;
}

// A polygon on one scanline: a single record of one scanline at the side's
// extreme x, searched among the vertex reached and the next two; failing
// those the third one after it is taken as it is.
template <Kind kKind, int kN, bool kLeft>
int32_t FlatSide(pelVertex* reached, pelEdge* list) {
  const int32_t extreme = kLeft ? pelFillLeastX : pelFillGreatestX;
  pelVertex* e = reached;
  for (int looked = 0; looked < 3 && e->screenX != extreme; ++looked) e = Following<kLeft>(e);
  pelEdge& record = list[0];
  record.count = 1;
  record.x = Low32(int64_t{e->screenX} * 65536 + 32768);
  record.xStep = 0;
  for (int s = kFirstSlot<kKind>; s <= kN; ++s) {
    record.slots[s] = SlotOf(e, s);
    record.slotSteps[s] = 0;
  }
  return 1;
}

template <Kind kKind, int kN, bool kLeft>
int32_t BuildSide(pelVertex* top, pelEdge* list, int32_t capacity) {
  if (capacity < 1) return 0;
  auto following = Following<kLeft>;
  pelVertex* a = top;
  pelVertex* b = following(a);
  int64_t d = int64_t{b->screenY} - a->screenY;
  // At most two leading horizontal edges are skipped; a third makes the
  // polygon flat.
  for (int horizontals = 0; d == 0;) {
    if (++horizontals == 3) return FlatSide<kKind, kN, kLeft>(a, list);
    a = b;
    b = following(a);
    d = int64_t{b->screenY} - a->screenY;
  }
  if (d < 0) return 0;

  int32_t total = 0;
  for (int32_t used = 0;; ++used) {
    if (used == capacity || d > INT32_MAX - total) return 0;
    SetUpEdge<kKind, kN>(list[used], a, b, static_cast<int32_t>(d));
    total += static_cast<int32_t>(d);
    a = b;
    b = following(a);
    d = int64_t{b->screenY} - a->screenY;
    if (d == 0) {  // one horizontal edge is skipped; a second ends the side
      a = b;
      b = following(a);
      d = int64_t{b->screenY} - a->screenY;
    }
    if (d <= 0) return total;
  }
}

template <Kind kKind, int kN>
void WalkSpans(pelEdge* left, pelEdge* right, int32_t scanlines, uint8_t* row, pelSpanFn span) {
  const int32_t pixelBytes = 1 << pelPixelDepthIndex;
  const intptr_t pitch = pelFillRowPitch;
  // Steps a stepper does not fill stay 0: a span routine that reads more
  // slots than its stepper gives (a gouraud method on a polygon without the
  // gouraud flags) then holds them constant instead of reading garbage.
  int32_t steps[8] = {};
  for (;;) {
    const int32_t xl = left->x >> 16;
    const int32_t width = (right->x >> 16) - xl;
    if (width > 0) {
      pelSpanLeft = xl * pixelBytes;
      if constexpr (kKind == kFloat) {
        for (int s = 0; s <= kN; ++s)
          pelSpanGradients[s] = AsFloat(SlotStep<kFloat>(left->slots[s], right->slots[s], width));
        span(row + pelSpanLeft, width, nullptr, left, right);
      } else {
        int n = 0;
        for (int s = kFirstSlot<kKind>; s <= kN; ++s)
          steps[n++] = SlotStep<kKind>(left->slots[s], right->slots[s], width);
        span(row + pelSpanLeft, width, steps, left, right);
      }
    }
    for (pelEdge* e : {left, right}) {
      e->x = Low32(int64_t{e->x} + e->xStep);
      for (int s = kFirstSlot<kKind>; s <= kN; ++s) e->slots[s] = SlotAdd<kKind>(e->slots[s], e->slotSteps[s]);
    }
    ++pelScanline;
    // A side moves to its next record when this one is used up.
    left += --left->count == 0;
    right += --right->count == 0;
    if (--scanlines <= 0) return;
    row += pitch;
  }
}

}  // namespace

extern "C" {

int32_t pelFillRowPitch;
int32_t pelFillLeastX;
int32_t pelFillGreatestX;

#define PEL_DEFINE_STEPPER_MEMBERS(kind, n)                                                                    \
  void pelWalkSpans##kind##n(pelEdge* left, pelEdge* right, int32_t scanlines, uint8_t* row, pelSpanFn span) { \
    WalkSpans<k##kind, n>(left, right, scanlines, row, span);                                                  \
  }                                                                                                            \
  int32_t pelBuildLeftEdges##kind##n(pelVertex* top, pelEdge* list, int32_t capacity) {                        \
    return BuildSide<k##kind, n, true>(top, list, capacity);                                                   \
  }                                                                                                            \
  int32_t pelBuildRightEdges##kind##n(pelVertex* top, pelEdge* list, int32_t capacity) {                       \
    return BuildSide<k##kind, n, false>(top, list, capacity);                                                  \
  }
PEL_STEPPER_MEMBER_LIST(PEL_DEFINE_STEPPER_MEMBERS)
#undef PEL_DEFINE_STEPPER_MEMBERS

#define PEL_FAMILY_ENTRIES(prefix, kind)                                                                \
  prefix##kind##0, prefix##kind##1, prefix##kind##2, prefix##kind##3, prefix##kind##4, prefix##kind##5, \
      prefix##kind##6, prefix##kind##7
#define PEL_NO_ENTRIES nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
#define PEL_STEPPER_TABLE(prefix)                                                         \
  {                                                                                       \
    PEL_FAMILY_ENTRIES(prefix, Plain), PEL_FAMILY_ENTRIES(prefix, Depth), PEL_NO_ENTRIES, \
        PEL_FAMILY_ENTRIES(prefix, Float)                                                 \
  }
const pelSpanStepperFn pelSpanSteppers[32] = PEL_STEPPER_TABLE(pelWalkSpans);
const pelEdgeSideBuilderFn pelLeftEdgeBuilders[32] = PEL_STEPPER_TABLE(pelBuildLeftEdges);
const pelEdgeSideBuilderFn pelRightEdgeBuilders[32] = PEL_STEPPER_TABLE(pelBuildRightEdges);
#undef PEL_STEPPER_TABLE
#undef PEL_NO_ENTRIES
#undef PEL_FAMILY_ENTRIES

}  // extern "C"

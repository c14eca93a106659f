// The clipped-line routine: near plane first, then the screen rectangle
// 0 <= x <= width - 1, 0 <= y <= height - 1 (closed, unlike polygons), then
// slot 2 with the ends.
#include <initializer_list>

#include "pel/display/screen.h"
#include "pel/raster/poly_clip.h"
#include "pel/raster/polygon_routines.h"

namespace {

constexpr uint32_t kLeft = 1, kAbove = 2, kRight = 4, kBelow = 8;

// Each pass puts every end that is out onto a boundary; lines on the screen
// need at most two, and a line whose ends keep leaving it is dropped.
constexpr int kMaxPasses = 8;

using pel::Wrap;

uint32_t OutCode(const pelVertex* v) {
  const int64_t right = int64_t{pelScreen.width} - 1;
  const int64_t bottom = int64_t{pelScreen.height} - 1;
  return (v->screenX < 0 ? kLeft : 0) | (v->screenY < 0 ? kAbove : 0) | (v->screenX > right ? kRight : 0) |
         (v->screenY > bottom ? kBelow : 0);
}

// Moves end s onto the boundary of one out-code bit, along the line to t,
// in 32-bit arithmetic. The reciprocal depth follows along the line.
void MoveOnto(pelVertex* s, const pelVertex* t, uint32_t bit) {
  const bool onX = bit == kLeft || bit == kRight;
  const int32_t bound = bit == kLeft || bit == kAbove ? 0
                        : bit == kRight ? static_cast<int32_t>(pelScreen.width) - 1
                                        : static_cast<int32_t>(pelScreen.height) - 1;
  int32_t& c = onX ? s->screenX : s->screenY;
  int32_t& d = onX ? s->screenY : s->screenX;
  const int32_t tc = onX ? t->screenX : t->screenY;
  const int32_t td = onX ? t->screenY : t->screenX;
  const int64_t divisor = int64_t{c} - tc;
  if (divisor == 0) return;  // the end already lies level with the other: nothing to move along
  const int32_t f = Wrap(Wrap((int64_t{c} - bound) * 65536) / divisor);
  c = bound;
  d = Wrap(int64_t{d} + (Wrap(int64_t{Wrap(int64_t{td} - d)} * f) >> 16));
  s->reciprocalDepth = pel::Lerp(s->reciprocalDepth, t->reciprocalDepth, f);
}

}  // namespace

extern "C" {

void pelDrawLineClipped(pelVertex* a, pelVertex* b, uint32_t lineFlags) {
  pelVertex ends[2];
  pelVertex* first = a;
  pelVertex* second = b;
  if (lineFlags & PEL_POLY_NEAR_TESTED) {
    const bool aBehind = a->z < PEL_NEAR_Z;
    const bool bBehind = b->z < PEL_NEAR_Z;
    if (aBehind && bBehind) return;
    if (aBehind || bBehind) {
      const pelVertex* s = aBehind ? a : b;
      const pelVertex* t = aBehind ? b : a;
      ends[0] = *s;
      ends[1] = *t;
      const int64_t f = pel::NearClipVertex(&ends[0], s, t);
      if (lineFlags & PEL_POLY_DEPTH_TEST)
        ends[0].reciprocalDepth = pel::Lerp(s->reciprocalDepth, t->reciprocalDepth, f);
      first = &ends[0];
      second = &ends[1];
    }
  }

  pelVertex working[2];
  bool copied = false;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const uint32_t firstCode = OutCode(first);
    const uint32_t secondCode = OutCode(second);
    if (firstCode & secondCode) return;
    if (!(firstCode | secondCode)) {
      _pelrender_function.drawLine(first, second, lineFlags);
      return;
    }
    if (!copied) {
      working[0] = *first;
      working[1] = *second;
      first = &working[0];
      second = &working[1];
      copied = true;
    }
    bool secondMovedLast = false;
    for (uint32_t bit : {kLeft, kAbove, kRight, kBelow}) {
      if (firstCode & bit) {
        MoveOnto(first, second, bit);
        secondMovedLast = false;
      } else if (secondCode & bit) {
        MoveOnto(second, first, bit);
        secondMovedLast = true;
      }
    }
    if (secondMovedLast) {
      pelVertex* moved = second;
      second = first;
      first = moved;
    }
  }
}

}  // extern "C"

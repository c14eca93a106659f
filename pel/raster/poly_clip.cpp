// Facing, bounds and clipping of the ring of the current polygon. Clip
// vertices come from a fixed pool: every plane replaces either one vertex by
// two or an outside run by two, so a polygon takes at most ten.
#include "pel/raster/poly_clip.h"

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/raster/polygon_routines.h"
#include "pel/shape/polygon.h"

namespace pel {
namespace {

constexpr int64_t kReciprocalDividend = (int64_t{1} << 44) - 1;
// No ring of this routine comes near this many vertices; walks stop there.
constexpr int32_t kMaxWalk = 64;

int64_t MulWrap(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

int32_t& SlotOf(pelVertex* v, uint32_t slot) { return v->attributes[slot - 1]; }

void Link(pelVertex* a, pelVertex* b) {
  a->next = b;
  b->previous = a;
}

uint32_t InterpolationCode() { return (pelCurrentMethodCode >> 16) & 0xFF; }

pelVertex* TakeCopy(const pelVertex* s) {
  pelVertex* c = &pelClipVertices[pelClipVertexCount++];
  *c = *s;
  return c;
}

// Attribute slots n down to 1 of the interpolation code.
void InterpolateSlots(pelVertex* c, pelVertex* s, pelVertex* t, int64_t f) {
  for (uint32_t slot = InterpolationCode() & 7; slot >= 1; --slot)
    SlotOf(c, slot) = Lerp(SlotOf(s, slot), SlotOf(t, slot), f);
}

// The extent of the ring from the entry; the top vertex is the last one met
// with the smallest y. false for more than 31 vertices.
struct Extent {
  int32_t minX, maxX, minY, maxY;
  pelVertex* top;
};
bool Measure(int32_t start, Extent* e) {
  *e = {start, -start, start, -start, pelPolygon.ringHead};
  pelVertex* v = pelPolygon.ringHead;
  int32_t count = 0;
  do {
    if (++count > PEL_MAX_RING) return false;
    if (v->screenX < e->minX) e->minX = v->screenX;
    if (v->screenX > e->maxX) e->maxX = v->screenX;
    if (v->screenY <= e->minY) {
      e->minY = v->screenY;
      e->top = v;
    }
    if (v->screenY > e->maxY) e->maxY = v->screenY;
    v = v->next;
  } while (v != pelPolygon.ringHead);
  pelPolygon.ringHead = e->top;
  return true;
}

int64_t Width() { return pelScreen.width; }
int64_t Height() { return pelScreen.height; }

bool Reject() {
  pelFacingResult = 0;
  return false;
}

// A screen edge: the clipped coordinate, the bound, and which side is out.
struct Plane {
  bool onX;
  int32_t bound;
  bool outsideBelow;  // outside when the coordinate is below the bound, else at or above it
};
Plane PlaneOf(uint32_t edge) {
  if (edge == kClipLeft) return {true, 0, true};
  if (edge == kClipRight) return {true, static_cast<int32_t>(pelScreen.width), false};
  if (edge == kClipTop) return {false, 0, true};
  return {false, static_cast<int32_t>(pelScreen.height), false};
}
bool Outside(const pelVertex* v, const Plane& p) {
  const int32_t c = p.onX ? v->screenX : v->screenY;
  return p.outsideBelow ? c < p.bound : c >= p.bound;
}

// A copy of the outside vertex s moved towards t onto the plane.
pelVertex* ScreenClipVertex(pelVertex* s, pelVertex* t, const Plane& p) {
  pelVertex* c = TakeCopy(s);
  int32_t& coordinate = p.onX ? c->screenX : c->screenY;
  int32_t& other = p.onX ? c->screenY : c->screenX;
  const int64_t sc = p.onX ? s->screenX : s->screenY;
  const int64_t tc = p.onX ? t->screenX : t->screenY;
  const int32_t sd = p.onX ? s->screenY : s->screenX;
  const int32_t td = p.onX ? t->screenY : t->screenX;
  int64_t f = 0;
  if (tc != sc) {
    f = MulWrap(sc - p.bound, 65536) / (sc - tc);
    coordinate = p.bound;
  }
  other = Lerp(sd, td, f);
  if (InterpolationCode() & 8) {
    c->reciprocalDepth = Lerp(s->reciprocalDepth, t->reciprocalDepth, f);
    if (c->reciprocalDepth) c->z = Wrap(kReciprocalDividend / c->reciprocalDepth);
  }
  InterpolateSlots(c, s, t, f);
  return c;
}

pelVertex* NearVertex(pelVertex* s, pelVertex* t) {
  pelVertex* c = TakeCopy(s);
  InterpolateSlots(c, s, t, NearClipVertex(c, s, t));
  return c;
}

bool Behind(const pelVertex* v) { return v->z < PEL_NEAR_Z; }

// Links a and b, in this order, between `before` and `after`, in place of
// what lay between them; a becomes the ring entry.
void Splice(pelVertex* before, pelVertex* a, pelVertex* b, pelVertex* after) {
  Link(before, a);
  Link(a, b);
  Link(b, after);
  pelPolygon.ringHead = a;
}

// Takes the run from `first` to `last` out of the ring between `before` and
// `after`: each end is replaced by a clip vertex made from it towards its
// neighbour that stays, the first end's first.
template <typename Make>
void ReplaceRun(pelVertex* before, pelVertex* first, pelVertex* last, pelVertex* after, Make make) {
  pelVertex* a = make(first, before);
  pelVertex* b = make(last, after);
  Splice(before, a, b, after);
}

// Follows next links from v while `keep` holds; null when that does not end.
template <typename Keep>
pelVertex* WalkWhile(pelVertex* v, Keep keep) {
  for (int32_t i = 0; i < kMaxWalk; ++i, v = v->next)
    if (!keep(v->next)) return v;
  return nullptr;
}

}  // namespace

int64_t Interpolate(int64_t d, int64_t t) { return MulWrap(d, t) >> 16; }

int32_t FacingCross(const pelVertex* e) {
  const pelVertex* n = e->next;
  const pelVertex* m = n->next;
  auto d = [](int32_t a, int32_t b) { return static_cast<uint32_t>(a) - static_cast<uint32_t>(b); };
  return static_cast<int32_t>(d(n->screenX, e->screenX) * d(m->screenY, e->screenY) -
                              d(m->screenX, e->screenX) * d(n->screenY, e->screenY));
}

bool FacingAndBounds(uint32_t* clipCode) {
  if (FacingCross(pelPolygon.ringHead) < 0) return Reject();
  Extent x;
  if (!Measure(320000, &x)) return Reject();
  if (x.maxX < 0 || x.minY >= Height() || x.maxY < 0 || x.minX >= Width()) return Reject();
  *clipCode = (x.minX < 0 ? kClipLeft : 0) | (x.maxX >= Width() ? kClipRight : 0) | (x.minY < 0 ? kClipTop : 0) |
              (x.maxY >= Height() ? kClipBottom : 0);
  pelFacingResult = 1;
  return true;
}

bool VerticalBounds(uint32_t* clipCode) {
  Extent x;
  if (!Measure(32000, &x) || x.minY >= Height() || x.maxY < 0) return false;
  *clipCode = (x.minY < 0 ? kClipTop : 0) | (x.maxY >= Height() ? kClipBottom : 0);
  return true;
}

bool TopVertex(int32_t* top, int32_t* bottom) {
  Extent x;
  if (!Measure(32000, &x)) return false;
  *top = x.minY;
  *bottom = x.maxY;
  // The fillers write every row and column a ring spans: a ring that is not
  // convex can keep vertices outside after clipping, and is not drawn.
  return x.minX >= 0 && x.maxX <= Width() && x.minY >= 0 && x.maxY <= Height();
}

bool ClipScreenEdge(uint32_t edge) {
  const Plane p = PlaneOf(edge);
  pelVertex* entry = pelPolygon.ringHead;
  pelVertex* outside = nullptr;
  pelVertex* inside = nullptr;
  int32_t count = 0;
  pelVertex* v = entry;
  do {
    if (++count > kMaxWalk) return false;
    (Outside(v, p) ? outside : inside) = v;
    v = v->next;
  } while (v != entry);
  if (!outside) return true;
  if (!inside) return false;

  // The last inside vertex before the outside run, and the run's ends (one
  // vertex when only one is outside).
  pelVertex* i1 = WalkWhile(inside, [&](pelVertex* w) { return !Outside(w, p); });
  pelVertex* o2 = i1 ? WalkWhile(i1->next, [&](pelVertex* w) { return Outside(w, p); }) : nullptr;
  if (!o2) return false;
  ReplaceRun(i1, i1->next, o2, o2->next, [&](pelVertex* s, pelVertex* t) { return ScreenClipVertex(s, t, p); });
  return true;
}

bool ClipNear() {
  // From the last vertex found behind: the end of its run, the vertices in
  // front after it, and the run's start (one vertex when only one is behind).
  pelVertex* b1 = WalkWhile(pelPolygon.behindNear, Behind);
  pelVertex* f2 = b1 ? WalkWhile(b1->next, [](pelVertex* w) { return !Behind(w); }) : nullptr;
  if (!f2) return false;
  pelVertex* f1 = b1->next;
  pelVertex* b2 = f2->next;
  if (b1 == b2) {
    // One vertex behind: towards its previous vertex first, then its next.
    ReplaceRun(f2, b2, b1, f1, NearVertex);
    return true;
  }
  // A run: the clip vertex at its last vertex is made first, then the one at
  // its first vertex, which leads to it.
  pelVertex* a = NearVertex(b1, f1);
  pelVertex* c = NearVertex(b2, f2);
  Splice(f2, c, a, f1);
  return true;
}

int64_t NearClipVertex(pelVertex* c, const pelVertex* s, const pelVertex* t) {
  const int64_t f = MulWrap(PEL_NEAR_Z - int64_t{s->z}, 65536) / (int64_t{t->z} - s->z);
  c->z = PEL_NEAR_Z;
  int64_t divisor = PEL_NEAR_Z;
  c->reciprocalDepth = 0x7FFFFFFF;
  if (pelState.parallelDivisor) {
    divisor = pelState.parallelDivisor;
    c->reciprocalDepth = static_cast<int32_t>(0x80000000u);
  }
  const int64_t x = s->x + Interpolate(int64_t{t->x} - s->x, f);
  const int64_t y = s->y + Interpolate(int64_t{t->y} - s->y, f);
  c->screenX = Wrap(MulWrap(x, pelState.focalScaleX) / divisor + pelScreen.centreX);
  c->screenY = Wrap(MulWrap(y, pelState.focalScaleY) / divisor + pelScreen.centreY);
  return f;
}

}  // namespace pel

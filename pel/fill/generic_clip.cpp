// The generic filler's clipping steps: the ring is walked once, each vertex
// with its next one, and rebuilt from the vertices on the inner side of the
// bound and new vertices where its edges cross it.
//
// The lists and the pool of new vertices are sized by the ring: a step can at
// most double the ring and create one vertex per vertex it is given, however
// many vertices the polygon has. They keep their room from polygon to
// polygon, so only a polygon larger than any before allocates.
#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <vector>

#include "pel/display/screen.h"
#include "pel/fill/edge_steppers.h"
#include "pel/fill/filler_work.h"
#include "pel/raster/poly_clip.h"
#include "pel/scene/fixed_point.h"

namespace pel::filler {

Work work;
uint32_t lastFlags;

pelClipRect ClipAreaOnScreen() {
  pelClipRect c = pelClipArea;
  const auto width = static_cast<int32_t>(std::min<uint32_t>(pelScreen.width, INT32_MAX / 256));
  const auto height = static_cast<int32_t>(std::min<uint32_t>(pelScreen.height, INT32_MAX / 256));
  if (c.left < 0) {
    c.left = 0;
    c.left8 = 128;
  }
  if (c.top < 0) {
    c.top = 0;
    c.top8 = 128;
  }
  if (c.right > width) {
    c.right = width;
    c.right8 = width * 256 - 128;
  }
  if (c.bottom > height) {
    c.bottom = height;
    c.bottom8 = height * 256 - 128;
  }
  return c;
}

namespace {

// A deque keeps the addresses of its records as it grows.
std::deque<pelVertex> g_pool;
size_t g_poolUsed;
std::vector<pelVertex*> g_output;

// A new vertex, a copy of the outside vertex until its clipped words are set.
pelVertex* NewVertex(const pelVertex* outside) {
  if (g_poolUsed == g_pool.size()) g_pool.emplace_back();
  pelVertex* v = &g_pool[g_poolUsed++];
  *v = *outside;
  return v;
}

// o + (i - o) x t for words holding single floats, in double precision,
// stored as single.
int32_t FloatBetween(int32_t o, int32_t i, float t) {
  const double from = AsFloat(o);
  return AsBits(static_cast<float>(from + (double{AsFloat(i)} - from) * t));
}
// o + (i - o) x t for whole numbers, to the nearest one.
int32_t RoundBetween(int32_t o, int32_t i, float t) {
  return static_cast<int32_t>(std::nearbyint(o + (static_cast<double>(i) - o) * t));
}
// (b - o) / (i - o) as a single float; i differs from o.
float Fraction(int64_t b, int64_t o, int64_t i) {
  return static_cast<float>(static_cast<double>(b - o) / static_cast<double>(i - o));
}

// One step: a vertex is inside when its coordinate is at or beyond the bound
// (kAtMost false: the near plane, the top and the left edge) or at or before
// it (kAtMost true: the right and the bottom edge). make(outside, inside)
// creates the vertex on the bound. true when a vertex was created.
template <bool kAtMost, typename Coordinate, typename Make>
bool Step(int32_t bound, Coordinate coordinate, Make make) {
  auto inside = [&](const pelVertex* v) { return kAtMost ? coordinate(v) <= bound : coordinate(v) >= bound; };
  auto strictlyInside = [&](const pelVertex* v) { return inside(v) && coordinate(v) != bound; };
  g_output.clear();
  bool created = false;
  pelVertex* v = work.head;
  for (int32_t k = 0; k < work.count; ++k, v = v->next) {
    pelVertex* n = v->next;
    if (inside(v)) {
      g_output.push_back(v);
      if (coordinate(v) != bound && !inside(n)) {
        g_output.push_back(make(n, v));
        created = true;
      }
    } else if (strictlyInside(n)) {
      g_output.push_back(make(v, n));
      created = true;
    }
  }
  const size_t count = g_output.size();
  for (size_t k = 0; k < count; ++k) {
    pelVertex* next = g_output[(k + 1) % count];
    g_output[k]->next = next;
    next->previous = g_output[k];
  }
  work.head = count ? g_output[0] : work.head;
  work.count = static_cast<int32_t>(count);
  return created;
}

int64_t Depth(const pelVertex* v) { return v->z; }

}  // namespace

void ResetClipping() { g_poolUsed = 0; }

bool ClipNearIntegers(int32_t plane, int32_t slots) {
  Step<false>(plane, Depth, [&](const pelVertex* o, const pelVertex* i) {
    pelVertex* c = NewVertex(o);
    const int64_t t = (int64_t{plane} - o->z) * 65536 / (int64_t{i->z} - o->z);
    auto between = [t](int32_t from, int32_t to) { return Low32(from + Interpolate(int64_t{to} - from, t)); };
    c->x = between(o->x, i->x);
    c->y = between(o->y, i->y);
    c->z = plane;
    c->reciprocalDepth = -1;
    for (int32_t s = 0; s < slots; ++s) c->attributes[s] = between(o->attributes[s], i->attributes[s]);
    return c;
  });
  return work.count >= 3;
}

bool ClipNearFloats(int32_t plane, int32_t slots) {
  Step<false>(plane, Depth, [&](const pelVertex* o, const pelVertex* i) {
    pelVertex* c = NewVertex(o);
    const float t = Fraction(plane, o->z, i->z);
    c->x = RoundBetween(o->x, i->x, t);
    c->y = RoundBetween(o->y, i->y, t);
    c->z = plane;
    for (int32_t s = 0; s < slots; ++s) c->attributes[s] = FloatBetween(o->attributes[s], i->attributes[s], t);
    return c;
  });
  return work.count >= 3;
}

bool ClipScreenEdge(Edge edge, int32_t bound, int32_t slots, bool withReciprocal) {
  const bool onX = edge == Edge::kLeft || edge == Edge::kRight;
  auto make = [&](const pelVertex* o, const pelVertex* i) {
    pelVertex* c = NewVertex(o);
    const float t = onX ? Fraction(bound, o->screenX, i->screenX) : Fraction(bound, o->screenY, i->screenY);
    if (onX) {
      c->screenX = bound;
      c->screenY = RoundBetween(o->screenY, i->screenY, t);
    } else {
      c->screenY = bound;
      c->screenX = RoundBetween(o->screenX, i->screenX, t);
    }
    if (withReciprocal) c->reciprocalDepth = FloatBetween(o->reciprocalDepth, i->reciprocalDepth, t);
    for (int32_t s = 0; s < slots; ++s) c->attributes[s] = FloatBetween(o->attributes[s], i->attributes[s], t);
    return c;
  };
  auto x = [](const pelVertex* v) { return int64_t{v->screenX}; };
  auto y = [](const pelVertex* v) { return int64_t{v->screenY}; };
  // A step that creates vertices moves the ring's extent to the bound.
  switch (edge) {
    case Edge::kTop:
      if (Step<false>(bound, y, make)) work.minY = bound;
      break;
    case Edge::kRight:
      if (Step<true>(bound, x, make)) work.maxX = bound;
      break;
    case Edge::kLeft:
      if (Step<false>(bound, x, make)) work.minX = bound;
      break;
    case Edge::kBottom:
      if (Step<true>(bound, y, make)) work.maxY = bound;
      break;
  }
  return work.count >= 3;
}

}  // namespace pel::filler

// The floating-point polygon pipeline of the full-screen frame surface:
// while the surface is locked the library hands its vertex chunks and its
// polygons to these routines, which transform and project in floats, cut the
// polygon at the near plane and the four screen edges, drop back faces and
// fill the rest with the library's fill methods (pipeline_fill.cpp).
//
// The device keeps a float copy of every library vertex in its own buffer,
// indexed like the library's, and a scratch store for the vertices a polygon
// copies or that clipping makes.
#include <cstring>

#include "devices/software/software.h"

namespace soft {

namespace {

// The largest ring the pipeline takes, and the scratch store: one vertex per
// copied vertex and two per clipped plane.
constexpr int kMaxRing = 40;
constexpr int kScratch = kMaxRing + 2 * 5;

devVertex* g_vertices;  // library memory, area 10
uint32_t g_capacity;
devVertex g_scratch[kScratch];
int g_scratchUsed;

devVertex* TakeScratch() { return g_scratchUsed < kScratch ? &g_scratch[g_scratchUsed++] : nullptr; }

bool Reserve(const Library& lib, uint32_t count) {
  if (count <= g_capacity) return true;
  const uint32_t capacity = (count + 255) & ~255u;
  if (capacity > (0xFFFFFFFFu / sizeof(devVertex))) return false;
  auto* grown = static_cast<devVertex*>(dev::Alloc(lib.table, capacity * static_cast<uint32_t>(sizeof(devVertex))));
  if (!grown) return false;
  if (g_vertices) std::memcpy(grown, g_vertices, g_capacity * sizeof(devVertex));
  dev::Free(lib.table, g_vertices);
  g_vertices = grown;
  g_capacity = capacity;
  return true;
}

int32_t Word(const uint8_t* at) {
  int32_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// The projection of a vertex beyond the near plane onto the locked surface.
// The vertex hook multiplies by 1 / z first and by the scale last; the
// surface's projection the other way round.
enum class Order { kReciprocalFirst, kScaleFirst };

uint32_t Project(pelSurface* s, devVertex* v, Order order) {
  if (v->z < DEV_NEAR_PLANE) {
    v->clipCodes = DEV_CLIP_NEAR;
    return v->clipCodes;
  }
  const Library lib = Of(s);
  const float reciprocal = 1.0f / v->z;
  const auto scaleX = static_cast<float>(lib.State().focalScaleX);
  const auto scaleY = static_cast<float>(lib.State().focalScaleY);
  if (order == Order::kReciprocalFirst) {
    v->screenX = reciprocal * v->x * scaleX + static_cast<float>(lib.Screen().centreX);
    v->screenY = reciprocal * v->y * scaleY + static_cast<float>(lib.Screen().centreY);
  } else {
    v->screenX = scaleX * v->x * reciprocal + static_cast<float>(lib.Screen().centreX);
    v->screenY = scaleY * v->y * reciprocal + static_cast<float>(lib.Screen().centreY);
  }
  v->depth = 256.0f * reciprocal;
  v->clipCodes = ScreenCodes(s, v->screenX, v->screenY);
  return v->clipCodes;
}

struct Ring {
  devVertex* v[kMaxRing];
  int n = 0;

  bool Add(devVertex* vertex) {
    if (n == kMaxRing) return false;
    v[n++] = vertex;
    return true;
  }
  uint32_t Codes() const {
    uint32_t codes = 0;
    for (int i = 0; i < n; ++i) codes |= v[i]->clipCodes;
    return codes;
  }
};

// Cuts the ring at the near plane; the new vertices are interpolated in
// camera space, projected, and their attributes interpolated linearly.
bool ClipNear(pelSurface* s, Ring& ring) {
  Ring out;
  for (int i = 0; i < ring.n; ++i) {
    devVertex* a = ring.v[i];
    devVertex* b = ring.v[(i + 1) % ring.n];
    const bool aIn = a->z >= DEV_NEAR_PLANE, bIn = b->z >= DEV_NEAR_PLANE;
    if (aIn && !out.Add(a)) return false;
    if (aIn == bIn) continue;
    devVertex* c = TakeScratch();
    if (!c) return false;
    const float t = (DEV_NEAR_PLANE - a->z) / (b->z - a->z);
    *c = *a;
    c->x = a->x + t * (b->x - a->x);
    c->y = a->y + t * (b->y - a->y);
    c->z = DEV_NEAR_PLANE;
    for (int k = 0; k < 5; ++k) {
      const auto ai = static_cast<float>(static_cast<int32_t>(a->attributes[k]));
      const auto bi = static_cast<float>(static_cast<int32_t>(b->attributes[k]));
      c->attributes[k] = static_cast<uint32_t>(Chop(ai + t * (bi - ai)));
    }
    ProjectFloat(s, c);
    if (!out.Add(c)) return false;
  }
  ring = out;
  return true;
}

enum class Axis { kX, kY };

// Cuts the ring at a screen edge, keeping the side at or above the bound
// (keepAbove) or at or below it. Screen position and depth word go linearly;
// camera x, y and z follow from them, the attributes perspective-correctly.
bool ClipScreen(pelSurface* s, Ring& ring, Axis axis, float bound, bool keepAbove) {
  const Library lib = Of(s);
  auto coordinate = [axis](const devVertex* v) { return axis == Axis::kX ? v->screenX : v->screenY; };
  auto inside = [&](const devVertex* v) { return keepAbove ? coordinate(v) >= bound : coordinate(v) <= bound; };
  Ring out;
  for (int i = 0; i < ring.n; ++i) {
    devVertex* a = ring.v[i];
    devVertex* b = ring.v[(i + 1) % ring.n];
    const bool aIn = inside(a), bIn = inside(b);
    if (aIn && !out.Add(a)) return false;
    if (aIn == bIn) continue;
    devVertex* c = TakeScratch();
    if (!c) return false;
    const float t = (bound - coordinate(a)) / (coordinate(b) - coordinate(a));
    *c = *a;
    c->screenX = axis == Axis::kX ? bound : a->screenX + t * (b->screenX - a->screenX);
    c->screenY = axis == Axis::kY ? bound : a->screenY + t * (b->screenY - a->screenY);
    c->depth = a->depth + t * (b->depth - a->depth);
    c->z = 256.0f / c->depth;
    const auto scaleX = static_cast<float>(lib.State().focalScaleX);
    const auto scaleY = static_cast<float>(lib.State().focalScaleY);
    c->x = scaleX != 0 ? (c->screenX - static_cast<float>(lib.Screen().centreX)) * c->z / scaleX : 0.0f;
    c->y = scaleY != 0 ? (c->screenY - static_cast<float>(lib.Screen().centreY)) * c->z / scaleY : 0.0f;
    c->clipCodes = ScreenCodes(s, c->screenX, c->screenY);
    for (int k = 0; k < 5; ++k) {
      const float aw = static_cast<float>(static_cast<int32_t>(a->attributes[k])) * a->depth;
      const float bw = static_cast<float>(static_cast<int32_t>(b->attributes[k])) * b->depth;
      c->attributes[k] = static_cast<uint32_t>(Chop((aw + t * (bw - aw)) / c->depth));
    }
    if (!out.Add(c)) return false;
  }
  ring = out;
  return true;
}

// The ring as the library hands it: device vertices, the device copies of
// a shape's vertices, or plain library vertices copied into the scratch
// store. False when it cannot be taken.
bool Gather(pelSurface* s, pelVertex* head, uint32_t flags, Ring& ring) {
  if (flags & DEV_POLY_DEVICE_VERTICES) {
    auto* first = reinterpret_cast<devVertex*>(head);
    devVertex* v = first;
    do {
      if (!ring.Add(v)) return false;
      v = v->next;
    } while (v && v != first);
    return v == first;
  }
  const uint32_t base = Of(s).Polygon().vertexBase;
  pelVertex* v = head;
  do {
    devVertex* d;
    if (flags & DEV_POLY_RENDER_METHOD) {
      if (v->slot >= g_capacity || base >= g_capacity - v->slot) return false;
      d = &g_vertices[base + v->slot];
    } else {
      d = TakeScratch();
      if (!d) return false;
      *d = devVertex{};
      if (flags & PEL_POLY_CAMERA_WHOLE) {
        d->x = static_cast<float>(v->x) * (1.0f / 256.0f);
        d->y = static_cast<float>(v->y) * (1.0f / 256.0f);
        d->z = static_cast<float>(v->z) * (1.0f / 256.0f);
        Project(s, d, Order::kReciprocalFirst);
      } else {
        d->screenX = static_cast<float>(v->screenX);
        d->screenY = static_cast<float>(v->screenY);
        d->z = d->depth = 256.0f;
        d->clipCodes = ScreenCodes(s, d->screenX, d->screenY);
      }
    }
    std::memcpy(d->attributes, v->attributes, sizeof d->attributes);
    if (!ring.Add(d)) return false;
    v = v->next;
  } while (v && v != head);
  return v == head;
}

}  // namespace

uint32_t ProjectFloat(pelSurface* s, devVertex* v) { return Project(s, v, Order::kScaleFirst); }

const void* VertexHook(const void* chunk) {
  const auto* p = static_cast<const uint8_t*>(chunk);
  const auto first = static_cast<uint32_t>(Word(p + 4));
  const auto count = static_cast<uint32_t>(Word(p + 8));
  const uint8_t* coordinates = p + 12;
  const void* next = coordinates + size_t{count} * 12;
  pelSurface* s = g_lockedSurface;
  if (!s) return next;
  const Library lib = Of(s);
  pelLibraryState& state = lib.State();
  pelDrawStatistics& drawing = lib.Drawing();
  drawing.vertexCount += count;
  // The object's vertex slots start at the library's vertex base (not 0 for
  // a sub-object, whose slots follow its parent's); both buffers are indexed
  // from the start.
  const uint32_t base = lib.Polygon().vertexBase;
  if (first > 0xFFFFFFFFu - count || base > 0xFFFFFFFFu - first - count || !Reserve(lib, base + first + count))
    return next;
  auto* vertices = static_cast<pelVertex*>(state.vertexBuffer);
  const int32_t* m = drawing.objectMatrix;
  const int64_t* t = drawing.objectPosition;
  constexpr float kMatrixScale = 1.0f / 32768.0f, kPositionScale = 1.0f / 65536.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t slot = first + i, index = base + slot;
    const auto x = static_cast<float>(Word(coordinates + 12 * i));
    const auto y = static_cast<float>(Word(coordinates + 12 * i + 4));
    const auto z = static_cast<float>(Word(coordinates + 12 * i + 8));
    if (state.vertexFlags) state.vertexFlags[index] = 0;
    devVertex& d = g_vertices[index];
    d.source = slot;
    float camera[3];
    for (int r = 0; r < 3; ++r)
      camera[r] = (x * static_cast<float>(m[3 * r]) + y * static_cast<float>(m[3 * r + 1]) +
                   z * static_cast<float>(m[3 * r + 2])) * kMatrixScale +
                  static_cast<float>(t[r]) * kPositionScale;
    d.x = camera[0];
    d.y = camera[1];
    d.z = camera[2];
    Project(s, &d, Order::kReciprocalFirst);
    if (!vertices) continue;
    pelVertex& v = vertices[index];
    v.slot = slot;
    v.x = Chop(d.x * 256.0f);
    v.y = Chop(d.y * 256.0f);
    v.z = Chop(d.z * 256.0f);
    if (d.z >= DEV_NEAR_PLANE) {
      v.screenX = Chop(d.screenX);
      v.screenY = Chop(d.screenY);
      v.reciprocalDepth = Chop(d.depth);
    }
  }
  return next;
}

int32_t DevicePolygon(pelVertex* head, uint32_t flags) {
  pelSurface* s = g_lockedSurface;
  if (!s || !head) return 0;
  const Library lib = Of(s);
  g_scratchUsed = 0;
  if (flags & DEV_POLY_RENDER_METHOD) {
    const pelRenderMethod* methods = lib.Render().methodTable;
    const uint32_t index = (flags & PEL_METHOD_MASK) >> PEL_METHOD_SHIFT;
    const uint32_t count = lib.DepthIndex() == 0 ? PEL_METHOD_COUNT8 : PEL_METHOD_COUNT32;
    if (methods && index < count && methods[index].setUp) methods[index].setUp(head);
  }
  Ring ring;
  if (!Gather(s, head, flags, ring) || ring.n < 3) return 0;
  uint32_t codes = ring.Codes();
  if (!(codes & DEV_CLIP_BEYOND_NEAR)) return 0;
  if (codes & DEV_CLIP_NEAR) {
    if (!ClipNear(s, ring) || ring.n < 3) return 0;
    codes = ring.Codes();
  }
  const devVertex &a = *ring.v[0], &b = *ring.v[1], &c = *ring.v[2];
  if ((c.screenX - a.screenX) * (b.screenY - a.screenY) > (c.screenY - a.screenY) * (b.screenX - a.screenX)) return 0;
  if (codes & 0xFF) {
    if ((codes & (DEV_CLIP_NOT_LEFT | DEV_CLIP_NOT_RIGHT)) != (DEV_CLIP_NOT_LEFT | DEV_CLIP_NOT_RIGHT)) return 0;
    const auto width = static_cast<float>(Format(s).width), height = static_cast<float>(Format(s).height);
    if ((codes & DEV_CLIP_LEFT) && !ClipScreen(s, ring, Axis::kX, 0.0f, true)) return 0;
    if ((codes & DEV_CLIP_RIGHT) && !ClipScreen(s, ring, Axis::kX, width, false)) return 0;
    codes = ring.Codes();
    if ((codes & (DEV_CLIP_NOT_ABOVE | DEV_CLIP_NOT_BELOW)) != (DEV_CLIP_NOT_ABOVE | DEV_CLIP_NOT_BELOW)) return 0;
    if ((codes & DEV_CLIP_ABOVE) && !ClipScreen(s, ring, Axis::kY, 0.0f, true)) return 0;
    if ((codes & DEV_CLIP_BELOW) && !ClipScreen(s, ring, Axis::kY, height, false)) return 0;
    if (ring.n < 3) return 0;
  }
  for (int i = 0; i < ring.n; ++i) {
    ring.v[i]->next = ring.v[(i + 1) % ring.n];
    ring.v[i]->previous = ring.v[(i + ring.n - 1) % ring.n];
  }
  kFillRing(s, ring.v[0], flags | DEV_POLY_DEVICE_VERTICES);
  return 1;
}

void FreePipeline(const Library& lib) {
  dev::Free(lib.table, g_vertices);
  g_vertices = nullptr;
  g_capacity = 0;
}

}  // namespace soft

// Shadows of objects' shapes: far ones as a silhouette rendered from above
// into the canvas texture and laid on the ground like a blob, near ones
// polygon by polygon, each of the object's polygons taken from the library's
// pipeline, flattened onto the tile's ground and filled in the shadow colour.
#include <algorithm>
#include <cstring>

#include "engine/loader/loader.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/shadows.h"
#include "pel/pel.h"
#include "pel/shape/polygon.h"

namespace {

// The object whose silhouette the canvas holds.
struct LastSilhouette {
  void* shape;
  pelSurface* texture;
  uint16_t pitch, yaw, roll;
} g_last;

// The state of one projected shadow while its object is drawn.
struct ProjectionHook {
  pelPolyRoutine poly;
  pelLineFn line;
  pelPlotFn point;
  pelObject* camera;
  int32_t x, z;
} g_hook;

// The vertices of one polygon's pieces.
pelVertex g_pool[SHADOW_POOL];
int32_t g_poolCount;

void IgnoreLine(pelVertex*, pelVertex*, uint32_t) {}
int32_t IgnorePoint(int32_t) { return 0; }

pelVertex* PoolVertex() { return g_poolCount < SHADOW_POOL ? &g_pool[g_poolCount++] : nullptr; }

// The flame of an afterburner: detached while a shadow is drawn, so that it
// casts none, and attached again afterwards.
pelObject* DetachFlame(pelObject* object) {
  pelObject* flame = PELFINDOBJECT(object, "NOZL>FLAME");
  if (flame) PELDETACHOBJECT(flame);
  return flame;
}

void AttachFlame(pelObject* object, pelObject* flame) {
  if (!flame) return;
  if (pelObject* nozzle = PELFINDOBJECT(object, "NOZL")) PELATTACHOBJECTAT(flame, nozzle, "FLAME");
}

// The object's render method without its outline pass, then its own flags.
void RestoreMethod(pelObject* object, uint32_t method, uint16_t flags) {
  PELSETRENDERMETHOD(object, method & ~0x4000u);
  object->flags = flags;
}

// A ring of pool vertices from a linked ring, in ring order.
pelVertex* CopyRing(pelVertex* ring) {
  pelVertex* first = nullptr;
  pelVertex* last = nullptr;
  pelVertex* v = ring;
  do {
    pelVertex* c = PoolVertex();
    if (!c) return nullptr;
    c->x = v->x, c->y = 0, c->z = v->z;
    if (!first) first = c;
    if (last) last->next = c, c->previous = last;
    last = c;
    v = v->next;
  } while (v && v != ring);
  last->next = first;
  first->previous = last;
  return first;
}

int32_t RingSize(pelVertex* ring) {
  int32_t n = 0;
  if (!ring) return 0;
  pelVertex* v = ring;
  do {
    ++n;
    v = v->next;
  } while (v != ring && n <= SHADOW_POOL);
  return n;
}

// Rebuilds a ring from corner values into the pool.
pelVertex* RingOf(const int32_t (*corners)[2], int32_t n) {
  if (n == 0) return nullptr;
  pelVertex* first = nullptr;
  pelVertex* last = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    pelVertex* c = PoolVertex();
    if (!c) return nullptr;
    c->x = corners[i][0], c->z = corners[i][1], c->y = 0;
    if (!first) first = c;
    if (last) last->next = c, c->previous = last;
    last = c;
  }
  last->next = first;
  first->previous = last;
  return first;
}

}  // namespace

extern "C" {

pelVertex* ShadowCopyVertices_(pelVertex* ring) { return ring ? CopyRing(ring) : nullptr; }

void ShadowProjectPolygon_(pelVertex* ring, int16_t x, int16_t z, pelVertex** outA, pelVertex** outB) {
  *outA = nullptr;
  *outB = nullptr;
  g_poolCount = 0;
  // Corners in fixed arrays: a convex polygon of 12 corners gains at most
  // one per bound and one per diagonal cut.
  constexpr int32_t kMost = SHADOW_POOL / 2;
  int32_t c[kMost][2];
  int32_t n = 0;
  pelVertex* v = ring;
  do {
    if (n >= kMost) return;
    c[n][0] = v->x, c[n][1] = v->z;
    ++n;
    v = v->next;
  } while (v && v != ring);
  const int64_t X = int64_t{x} * 65536, Z = int64_t{z} * 65536;
  struct Bound {
    int axis;
    int64_t value;
    bool low;
  };
  const Bound bounds[4] = {{1, Z, true}, {0, X, true}, {1, Z + 65536, false}, {0, X + 65536, false}};
  for (const Bound& b : bounds) {
    int32_t out[kMost][2];
    int32_t m = 0;
    auto inside = [&](const int32_t* k) { return b.low ? k[b.axis] >= b.value : k[b.axis] <= b.value; };
    for (int32_t i = 0; i < n; ++i) {
      const int32_t* p = c[i];
      const int32_t* q = c[(i + 1) % n];
      if (inside(p) && m < kMost) out[m][0] = p[0], out[m][1] = p[1], ++m;
      if (inside(p) != inside(q) && m < kMost) {
        const double s = double(b.value - p[b.axis]) / double(q[b.axis] - p[b.axis]);
        const int other = 1 - b.axis;
        out[m][b.axis] = static_cast<int32_t>(b.value);
        out[m][other] = static_cast<int32_t>(p[other] + (double(q[other]) - p[other]) * s);
        ++m;
      }
    }
    std::memcpy(c, out, sizeof(int32_t) * 2 * static_cast<size_t>(m));
    n = m;
    if (n == 0) return;
  }
  const int64_t o = (int64_t{z} - x) * 65536;
  int32_t parts[2][kMost][2];
  int32_t counts[2] = {0, 0};
  auto put = [&](int part, int32_t px, int32_t pz) {
    if (counts[part] < kMost) parts[part][counts[part]][0] = px, parts[part][counts[part]][1] = pz, ++counts[part];
  };
  for (int32_t i = 0; i < n; ++i) {
    const int32_t* p = c[i];
    const int32_t* q = c[(i + 1) % n];
    const bool abovePoint = p[0] + o < p[1], aboveNext = q[0] + o < q[1];
    if (abovePoint) put(0, p[0], p[1]);
    if (p[0] + o > p[1]) put(1, p[0], p[1]);
    if (abovePoint != aboveNext) {
      const double s = double(p[0] + o - p[1]) / (double(q[1] - p[1]) - double(q[0] - p[0]));
      const auto mx = static_cast<int32_t>(p[0] + (double(q[0]) - p[0]) * s);
      const auto mz = static_cast<int32_t>(p[1] + (double(q[1]) - p[1]) * s);
      put(0, mx, mz);
      put(1, mx, mz);
    }
  }
  for (int part = 0; part < 2; ++part) {
    int32_t kept[kMost][2];
    int32_t k = 0;
    for (int32_t i = 0; i < counts[part]; ++i) {
      const int32_t* p = parts[part][i];
      const int32_t* q = parts[part][(i + 1) % counts[part]];
      if (counts[part] > 1 && p[0] == q[0] && p[1] == q[1]) continue;
      kept[k][0] = p[0], kept[k][1] = p[1], ++k;
    }
    pelVertex* r = RingOf(kept, k);
    for (pelVertex* w = r; w;) {
      w->y = HeightAt(w->x, w->z);
      w = w->next;
      if (w == r) break;
    }
    (part == 0 ? *outA : *outB) = r;
  }
}

int32_t rendererShadowPolygon_(pelVertex* ring, uint32_t) {
  // The library's polygon call makes the routine it draws with, and its
  // method bits, the current ones; the object's pass is given back the hook
  // and its own bits, so that its later polygons come here too also when the
  // routine in the slot is a device's, which hands nothing on to the hook.
  const pelPolyRoutine passRoutine = pelCurrentPolyRoutine;
  const uint32_t passMethodBits = pelState.methodBits;
  _pelrender_function.drawPoly = g_hook.poly;
  pelObject* eye = rendererCameraObject;
  const int32_t* matrix = eye ? PELSELECTCAMERA(eye) : nullptr;
  // Polygons of more corners than the pool holds the pieces of are skipped.
  const int32_t n = RingSize(ring);
  if (ring && eye && matrix && n >= 3 && n <= SHADOW_POLYGON_CORNERS) {
    pelVertex local[2 * SHADOW_POLYGON_CORNERS] = {};
    pelVertex* v = ring;
    for (int32_t i = 0; i < n; ++i, v = v->next) {
      local[i].x = (v->x >> 8) + g_hook.camera->x;
      local[i].y = (v->y >> 8) + g_hook.camera->y;
      local[i].z = (v->z >> 8) + g_hook.camera->z;
      local[i].next = &local[(i + 1) % n];
      local[i].previous = &local[(i + n - 1) % n];
    }
    pelVertex* pieces[2];
    ShadowProjectPolygon_(local, static_cast<int16_t>(g_hook.x), static_cast<int16_t>(g_hook.z), &pieces[0],
                          &pieces[1]);
    for (pelVertex* piece : pieces) {
      if (!piece) continue;
      pelVertex* w = piece;
      int32_t count = 0;
      do {
        int32_t p[3] = {w->x - eye->x, w->y - eye->y, w->z - eye->z};
        PELROTATEVECTOR(p, matrix);
        w->x = p[0], w->y = p[1], w->z = p[2];
        ++count;
        w = w->next;
      } while (w != piece);
      pelVertex* corner = piece->next;
      for (int32_t i = 1; i + 1 < count; ++i, corner = corner->next) {
        pelVertex a = *piece, b = *corner, c = *corner->next;
        _pelDrawPoly(0x200000, rendererShadowColour, 3, &a, &b, &c);
      }
    }
  }
  PELSELECTCAMERA(g_hook.camera);
  _pelrender_function.drawPoly = rendererShadowPolygon_;
  pelCurrentPolyRoutine = passRoutine;
  pelState.methodBits = passMethodBits;
  return 1;
}

void rendererDrawProjectedShadow_(int32_t x, int32_t z, ShadowRecord* record) {
  pelObject* object = record->object;
  if (!object) return;
  pelRenderFunctions& slots = _pelrender_function;
  const pelRenderFunctions saved = slots;
  g_hook.poly = saved.drawPoly;
  const int32_t position[3] = {object->x, object->y, object->z};
  PELMOVETO(object, record->x, record->y, record->z);
  slots.drawPoly = rendererShadowPolygon_;
  slots.drawClippedLine = IgnoreLine;
  slots.plot = IgnorePoint;
  // A device pipeline that takes the shapes' vertices itself would keep the
  // polygons from the hook: the library's own transform runs meanwhile.
  slots.vertexBlockHook = nullptr;

  pelObject* camera = PELCREATECAMERA(0x200000, 100, 100);
  if (camera) PELMOVETO(camera, record->x, record->y, record->z - 4 * PELGETMAXEXTENT(object));
  g_hook.camera = camera;
  g_hook.x = x;
  g_hook.z = z;
  const uint16_t flags = object->flags;
  const uint32_t method = PELGETRENDERMETHOD(object);
  PELSETRENDERMETHOD(object, 0x8000);
  PELSETFORCEDDETAIL(2);
  pelObject* flame = DetachFlame(object);
  if (camera) {
    PELCLEARDRAWLIST();
    PELSELECTCAMERA(camera);
    PELINSERTOBJECT(object);
    PELDRAWOBJECTS();
  }
  PELSETFORCEDDETAIL(0);
  PELMOVETO(object, position[0], position[1], position[2]);
  RestoreMethod(object, method, flags);
  AttachFlame(object, flame);

  slots.drawPoly = saved.drawPoly;
  slots.drawClippedLine = saved.drawClippedLine;
  slots.plot = saved.plot;
  slots.vertexBlockHook = saved.vertexBlockHook;
  if (camera) PELDESTROYOBJECT(camera);
  g_hook.camera = nullptr;
  if (rendererCameraObject) PELSELECTCAMERA(rendererCameraObject);
}

int32_t rendererRenderShadowPicture_(const ShadowRecord* record) {
  pelObject* object = record->object;
  pelObject* eye = rendererCameraObject;
  if (!object || !eye) return 0;
  const int64_t d = std::llabs(int64_t{eye->x} - object->x) + std::llabs(int64_t{eye->y} - object->y) +
                    std::llabs(int64_t{eye->z} - object->z);
  if (d > SHADOW_BLOB_REACH) return 0;
  pelDeviceRecord* device = _pelGetPresentDevice();
  if (!device || !device->getTexture) return 0;
  pelSurface* texture = device->getTexture(device, record->picture);
  if (!texture) return 0;
  if (g_last.shape == object->shape && g_last.texture == texture && g_last.pitch == object->pitch &&
      g_last.yaw == object->yaw && g_last.roll == object->roll)
    return 1;
  g_last = {object->shape, texture, object->pitch, object->yaw, object->roll};

  if (texture->surfClearRect) texture->surfClearRect(texture, nullptr, 0);
  if (texture->surfLock) texture->surfLock(texture);
  void* fill = texture->surfSetFillColour ? texture->surfSetFillColour(texture, 0xFF000000u) : nullptr;
  const auto span = reinterpret_cast<pelSpanFn>(fill);
  PELSETFILLOVERRIDE(span, span, 4, 0);

  const int32_t e = PELGETMAXEXTENT(object);
  pelObject* camera = PELCREATECAMERA(0x200000, 0, static_cast<int16_t>(3 * e));
  if (camera) {
    _pelRotateTo(camera, 0xC000, 0, 0);
    PELMOVETO(camera, 0, 3 * e, 0);
    PELSELECTCAMERA(camera);
  }
  const int32_t position[3] = {object->x, object->y, object->z};
  PELMOVETO(object, 0, 0, 0);
  const uint16_t flags = object->flags;
  const uint32_t method = PELGETRENDERMETHOD(object);
  PELSETRENDERMETHOD(object, 0x8000);
  pelObject* flame = DetachFlame(object);
  if (camera) {
    PELCLEARDRAWLIST();
    PELINSERTOBJECT(object);
    PELSETFORCEDDETAIL(2);
    PELDRAWOBJECTS();
    PELSETFORCEDDETAIL(0);
    PELCLEARDRAWLIST();
  }
  AttachFlame(object, flame);
  if (texture->surfPresent) texture->surfPresent(texture, 0);
  if (camera) PELDESTROYOBJECT(camera);
  RestoreMethod(object, method, flags);
  PELMOVETO(object, position[0], position[1], position[2]);
  _pelClearFillOverride();
  if (rendererCamera) {
    Camera_Select_(rendererCamera);
  } else if (eye) {
    PELSELECTCAMERA(eye);
  }
  return 1;
}

}  // extern "C"

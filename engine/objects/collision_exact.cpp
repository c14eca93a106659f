// The exact collision tests: moving spheres, then the oriented boxes of the
// collision volumes by separating axes; and the ground and static-scenery
// contact of objects that ask for it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/objects/collision.h"
#include "engine/objects/landscape_statics.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/shape/shape_image.h"

namespace col {

const CollisionVolume& Volumes::At(int32_t i, CollisionVolume* scratch) const {
  if (!list) return box;
  const uint8_t* entry = list + static_cast<size_t>(i) * sizeof(CollisionVolume);
  scratch->type = static_cast<int32_t>(pelGet32(entry));
  for (int k = 0; k < 3; ++k) {
    scratch->centre[k] = static_cast<int32_t>(pelGet32(entry + 4 + 4 * k));
    scratch->half[k] = static_cast<int32_t>(pelGet32(entry + 16 + 4 * k));
  }
  return *scratch;
}

Volumes VolumesOf(pelObject* object, int32_t fallbackHalf) {
  Volumes v;
  const auto* info = static_cast<const uint8_t*>(PELGETSHAPEINFO(object));
  if (info) {
    // A shape file's list is read only within the file's bytes; a list that
    // runs to the end of the file without its end mark ends there.
    size_t room = SIZE_MAX;
    if ((object->flags & PEL_OBJECT_KIND_MASK) == PEL_KIND_SHAPE && object->shape)
      room = pel::ImageBytes(object->shape) - static_cast<size_t>(info - static_cast<const uint8_t*>(object->shape));
    int32_t count = 0;
    for (size_t at = 0; room - at >= sizeof(CollisionVolume) && room >= at; at += sizeof(CollisionVolume)) {
      if (static_cast<int32_t>(pelGet32(info + at)) == COL_VOLUME_END) break;
      ++count;
    }
    if (count > 0) {
      v.list = info;
      v.count = count;
      return v;
    }
  }
  v.count = 1;
  v.box = {COL_VOLUME_BOX, {0, 0, 0}, {fallbackHalf, fallbackHalf, fallbackHalf}};
  return v;
}

PatchRun RunOf(const PatchEntry* entry) {
  return {static_cast<int16_t>(entry->value & 0xFFFF), static_cast<int32_t>(entry->value >> 16)};
}

pelObject* StaticObject(int32_t index) { return &renderer_staticObjects[index].object; }

void ReportCollision(ObjectId owner, pelObject* other) {
  OM_Send(owner, OMSlot::Collision, reinterpret_cast<OM_Word>(other));
}

}  // namespace col

namespace {

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// The time of closest approach of two spheres moving in straight lines from
// p1 and p2 by d1 and d2 during the tick, whose radii sum to r; false when
// they do not meet within the tick. Single precision, as the lockstep peers
// all compute it.
bool MeetingTime(const int32_t* p1, const int32_t* d1, const int32_t* p2, const int32_t* d2, int64_t r,
                 float* t) {
  int32_t p[3], d[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = col::Wrap(int64_t{p1[k]} - p2[k]);
    d[k] = col::Wrap(int64_t{d1[k]} - d2[k]);
  }
  if (d[0] == 0 && d[1] == 0 && d[2] == 0) {
    *t = 0;
    return true;
  }
  float fp[3], fd[3];
  for (int k = 0; k < 3; ++k) {
    fp[k] = static_cast<float>(p[k]);
    fd[k] = static_cast<float>(d[k]);
  }
  const float a = fd[0] * fd[0] + fd[1] * fd[1] + fd[2] * fd[2];
  const float b = 2.0f * (fp[0] * fd[0] + fp[1] * fd[1] + fp[2] * fd[2]);
  const float fr = static_cast<float>(r);
  const float c = fp[0] * fp[0] + fp[1] * fp[1] + fp[2] * fp[2] - fr * fr;
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0) return false;
  const float root = std::sqrt(disc);
  const float t1 = (-b + root) / (2.0f * a);
  const float t2 = (-b - root) / (2.0f * a);
  if ((t1 < 0 && t2 < 0) || (t1 > 1 && t2 > 1)) return false;
  *t = std::clamp((t1 + t2) / 2.0f, 0.0f, 1.0f);
  return true;
}

void ContactPosition(const int32_t* p, const int32_t* d, float t, int32_t* out) {
  for (int k = 0; k < 3; ++k) out[k] = col::Wrap(static_cast<int64_t>(p[k] + static_cast<double>(t) * d[k]));
}

// A box as a corner and three edge vectors, relative to the first box's
// position.
struct Box {
  float corner[3];
  float edge[3][3];
};

Box PlaceBox(pelObject* object, const int32_t* offset, const CollisionVolume& v) {
  const int32_t* m = PELGETWORLDMATRIX(object);
  int32_t centre[3] = {v.centre[0], v.centre[1], v.centre[2]};
  int32_t half[3] = {v.half[0], v.half[1], v.half[2]};
  PELROTATEVECTOR(centre, m);
  PELROTATEVECTOR(half, m);
  Box box;
  for (int k = 0; k < 3; ++k) box.corner[k] = static_cast<float>(int64_t{offset[k]} + centre[k] - half[k]);
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k)
      box.edge[j][k] = static_cast<float>(m[k * 3 + j]) / 32768.0f * 2.0f * static_cast<float>(v.half[j]);
  return box;
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Span(const Box& box, const float* n, float* lo, float* hi) {
  const float m = Dot(box.corner, n);
  *lo = m;
  *hi = m;
  for (const auto& e : box.edge) {
    const float v = Dot(e, n);
    if (v < 0) *lo += v;
    else *hi += v;
  }
}

// 1 unless the axis separates the boxes. An axis with no component of at
// least 1 comes from parallel edges and separates nothing.
int32_t AxisOverlap(const float* n, const Box& a, const Box& b) {
  if (std::trunc(n[0]) == 0 && std::trunc(n[1]) == 0 && std::trunc(n[2]) == 0) return 1;
  float lo1, hi1, lo2, hi2;
  Span(a, n, &lo1, &hi1);
  Span(b, n, &lo2, &hi2);
  return hi1 <= lo2 || hi2 <= lo1 ? 0 : 1;
}

// Tests each volume of a at pa against each of b at pb, in list order, and
// reports the first contact.
int32_t TestVolumes(CollisionObject* a, const int32_t* pa, int32_t ra, pelObject* b, const int32_t* pb, int32_t rb,
                    ObjectId bOwner) {
  pelObject* ao = &a->game.object;
  const col::Volumes va = col::VolumesOf(ao, ra);
  const col::Volumes vb = col::VolumesOf(b, rb);
  CollisionVolume sa, sb;
  for (int32_t i = 0; i < va.count; ++i) {
    const CollisionVolume& x = va.At(i, &sa);
    for (int32_t j = 0; j < vb.count; ++j) {
      if (!colBoxesIntersect_(ao, pa, &x, b, pb, &vb.At(j, &sb))) continue;
      col::ReportCollision(a->game.owner, b);
      col::ReportCollision(bOwner, ao);
      return 1;
    }
  }
  return 0;
}

void PositionOf(const pelObject* o, int32_t* out) {
  out[0] = o->x;
  out[1] = o->y;
  out[2] = o->z;
}

}  // namespace

extern "C" {

int32_t colTestPair_(CollisionObject* a, int32_t ra, CollisionObject* b, int32_t rb) {
  int32_t pa[3], pb[3];
  PositionOf(&a->game.object, pa);
  PositionOf(&b->game.object, pb);
  const int32_t* qa = a->previousPosition;
  const int32_t* qb = b->previousPosition;
  // Twice the middles of the two paths against the radii and path lengths,
  // on z, then y, then x.
  for (int k : {2, 1, 0}) {
    if (Abs(int64_t{pa[k]} + qa[k] - pb[k] - qb[k]) >
        2 * (int64_t{ra} + rb) + Abs(int64_t{pa[k]} - qa[k]) + Abs(int64_t{pb[k]} - qb[k]))
      return 0;
  }
  int32_t da[3], db[3];
  for (int k = 0; k < 3; ++k) {
    da[k] = col::Wrap(int64_t{pa[k]} - qa[k]);
    db[k] = col::Wrap(int64_t{pb[k]} - qb[k]);
  }
  float t;
  if (!MeetingTime(qa, da, qb, db, int64_t{ra} + rb, &t)) return 0;
  int32_t ca[3], cb[3];
  ContactPosition(qa, da, t, ca);
  ContactPosition(qb, db, t, cb);
  return TestVolumes(a, ca, ra, &b->game.object, cb, rb, b->game.owner);
}

int32_t colTestStatic_(CollisionObject* a, int32_t ra, pelObject* s, int32_t rs) {
  int32_t pa[3], ps[3];
  PositionOf(&a->game.object, pa);
  PositionOf(s, ps);
  const int32_t* qa = a->previousPosition;
  for (int k : {0, 2, 1}) {
    if (Abs(int64_t{pa[k]} + qa[k] - 2 * int64_t{ps[k]}) > 2 * (int64_t{ra} + rs) + Abs(int64_t{pa[k]} - qa[k]))
      return 0;
  }
  int32_t da[3];
  for (int k = 0; k < 3; ++k) da[k] = col::Wrap(int64_t{pa[k]} - qa[k]);
  const int32_t still[3] = {0, 0, 0};
  float t;
  if (!MeetingTime(qa, da, ps, still, int64_t{ra} + rs, &t)) return 0;
  int32_t ca[3];
  ContactPosition(qa, da, t, ca);
  return TestVolumes(a, ca, ra, s, ps, rs, reinterpret_cast<GameObject3D*>(s)->owner);
}

int32_t colBoxesIntersect_(pelObject* object1, const int32_t* position1, const CollisionVolume* volume1,
                           pelObject* object2, const int32_t* position2, const CollisionVolume* volume2) {
  const int32_t none[3] = {0, 0, 0};
  int32_t offset[3];
  for (int k = 0; k < 3; ++k) offset[k] = col::Wrap(int64_t{position2[k]} - position1[k]);
  const Box a = PlaceBox(object1, none, *volume1);
  const Box b = PlaceBox(object2, offset, *volume2);
  for (int j = 0; j < 3; ++j) {
    if (!AxisOverlap(a.edge[j], a, b)) return 0;
    if (!AxisOverlap(b.edge[j], a, b)) return 0;
  }
  for (const auto& e : a.edge) {
    for (const auto& f : b.edge) {
      const float n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
      if (!AxisOverlap(n, a, b)) return 0;
    }
  }
  return 1;
}

int32_t colVolumesDepth_(CollisionObject* object) {
  pelObject* o = &object->game.object;
  const int32_t* m = PELGETWORLDMATRIX(o);
  const col::Volumes volumes = col::VolumesOf(o, object->boundingRadius);
  CollisionVolume scratch;
  double deepest = -2147483648.0;
  for (int32_t i = 0; i < volumes.count; ++i) {
    const CollisionVolume& v = volumes.At(i, &scratch);
    int32_t centre[3] = {v.centre[0], v.centre[1], v.centre[2]};
    PELROTATEVECTOR(centre, m);
    double value = centre[1];
    for (int j = 0; j < 3; ++j) value += std::fabs(2.0 * v.half[j] * m[3 + j] / 32768.0);
    deepest = std::max(deepest, value);
  }
  return static_cast<int32_t>(std::clamp(deepest, -2147483648.0, 2147483647.0));
}

int32_t colVolumesReach_(pelObject* s) {
  const col::Volumes volumes = col::VolumesOf(s, PELGETMAXEXTENT(s));
  CollisionVolume scratch;
  double largest = 0;
  for (int32_t i = 0; i < volumes.count; ++i) {
    const CollisionVolume& v = volumes.At(i, &scratch);
    const double x = std::fabs(static_cast<double>(v.centre[0])) + v.half[0];
    const double z = std::fabs(static_cast<double>(v.centre[2])) + v.half[2];
    largest = std::max(largest, x * x + z * z);
  }
  return static_cast<int32_t>(std::min(std::sqrt(largest), 2147483647.0));
}

void colTestGround_(CollisionObject* a) {
  const pelObject& o = a->game.object;
  const int64_t r = a->boundingRadius;
  if (!(col::GroundTestKindMask() & (1u << col::KindOf(&a->game)))) {
    const int32_t h = HeightAt(o.x, o.z);
    if (o.y + r >= h && o.y + int64_t{colVolumesDepth_(a)} >= h) col::ReportCollision(a->game.owner, nullptr);
  }

  auto patch = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v >> 16, 0, RENDERER_MAP_PATCHES - 1)); };
  const int32_t x0 = patch(o.x - r), x1 = patch(o.x + r);
  const int32_t z0 = patch(o.z - r), z1 = patch(o.z + r);
  // The object's lowest point at the higher of its two positions.
  const int64_t top = std::min(o.y, a->previousPosition[1]) + r;
  for (int32_t px = x0; px <= x1; ++px) {
    for (int32_t pz = z0; pz <= z1; ++pz) {
      if (!rendererPatchMarked(renderer_staticPatchBits, px, pz)) continue;
      if (top < static_cast<int32_t>(GetObjsOnPatchEx_(px, pz)->extra)) continue;
      const PatchCacheRecord* record = colPatchCacheGet_(px, pz);
      // The cells near the object, measured from the corner of the patch
      // visited, so that a neighbouring patch is searched where the object
      // reaches into it.
      const int64_t lx = o.x - int64_t{px} * 65536, lz = o.z - int64_t{pz} * 65536;
      const int64_t m = record->reach;
      auto cell = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v >> 14, 0, 3)); };
      for (int32_t cx = cell(lx - r - m); cx <= cell(lx + r + m); ++cx) {
        for (int32_t cz = cell(lz - r - m); cz <= cell(lz + r + m); ++cz) {
          for (ColChainNode* n = record->cells[cz * 4 + cx]; n; n = n->next)
            colTestStatic_(a, static_cast<int32_t>(r), n->object, PELGETMAXEXTENT(n->object));
        }
      }
    }
  }
}

}  // extern "C"

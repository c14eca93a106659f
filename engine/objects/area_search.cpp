// Area searches: requests filed during a tick and answered by the collision
// pass, from a fixed pool of scanner records.
#include <cstdlib>
#include <cstring>

#include "engine/objects/collision.h"
#include "engine/objects/landscape_statics.h"

namespace {

Scanner pool[COL_SCANNER_POOL];
int32_t inUse;

// The half-size words keep the half sizes in units of 512.
int32_t HalfWord(const Scanner* s, int axis) {
  const pelObject& o = s->game.object;
  return static_cast<int16_t>(axis == 0 ? o.pitch : axis == 1 ? o.yaw : o.roll);
}

int64_t Distance(int32_t a, int32_t b) { return std::llabs(int64_t{a} - b); }

}  // namespace

extern "C" {

void colInitScanners_(void) {
  // A scanner is a 3D object of the caller's kind with no kind functions;
  // nothing ever draws or updates it, so it needs no internal record.
  std::memset(pool, 0, sizeof pool);
  for (Scanner& s : pool) {
    s.game.object.flags = static_cast<uint16_t>(PEL_OBJECT_CALLER_OWNED | uint32_t{COL_KIND_SCANNER});
    s.game.kind = OBJ_KIND_NO_PROJECTILES;
  }
  inUse = 0;
}

void colReleaseScanners_(void) {
  // Before the first colInit_ the ring is not yet linked: nothing to release.
  CollisionObject* head = &col::scanners;
  for (CollisionObject* s = head->next; s && s != head;) {
    CollisionObject* following = s->next;
    s->next = nullptr;
    s = following;
  }
  head->next = head->previous = head;
  inUse = 0;
}

int32_t colScannerCount(void) { return inUse; }

int32_t lookInAreaForTypesEx_(const int32_t* centre, ObjectId requester, const int32_t* altCentre, int32_t range,
                              uint16_t typeMask, const int32_t* halfSizes) {
  if (inUse >= COL_SCANNER_POOL || (!centre && !altCentre)) return 0;
  Scanner* s = &pool[inUse++];
  const int32_t* at = centre ? centre : altCentre;
  pelObject& o = s->game.object;
  o.x = s->previousPosition[0] = at[0];
  o.y = s->previousPosition[1] = at[1];
  o.z = s->previousPosition[2] = at[2];
  s->next = nullptr;
  col::Append(&col::scanners, s);
  s->game.owner = requester;
  o.shape = reinterpret_cast<void*>(static_cast<uintptr_t>(typeMask));
  const int32_t hx = range == -1 ? halfSizes[0] : range;
  const int32_t hy = range == -1 ? halfSizes[1] : range;
  const int32_t hz = range == -1 ? halfSizes[2] : range;
  o.pitch = static_cast<uint16_t>(hx >> 9);
  o.yaw = static_cast<uint16_t>(hy >> 9);
  o.roll = static_cast<uint16_t>(hz >> 9);
  s->boundingRadius = hx;
  return 1;
}

int32_t lookInAreaForTypes_(const int32_t* centre, pelObject* self, int32_t range, uint16_t typeMask,
                            const int32_t* halfSizes) {
  return lookInAreaForTypesEx_(centre, reinterpret_cast<GameObject3D*>(self)->owner, &self->x, range, typeMask,
                               halfSizes);
}

void colScanHit_(Scanner* s, CollisionObject* o) {
  // A search never finds its own requester.
  if (o->game.owner == s->game.owner) return;
  const pelObject& a = s->game.object;
  const pelObject& b = o->game.object;
  const int64_t r = o->boundingRadius;
  if (Distance(a.x, b.x) > HalfWord(s, 0) * 512 + r || Distance(a.y, b.y) > HalfWord(s, 1) * 512 + r ||
      Distance(a.z, b.z) > HalfWord(s, 2) * 512 + r)
    return;
  OM_Send(s->game.owner, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(&o->game.object));
}

void colScanStatics_(Scanner* s) {
  const pelObject& a = s->game.object;
  const int32_t wx = HalfWord(s, 0), wy = HalfWord(s, 1), wz = HalfWord(s, 2);
  auto patch = [](int64_t v) {
    return static_cast<int32_t>(v < 0 ? 0 : (v >> 16) > RENDERER_MAP_PATCHES - 1 ? RENDERER_MAP_PATCHES - 1 : v >> 16);
  };
  const int32_t x0 = patch(int64_t{a.x} - wx * 512), x1 = patch(int64_t{a.x} + wx * 512);
  const int32_t z0 = patch(int64_t{a.z} - wz * 512), z1 = patch(int64_t{a.z} + wz * 512);
  // The static scenery is tested with the half sizes as stored, without
  // their factor of 512, plus the search's bounding radius: callers rely on
  // that reach.
  const int64_t r = s->boundingRadius;
  for (int32_t px = x0; px <= x1; ++px) {
    for (int32_t pz = z0; pz <= z1; ++pz) {
      if (!rendererPatchMarked(renderer_staticPatchBits, px, pz)) continue;
      const col::PatchRun run = col::RunOf(GetObjsOnPatchEx_(px, pz));
      for (int32_t i = 0; i < run.count; ++i) {
        pelObject* st = col::StaticObject(run.first + i);
        if (Distance(a.x, st->x) <= wx + r && Distance(a.y, st->y) <= wy + r && Distance(a.z, st->z) <= wz + r)
          OM_Send(s->game.owner, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(st));
      }
    }
  }
}

}  // extern "C"

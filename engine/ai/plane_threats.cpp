// The Plane's threats: the locks other objects hold on it (its threat list,
// with reports to its formation), the highest of them to answer, the nearest
// missile coming for it, the evasion it starts and the flares and chaff it
// releases.
#include <initializer_list>

#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/debris.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/weapons.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kMissileKind = 7;
constexpr int32_t kNoMissile = 100000000;
constexpr int32_t kFlares = 12;
constexpr int32_t kDecoyTime = 3072;
constexpr int32_t kDecoyDamage = 5;
// The words of the decoy's block that the aircraft's own choice leaves to
// the debris class: the jet's own decoys fill them so.
constexpr int32_t kDecoyFallLimit = 10000;

bool AircraftKind(int32_t kind) { return kind >= 4 && kind <= 6; }

// The string reference of a shape file name, made when the table has none.
uint32_t ShapeRef(const char* file) {
  const int32_t ref = OM_GetStringRef_(file);
  if (ref >= 0 && !OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, file);
  return static_cast<uint32_t>(ref);
}

}  // namespace

extern "C" {

// A record whose level has dropped to 0 always leaves the list, whoever
// sends it: a record left behind would point into an object freed later.
OM_Word planeRadarLockOnMe_(OM_Word recordWord, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  auto* record = reinterpret_cast<LockRecord*>(recordWord);
  if (record && record->priority == 0) prioListRemove_(&d->threatList, record);
  const ObjectId sender = OM_SenderId;
  const GameObject3D* s = planeValid(sender) ? planeMainObject(sender) : nullptr;
  if (!s) return 0;
  const int32_t kind = s->kind & OBJ_KIND_MASK;
  const bool enemy = classIsObjectEnemy_(d->object3D->side, s->side) != 0;
  if (!(enemy || kind == kMissileKind) || !(AircraftKind(kind) || kind == kMissileKind)) return 0;
  if (!record) return 0;
  prioListInsert_(&d->threatList, record);
  if (!planeValid(d->formation)) return 0;
  if (record->priority == 2) {
    if (AircraftKind(kind)) planeReport(PLANE_REPORT_LOCKED_ON_ME, static_cast<int32_t>(sender));
    else planeReport(PLANE_REPORT_MISSILE_LOCK, static_cast<int32_t>(sender));
  } else if (record->priority == 3) {
    planeReport(PLANE_REPORT_MISSILE_COMING, static_cast<int32_t>(sender));
  }
  return 0;
}

// Ties keep the earlier record, the one added most recently.
LockRecord* planeAIHighestThreat_(void) {
  LockRecord* best = nullptr;
  for (LockRecord* r = planeMe()->threatList; r; r = r->next)
    if (r->priority != 3 && (!best || r->priority > best->priority)) best = r;
  return best;
}

ObjectId planeAIUpdateMissileList_(int32_t* distanceOut) {
  PlaneData* d = planeMe();
  int32_t best = kNoMissile;
  ObjectId nearest = OM_NO_OBJECT;
  const pelObject& o = d->object3D->object;
  for (const LockRecord* r = d->threatList; r; r = r->next) {
    if (r->priority != 3) continue;
    const auto* m = reinterpret_cast<const GameObject3D*>(OM_Send(r->owner, OMSlot::Get3DObject));
    if (!m) continue;
    const int32_t dist = vectorDistance_(&o.x, &m->object.x);
    if (dist < best) {
      best = dist;
      nearest = r->owner;
    }
  }
  *distanceOut = best;
  return nearest;
}

void planeMissileAvoid_(ObjectId missile) {
  PlaneData* d = planeMe();
  if (!planeValid(missile) || (d->steerFlags & PLANE_STEER_COMMITTED)) return;
  d->behaviourTimer = 0;
  if (PELRND() & 1) {
    planeRandomJink_();
  } else {
    d->turnLimit =
        static_cast<int16_t>(planeTurnRate(d->airspeed, 80, static_cast<int16_t>(d->object3D->object.pitch), 0));
    planeChooseAerobatic_();
  }
}

// Decoys leave in pairs, one to each side across the heading.
void planeFireCounter_(int32_t code) {
  PlaneData* d = planeMe();
  const bool flares = code == kFlares;
  uint8_t& count = flares ? d->flareCount : d->chaffCount;
  if (count == 0) return;
  count = count > 2 ? static_cast<uint8_t>(count - 2) : 0;
  const pelObject& o = d->object3D->object;
  DebrisBlock block{};
  block.x = o.x;
  block.y = o.y;
  block.z = o.z;
  block.roll = 0;
  block.shape = ShapeRef(flares ? "flare.3dw" : "chaff.3dw");
  block.turnRate = 0;
  block.speed = flares ? 10000 : 1000;
  block.fallLimit = kDecoyFallLimit;
  block.damage = kDecoyDamage;
  block.timeLimit = kDecoyTime;
  block.type = code;
  block.explodes = 0;
  block.smokes = 0;
  const int32_t roll = static_cast<int16_t>(o.roll);
  for (const int side : {1, -1}) {
    block.pitch = side * roll;
    block.yaw = static_cast<int32_t>(o.yaw) + side * 16383;
    units::SpawnActive(debrisClassId, block);
  }
}

}  // extern "C"

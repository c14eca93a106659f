// The TyvBomber's payload: the release test over the target on a bomb run,
// and the drop of one item at a time, bombs through the bay's station,
// parachutists and cargo as falling pieces behind the aircraft.
#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/debris.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/bomb.h"
#include "engine/units/weapons/weapons.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kNearTarget = 50000;
constexpr int32_t kBombInterval = 250;
constexpr int32_t kDropInterval = 500;
constexpr int8_t kPredictionBomb = 9;
const char* const kDropShapes[3] = {nullptr, "pilot.3dw", "cargo.3dw"};

// A parachutist or a cargo pallet: dropped from the bay's point (its
// coordinates taken as they are, not turned with the aircraft), up to 1023
// times the square root of 2 behind it and to one side.
void DropItem(TyvBomberData* d) {
  pelObject& o = d->object3D->object;
  int32_t bay[3] = {};
  PELGETPOINTPOSITION(&o, "BAY", bay);
  int32_t at[3] = {o.x + bay[0], o.y + bay[1], o.z + bay[2]};
  const int32_t r = static_cast<int32_t>(PELRND() >> 22);
  const uint16_t a = static_cast<uint16_t>(o.yaw + 0x8000 + (PELRND() >> 18) - 0x2000);
  const int32_t s = PELSIN(a), c = PELCOS(a);
  at[0] += (r * s + r * c) / 32767;
  at[2] += (r * c - r * s) / 32767;
  const DebrisBlock block = {at[0], at[1], at[2], 0, a, 0, tyvBomberShapeRef_(kDropShapes[d->payloadKind]),
                             0,     0,     5000,  40, 0xFFFF, 0, 0, 0};
  units::SpawnActive(debrisClassId, block);
}

}  // namespace

extern "C" {

uint32_t tyvBomberShapeRef_(const char* file) {
  const int32_t ref = OM_GetStringRef_(file);
  if (ref >= 0 && !OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, file);
  return static_cast<uint32_t>(ref);
}

void tyvBomberReleaseTest_(const int32_t* target) {
  TyvBomberData* d = tyvBomberMe();
  if (d->payloadLoad == 0 || d->dropTimer > 0) return;
  pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  const int32_t load = d->payloadLoad;
  int32_t gap, window;
  if (d->payloadKind == BOMBER_PAYLOAD_BOMBS) {
    // How far short of the target a bomb released now would fall; the load
    // goes in a stick about the target.
    const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
    int32_t impact[3];
    bombPredictImpact_(own, angles, d->speed, impact, kPredictionBomb);
    gap = vectorDistanceXZ_(own, target) - vectorDistanceXZ_(own, impact);
    window = 1000 + (250 * load) * (d->speed / 20) / 1024;
  } else {
    gap = vectorDistanceXZ_(own, target);
    window = 8000 + (500 * load) * (d->speed / 20) / 1024;
  }
  if (gap < kNearTarget) d->handlerTimer = 128;
  if (gap >= window || d->dropTimer != 0) return;
  if (d->payloadKind == BOMBER_PAYLOAD_BOMBS) d->dropTimer = kBombInterval;
  else if (d->payloadKind <= BOMBER_PAYLOAD_CARGO) d->dropTimer = kDropInterval;
  OM_Send(d->missionObject, OMSlot::BomberReport, d->payloadKind);
  OM_Send(d->missionObject, OMSlot::SetSecondaryTarget, d->target);
  if (OM_IsLive(d->formation)) OM_Send(d->formation, OMSlot::SetSecondaryTarget, d->target);
}

void tyvBomberDropStep_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (d->dropTimer <= 0) return;
  d->dropTimer = static_cast<int16_t>(d->dropTimer - OM_TickLength);
  if (d->payloadLoad == 0 || d->dropTimer > 0) return;
  if (d->payloadKind == BOMBER_PAYLOAD_BOMBS) {
    weaponStationUpdate_(&d->bayStation, d->speed);
    d->dropTimer = kBombInterval;
  } else if (d->payloadKind <= BOMBER_PAYLOAD_CARGO) {
    DropItem(d);
    d->dropTimer = kDropInterval;
  } else {
    // A kind the bomber cannot drop is reported, never dropped.
    d->dropTimer = 0;
    return;
  }
  if (--d->payloadLoad > 0) return;
  d->dropTimer = 0;
  if (d->destination != 0) {
    d->destination = OM_NO_OBJECT;
    if (d->state != BOMBER_IN_FORM) {
      OM_Send(d->missionObject, OMSlot::RouteFinished);
      if (OM_IsLive(d->formation)) OM_Send(d->formation, OMSlot::RouteFinished);
    }
  }
  d->target = OM_NO_OBJECT;
  d->handlerTimer = 3072;
}

}  // extern "C"

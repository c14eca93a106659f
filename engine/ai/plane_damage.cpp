// What the Plane senses and suffers: the hits of its area scans (the
// collision look-ahead, enemy pickup and the sensor sweep), collisions with
// objects and the terrain, damage through its armour, and its death: the
// ejection, the burning dive, the wreck and explosion, and its removal.
#include <cstdlib>

#include "engine/ai/ejector.h"
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/weapons/weapons.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kIlsKind = 14;
constexpr int32_t kLookAhead = 15000;
constexpr int32_t kPickupRange = 300000;
constexpr int32_t kRamDamage = 900;
constexpr int32_t kRamStrength = 1;
constexpr int32_t kDeathFireSize = 40000;
constexpr int32_t kDeathFireVariant = 2;
constexpr int32_t kExplosionStrength = 2;
constexpr int32_t kExplosionDamage = 50;

// Three times the aircraft's largest extent: the size of its wreck and
// explosion.
int32_t WreckSize(PlaneData* d) { return 3 * PELGETMAXEXTENT(&d->object3D->object); }

void ReportDestroyed(PlaneData* d, ObjectId source) {
  OM_Send(d->controller, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
}

void Wreck(PlaneData* d) {
  effectsSpawnWreck_(&d->object3D->object.x, WreckSize(d));
  planeSpawnExplosion_();
  planeRemove_();
}

// The collision look-ahead: both moved ahead in time; a closing object
// ahead within reach starts an avoidance turn away from it and a dive below
// (or climb above) it.
void AvoidIfClosing(PlaneData* d, const GameObject3D* hit, const int32_t* delta, int32_t dist) {
  if (d->steerFlags & PLANE_STEER_NO_LOOKAHEAD) return;
  const int32_t reach = d->formationSpacing != 0 ? 3 * d->formationSpacing / 4 : kLookAhead;
  if (dist >= reach) return;
  pelObject& o = d->object3D->object;
  int32_t forward[3];
  objectForwardVector_(forward, &o);
  if (!bVectorInFront_(forward, delta)) return;
  const ObjectId other = hit->owner;
  int32_t theirs[3] = {hit->object.x, hit->object.y, hit->object.z};
  const uint16_t theirAngles[3] = {hit->object.pitch, hit->object.yaw, hit->object.roll};
  PELPROJECTPOINT(theirs, theirAngles, static_cast<int32_t>(OM_Send(other, OMSlot::MySpeed)) / 80);
  int32_t mine[3] = {o.x, o.y, o.z};
  const uint16_t myAngles[3] = {o.pitch, o.yaw, o.roll};
  PELPROJECTPOINT(mine, myAngles, d->airspeed / 80);
  if (vectorDistance_(mine, theirs) >= dist) return;

  const PlaneType& t = *d->planeType;
  d->gunsFiring = 0;
  d->energyMargin = -32;
  d->wantSpeed = t.cruiseSpeed;
  d->turnLimit = static_cast<int16_t>(planeTurnRate(t.cruiseSpeed, 90, static_cast<int16_t>(o.pitch), d->yawRate));
  d->avoidTimer = static_cast<int16_t>(204800 / d->skill);
  d->avoidObject = other;
  const int32_t bearing = PELATAN(delta[0], delta[2]);
  const bool away = std::abs(planeAngleDiff(o.yaw, bearing + 16383)) >= 16383;
  d->wantHeading = static_cast<int16_t>(o.yaw + (away ? 12000 : -12000));
  d->wantPitch = static_cast<int16_t>(delta[1] < 0 ? 6000 : -6000);
}

// A sighting goes to the formation and the controller; an aircraft on its
// own may take the sighted enemy as its target.
void Sighting(PlaneData* d, ObjectId hit) {
  OM_Send(d->formation, OMSlot::EnemySighted, hit);
  OM_Send(d->controller, OMSlot::EnemySighted, hit);
  if (d->restraint != 0) return;
  if (d->formationSpacing != 0 && planeValid(d->formation)) return;
  // The target itself sighted again is no replacement: taken as one it would
  // send the attack back to its choice, and the lock built up with it to 0,
  // whenever the target lies close ahead (where turning to it costs nothing).
  if (hit == d->target) return;
  if (planeValid(d->target) && !planeBetterTarget_(hit)) return;
  d->mode = PLANE_MODE_SELECT_ATTACK;
  d->target = hit;
}

}  // namespace

extern "C" {

OM_Word planeAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit || !planeIsAlive_() || planeOnGround_() || (d->steerFlags & PLANE_STEER_COMMITTED)) return 0;
  const ObjectId id = hit->owner;
  if (!bObjectAirborne_(id)) return 0;
  pelObject& o = d->object3D->object;
  int32_t delta[3];
  const int32_t dist = vectorDeltaLength_(&hit->object.x, &o.x, delta);
  if (d->scanState == PLANE_SCAN_COLLISION) {
    AvoidIfClosing(d, hit, delta, dist);
    return 0;
  }
  if (d->restraint != 0 || !classIsObjectEnemy_(d->object3D->side, hit->side) || !planeAlive(id)) return 0;
  if (d->scanState == PLANE_SCAN_PICKUP) {
    if (dist <= kPickupRange) Sighting(d, id);
    return 0;
  }
  if (d->scanState != PLANE_SCAN_SWEEP) return 0;
  if (static_cast<uint32_t>(dist) > d->sensor->searchRange) return 0;
  int32_t forward[3];
  objectForwardVector_(forward, &o);
  if (dist > 0 && vectorAngleBetween_(forward, delta) > d->sensor->searchAngle) return 0;
  // The swept object hears of it (a paint without a lock).
  OM_Send(id, OMSlot::RadarLockOnMe, 0);
  // A target low over the ground is sighted only by a look-down sensor, by
  // the same rule as the radar-guided launch.
  if (planeSensorSeesTarget_(&hit->object.x, d->sensor->lookDown)) Sighting(d, id);
  return 0;
}

OM_Word planeCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (other && (other->kind & OBJ_KIND_MASK) != kIlsKind) {
    OM_Send(other->owner, OMSlot::Damage, otherWord, kRamDamage, kRamStrength, OM_MyId);
    return 0;
  }
  if (planeOnGround_()) return 0;
  if (planeIsAlive_()) ReportDestroyed(d, OM_NO_OBJECT);
  d->mode = PLANE_MODE_DEAD;
  Wreck(d);
  return 0;
}

OM_Word planeDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  PlaneData* d = planeMe();
  if (!planeIsAlive_()) return 0;
  const int32_t damage =
      classArmourDamage_(d->armour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  if (damage == 0) return 0;
  GameObject3D* g = d->object3D;
  g->hitPoints = static_cast<int16_t>(g->hitPoints - damage);
  if (g->hitPoints > 0) return 0;
  ReportDestroyed(d, static_cast<ObjectId>(source));
  planeKilled_();
  return 0;
}

void planeKilled_(void) {
  PlaneData* d = planeMe();
  if (!planeIsAlive_()) return;
  planeEject_();
  d->mode = PLANE_MODE_DEAD;
  d->gunsFiring = 0;
  d->gReserve = 1;
  d->avoidTimer = 1;
  planeReport(PLANE_REPORT_SHOT_DOWN, 0);
  if (planeValid(d->radarLock.target)) lockRelease_(&d->radarLock);
  if (planeOnGround_() || d->airspeed == 0) {
    Wreck(d);
    return;
  }
  const int32_t offset[3] = {0, 0, -WreckSize(d) / 4};
  explosion2SpawnAircraftDeath_(OM_MyId, offset, kDeathFireVariant, kDeathFireSize);
}

// The pilot gets out on an odd draw only.
void planeEject_(void) {
  PlaneData* d = planeMe();
  if ((PELRND() & 1) == 0) return;
  const pelObject& o = d->object3D->object;
  EjectorBlock block{};
  block.x = o.x;
  block.y = o.y;
  block.z = o.z;
  block.pitch = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(o.pitch)));
  block.heading = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(o.yaw)));
  block.roll = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(o.roll)));
  block.phase = 0;
  block.launchSpeed = d->airspeed * 15 / 16;
  block.flightStateCode = 0;  // an AI pilot's landing changes no player's flight
  block.owner = OM_MyId;
  units::SpawnActive(ejectorClassId, block);
}

void planeSpawnExplosion_(void) {
  PlaneData* d = planeMe();
  const pelObject& o = d->object3D->object;
  ExplosionSpawnBlock block{};
  block.position[0] = o.x;
  block.position[1] = o.y;
  block.position[2] = o.z;
  block.pitch = o.pitch;
  block.yaw = o.yaw;
  block.roll = o.roll;
  block.speed = 0;
  block.strength = kExplosionStrength;
  block.source = OM_MyId;
  block.radius = WreckSize(d);
  block.damage = kExplosionDamage;
  units::SpawnActive(explosionClassId, block);
}

// The aircraft's lock is released here on every path out of the mission: a
// threat list must not keep a record that lives in freed instance data.
void planeRemove_(void) {
  PlaneData* d = planeMe();
  aiTargetClear_(&d->tracker);
  if (planeValid(d->radarLock.target)) lockRelease_(&d->radarLock);
  for (ObjectId& trail : d->contrails)
    if (planeValid(trail)) _OM_MakeActive(trail);
  OM_DelayKillMe_(OM_MyId, 0);
}

}  // extern "C"

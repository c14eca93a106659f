// The Plane's attack on a ground target, in passes: the approach at a safe
// height over the terrain between (mode 19), the delivery of one weapon — a
// guided missile, a bomb released where its predicted miss is least, or a
// strafing run with the gun (20) — and the run-out until it is far enough
// to turn back (21). The weapon is the first with stores left of
// air-to-ground missiles, bombs and the gun; with none the aircraft goes
// home.
#include <cstdlib>

#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/bomb.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/weapons/missile.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kRidgeLook = 400000;
constexpr int32_t kNearRidge = 5000;
constexpr int32_t kMissileHeight = 15000;
constexpr int32_t kGunHeight = 30000;
constexpr int32_t kBombRange = 400000;
constexpr int32_t kGunRange = 300000;
constexpr int32_t kAttackReport = 12;

// The weapon of the pass: its attack range and the height over the aim
// point; false when no weapon is left.
bool PickWeapon(const PlaneData* d, int32_t* range, int32_t* height) {
  if (d->groundMissile.count > 0) {
    const uint32_t r = missileMaxRange_(d->groundMissile.type);
    *range = r > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(r);
    *height = kMissileHeight;
    return true;
  }
  if (d->bombStore.count > 0) {
    *range = kBombRange;
    *height = kMissileHeight;
    return true;
  }
  if (d->gunRounds != 0) {
    *range = kGunRange;
    *height = kGunHeight;
    return true;
  }
  return false;
}

void NoWeaponLeft(PlaneData* d) {
  d->destination = d->homeRunway;
  OM_Send(d->formation, OMSlot::LeaderLost);
  d->mode = PLANE_MODE_ILS_APPROACH;
}

int32_t TurnRate50(const PlaneData* d) {
  return planeTurnRate(d->airspeed, 50, static_cast<int16_t>(d->object3D->object.pitch), d->pitchRate);
}

// Aims toward a point clear of the terrain between: over a ridge that is
// higher than the point and more than 5000 away, else over the point.
void SteerOverTerrain(PlaneData* d, const int32_t* point, int32_t height) {
  const pelObject& o = d->object3D->object;
  int32_t x[3];
  terrainHeightAlongLine_(&o.x, point, x, static_cast<float>(kRidgeLook));
  int32_t aim[3] = {point[0], point[1] - height, point[2]};
  if (x[1] < point[1] && vectorDistanceXZ_(x, &o.x) > kNearRidge) {
    aim[0] = x[0];
    aim[1] = x[1] - height;
    aim[2] = x[2];
  }
  planeSteerToPoint_(aim);
}

// The end of a delivery: the gun stops, the next bomb run starts afresh,
// and the aircraft climbs away at full speed.
void BreakAway(PlaneData* d) {
  d->gunsFiring = 0;
  d->bombMiss = 0;
  d->mode = PLANE_MODE_RUN_OUT;
  d->wantPitch = -4000;
  d->behaviourTimer = 1024;
  d->wantSpeed = d->planeType->maxSpeed;
}

}  // namespace

extern "C" {

void planeAttackRun_(void) {
  PlaneData* d = planeMe();
  if (!planeAlive(d->target)) {
    planeNextTask_();
    return;
  }
  d->steerFlags = PLANE_STEER_AIRBORNE;
  d->energyMargin = 0;
  d->wantSpeed = d->planeType->cruiseSpeed;
  d->turnLimit = static_cast<int16_t>(TurnRate50(d));
  int32_t range = 0, height = 0;
  if (!PickWeapon(d, &range, &height)) {
    NoWeaponLeft(d);
    return;
  }
  const GameObject3D* t = planeMainObject(d->target);
  if (!t) return;
  const pelObject& o = d->object3D->object;
  const int32_t target[3] = {t->object.x, t->object.y, t->object.z};
  const int32_t dist = vectorDistanceXZ_(target, &o.x);
  SteerOverTerrain(d, target, height);
  if (int64_t{dist} < 2 * int64_t{range}) OM_Send(d->formation, OMSlot::FormationOrder, kAttackReport, 100);
  if (std::abs(planeAngleDiff(d->wantHeading, o.yaw)) < 1024 && dist < range) {
    OM_Send(d->formation, OMSlot::SetSecondaryTarget, d->target);
    d->mode = PLANE_MODE_WEAPON_RELEASE;
    return;
  }
  planeScanAhead_();
}

void planeWeaponRelease_(void) {
  PlaneData* d = planeMe();
  if (!planeAlive(d->target)) {
    planeNextTask_();
    return;
  }
  const PlaneType& pt = *d->planeType;
  d->turnLimit = 512;
  d->wantSpeed = pt.cruiseSpeed;
  d->steerFlags = PLANE_STEER_NO_GROUND_CHECK | PLANE_STEER_AIRBORNE;
  const GameObject3D* t = planeMainObject(d->target);
  if (!t) return;
  pelObject& o = d->object3D->object;
  int32_t target[3] = {t->object.x, HeightAt(t->object.x, t->object.z), t->object.z};
  int32_t delta[3];
  const int32_t dist = vectorDeltaLengthXZ_(target, &o.x, delta);
  const int32_t heading = PELATAN(delta[0], delta[2]);

  // Terrain higher than the aircraft on the way: pull up first.
  int32_t x[3];
  terrainHeightAlongLine_(&o.x, target, x, 0.0f);
  if (x[1] - 1500 < o.y) {
    d->wantPitch = -4000;
    d->wantHeading = static_cast<int16_t>(heading);
    return;
  }
  int32_t over[3] = {target[0], target[1] - kMissileHeight, target[2]};

  if (d->groundMissile.count > 0) {
    planeSteerToPoint_(over);
    if (planeValid(d->missileInFlight)) return;  // one missile at a time
    if (planeInLaunchEnvelope_(d->groundMissile.type, 1.0f)) {
      planeFireMissile_(d->groundMissile.type, dist);
      if (dist < 200000) d->mode = PLANE_MODE_RUN_OUT;
    }
    return;
  }
  if (d->bombStore.count > 0) {
    int32_t impact[3];
    const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
    bombPredictImpact_(&o.x, angles, d->airspeedF, impact, d->bombStore.type);
    const int32_t miss = vectorDistanceXZ_(impact, target);
    if (miss < 50000) d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer / 4);
    const uint32_t blast = bombTypeRow_(d->bombStore.type)->blastRadius;
    // The release: close enough, or the miss has started to grow (the best
    // point is passed).
    if (static_cast<uint32_t>(miss) < blast / 4 || (d->bombMiss != 0 && miss > d->bombMiss)) {
      planeDropBomb_();
      BreakAway(d);
      return;
    }
    d->bombMiss = miss;
    if (dist < 7000) BreakAway(d);  // overflown without a release
    else planeSteerToPoint_(over);
    return;
  }
  if (d->gunRounds != 0) {
    d->wantSpeed = pt.cruiseSpeed;
    if (dist > 50000 && HeightAt(o.x, o.z) - o.y > 14000) {
      const int32_t pitch = PELATAN(target[1] - o.y, dist);
      d->wantPitch = static_cast<int16_t>(pitch);
      d->wantHeading = static_cast<int16_t>(heading);
      const int32_t size = PELGETMAXEXTENT(const_cast<pelObject*>(&t->object));
      classCurrentObject = d->object3D;
      if (bAnglesWithinMyCone_(static_cast<uint16_t>(pitch), static_cast<uint16_t>(heading), dist, size))
        d->gunsFiring = 1;
      return;
    }
    BreakAway(d);
    return;
  }
  d->mode = PLANE_MODE_ILS_APPROACH;
  d->gunsFiring = 0;
}

void planeRunOut_(void) {
  PlaneData* d = planeMe();
  if (!planeAlive(d->target)) {
    planeNextTask_();
    return;
  }
  d->steerFlags = PLANE_STEER_AIRBORNE;
  d->wantSpeed = d->planeType->cruiseSpeed;
  d->turnLimit = static_cast<int16_t>(TurnRate50(d));
  int32_t range = 0, height = 0;
  if (!PickWeapon(d, &range, &height)) {
    NoWeaponLeft(d);
    return;
  }
  const pelObject& o = d->object3D->object;
  const uint16_t ahead[3] = {0, static_cast<uint16_t>(d->wantHeading), 0};
  int32_t q[3] = {o.x, o.y, o.z};
  PELPROJECTPOINT(q, ahead, kRidgeLook);
  q[1] = HeightAt(q[0], q[2]);
  int32_t x[3];
  terrainHeightAlongLine_(&o.x, q, x, static_cast<float>(kRidgeLook));
  const int32_t toRidge = vectorDistanceXZ_(x, &o.x);
  int32_t aim[3] = {q[0], q[1] - height, q[2]};
  if (x[1] < q[1] && toRidge > kNearRidge) {
    aim[0] = o.x;
    aim[1] = x[1] - height;
    aim[2] = o.z;
    PELPROJECTPOINT(aim, ahead, toRidge);
    aim[1] = x[1] - height;
  }
  planeSteerToPoint_(aim);
  const GameObject3D* t = planeMainObject(d->target);
  if (t && int64_t{vectorDistanceXZ_(&t->object.x, &o.x)} > 2 * int64_t{range}) d->mode = PLANE_MODE_ATTACK_RUN;
}

}  // extern "C"

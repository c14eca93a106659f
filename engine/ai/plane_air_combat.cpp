// The Plane's air-combat behaviours: the three attack modes (second-store
// missiles, first-store missiles into the target's rear cone, guns), which
// chase the predicted target and pick the weapon afresh at every decision,
// the defensive jink with the target close ahead, the extension away from
// it and the blackout.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/weapons/missile.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kBulletSpeed = 900000;
constexpr int32_t kGunRange = 80000;
constexpr int32_t kGunClose = 40000;
constexpr int32_t kExtendRange = 200000;

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// The speed of the missile chase: full speed beyond the range R, a good
// deal faster than the target inside it, its speed inside half of it.
int32_t MissileChaseSpeed(const PlaneData* d, int32_t dist, int32_t range, int32_t targetSpeed) {
  const PlaneType& t = *d->planeType;
  if (dist > range) return t.maxSpeed;
  if (dist > range / 2) return Max(targetSpeed + 81920, t.cruiseSpeed);
  return Max(targetSpeed, t.cruiseSpeed);
}

int32_t Range(uint32_t range) { return range > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(range); }

// One decision of attack modes 1 to 3.
void Attack(int8_t mode) {
  PlaneData* d = planeMe();
  if (!planeAlive(d->target)) {
    planeNextTask_();
    return;
  }
  if ((mode == PLANE_MODE_HEAT_MISSILE && d->airMissileA.count == 0) ||
      (mode == PLANE_MODE_GUNS && d->gunRounds <= 0)) {
    d->mode = static_cast<int8_t>(planeChooseAttackMode_(d->target));
    return;
  }
  d->steerFlags = PLANE_STEER_AIRBORNE | PLANE_STEER_WEAPONS_FREE;
  if (mode == PLANE_MODE_RADAR_MISSILE && planeValid(d->missileInFlight))
    d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer / 8);

  TargetTrack* track = &d->tracker;
  if (track->target == OM_NO_OBJECT) aiTargetTakeFix_(track, d->target);
  int32_t p[3], direction[3];
  aiTargetPredict_(track, p, direction);

  const PlaneType& t = *d->planeType;
  pelObject& o = d->object3D->object;
  const int32_t here[3] = {o.x, o.y, o.z};
  const auto targetSpeed = static_cast<int32_t>(OM_Send(d->target, OMSlot::MySpeed));
  const int32_t dist = vectorDistance_(here, p);
  int32_t horizontal = -1;  // mode 2 keeps the distance to the target before the rear offset
  if (mode == PLANE_MODE_RADAR_MISSILE) {
    const int32_t range = std::min(Range(d->sensor->trackRange), Range(missileMaxRange_(d->airMissileB.type)));
    d->wantSpeed = MissileChaseSpeed(d, dist, range, targetSpeed);
  } else if (mode == PLANE_MODE_HEAT_MISSILE) {
    const int32_t range = Range(missileMaxRange_(d->airMissileA.type));
    d->wantSpeed = MissileChaseSpeed(d, dist, range, targetSpeed);
    const MissileType* row = missileTypeRow_(d->airMissileA.type);
    if (row && row->aspectLimit < MISSILE_NO_LIMIT) {
      int32_t toTarget[3];
      horizontal = vectorDeltaLengthXZ_(p, here, toTarget);
      const bool any = toTarget[0] || toTarget[1] || toTarget[2];
      const bool moving = direction[0] || direction[1] || direction[2];
      if (any && moving && std::fabs(vectorAngleBetween_(direction, toTarget)) > row->aspectLimit) {
        // Aim half the missile's range behind the target until the aircraft
        // sits in its rear cone.
        for (int i = 0; i < 3; ++i) p[i] -= static_cast<int32_t>(int64_t{direction[i]} * (range / 2) >> 15);
      }
    }
  } else {
    const int32_t trackedSpeed = track->fixes[track->newest].speed;
    int32_t lead[3] = {p[0], p[1], p[2]};
    vectorLeadAim_(here, p, kBulletSpeed, trackedSpeed, direction, 1.0f, lead);
    for (int i = 0; i < 3; ++i) p[i] = lead[i];
    if (dist > kGunRange) d->wantSpeed = t.maxSpeed;
    else if (dist > kGunClose) d->wantSpeed = Max(targetSpeed, t.cruiseSpeed);
    else d->wantSpeed = Max(targetSpeed - 20480, t.cruiseSpeed);
  }

  // Pitch toward the point: a climb is held to the climb table's limit, or
  // left to the height control when the limit is shallow.
  int32_t delta[3];
  int32_t h = 0;
  vectorDeltaLengths_(p, here, &h, delta);
  if (horizontal >= 0) h = horizontal;
  const int32_t a = PELATAN(delta[1], h);
  if (a < 0) {
    d->wantPitch = planeClimbLimit_(static_cast<int16_t>(a));
    if (d->wantPitch > -1000) planeHeightControl_(delta[1]);
  } else {
    d->wantPitch = static_cast<int16_t>(a < 6000 ? a : 6000);
  }
  const int32_t heading = PELATAN(delta[0], delta[2]);
  if (std::abs(planeAngleDiff(heading, d->wantHeading)) > 2) d->wantHeading = static_cast<int16_t>(heading);

  // The turn the energy allows: more than an eighth too fast spends energy.
  d->energyMargin = static_cast<int8_t>(int64_t{d->wantSpeed} * 9 / 8 < d->airspeed ? -32 : 0);
  const int32_t n = iflightEnergyLookup_(planeSpeedBand(t, d->airspeed), d->energyTable->values, d->energyMargin,
                                         planeHeightBand(t, o.y));
  d->turnLimit = static_cast<int16_t>(planeTurnRate(d->airspeed, n, static_cast<int16_t>(o.pitch), d->pitchRate));

  d->mode = static_cast<int8_t>(planeChooseAttackMode_(d->target));
  planeScanAhead_();
}

}  // namespace

extern "C" {

void planeAttackRadarMissile_(void) { Attack(PLANE_MODE_RADAR_MISSILE); }
void planeAttackHeatMissile_(void) { Attack(PLANE_MODE_HEAT_MISSILE); }
void planeAttackGuns_(void) { Attack(PLANE_MODE_GUNS); }

// An aerobatic mode chosen here is replaced at once by the attack choice;
// returnMode keeps 4.
void planeDefensiveJink_(void) {
  PlaneData* d = planeMe();
  if (!planeAlive(d->target)) {
    planeNextTask_();
    return;
  }
  if (PELRND() & 0x15) {
    planeRandomJink_();
  } else {
    const pelObject& o = d->object3D->object;
    d->turnLimit = static_cast<int16_t>(planeTurnRate(d->airspeed, 50, static_cast<int16_t>(o.pitch), d->pitchRate));
    planeChooseAerobatic_();
  }
  d->mode = static_cast<int8_t>(planeChooseAttackMode_(d->target));
  planeScanAhead_();
}

void planeExtend_(void) {
  PlaneData* d = planeMe();
  d->steerFlags = 0;
  const GameObject3D* t = planeValid(d->target) ? planeMainObject(d->target) : nullptr;
  pelObject& o = d->object3D->object;
  if (!t || !bVectorWithinRange_(&o.x, &t->object.x, kExtendRange)) {
    planeNextTask_();
    return;
  }
  d->wantHeading = static_cast<int16_t>(o.yaw);
  d->energyMargin = 32;
  d->turnLimit = static_cast<int16_t>(planeTurnRate(d->airspeed, 50, static_cast<int16_t>(o.pitch), d->pitchRate));
  d->wantPitch = 0;
  d->wantSpeed = d->planeType->maxSpeed;
  d->mode = static_cast<int8_t>(planeChooseAttackMode_(d->target));
}

void planeBlackout_(void) {
  PlaneData* d = planeMe();
  d->steerFlags = PLANE_STEER_NO_GROUND_CHECK | PLANE_STEER_AIRBORNE;
  d->energyMargin = 32;
  d->turnLimit = 0;
  d->wantHeading = static_cast<int16_t>(d->object3D->object.yaw);
  d->wantPitch = 0;
  if (d->gReserve > 5120) planeNextTask_();
}

}  // extern "C"

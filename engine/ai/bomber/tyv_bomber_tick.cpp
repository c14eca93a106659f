// The TyvBomber's tick: the state handler when its timer runs out, then the
// integration of the set-points into speed, turn and pitch rates, attitude,
// bank and movement, the flare's ground contact, propellers, guns, drops,
// shadow and contrails. Also the controllers the states share: terrain
// following, the station-keeping correction, the runway check and approach
// offset, the threat search, contrails, propeller marks and removal.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/collision.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kStallSpeed = 30000;
constexpr int16_t kStallPitch = 2000;
constexpr int32_t kGroundAcceleration = 2560;
constexpr int32_t kGroundBraking = 20480;
constexpr int32_t kRollDivisor = 10231888;
constexpr int32_t kPropellerTurn = 350;
constexpr int32_t kPropellerSpeed = 50;
constexpr int32_t kContrailIntensity = 80;
constexpr uint16_t kThreatKinds = 0xFFF7;  // every kind but the static structures
constexpr float kAlongLineLimit = 600000.0f;
constexpr int32_t kDefaultClearance = -20000;

int16_t Diff16(int32_t a, int32_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }

// Moves a rate toward +lim (positive error) or -lim by at most step: from
// beyond the limit down to it, from inside up to it.
int16_t StepRate(int32_t rate, int32_t error, int32_t lim, int32_t step) {
  if (error > 0) {
    if (rate > lim) return static_cast<int16_t>(rate - step < lim ? lim : rate - step);
    return static_cast<int16_t>(rate + step > lim ? lim : rate + step);
  }
  if (rate < -lim) return static_cast<int16_t>(rate + step > -lim ? -lim : rate + step);
  return static_cast<int16_t>(rate - step < -lim ? -lim : rate - step);
}

bool OnTheGround(uint8_t state) {
  return state == BOMBER_TAKE_OFF || state == BOMBER_TOUCH_DOWN || state == BOMBER_TAXYING ||
         state == BOMBER_FLARE_UP;
}

const pelObject* Object3DOf(ObjectId id) { return reinterpret_cast<const pelObject*>(OM_Send(id, OMSlot::Get3DObject)); }

// The world position of a named point of the bomber's shape.
bool PointInWorld(pelObject& o, const char* name, int32_t* out) {
  int32_t p[3];
  if (!PELGETPOINTPOSITION(&o, name, p)) return false;
  PELROTATEVECTOR(p, PELGETWORLDMATRIX(&o));
  out[0] = o.x + p[0];
  out[1] = o.y + p[1];
  out[2] = o.z + p[2];
  return true;
}

void Speed(TyvBomberData* d, int32_t tick) {
  const int32_t target = d->commandedSpeed - d->speedLoss;
  const int32_t a = d->type->acceleration;
  if (target > d->speed) {
    int32_t accel = a;
    if (d->state == BOMBER_TAKE_OFF || d->state == BOMBER_TAXYING) accel = kGroundAcceleration;
    else if (d->state == BOMBER_LEADER) accel = a / 2;
    d->speed += accel * tick / 1024;
    if (d->speed > d->commandedSpeed) d->speed = d->commandedSpeed;
  } else if (target < d->speed) {
    int32_t decel = 2 * a;
    if (d->state == BOMBER_TOUCH_DOWN || d->state == BOMBER_FLARE_UP) decel = kGroundAcceleration;
    else if (d->state == BOMBER_TAXYING || d->state == BOMBER_TAKE_OFF) decel = kGroundBraking;
    else if (d->state == BOMBER_LEADER) decel /= 4;
    d->speed -= decel * tick / 1024;
    if (d->speed < target) d->speed = target;
  }
}

void Heading(TyvBomberData* d, pelObject& o, int32_t tick) {
  const int32_t dH = Diff16(d->desiredHeading, o.yaw);
  if (std::abs(dH) < 21 && std::abs(d->yawRate) < 71) {
    o.yaw = static_cast<uint16_t>(d->desiredHeading);
    d->yawRate = 0;
    return;
  }
  int32_t lim = std::abs(dH / 2);
  if (lim < 72) lim = 72;
  if (lim > d->turnLimit) lim = d->turnLimit;
  d->yawRate = StepRate(d->yawRate, dH, lim, tick * 3 * 512 / 1024);
}

void Pitch(TyvBomberData* d, pelObject& o, int32_t tick) {
  const int32_t dP = Diff16(d->desiredPitch, o.pitch);
  if (std::abs(dP) < 35 && std::abs(d->pitchRate) < 71) {
    o.pitch = static_cast<uint16_t>(d->desiredPitch);
    d->pitchRate = 0;
    return;
  }
  int32_t lim = 256;
  if (d->state != BOMBER_TAKE_OFF) lim = std::min(2 * std::abs(dP), 1024);
  d->pitchRate = StepRate(d->pitchRate, dP, lim, tick < 1 ? 1 : tick);
}

void Roll(TyvBomberData* d, pelObject& o, int32_t tick) {
  if (o.roll == 0 && (d->yawRate == 0 || d->state == BOMBER_TAXYING || d->state == BOMBER_TAKE_OFF)) return;
  const int32_t k = static_cast<int32_t>(int64_t{d->yawRate} * d->speed / kRollDivisor);
  const int32_t target = PELATAN(-k, 10) / 2;
  const int32_t diff = Diff16(target, o.roll);
  if (std::abs(diff) <= 300 && d->yawRate != 0) return;
  const int32_t scale = std::max<int32_t>(d->turnLimit, 800) * 1024 / 800;
  const int32_t step = tick * scale / 1024;
  if (std::abs(diff) < step) {
    o.roll = static_cast<uint16_t>(target);
    return;
  }
  const int32_t rate = std::max(65, std::min(scale, 2 * std::abs(diff)));
  o.roll = static_cast<uint16_t>(o.roll + (diff > 0 ? 1 : -1) * rate * tick / 1024);
}

// The flare's ground contact: no vertical movement until the nose is up,
// then the climb becomes an equal sink until the wheels touch.
void FlareContact(TyvBomberData* d, pelObject& o) {
  const int32_t* previous = tyvBomberCollisionObject(d)->previousPosition;
  int32_t wheel[3];
  const int32_t wheelY = PELGETPOINTPOSITION(&o, "L_WHEEL", wheel) ? wheel[1] : 100;
  if (d->desiredPitch != -1500) {
    o.y = previous[1];
    d->desiredPitch = 0;
  } else if (static_cast<int16_t>(o.pitch) < 0) {
    if (int64_t{o.y} + wheelY + 100 >= HeightAt(o.x, o.z)) {
      o.y = previous[1];
      d->desiredPitch = 0;
      d->commandedSpeed = 0;
    } else {
      o.y = 2 * previous[1] - o.y;
    }
  }
}

void TurnPropellers(TyvBomberData* d) {
  // The inner right and left propellers turn the other way.
  static constexpr int32_t kDirection[BOMBER_PROPELLERS] = {-1, 1, -1, 1, -1};
  for (int i = 0; i < BOMBER_PROPELLERS; ++i)
    if (pelObject* p = d->propeller[i]) p->roll = static_cast<uint16_t>(p->roll + kDirection[i] * kPropellerTurn);
}

}  // namespace

extern "C" {

OM_Word tyvBomberAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  pelObject& o = d->object3D->object;
  const int32_t tick = OM_TickLength;

  // 1. Parked.
  if (tyvBomberParked_()) {
    for (pelObject* p : d->propeller)
      if (p) p->data |= BOMBER_PROPELLER_MARK;
    gridUpdateObject_(&o);
    AddShadow_(&o, _SunLight);
    return 0;
  }

  // 2, 3. The state handler.
  if (d->handlerTimer < 0) {
    d->handlerTimer = 512;
    if (TyvBomberStateHandler handler = tyvBomberStates[d->state]) handler();
    if (d->gunnerTarget != OM_NO_OBJECT) tyvBomberCheckGunnerTarget_();
  }
  d->handlerTimer = static_cast<int16_t>(d->handlerTimer - tick);

  // 4. Too slow to fly: nose down.
  if (d->speed < kStallSpeed && !OnTheGround(d->state)) d->desiredPitch = kStallPitch;

  // 5 to 7.
  Speed(d, tick);
  Heading(d, o, tick);
  Pitch(d, o, tick);

  // 8. Integrate and move.
  o.pitch = static_cast<uint16_t>(o.pitch + d->pitchRate * tick / 1024);
  o.yaw = static_cast<uint16_t>(o.yaw + d->yawRate * tick / 1024);
  int32_t* previous = tyvBomberCollisionObject(d)->previousPosition;
  previous[0] = o.x;
  previous[1] = o.y;
  previous[2] = o.z;
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  PELPROJECTPOINT(&o.x, angles, d->speed * tick / 10240);

  // 9 to 11.
  Roll(d, o, tick);
  if (d->state == BOMBER_FLARE_UP) FlareContact(d, o);
  if (d->speed >= kPropellerSpeed) TurnPropellers(d);

  // 12. Guns, F, T, U, B.
  for (int i = 0; i < BOMBER_GUNS; ++i)
    if (d->hasGun[i]) gunUpdate_(&d->gun[BOMBER_GUN_RECORD[i]]);

  // 13 to 15.
  tyvBomberDropStep_();
  AddShadow_(&o, _SunLight);
  tyvBomberContrailPoints_();
  return 0;
}

int32_t tyvBomberParked_(void) {
  const TyvBomberData* d = tyvBomberMe();
  return (d->state == BOMBER_TAKE_OFF || d->state == BOMBER_TOUCH_DOWN || d->state == BOMBER_TAXYING) &&
                 d->speed == 0 && d->commandedSpeed == 0
             ? 1
             : 0;
}

void tyvBomberHoldAltitude_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (!OM_IsLive(d->destination)) return;
  pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  const pelObject* at = Object3DOf(d->destination);
  int32_t p[3] = {at->x, at->y, at->z};
  int32_t e[3] = {0, 1, 0};
  terrainHeightAlongLine_(own, p, e, kAlongLineLimit);
  const int32_t c = d->clearance == 0 || d->state == BOMBER_GOTO_RUNWAY ? kDefaultClearance : d->clearance;
  const int32_t ground = HeightAt(o.x, o.z);
  if (int64_t{ground} + c / 2 < o.y) {
    // Less than half the clearance above the ground: climb.
    d->desiredPitch = -2500;
    return;
  }
  int32_t a[3] = {p[0], p[1], p[2]};
  if (e[1] < p[1] && vectorDistanceXZ_(own, e) > 2000) {
    // The terrain on the way rises above the destination: aim over the
    // ridge, or at the ground the line of flight meets first.
    int32_t r = 2 * tyvBomberCollisionObject(d)->boundingRadius;
    if (r > 2000) r = 2000;
    const int32_t start[3] = {o.x, std::min<int32_t>(o.y + r, ground - 500), o.z};
    int32_t hit[3] = {e[0], e[1], e[2]};
    if (TerrainRayCast_(start, e, hit) != 0) {
      a[0] = hit[0], a[1] = hit[1], a[2] = hit[2];
    } else {
      a[0] = e[0], a[1] = e[1], a[2] = e[2];
    }
  }
  a[1] += c;
  int32_t delta[3];
  const int32_t length = vectorDeltaLengthXZ_(a, own, delta);
  const bool leader = d->state == BOMBER_LEADER;
  if (delta[1] > 10000) {
    d->desiredPitch = static_cast<int16_t>(std::min<int32_t>(PELATAN(delta[1], length), leader ? 1500 : 2000));
  } else if (delta[1] < -1000) {
    d->desiredPitch = static_cast<int16_t>(std::max<int32_t>(PELATAN(delta[1], length), leader ? -1500 : -2500));
  } else {
    d->desiredPitch = 0;
  }
}

int32_t tyvBomberStationCorrection_(int32_t e, int32_t sn, int32_t v) {
  // Single precision throughout, as the corrections were tuned with it.
  const float speed = static_cast<float>(v);
  const float g = static_cast<float>(sn) * speed * 3.0518509e-6f * 0.25f;
  const float magnitude = static_cast<float>(std::abs(e));
  float w = std::sqrt(magnitude * (2.0f * g * g) / (2.0f * g));
  // The offset's rate can be no larger than the speed; this also covers a
  // standstill, where the formula has no value.
  if (!(w <= speed)) w = speed;
  const float u = std::sqrt(speed * speed - w * w);
  return PELATAN(static_cast<int32_t>(w), static_cast<int32_t>(u * 0.1f));
}

void tyvBomberCheckRunway_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (bIsILS_(d->runway)) d->destination = d->runway;
  else d->state = BOMBER_GO_AWAY;
}

void tyvBomberApproachOffset_(ObjectId beacon, int32_t* out, int32_t distance) {
  if (!OM_IsLive(beacon)) return;
  const auto* b = reinterpret_cast<const pelObject*>(OM_Send(beacon, OMSlot::GetMain3DObject));
  const uint16_t angles[3] = {static_cast<uint16_t>(-2000), static_cast<uint16_t>(b->yaw + 0x8000), 0};
  out[0] = out[1] = out[2] = 0;
  PELPROJECTPOINT(out, angles, distance);
}

void tyvBomberScanForThreats_(int32_t range) {
  TyvBomberData* d = tyvBomberMe();
  lookInAreaForTypesEx_(nullptr, OM_MyId, &d->object3D->object.x, range, kThreatKinds, nullptr);
}

void tyvBomberRemove_(void) {
  TyvBomberData* d = tyvBomberMe();
  for (ObjectId trail : {d->leftContrail, d->rightContrail})
    if (OM_IsLive(trail)) _OM_MakeActive(trail);
  OM_DelayKillMe_(OM_MyId, 0);
}

void tyvBomberMarkPropellers_(void) {
  TyvBomberData* d = tyvBomberMe();
  for (pelObject* p : d->propeller) {
    if (!p) continue;
    if (d->speed > kPropellerSpeed) p->data |= BOMBER_PROPELLER_MARK;
    else p->data &= ~BOMBER_PROPELLER_MARK;
  }
}

void tyvBomberCreateContrails_(void) {
  TyvBomberData* d = tyvBomberMe();
  pelObject& o = d->object3D->object;
  const char* points[2] = {"L_CONT", "R_CONT"};
  ObjectId* trails[2] = {&d->leftContrail, &d->rightContrail};
  for (int side = 0; side < 2; ++side) {
    *trails[side] = OM_NO_OBJECT;
    int32_t at[3];
    if (!PointInWorld(o, points[side], at)) continue;
    const ObjectId trail = _OM_idCreateObject(contrailClassId);
    if (trail == OM_NO_OBJECT) continue;
    OM_Send(trail, OMSlot::Setup, reinterpret_cast<OM_Word>(at), 0);
    if (contrailClass.flags & OCF_COLLIDABLE)
      _colAddMe(reinterpret_cast<CollisionObject*>(OM_Send(trail, OMSlot::GetMain3DObject)));
    *trails[side] = trail;
  }
}

void tyvBomberContrailPoints_(void) {
  TyvBomberData* d = tyvBomberMe();
  pelObject& o = d->object3D->object;
  const char* points[2] = {"L_CONT", "R_CONT"};
  const ObjectId trails[2] = {d->leftContrail, d->rightContrail};
  for (int side = 0; side < 2; ++side) {
    int32_t at[3];
    if (PointInWorld(o, points[side], at))
      OM_Send(trails[side], OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(at), kContrailIntensity);
  }
}

}  // extern "C"

// The Plane's evasions and the tests its combat decisions share: the break
// turns up and down, the split-S and the climbing split-S (each returns to
// the mode it interrupted), the choice between them by height, the random
// jink, the cost of turning toward a point, the switch to a better target
// and the launch envelope of a missile at the target.
#include <cstdlib>

#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/missile.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kHighAerobatics = 150000;
constexpr int32_t kLowAerobatics = 40000;
constexpr int32_t kBreakTurn = 16000;
constexpr int32_t kMaxTurnCostTime = 5;

int32_t HeightAboveTerrain(const pelObject& o) { return HeightAt(o.x, o.z) - o.y; }

void BreakTurn(int16_t pitch) {
  PlaneData* d = planeMe();
  const pelObject& o = d->object3D->object;
  d->behaviourTimer = 4096;
  d->wantHeading = static_cast<int16_t>(o.yaw + (d->yawRate >= 0 ? kBreakTurn : -kBreakTurn));
  d->wantPitch = pitch;
  d->turnLimit = static_cast<int16_t>(planeTurnRate(d->airspeed, 50, static_cast<int16_t>(o.pitch), d->pitchRate));
  d->wantSpeed = d->planeType->cruiseSpeed;
  d->mode = static_cast<int8_t>(d->returnMode);
}

// Phase 0 rolls toward inverted; phase 2 pulls through once past 10000 of
// roll and, inverted and pulled through, writes the attitude upright again
// with the heading reversed. The climbing form first raises the nose and
// pulls harder.
void SplitS(bool climbing) {
  PlaneData* d = planeMe();
  pelObject& o = d->object3D->object;
  d->steerFlags = PLANE_STEER_NO_GROUND_CHECK | PLANE_STEER_NO_LOOKAHEAD | PLANE_STEER_COMMITTED;
  if (d->manoeuvrePhase == 0) {
    d->yawRate = 0;
    d->wantSpeed = d->planeType->cruiseSpeed;
    d->wantPitch = static_cast<int16_t>(climbing ? d->wantPitch - 2000 : static_cast<int16_t>(o.pitch));
    d->wantRoll = 32767;
    d->manoeuvrePhase = 2;
    d->wantHeading = static_cast<int16_t>(o.yaw);
    if (climbing) return;
  }
  if (d->manoeuvrePhase != 2) return;
  const int32_t roll = static_cast<int16_t>(o.roll);
  const int32_t pitch = static_cast<int16_t>(o.pitch);
  if (std::abs(roll) > 10000) d->wantPitch = climbing ? 20000 : 12000;
  if (roll > 32750 && pitch > (climbing ? 0 : 10000)) {
    o.yaw = static_cast<uint16_t>(o.yaw + (climbing ? 32767 : 32768));
    d->wantHeading = static_cast<int16_t>(o.yaw);
    o.roll = 0;
    o.pitch = static_cast<uint16_t>((climbing ? 32767 : 32768) - pitch);
    d->wantRoll = 0;
    d->wantPitch = -2000;
    d->manoeuvrePhase = 0;
    d->steerFlags = 0;
    d->pitchRate = static_cast<int16_t>(-d->pitchRate);
    d->behaviourTimer = 2048;
    d->mode = static_cast<int8_t>(d->returnMode);
  }
}

// Heading, pitch and distance of a point from the aircraft.
void Bearing(const pelObject& o, const pelObject& at, int16_t* pitch, int16_t* heading, int32_t* distance) {
  int32_t delta[3];
  *distance = vectorDeltaLengthXZ_(&at.x, &o.x, delta);
  *pitch = static_cast<int16_t>(PELATAN(delta[1], *distance));
  *heading = static_cast<int16_t>(PELATAN(delta[0], delta[2]));
}

}  // namespace

extern "C" {

void planeBreakUp_(void) { BreakTurn(-4000); }
void planeBreakDown_(void) { BreakTurn(4000); }
void planeSplitS_(void) { SplitS(false); }
void planeClimbingSplitS_(void) { SplitS(true); }

void planeChooseAerobatic_(void) {
  PlaneData* d = planeMe();
  d->returnMode = static_cast<uint8_t>(d->mode);
  const int32_t h = HeightAboveTerrain(d->object3D->object);
  if (h > kHighAerobatics) {
    const uint32_t r = PELRND() & 1023;
    d->mode = r < 250   ? PLANE_MODE_CLIMBING_SPLIT_S
              : r < 500 ? PLANE_MODE_SPLIT_S
              : r < 750 ? PLANE_MODE_BREAK_DOWN
                        : PLANE_MODE_BREAK_UP;
  } else if (h > kLowAerobatics) {
    d->mode = PLANE_MODE_BREAK_DOWN;
  } else {
    d->mode = PLANE_MODE_BREAK_UP;
  }
}

void planeRandomJink_(void) {
  PlaneData* d = planeMe();
  const pelObject& o = d->object3D->object;
  const PlaneType& t = *d->planeType;
  d->behaviourTimer = 2048;
  d->wantSpeed = t.cruiseSpeed;
  d->turnLimit = static_cast<int16_t>(planeTurnRate(t.cruiseSpeed, 70, static_cast<int16_t>(o.pitch), d->pitchRate));
  const int32_t h = HeightAboveTerrain(o);
  const uint32_t r1 = PELRND() & 1023;
  if (r1 < 256) d->wantPitch = static_cast<int16_t>(h > 120000 ? 6000 : -2000);
  else if (r1 > 756) d->wantPitch = -4000;
  else d->wantPitch = static_cast<int16_t>(h > 30000 ? 2000 : 0);
  const uint32_t r2 = PELRND() & 1023;
  d->wantHeading = static_cast<int16_t>(o.yaw + (r2 < 512 ? kBreakTurn : -kBreakTurn));
}

// The time term is held at its cap for an aircraft standing still, rather
// than dividing by its zero speed.
int32_t planeTurnCost_(int16_t pitch, int16_t heading, int32_t distance) {
  const PlaneData* d = planeMe();
  const pelObject& o = d->object3D->object;
  int32_t c1 = std::abs(planeAngleDiff(heading, o.yaw)) / 2048;
  const int32_t yawAcceleration = planeYawAcceleration_();
  if (d->yawRate < 0 && yawAcceleration != 0) c1 += std::abs(d->yawRate) / yawAcceleration;
  c1 /= 2;
  int32_t c2 = std::abs(planeAngleDiff(pitch, o.pitch)) / 2048;
  if (d->pitchRate < 0) c2 += std::abs(d->pitchRate / 2048);
  uint32_t t = kMaxTurnCostTime;
  if (d->airspeed != 0) t = static_cast<uint32_t>(distance) / static_cast<uint32_t>(d->airspeed);
  if (t > kMaxTurnCostTime) t = kMaxTurnCostTime;
  return static_cast<int32_t>(t) + c1 + c2;
}

int32_t planeBetterTarget_(ObjectId other) {
  const PlaneData* d = planeMe();
  if (!planeValid(d->target)) return 1;
  const GameObject3D* current = planeMainObject(d->target);
  const GameObject3D* candidate = planeMainObject(other);
  if (!current || !candidate) return candidate ? 1 : 0;
  const pelObject& o = d->object3D->object;
  int16_t pitch, heading;
  int32_t distance;
  Bearing(o, current->object, &pitch, &heading, &distance);
  const int32_t costTarget = planeTurnCost_(pitch, heading, distance);
  Bearing(o, candidate->object, &pitch, &heading, &distance);
  const int32_t costOther = planeTurnCost_(pitch, heading, distance);
  return costTarget < 3 * costOther / 2 ? 0 : 1;
}

int32_t planeInLaunchEnvelope_(int8_t missileType, float factor) {
  PlaneData* d = planeMe();
  const MissileType* row = missileTypeRow_(missileType);
  if (!row || !planeValid(d->target)) return 0;
  const GameObject3D* t = planeMainObject(d->target);
  if (!t) return 0;
  const pelObject& o = d->object3D->object;
  int32_t delta[3];
  vectorDeltaLength_(&t->object.x, &o.x, delta);
  const bool apart = delta[0] || delta[1] || delta[2];
  int32_t forward[3] = {};
  OM_Send(OM_MyId, OMSlot::MyDirection, reinterpret_cast<OM_Word>(forward));
  const double front = row->seekerClass == MISSILE_SEEKER_SEMI_ACTIVE ? d->sensor->trackAngle : row->seekerHalfAngle;
  if (front < MISSILE_NO_LIMIT && apart && vectorAngleBetween_(forward, delta) > front / factor) return 0;
  if (row->aspectLimit >= MISSILE_NO_LIMIT) return 1;
  int32_t course[3] = {};
  OM_Send(d->target, OMSlot::MyDirection, reinterpret_cast<OM_Word>(course));
  if (!apart || !(course[0] || course[1] || course[2])) return 1;
  return vectorAngleBetween_(course, delta) <= row->aspectLimit / factor ? 1 : 0;
}

}  // extern "C"

// The Plane's handler slots through which other objects query it and give
// it orders (formation controllers, mission objects, other aircraft), and
// the formation station geometry that the orders and formation flying share.
// Every order is ignored by a dead aircraft; those that change the task are
// taken only by a "free" one: airborne and not in a committed manoeuvre.
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/vector_maths.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kWingmanOffset[3] = {25000, -5000, -20000};
constexpr int32_t kFormationSpacing = 12500;

bool Dead() { return planeMe()->mode == PLANE_MODE_DEAD; }

bool Free() { return !planeOnGround_() && !(planeMe()->steerFlags & PLANE_STEER_COMMITTED); }

// An id carried in an order's 16-bit argument, widened by sign extension:
// only the low-numbered ids of objects made at mission load arrive intact.
ObjectId OrderId(OM_Word argument) { return static_cast<ObjectId>(static_cast<int32_t>(static_cast<int16_t>(argument))); }

// Moves the aircraft onto its station beside the leader, flying as the
// leader flies. The contrails start afresh there: the old pair is let go
// first, to fade and remove itself.
void JoinStation(PlaneData* d) {
  const GameObject3D* leader = planeMainObject(d->leader);
  if (!leader) return;
  pelObject& o = d->object3D->object;
  const pelObject& l = leader->object;
  const uint16_t angles[3] = {l.pitch, l.yaw, l.roll};
  int32_t station[3];
  planeFormStationPoint_(d->stationOffset, &l.x, angles, station);
  o.x = station[0];
  o.y = station[1];
  o.z = station[2];
  int32_t* previous = planePreviousPosition(d);
  for (int i = 0; i < 3; ++i) previous[i] = station[i];
  o.pitch = l.pitch;
  o.yaw = l.yaw;
  o.roll = l.roll;
  d->wantPitch = static_cast<int16_t>(l.pitch);
  d->wantHeading = static_cast<int16_t>(l.yaw);
  for (ObjectId& trail : d->contrails)
    if (planeValid(trail)) _OM_MakeActive(trail);
  planeContrailInit_();
}

}  // namespace

extern "C" {

OM_Word planeMyTurnRate_(OM_Word, OM_Word, OM_Word, OM_Word) { return planeMe()->yawRate; }
OM_Word planeMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word) { return planeMe()->airspeed; }
OM_Word planeMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word) { return planeMe()->mode; }
OM_Word planeEnemySighted_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }
OM_Word planeMissileEvent_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }

OM_Word planeMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  if (out) objectForwardVector_(reinterpret_cast<int32_t*>(out), &planeMe()->object3D->object);
  return 0;
}

OM_Word planeTakeOffMessage_(OM_Word, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  if (d->mode != PLANE_MODE_TAKE_OFF && d->mode != PLANE_MODE_TAXI) return 0;
  d->mode = PLANE_MODE_TAKE_OFF;
  d->behaviourTimer = 0;
  d->wantSpeed = d->planeType->maxSpeed;
  return 0;
}

OM_Word planeBecomeWingman_(OM_Word leaderWord, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  const auto leader = static_cast<ObjectId>(leaderWord);
  if (Dead() || !planeValid(leader)) return 0;
  d->leader = leader;
  if (!Free()) return 0;
  for (int i = 0; i < 3; ++i) d->stationOffset[i] = kWingmanOffset[i];
  d->formationSpacing = kFormationSpacing;
  d->mode = PLANE_MODE_FORMATION_LEFT;
  d->behaviourTimer = 0;
  return 0;
}

OM_Word planeAttackOrder_(OM_Word leaderWord, OM_Word offsetWord, OM_Word modeWord, OM_Word) {
  PlaneData* d = planeMe();
  const auto leader = static_cast<ObjectId>(leaderWord);
  if (d->mode != PLANE_MODE_FORMATION_LEFT && d->mode != PLANE_MODE_FORMATION_RIGHT) return 0;
  if (!planeValid(leader)) return 0;
  d->leader = leader;
  if (const auto* offset = reinterpret_cast<const int32_t*>(offsetWord))
    for (int i = 0; i < 3; ++i) d->stationOffset[i] = offset[i];
  d->restraint = 2;
  d->mode = static_cast<int8_t>(modeWord);
  return 0;
}

OM_Word planeGoHome_(OM_Word, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  if (Dead()) return 0;
  d->target = d->firstTarget = d->firstDestination = OM_NO_OBJECT;
  d->mode = PLANE_MODE_ILS_APPROACH;
  d->restraint = 2;
  d->destination = d->homeRunway;
  return 0;
}

OM_Word planeSetTarget_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  const auto id = static_cast<ObjectId>(idWord);
  if (Dead() || !planeValid(id)) return 0;
  d->destination = id;
  if (Free()) planeGoToDestination_();
  return 0;
}

// 0xFFFF re-engages the current live target without the free test; the
// attack itself still waits for a committed manoeuvre to end, which would
// otherwise be left half flown.
OM_Word planeSetSecondaryTarget_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  const auto id = static_cast<ObjectId>(idWord);
  if (Dead()) return 0;
  if (id == OM_NO_OBJECT) {
    if (planeValid(d->target)) planeAttackTarget_();
    return 0;
  }
  if (!planeValid(id)) return 0;
  d->target = id;
  if (Free()) planeAttackTarget_();
  return 0;
}

OM_Word planeAssignRunway_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  const auto id = static_cast<ObjectId>(idWord);
  if (d->mode != PLANE_MODE_TAXI || !planeValid(id)) return 0;
  d->wantSpeed = 960;
  d->parkingSpot = id;
  return 0;
}

OM_Word planeLeaderLost_(OM_Word, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  if (Dead()) return 0;
  d->leader = OM_NO_OBJECT;
  if (!Free()) return 0;
  planeNextTask_();
  d->behaviourTimer = 0;
  return 0;
}

OM_Word planeFormationOrder_(OM_Word codeWord, OM_Word argument, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  const auto code = static_cast<uint8_t>(codeWord);
  if (Dead() || code > 16) return 0;
  const ObjectId a = OrderId(argument);
  const int32_t value = static_cast<int16_t>(argument);
  switch (code) {
    case 0: d->formation = a; break;
    case 1: d->destination = a; break;
    case 2: d->target = a; break;
    case 3: d->mode = static_cast<int8_t>(value & 0xFF); break;
    case 4:
      if (planeValid(d->leader)) {
        d->airspeed = d->wantSpeed = static_cast<int32_t>(OM_Send(d->leader, OMSlot::MySpeed));
        d->airspeedF = static_cast<float>(d->airspeed);
      }
      break;
    case 5: d->formationSpacing = value * 100; break;
    case 8:
      if (planeValid(d->leader)) JoinStation(d);
      break;
    case 16:
      d->wantPitch = static_cast<int16_t>(d->wantPitch + 2000);
      d->behaviourTimer = 3072;
      d->wantSpeed = d->planeType->maxSpeed;
      break;
    default: break;
  }
  return 0;
}

void planeFormStationPoint_(const int32_t* offset, const int32_t* leaderPosition, const uint16_t* leaderAngles,
                            int32_t* out) {
  const uint16_t heading[3] = {0, leaderAngles[1], 0};
  int32_t m[9];
  PELGENERATE3DMATRIX(m, heading);
  int32_t turned[3] = {offset[0], offset[1], offset[2]};
  PELROTATEVECTOR(turned, m);
  for (int i = 0; i < 3; ++i) out[i] = leaderPosition[i] + turned[i];
}

}  // extern "C"

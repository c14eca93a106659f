// The Plane's behaviours that move it without fighting: flying to a
// destination object clear of the terrain (mode 7), weaving around a bomber
// it escorts (18), keeping station on a leader (23 with cross-overs in hard
// turns, 24 without), and leaving the mission area (16).
#include <algorithm>
#include <cstdlib>

#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kClearance = 15000;
constexpr int32_t kRidgeLook = 400000;
constexpr int32_t kArrived = 10000;
constexpr int32_t kCircleHeight = 60000;
constexpr int32_t kFar = 500000;
constexpr int32_t kOnStation = 1200;
constexpr int32_t kOffsetDeadBand = 900;
constexpr int32_t kFormationSpeedFloor = 52880;
constexpr int32_t kClosingSpeedFloor = 73360;
constexpr int32_t kExit[3] = {0, -400000, 0};

int32_t TurnRate50(const PlaneData* d) {
  const pelObject& o = d->object3D->object;
  return planeTurnRate(d->airspeed, 50, static_cast<int16_t>(o.pitch), d->pitchRate);
}

const pelObject* MainOf(ObjectId id) {
  const GameObject3D* g = planeMainObject(id);
  return g ? &g->object : nullptr;
}

// The leader or bomber on the ground: circle 60000 above it.
void CircleAbove(PlaneData* d, const pelObject& over) {
  int32_t point[3] = {over.x, over.y - kCircleHeight, over.z};
  planeSteerToPoint_(point);
}

// A signed correction of a goal: the angle for an offset, with its sign.
int32_t Signed(int32_t offset, int32_t angle) { return offset < 0 ? -angle : angle; }

}  // namespace

extern "C" {

// Steers for the destination or, when higher terrain lies on the way, for a point above that
// terrain, then adjusts heading and pitch to the energy in hand. A destination that is gone moves
// the aircraft on to its next task.
void planeFlyToObject_(void) {
  PlaneData* d = planeMe();
  const pelObject* dest = planeValid(d->destination) ? MainOf(d->destination) : nullptr;
  if (!dest) {
    planeNextTask_();
    return;
  }
  pelObject& o = d->object3D->object;
  int32_t p[3] = {dest->x, dest->y, dest->z};
  // The smaller y is the higher: with the ground at 0, an object at -4000 is approached at -15000,
  // and one at -20000 at its own height.
  p[1] = std::min(p[1], HeightAt(p[0], p[2]) - kClearance);
  d->energyMargin = 0;
  d->turnLimit = static_cast<int16_t>(TurnRate50(d));
  d->steerFlags = PLANE_STEER_AIRBORNE;
  d->wantSpeed = 2 * d->planeType->cruiseSpeed;
  int32_t x[3];
  terrainHeightAlongLine_(&o.x, p, x, static_cast<float>(kRidgeLook));
  x[1] -= kClearance;
  // The terrain point matters if it stands higher than the goal. Within 5000 of it the aircraft
  // heads for the goal again, since a point almost underneath gives a heading that swings wildly.
  if (x[1] < p[1] && vectorDistanceXZ_(x, &o.x) > 5000) planeSteerToPoint_(x);
  else planeSteerToPoint_(p);
  // Climbing without energy to spare, the aircraft stops turning; below its
  // speed it climbs at half the pitch. With energy to spare the pitch the
  // steering set stands.
  if (d->wantPitch < 0) {
    // Wanting the present yaw stops the turn. The energy is asked for at a load factor 5 above the
    // present one, so the turn ends before the surplus is quite gone.
    if (planeExcessEnergy_(d->airspeed, d->loadFactor + 5) <= 0) d->wantHeading = static_cast<int16_t>(o.yaw);
    if (d->airspeed < d->wantSpeed) d->wantPitch = static_cast<int16_t>(d->wantPitch / 2);
  }
  if (vectorDistanceXZ_(p, &o.x) < kArrived) OM_Send(d->controller, OMSlot::RouteFinished);
  planeScanAhead_();
}

void planeEscortBomber_(void) {
  PlaneData* d = planeMe();
  if (!planeAlive(d->destination)) {
    planeNextTask_();
    return;
  }
  const pelObject* bomber = MainOf(d->destination);
  if (!bomber) return;
  const PlaneType& t = *d->planeType;
  pelObject& o = d->object3D->object;
  d->energyMargin = 0;
  d->turnLimit = static_cast<int16_t>(TurnRate50(d));
  d->steerFlags = PLANE_STEER_AIRBORNE;
  if (!bObjectAirborne_(d->destination)) {
    d->wantSpeed = t.cruiseSpeed;
    CircleAbove(d, *bomber);
    return;
  }
  const auto s = static_cast<int32_t>(OM_Send(d->destination, OMSlot::MySpeed));
  // An aircraft moves 1/10240 of its speed per millisecond, so 30720 gains 3 units per ms on the
  // bomber.
  d->wantSpeed = std::max(t.cruiseSpeed, s + 30720);
  // The leg point: odd legs 200000 ahead of the bomber, even ones 20000
  // behind; legs 0 and 1 above and to its right, 2 and 3 below and to its
  // left.
  const uint16_t course[3] = {0, bomber->yaw, 0};
  int32_t leg[3] = {bomber->x, bomber->y, bomber->z};
  PELPROJECTPOINT(leg, course, (d->escortLeg & 1) ? 200000 : -20000);
  const bool right = d->escortLeg < 2;
  leg[1] += right ? -20000 : 20000;
  const uint16_t side[3] = {0, static_cast<uint16_t>(bomber->yaw + (right ? 16383 : -16383)), 0};
  PELPROJECTPOINT(leg, side, 20000);
  // Flips the lowest bit, 0 with 1 and 2 with 3, so the escort shuttles between ahead and behind
  // on the same side. The point is rebuilt in the next run, while the speed choice below already
  // sees the new number.
  if (vectorDistanceXZ_(leg, &o.x) < kArrived) d->escortLeg = static_cast<uint8_t>((d->escortLeg & 1) ? d->escortLeg - 1 : d->escortLeg + 1);
  if (d->escortLeg == 0) {
    int32_t direction[3] = {};
    OM_Send(d->destination, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
    const int32_t fromLeg[3] = {o.x - leg[0], o.y - leg[1], o.z - leg[2]};
    // On leg 0 an aircraft ahead of the point slows to 4 units per ms below the bomber's speed to
    // drop back, and one behind it flies 8 per ms faster to catch up; cruise speed is the lower
    // bound of both.
    d->wantSpeed = bVectorInFront_(direction, fromLeg) ? std::max(t.cruiseSpeed, s - 40960)
                                                       : std::max(t.cruiseSpeed, s + 81920);
  }
  leg[1] = std::min(leg[1], HeightAt(leg[0], leg[2]) - kClearance);
  planeSteerToPoint_(leg);
  planeScanAhead_();
}

// Starts from the leader's own speed, turn rate, pitch and heading and adds corrections for the
// distance to the station, so a wingman in place flies as the leader does.
void planeFormationFly_(void) {
  PlaneData* d = planeMe();
  const pelObject* leader = planeValid(d->leader) ? MainOf(d->leader) : nullptr;
  if (!leader) {
    d->leader = OM_NO_OBJECT;
    planeNextTask_();
    return;
  }
  const PlaneType& t = *d->planeType;
  pelObject& o = d->object3D->object;
  // Halved here and quartered again while closing in, a timer of 800 becomes 100, so that the
  // station is corrected at shorter intervals.
  d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer / 2);
  planeScanAhead_();
  d->steerFlags = 0;
  const auto ls = static_cast<int32_t>(OM_Send(d->leader, OMSlot::MySpeed));
  const auto lt = static_cast<int16_t>(OM_Send(d->leader, OMSlot::MyTurnRate));
  d->wantSpeed = ls;
  d->turnLimit = static_cast<int16_t>(std::abs(int32_t{lt}));
  if (!bObjectAirborne_(d->leader)) {
    d->steerFlags = PLANE_STEER_AIRBORNE;
    d->turnLimit = static_cast<int16_t>(TurnRate50(d));
    d->wantSpeed = t.cruiseSpeed;
    CircleAbove(d, *leader);
    return;
  }
  if (d->mode == PLANE_MODE_FORMATION_LEFT) {
    // The wingman changes sides once per hard turn of the leader.
    const int32_t half = TurnRate50(d) / 2;
    if (std::abs(int32_t{lt}) > half) {
      if (d->crossOverLatch == 0) {
        // Without the latch the offset would change sign in each run of a long turn. It is
        // released when the leader's turn rate falls to half of the wingman's own limit or less.
        d->crossOverLatch = 1;
        d->stationOffset[0] = -d->stationOffset[0];
      }
    } else {
      d->crossOverLatch = 0;
    }
  }
  const uint16_t angles[3] = {leader->pitch, leader->yaw, leader->roll};
  int32_t station[3];
  planeFormStationPoint_(d->stationOffset, &leader->x, angles, station);
  d->wantPitch = static_cast<int16_t>(leader->pitch);
  d->wantHeading = static_cast<int16_t>(leader->yaw);
  int32_t off[3];
  const int32_t dist = vectorDeltaLength_(station, &o.x, off);
  if (dist > kFar) {
    d->wantSpeed = std::max(t.cruiseSpeed, std::min(2 * ls, t.maxSpeed));
    d->turnLimit = static_cast<int16_t>(TurnRate50(d));
    planeSteerToPoint_(station);
  } else if (dist > kOnStation) {
    d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer / 4);
    // The offset runs from the aircraft to the station, so a positive part along the nose means
    // the station lies ahead and calls for more speed.
    const int32_t along = vectorRotatedZ_(off[0], off[2], o.yaw);
    if (std::abs(along) > kOffsetDeadBand) {
      d->wantSpeed += Signed(along, planeClosingIncrement_(std::abs(along)));
      d->wantSpeed = std::max(kClosingSpeedFloor, std::min(d->wantSpeed, t.maxSpeed));
    }
    const int32_t across = vectorRotatedX_(off[0], off[2], o.yaw);
    if (std::abs(across) > kOffsetDeadBand) {
      const int32_t q = static_cast<uint16_t>(planeYawAcceleration_());
      d->wantHeading = static_cast<int16_t>(d->wantHeading + Signed(across, planeOffsetAngle_(std::abs(across), q) / 4));
      // A leader flying straight has a turn rate near 0, which would leave no room to correct the
      // heading; twice the heading error is therefore the least allowed.
      d->turnLimit = static_cast<int16_t>(
          std::max<int32_t>(d->turnLimit, 2 * std::abs(planeAngleDiff(d->wantHeading, o.yaw))));
    }
    if (std::abs(off[1]) > kOffsetDeadBand) {
      d->wantPitch = static_cast<int16_t>(d->wantPitch + Signed(off[1], planeOffsetAngle_(std::abs(off[1]), 2048) / 2));
      if (off[1] > 0) d->wantPitch = static_cast<int16_t>(std::min<int32_t>(d->wantPitch, 6000));
      else {
        // With the station above, the climb is held to -4000. If the pitch is still downward
        // because the leader dives, the dive is halved, 3000 to 1500, so that the wingman loses
        // height more slowly.
        d->wantPitch = static_cast<int16_t>(std::max<int32_t>(d->wantPitch, -4000));
        if (d->wantPitch > 0) d->wantPitch = static_cast<int16_t>(d->wantPitch / 2);
      }
    }
  }
  d->wantSpeed = std::max(d->wantSpeed, kFormationSpeedFloor);
}

void planeLeaveArea_(void) {
  PlaneData* d = planeMe();
  pelObject& o = d->object3D->object;
  d->wantSpeed = d->planeType->maxSpeed * 5 / 8;
  d->steerFlags = PLANE_STEER_AIRBORNE;
  d->turnLimit = static_cast<int16_t>(TurnRate50(d));
  d->gunsFiring = 0;
  if (vectorDistance_(&o.x, kExit) > kArrived) {
    planeScanAhead_();
    // A copy, because planeSteerToPoint_ may write a raised height into the point it is given.
    int32_t exit[3] = {kExit[0], kExit[1], kExit[2]};
    planeSteerToPoint_(exit);
    return;
  }
  // Both reports go out before planeRemove_, while the controller can still be read from the
  // aircraft's data.
  OM_Send(d->controller, OMSlot::DestroyedReport, OM_NO_OBJECT);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, OM_NO_OBJECT);
  planeRemove_();
}

}  // extern "C"

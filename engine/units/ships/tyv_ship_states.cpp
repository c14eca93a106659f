// The state steps of the TYVShip class, run every 512 ms: the leader, the
// lone ship (with its zigzag under air attack), the followers' turn points
// and station keeping, the turns, and ALL STOP. The DOOMED step is with the
// damage (tyv_ship_damage.cpp).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/objects/vector_maths.h"
#include "engine/units/ships/tyv_ship.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

pelObject& Object(ShipData* s) { return s->object->game.object; }

// The live object's main 3D object, or null.
GameObject3D* MainObject(ObjectId id) {
  // A dead id and an empty one both come back null, so callers look at the id itself to tell a
  // lost target from none.
  if (!OM_IsLive(id)) return nullptr;
  return reinterpret_cast<GameObject3D*>(OM_Send(id, OMSlot::GetMain3DObject));
}

// Headings are 16-bit, 65536 to the circle: 0 points along +z and 0x4000 along +x.
int32_t Bearing(const pelObject& from, const pelObject& to) {
  return PELATAN(static_cast<int32_t>(int64_t{to.x} - from.x), static_cast<int32_t>(int64_t{to.z} - from.z));
}

// The 16-bit cast makes the gap the short way round: 100 against 65500 differs by -65400, which
// wraps to 136.
int32_t AngleGap(uint16_t a, int32_t b) { return std::abs(static_cast<int16_t>(a - b)); }

int32_t StandOff(const ShipData* s) { return std::max(s->type->gunRange / 2, SHIP_MIN_STAND_OFF); }

void Report(const ShipData* s, int slot, OM_Word a = 0, OM_Word b = 0) { OM_Send(s->controller, slot, a, b); }

}  // namespace

extern "C" {

int32_t tyvShipTurnSpeed_(const ShipData* s, int64_t r) {
  // An ordered speed of 0 gives a radius of 0: the ship stops rather than
  // divide by it.
  if (r == 0) return 0;
  const int64_t lateral = ShipFormationSlots[s->ownSlot].lateral;
  const auto& o = s->object->game.object;
  // With desiredHeading to starboard of the yaw, a slot to port (negative lateral) runs the larger
  // circle. For r 71202, ordered speed 10240 and lateral -20000, 91202 * 10240 / 71202 gives
  // 13116. The caller must set desiredHeading first, since its sign picks the side.
  const int64_t across = static_cast<int16_t>(s->desiredHeading - o.yaw) > 0 ? r - lateral : r + lateral;
  return static_cast<int32_t>(across * s->orderedSpeed / r);
}

// Never writes desiredHeading itself: it only asks the controller for a turn, so that the
// followers get the same order.
void tyvShipStateLeader_(ShipData* s) {
  pelObject& o = Object(s);
  s->targetSpeed = s->orderedSpeed;
  s->maxTurnRate = 150;
  const GameObject3D* goal = MainObject(s->waypoint);
  if (goal) {
    if (vectorDistanceXZ_(&o.x, &goal->object.x) < SHIP_ARRIVAL) {
      // Only the id is cleared; goal still serves the bearing below, and the next step falls
      // through to the attack target.
      s->waypoint = OM_NO_OBJECT;
      Report(s, OMSlot::RouteFinished);
    }
  } else if ((goal = MainObject(s->attackTarget))) {
    if (vectorDistanceXZ_(&o.x, &goal->object.x) < StandOff(s)) s->targetSpeed = 0;
  } else {
    s->targetSpeed = 0;
    // Clearing the lost target keeps the query from being sent again on every later step.
    if (s->attackTarget != OM_NO_OBJECT) {
      s->attackTarget = OM_NO_OBJECT;
      Report(s, OMSlot::FormationQuery);
    }
    return;
  }
  // The leader turns when its turn order comes back through the controller.
  const int32_t h = Bearing(o, goal->object);
  if (AngleGap(s->desiredHeading, h) > 12) {
    s->formationHeading = static_cast<uint16_t>(h);
    Report(s, OMSlot::FormationOrder, 1, static_cast<uint16_t>(h));
  }
}

void tyvShipStateLone_(ShipData* s) {
  pelObject& o = Object(s);
  const int32_t cruise = s->type->cruiseSpeed;
  // Turning ability grows with speed: a quarter of cruise allows 500, and cruise or more allows
  // 2000.
  s->maxTurnRate = static_cast<int16_t>(cruise > 0 ? std::min<int64_t>(int64_t{2000} * s->speed / cruise, 2000) : 2000);
  const GameObject3D* goal = MainObject(s->waypoint);
  int32_t d = 0;
  if (goal) {
    s->targetSpeed = cruise;
    d = vectorDistanceXZ_(&o.x, &goal->object.x);
    if (d < SHIP_ARRIVAL) {
      s->waypoint = OM_NO_OBJECT;
      Report(s, OMSlot::RouteFinished);
    }
  } else if ((goal = MainObject(s->attackTarget))) {
    s->targetSpeed = s->type->maxSpeed;
    d = vectorDistanceXZ_(&o.x, &goal->object.x);
    if (d < StandOff(s)) s->targetSpeed = 0;
  } else {
    // A lost target is dropped and reported first; only a later step that still finds no goal
    // stops the ship, which leaves the controller time to send new orders.
    if (s->attackTarget == OM_NO_OBJECT) {
      s->state = SHIP_ALL_STOP;
    } else {
      s->attackTarget = OM_NO_OBJECT;
      Report(s, OMSlot::FormationQuery);
    }
    return;
  }
  const int32_t h = Bearing(o, goal->object);
  if (OM_IsLive(s->airTarget) && !s->mainGunEngaged && d > SHIP_ZIGZAG_MIN_RANGE) {
    // Under air attack the ship zigzags about its course.
    if (AngleGap(o.yaw, s->desiredHeading) < 200)
      s->desiredHeading = static_cast<uint16_t>(s->turnRate > 0 ? h - 5000 : h + 5000);
  } else {
    s->desiredHeading = static_cast<uint16_t>(h);
  }
}

void tyvShipStateFormation_(ShipData* s) {
  pelObject& o = Object(s);
  GameObject3D* leader = MainObject(s->leader);
  if (!leader) {
    s->state = SHIP_LONE;
    return;
  }
  const pelObject& l = leader->object;
  const int32_t* m = PELGETWORLDMATRIX(&leader->object);
  const uint16_t leaderHeading = l.yaw;

  // A nonzero x marks a pending turn point, which takes precedence over station keeping until it
  // is reached and zeroed.
  if (s->turnPoint[0] != 0) {
    s->maxTurnRate = 150;
    s->targetSpeed = s->orderedSpeed;
    if (vectorDistance_(&o.x, s->turnPoint) > SHIP_STATION_TOLERANCE) {
      s->desiredHeading = static_cast<uint16_t>(
          PELATAN(static_cast<int32_t>(int64_t{s->turnPoint[0]} - o.x), static_cast<int32_t>(int64_t{s->turnPoint[2]} - o.z)));
      return;
    }
    // Must precede the tyvShipTurnSpeed_ call, which compares this heading with the yaw to find
    // the outer side.
    s->desiredHeading = s->formationHeading;
    s->turnPoint[0] = s->turnPoint[1] = s->turnPoint[2] = 0;
    s->state = SHIP_TURNING;
    // The radius of the formation's turn, in floating point: 1 / (1500 pi).
    const auto r = static_cast<int64_t>(32767.0 * s->orderedSpeed * 0.000212206590789);
    s->targetSpeed = tyvShipTurnSpeed_(s, r);
    return;
  }

  // Station keeping on the leader.
  s->state = SHIP_FORM_CORRECT;
  const ShipFormationSlot& own = ShipFormationSlots[s->ownSlot];
  const ShipFormationSlot& reference = ShipFormationSlots[s->referenceSlot];
  // Offsets are relative to the leader's slot, so the leader need not hold slot 0. Only the
  // longitudinal part stretches with the spacing.
  const int64_t lateral = own.lateral - reference.lateral;
  const int64_t along = int64_t{own.longitudinal - reference.longitudinal} * (s->spacingAddition + SHIP_BASE_SPACING) / 10;
  const int64_t a = along / 16, b = lateral / 16;
  // m[0] and m[6] carry the leader's sideways axis, m[2] and m[8] its forward axis, with 32767 as
  // one. Facing north, a lateral of 20000 becomes b = 1250 and comes back as 20000 in x.
  const int32_t p[3] = {static_cast<int32_t>(l.x + (m[0] * b + m[2] * a) / 32767 * 16), l.y,
                        static_cast<int32_t>(l.z + (m[6] * b + m[8] * a) / 32767 * 16)};
  s->maxTurnRate = 150;
  s->desiredHeading = leaderHeading;
  s->targetSpeed = s->orderedSpeed;
  if (vectorDistance_(&o.x, p) <= SHIP_STATION_TOLERANCE) return;
  const int32_t dx = p[0] - o.x, dz = p[2] - o.z;
  // Split along the ship's own heading, the error is corrected separately: speed closes the gap
  // ahead or astern, adding or removing 960 per 1000, and heading closes the gap abeam.
  const int32_t ahead = vectorRotatedZ_(dx, dz, o.yaw);
  if (std::abs(ahead) > SHIP_STATION_TOLERANCE)
    s->targetSpeed = std::clamp<int32_t>(s->orderedSpeed + ahead * 960 / 1000, 0, s->type->cruiseSpeed * 4 / 3);
  const int32_t across = vectorRotatedX_(dx, dz, o.yaw);
  if (std::abs(across) > SHIP_STATION_TOLERANCE)
    s->desiredHeading = static_cast<uint16_t>(across > 0 ? leaderHeading + 800 : leaderHeading - 800);
}

// Serves both turns: a follower in SHIP_TURNING only waits for its heading, while the leader also
// checks its course to the waypoint before it ends the turn.
void tyvShipStateTurning_(ShipData* s) {
  pelObject& o = Object(s);
  if (s->state == SHIP_TURNING) {
    if (AngleGap(o.yaw, s->desiredHeading) < 50) s->state = SHIP_IN_FORM;
    return;
  }
  if (AngleGap(o.yaw, s->desiredHeading) >= 150) return;
  // The waypoint is taken as it is: a dead one gives the null object's.
  auto* goal = reinterpret_cast<GameObject3D*>(OM_Send(s->waypoint, OMSlot::GetMain3DObject));
  if (!goal) return;
  if (vectorDistanceXZ_(&o.x, &goal->object.x) < SHIP_ARRIVAL) Report(s, OMSlot::RouteFinished);
  const int32_t h = Bearing(o, goal->object);
  // The bearing shifts while the ship turns, so a gap above 64 asks for another turn and the state
  // stays as it is.
  if (AngleGap(s->desiredHeading, h) > 64)
    Report(s, OMSlot::FormationOrder, 2, static_cast<uint16_t>(h));
  else
    s->state = SHIP_LEADER;
}

void tyvShipStateAllStop_(ShipData* s) {
  pelObject& o = Object(s);
  o.data |= SHIP_DATA_STOPPED;
  s->targetSpeed = 0;
  // Following the present yaw leaves no heading error, so the stopped ship does not go on with an
  // earlier turn.
  s->desiredHeading = o.yaw;
}

}  // extern "C"

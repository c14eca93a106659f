// A checksum of the player's jet's simulated state and of the world's
// objects, which the replay check and the two-machine flights compare tick by
// tick.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/objects/objects.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/units/effects/contrail.h"

namespace qortool {

// 64-bit FNV-1a over the bytes of the jet's simulated state: no addresses,
// and none of the bits that the set-up leaves as the instance memory held them
// (its data is not zero-filled, and what the last world freed differs from one
// world to the next): the state bits above 0x100, the control bits other than
// the airbrake, switched, eject, ejected, captured, rescued and failure bits,
// the change bits above 7 and tank 6's fill (the stores set it). A jet's
// control handler may run ahead of the world, so what it writes is summed
// after each of its control ticks and what the world writes after each world
// tick.
struct Checksum {
  uint64_t h = 0xcbf29ce484222325ull;
  template <typename T>
  void Add(const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = 0; i < sizeof value; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  }
};

// The failure words that the controls record sets, through the jet's control
// handler; the world's hits set the others at once.
constexpr int kControlledFailures[] = {0, 1, 7, 8, 9, 10, 11, 12, 13, 14, 24, 26};
constexpr bool ControlledFailure(int failure) {
  for (int f : kControlledFailures)
    if (f == failure) return true;
  return false;
}
// The change bits the control handler sets (failures 26 and 7); the world's
// hits set bits 0 to 2 and 4 to 6.
constexpr uint32_t kControlledChangeBits = 0x88u;
// The state bits of the control handler's flight (all but the object
// collisions, which the world's tick toggles).
constexpr uint16_t kFlightStateBits = 0x1FF & ~PSB_NO_OBJECT_COLLISIONS;

// What the jet's control handler writes, tick by tick of its controls.
inline void AddFlightState(Checksum& c, const PlayerData* d) {
  const pelObject& v = d->view.object;
  c.Add(v.x), c.Add(v.y), c.Add(v.z);
  c.Add(v.pitch), c.Add(v.yaw), c.Add(v.roll);
  c.Add(d->inputs);
  c.Add(d->state);
  constexpr uint32_t kSimulatedControlBits = PCW_AIRBRAKE | PCW_SWITCHED | PCW_EJECT_ARMED | PCW_EJECT_COMMITTED |
                                             0x7C000000u;  // failures 26 to 30
  c.Add(static_cast<uint16_t>(d->stateBits & kFlightStateBits));
  c.Add(d->controlWord & kSimulatedControlBits), c.Add(d->changeWord & kControlledChangeBits);
  for (int f = 0; f < PLAYER_FAILURE_WORDS; ++f)
    if (ControlledFailure(f)) c.Add(d->failures[f]);
  for (int tank = 0; tank < 6; ++tank) c.Add(d->tankFill[tank]);
  c.Add(d->transferPool), c.Add(d->stepAccumulator);
  c.Add(d->gAccumulator), c.Add(d->redOut), c.Add(d->blackOut), c.Add(d->unconscious);
  c.Add(d->heightAboveGround), c.Add(d->heightAboveGroundFt), c.Add(d->flightTime);
  c.Add(d->afterburnerFlame), c.Add(d->engineLevel);
  c.Add(d->autopilot.apMode), c.Add(d->autopilot.apStage), c.Add(d->publishedFlags & PPF_NO_PILOT);
}

// A contrail object of the world, whether its owner still feeds it or it
// finishes on its own: its pose (the mean of its newest points) and its whole
// trail, the points, widths and levels of the ring with its head and counters.
// Nothing for an id that names no live contrail.
inline void AddContrail(Checksum& c, uint32_t id) {
  if (!PlayerCommon_IsLiveId(id)) return;
  const OM_HeapEntry& e = _OM_HandlerHeap[OM_HeapIndexOf(id)];
  if (!e.objectClass || e.objectClass->id != contrailClassId) return;
  const auto* t = static_cast<const ContrailData*>(e.data);
  const pelObject& o = t->object->object;
  c.Add(o.x), c.Add(o.y), c.Add(o.z);
  c.Add(t->points), c.Add(t->halfWidths), c.Add(t->levels), c.Add(t->head), c.Add(t->scroll);
  c.Add(t->extent), c.Add(t->idleTime), c.Add(t->width), c.Add(t->pointsPerSlot), c.Add(t->slotCountdown);
  c.Add(t->lastPoint);
}

// What the world's tick publishes of it (the pose the other objects see, the
// contrails fed from it, the pilot's controls the lessons read) and what the
// world's handlers write into it: hit points, death, the failures and change
// bits of hits, the object collisions.
inline void AddWorldState(Checksum& c, const PlayerData* d) {
  const GameObject3D& g = *d->object;
  const pelObject& o = g.object;
  c.Add(o.x), c.Add(o.y), c.Add(o.z);
  c.Add(o.pitch), c.Add(o.yaw), c.Add(o.roll);
  c.Add(d->publishedTime), c.Add(d->publishedPose.position), c.Add(d->publishedPose.angles);
  c.Add(d->publishedSpeed), c.Add(d->publishedTurnRate), c.Add(d->flightPathAngles), c.Add(d->flightPathDirection);
  c.Add(d->publishedLoadFactor);
  const PlayerPilotState& pilot = d->publishedPilot;
  c.Add(pilot.throttle), c.Add(pilot.afterburner), c.Add(pilot.gearLever), c.Add(pilot.heading);
  c.Add(pilot.wheelBrakes), c.Add(pilot.currentWaypoint), c.Add(pilot.waypointStepped);
  for (uint32_t contrail : d->contrails) AddContrail(c, contrail);
  c.Add(d->publishedFlags & ~PPF_NO_PILOT);
  c.Add(g.hitPoints), c.Add(g.side), c.Add(d->deathBits);
  c.Add(static_cast<uint16_t>(d->stateBits & PSB_NO_OBJECT_COLLISIONS));
  // Ejected, captured, rescued, the targeting computer failed (failure 31).
  constexpr uint32_t kWorldControlBits = PCW_EJECTED | PCW_CAPTURED | PCW_RESCUED | 1u << 31;
  c.Add(d->controlWord & kWorldControlBits), c.Add(d->changeWord & 0xFFu & ~kControlledChangeBits);
  for (int f = 0; f < PLAYER_FAILURE_WORDS; ++f)
    if (!ControlledFailure(f)) c.Add(d->failures[f]);
}

// One object of the world: its class, kind, owner, hit points, side and
// pose, and a contrail's whole trail.
inline void AddWorldObject(Checksum& c, const OM_HeapEntry& e) {
  const GameObject3D* o = e.data ? OM_Object3DOf(e.data) : nullptr;
  c.Add(e.objectClass ? e.objectClass->id : uint16_t{0xFFFF});
  if (!o) return;
  c.Add(o->kind), c.Add(o->owner), c.Add(o->hitPoints), c.Add(o->side);
  c.Add(o->object.x), c.Add(o->object.y), c.Add(o->object.z);
  c.Add(o->object.pitch), c.Add(o->object.yaw), c.Add(o->object.roll);
  AddContrail(c, o->owner);
}

// Every object of the world: the active ones in the order the world ticks
// them, each with its speed, then the benign ones, which the world does not
// tick but which their owners move and feed (a jet's contrails among them).
inline void AddWorldObjects(Checksum& c) {
  for (uint16_t i = 0; i < OM_ActiveCount; ++i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    AddWorldObject(c, e);
    const GameObject3D* o = e.data ? OM_Object3DOf(e.data) : nullptr;
    if (o && OM_IsLive(o->owner)) c.Add(static_cast<uint32_t>(OM_Send(o->owner, OMSlot::MySpeed)));
  }
  for (uint16_t i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) AddWorldObject(c, _OM_HandlerHeap[i]);
}

inline uint64_t JetChecksum(const PlayerData* d) {
  Checksum c;
  AddFlightState(c, d);
  AddWorldState(c, d);
  return c.h;
}

}  // namespace qortool

// A checksum of the player's jet's simulated state, which the replay check
// and the two-machine flight compare tick by tick.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"

namespace qortool {

// 64-bit FNV-1a over the bytes of the jet's simulated state: no addresses,
// and none of the bits that the set-up leaves as the instance memory held them
// (its data is not zero-filled, and what the last world freed differs from one
// world to the next): the state bits above 0x100, the control bits other than
// the airbrake, switched, eject and failure bits, the change bits above 7 and
// tank 6's fill (the stores set it).
struct Checksum {
  uint64_t h = 0xcbf29ce484222325ull;
  template <typename T>
  void Add(const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = 0; i < sizeof value; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  }
};

// What the jet's control handler simulates, tick by tick of its controls.
inline void AddFlightState(Checksum& c, const PlayerData* d) {
  const pelObject& v = d->view.object;
  c.Add(v.x), c.Add(v.y), c.Add(v.z);
  c.Add(v.pitch), c.Add(v.yaw), c.Add(v.roll);
  c.Add(d->inputs);
  c.Add(d->state);
  constexpr uint32_t kSimulatedControlBits = PCW_AIRBRAKE | PCW_SWITCHED | PCW_EJECT_ARMED | PCW_EJECT_COMMITTED |
                                             0x7C000000u;  // failures 26 to 30
  c.Add(static_cast<uint16_t>(d->stateBits & 0x1FF)), c.Add(d->deathBits);
  c.Add(d->controlWord & kSimulatedControlBits), c.Add(d->changeWord & 0xFF);
  for (int tank = 0; tank < 6; ++tank) c.Add(d->tankFill[tank]);
  c.Add(d->transferPool), c.Add(d->stepAccumulator);
  c.Add(d->gAccumulator), c.Add(d->redOut), c.Add(d->blackOut), c.Add(d->unconscious);
  c.Add(d->heightAboveGround), c.Add(d->heightAboveGroundFt), c.Add(d->flightTime);
  c.Add(d->afterburnerFlame), c.Add(d->engineLevel);
}

// What the world's tick publishes of it: the pose the other objects see.
inline void AddPublishedState(Checksum& c, const PlayerData* d) {
  const pelObject& o = d->object->object;
  c.Add(o.x), c.Add(o.y), c.Add(o.z);
  c.Add(o.pitch), c.Add(o.yaw), c.Add(o.roll);
  c.Add(d->publishedTime), c.Add(d->publishedPose.position), c.Add(d->publishedPose.angles);
  c.Add(d->publishedSpeed), c.Add(d->publishedTurnRate), c.Add(d->flightPathAngles), c.Add(d->flightPathDirection);
  c.Add(d->publishedFlags);
}

inline uint64_t JetChecksum(const PlayerData* d) {
  Checksum c;
  AddFlightState(c, d);
  AddPublishedState(c, d);
  return c.h;
}

}  // namespace qortool

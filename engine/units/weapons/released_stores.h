// The records of stores the player's jet has let go: a missile or bomb shape
// taken off the airframe that keeps dropping (and a missile's motor burning)
// until the weapon object launched with it takes the shape over. The jet's
// armament keeps the lists; the Missile and bomb classes reach a record
// through the 32-bit handle their set-up blocks carry.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"
#include "pel/scene/object.h"

extern "C" {

// Flags of a released missile.
enum : uint8_t {
  RELEASED_EXHAUST = 0x01,
  RELEASED_SOUND_PLAYED = 0x02,
  RELEASED_BURNT_OUT = 0x04,   // the drop is over: the missile is to take the shape
  RELEASED_TAKEN_OVER = 0x08,  // the missile moves the shape
  RELEASED_GONE = 0x10,        // the missile object has been removed
};

// A released missile. Speeds move a shape speed x t / 10240 units in t ms.
struct ReleasedStore {
  ReleasedStore* next;  // newest first
  pelObject* aircraft;
  int32_t offset[3];  // from the aircraft at release, in its unrotated frame
  pelObject* store;
  pelObject* exhaust;
  uint8_t flags;
  int32_t dropEnd;  // ms after release when the motor lights
  int32_t burnEnd;  // ms after release when it stops
  int32_t timer;    // ms since release
  double startSpeed;
  double finalSpeed;
};

// A released bomb. The bomb object sets takenOver on its first tick and gone
// when it is removed.
struct ReleasedBomb {
  ReleasedBomb* next;
  pelObject* aircraft;
  int32_t offset[3];
  pelObject* store;
  uint8_t takenOver;
  uint8_t gone;
  int32_t timer;
  double speed;
};

// The record a set-up block's handle names; null for 0 or a handle the
// armament does not hold.
PEL_API ReleasedStore* releasedStoreFromHandle_(uint32_t handle);
// The record's handle, given on first asking (0 for null or a full table).
PEL_API uint32_t releasedStoreHandle_(ReleasedStore* store);
PEL_API ReleasedBomb* releasedBombFromHandle_(uint32_t handle);
PEL_API uint32_t releasedBombHandle_(ReleasedBomb* store);

}  // extern "C"

// The `torpedo` class: an unguided runner that travels straight along its
// launch heading just above the sea, leaves a trail, and bursts on the first
// object it touches or after its run time.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

// The parameter block of the Setup handler.
struct TorpedoSetupBlock {
  uint32_t launcher;
  int32_t x, y, z;   // y is not read
  int32_t pitch;     // not read: the torpedo runs level
  int32_t heading;   // low 16 bits
  int32_t roll;      // low 16 bits
  uint32_t side;     // low byte
  int32_t warhead;   // blast damage; the radius is twice it
};

extern ObjectClass torpedoClass;
extern uint16_t torpedoClassId;

}  // extern "C"

// The set-up block of the `ejector` class, which the jet hands to the class
// when its pilot ejects. The class itself is the AI's (engine/ai/ejector.h),
// which registers it and fills ejectorClassId.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// The Setup block: ten little-endian 32-bit words. The angles sit in the low
// 16 bits of their words, the phase and code in the low 8 bits of theirs.
struct EjectorBlock {
  int32_t x, y, z;
  uint32_t pitch, heading, roll;
  uint32_t phase;
  int32_t launchSpeed;
  uint32_t flightStateCode;
  ObjectId owner;
};
static_assert(sizeof(EjectorBlock) == 40, "the set-up block is ten 32-bit words");

extern uint16_t ejectorClassId;

}  // extern "C"

// The `smokegen` class: a trail of smoke puffs behind a followed object or
// at a fixed place. A ring of up to 128 puffs; at a fixed interval the oldest
// slot takes a new puff at the emitter, and every live puff drifts, rises and
// grows while it fades. The emitter draws all its puffs itself.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

constexpr int SMOKEGEN_MAX_PUFFS = 128;
constexpr uint16_t SMOKEGEN_ENDLESS = 0xFFFF;

// The parameter block of the Setup handler.
struct SmokeGenBlock {
  int32_t x, y, z;       // offset in the followed object's frame, or the world position
  int32_t style;         // low byte: 0 or 1 (others act as 1)
  int32_t puffSize;      // below 1 acts as 1
  int32_t puffCount;     // at most 128; below 1 acts as 1
  int32_t emitterLife;   // low 16 bits, ms; 0xFFFF endless
  uint32_t follow;
  int32_t rise;          // units per tick
  int32_t interval;      // ms between puffs; below 1 acts as 1
};

// One puff: position, size, age and life (ms).
struct SmokePuff {
  int32_t position[3];
  int16_t size;
  int16_t age;
  int16_t life;
};

struct SmokeGenData {
  GameObject3D* object;  // hit points: the remaining emitter life
  int32_t offset[3];
  ObjectId follow;
  int32_t head;
  int32_t count;
  int32_t puffSize;
  int32_t interval;
  int32_t rise;
  int32_t accumulated;
  uint8_t style;
  SmokePuff puffs[SMOKEGEN_MAX_PUFFS];
};

extern ObjectClass smokegenClass;
extern uint16_t smokegenClassId;

OM_Word smokegenSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word smokegenAI_(OM_Word, OM_Word, OM_Word, OM_Word);
void smokegenDraw_(pelObject* object);

}  // extern "C"

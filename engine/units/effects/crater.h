// Ground craters: the `crater` class, a textured square laid on the terrain
// where a ground blast hit land. A crater touching water removes itself at
// its first tick; the others stay for the mission.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// The parameter block of the Setup handler.
struct CraterBlock {
  int32_t x, z;
  int32_t radius;  // half side; low 16 bits
};

struct CraterData {
  GameObject3D* object;   // hit points: the radius
  int32_t corners[4][3];
};

extern ObjectClass craterClass;
extern uint16_t craterClassId;

OM_Word craterSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word craterPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word);
void craterDraw_(pelObject* object);

}  // extern "C"

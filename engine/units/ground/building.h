// The `Building` class: a plain shape a mission file places on the map, with
// hit points 100 and a side. It answers nothing beyond its set-up, so
// damage leaves it as it is; the spatial grid holds it at every tick end, so
// that the scene renderer draws it.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// The parameter block of the Setup handler, as a mission file places it.
struct BuildingSetupBlock {
  int32_t x, y, z;
  int32_t yaw;       // low 16 bits
  uint32_t unused16;
  uint32_t side;     // low byte
  uint32_t shape;    // string reference of the shape's file name
};
static_assert(sizeof(BuildingSetupBlock) == 28);

struct BuildingData {
  GameObject3D* object;
};

extern ObjectClass buildingClass;
extern uint16_t buildingClassId;

OM_Word buildingSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);

}  // extern "C"

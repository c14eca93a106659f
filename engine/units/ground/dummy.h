// The `Dummy` class: an invisible placeholder with only a position, for
// mission scripts to refer to (waypoints of ships, the landing aids' points,
// the destinations of vehicles).
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// The parameter block of the Setup handler.
struct DummySetupBlock {
  int32_t x, y, z;
};
static_assert(sizeof(DummySetupBlock) == 12);

struct DummyData {
  GameObject3D* object;
};

extern ObjectClass dummyClass;

OM_Word dummySetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);

}  // extern "C"

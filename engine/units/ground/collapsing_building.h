// The `CollapsingBuilding` class: the end of a destroyed static. It takes
// over the static's record and sinks it into the ground with growing speed
// while tilting it at random rates, the part below the ground of its foot
// not drawn, until it has sunk by three quarters of its height. Then the
// object goes and the record stays, sunk and tilted, owned by nobody.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// Set-up block: one word, the static-list handle of the record.
struct CollapseData {
  GameObject3D* object;
  float sinkSpeed;    // world units per tick
  int32_t depth;      // still to sink
  int32_t pitchRate;  // angle units per 32 ms
  int32_t rollRate;
};

extern ObjectClass collapsingBuildingClass;
extern uint16_t collapsingBuildingClassId;

// The height a collapse sinks by three quarters of: the height of the
// shape's first collision volume, twice its half height (the information
// block's word 5); 0 when the record's shape has no information block.
int32_t collapseShapeHeight_(pelObject* object);

OM_Word collapseSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word collapseKill_(OM_Word argument, OM_Word, OM_Word, OM_Word);
OM_Word collapseAI_(OM_Word, OM_Word, OM_Word, OM_Word);

}  // extern "C"

// Drawing totals: four totals kept across objects, then a vertex counter and
// four accumulators of the object being drawn. Plug-ins reach the block
// through the library table.
#pragma once

#include "pel/pel_api.h"

extern "C" {

struct pelDrawStatistics {
  uint32_t totals[4];
  uint32_t vertexCount;
  uint32_t objectCounts[4];
};

PEL_API pelDrawStatistics pelDrawStats;

}  // extern "C"

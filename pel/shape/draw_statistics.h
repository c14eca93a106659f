// Drawing totals: four totals kept across objects, then a vertex counter and
// four accumulators of the object being drawn. Plug-ins reach the block
// through the library table.
//
// The block goes on with the placement of the object being drawn, which a
// device's own vertex transform reads: the combined matrix (camera matrix x
// object world matrix, 15 fraction bits, row after row) and the object's
// camera-space position as three 64-bit sums with 16 fraction bits. Object
// drawing sets them for every object before its chunks run.
#pragma once

#include "pel/pel_api.h"

extern "C" {

struct pelDrawStatistics {
  uint32_t totals[4];
  uint32_t vertexCount;
  uint32_t objectCounts[4];
  int32_t objectMatrix[9];
  int64_t objectPosition[3];
};

PEL_API pelDrawStatistics pelDrawStats;

}  // extern "C"

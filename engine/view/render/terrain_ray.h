// Line of sight over the terrain and the visible-object search.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// 0 when the segment from start to end stays above the ground, 1 when it
// meets it (the meeting point nearest the start written to hit unless null),
// 2 when an end has a negative x or z, 3 when the start lies below the ground
// (hit = start).
int32_t TerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* hit);
// The cast itself, without the hook below.
int32_t rendererTerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* hit);
// When set, TerrainRayCast_ answers through it: tests of the object classes
// script line-of-sight answers with it.
typedef int32_t (*TerrainRayCastFn)(const int32_t* start, const int32_t* end, int32_t* hit);
extern TerrainRayCastFn terrainRayCastHook;

// Lists the objects of the kinds in the mask within the coarse cells of the
// square of the radius around the searcher that it sees over the ground:
// kinds 4 to 8, 11 and 12 in list B, the others in list A, each up to its
// capacity.
void gridFindVisibleObjects_(int32_t radius, ObjectId searcher, uint32_t kinds, int32_t capacityA, int32_t* countA,
                             ObjectId* listA, int32_t capacityB, int32_t* countB, ObjectId* listB);

}  // extern "C"

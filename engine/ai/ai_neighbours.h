// The services the AI aircraft call in the modules around them: ground
// shadows and the terrain ray test of the scene renderer, the contrail
// effect's parameters, and the large fragment burst of the fragment class
// (engine/units/ground/sam_bursts.cpp).
// The shadows and the ray are the scene renderer's (engine/view/render/shadows.h,
// engine/view/render/terrain_ray.h).
#pragma once

#include <cstdint>

#include "pel/scene/object.h"

extern "C" {

// The scene's sun light, handed to AddShadow_.
extern pelObject* _SunLight;
// Files a ground shadow for the object for this frame.
void AddShadow_(pelObject* object, pelObject* light);
// 0 when the segment from start to end stays above the terrain, 1 when it
// meets the ground (the contact written to hit unless null), 2 when an end
// lies outside the map, 3 when the start is below the ground (hit = start).
int32_t TerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* hit);
// Parameters of the next contrail object created; 0 keeps a default.
void contrailSetParameters_(int32_t a, int32_t b, int32_t c);
// Moves the position to the ground under it and scatters 20 fragments there
// with a spread of 1000, flying off with the velocity.
void fragmentBurstLarge_(int32_t* position, const int32_t* velocity);

}  // extern "C"

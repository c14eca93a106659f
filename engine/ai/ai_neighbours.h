// The services the AI aircraft call in the modules around them: ground
// shadows and the terrain ray test of the scene renderer, and the contrail
// effect's parameters.
//
// Until those modules land, the bodies are small stand-ins
// (standin_ai_links.cpp); each declaration moves to its module's own header
// when the module replaces its stand-in.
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

}  // extern "C"

// What the stand-ins were asked since the last reset, so that tests can see
// the calls. Goes with the last stand-in.
struct AiNeighbourCalls {
  uint32_t shadows;
};
extern AiNeighbourCalls aiNeighbourCalls;

// Stand-ins for the scene renderer's ground shadows and the sun light, until
// that module lands (its terrain ray is engine/units/standin_terrain_links.cpp).
#include "engine/ai/ai_neighbours.h"

AiNeighbourCalls aiNeighbourCalls;


extern "C" {

pelObject* _SunLight = nullptr;

void AddShadow_(pelObject*, pelObject*) { aiNeighbourCalls.shadows++; }

}  // extern "C"

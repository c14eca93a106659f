// Stand-in for the spatial grid: objects are not entered anywhere.
#include "engine/objects/neighbours.h"

extern "C" {

void gridInit_(void) { neighbourCalls.gridInit++; }
void gridClearCoarse_(void) { neighbourCalls.gridClearCoarse++; }
void gridUpdateObject_(pelObject*) { neighbourCalls.gridUpdateObject++; }

}  // extern "C"

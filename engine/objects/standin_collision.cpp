// Stand-in for the collision lists, the collision pass and the area-search
// requests: no collisions are found and no search is answered.
#include "engine/objects/neighbours.h"

extern "C" {

void _colAddMe(CollisionObject*) { neighbourCalls.colAddMe++; }
void colRemoveMe_(CollisionObject*) { neighbourCalls.colRemoveMe++; }
void colInit_(void) { neighbourCalls.colInit++; }
void colDoCollisions_(void) { neighbourCalls.colDoCollisions++; }
void colInitScanners_(void) { neighbourCalls.colInitScanners++; }
void colReleaseScanners_(void) { neighbourCalls.colReleaseScanners++; }

}  // extern "C"

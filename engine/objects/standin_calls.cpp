// Call counts of the stand-ins of the object manager's neighbours.
#include "engine/objects/neighbours.h"

NeighbourCalls neighbourCalls;

// What the game view's stand-ins were asked.
#include "engine/view/view_neighbours.h"

ViewNeighbourCalls viewNeighbourCalls;

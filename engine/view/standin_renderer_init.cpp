// Stand-in for the renderer's start-up: the landscape is in its variables
// already; the start-up only counts its calls until the renderer lands.
#include "engine/view/land_tile.h"

int32_t renderer_initCalls = 0;

void rendererInit_(void) { ++renderer_initCalls; }

// Stand-in for the renderer's detail derivation until the renderer lands.
#include "engine/view/view_neighbours.h"

extern "C" void rendererApplyDetail_(void) {}

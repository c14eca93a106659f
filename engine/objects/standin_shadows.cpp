// Stand-in for the ground-shadow table: there are no shadows to clear.
#include "engine/objects/neighbours.h"

extern "C" void ClearShadows_(void) { neighbourCalls.clearShadows++; }

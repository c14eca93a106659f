// Stand-in for the sound manager's reset between missions: no sound channels
// exist yet.
#include "engine/objects/neighbours.h"

extern "C" void smResetSounds_(void) { neighbourCalls.resetSounds++; }

// Stand-in for the lockstep layer's start: nothing schedules ticks yet, so
// the tick function and the handler table are not kept.
#include "engine/objects/neighbours.h"

extern "C" void vnInitialise_(int32_t, void (*)(int32_t), GameMessageHandler*) { neighbourCalls.vnInitialise++; }

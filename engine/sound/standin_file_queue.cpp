// Stand-in for the sound file queue and the interface sounds: the queue is
// always empty and no interface sound is ever made.
#include "engine/sound/sound_neighbours.h"

extern "C" void smUpdateFileQueue_(void) {}

extern "C" void smClearFileQueue_(void) {}

extern "C" void smReleaseInterfaceSound_(void) {}

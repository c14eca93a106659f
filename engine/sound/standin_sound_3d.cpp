// Stand-in for the sound manager's 3D module: no listener movement, no 3D
// placement and no booms yet; the 3D switch only records its state, so that
// channels choose between the plain and the simulated-distance volume.
#include "engine/sound/sound_neighbours.h"

extern "C" void smUpdateListener_(void) {}

extern "C" void smUpdateChannel3D_(SoundChannel*) {}

extern "C" int32_t smProcess3D_(uint32_t on) {
  if (!smDevice || smAll3DOff) return 0;
  sm3DEnabled = on;
  return 1;
}

extern "C" void smClearBoomCounters_(void) {}

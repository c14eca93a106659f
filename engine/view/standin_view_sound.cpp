// Stand-in for the sound manager's listener and master volume until the sound
// manager lands: the values are recorded.
#include "engine/view/game_view.h"

extern "C" {

void smAttachMike_(Camera* camera) { viewNeighbourCalls.listener = camera; }

void smSetVolume_(float volume) { viewNeighbourCalls.masterVolume = volume; }

}  // extern "C"

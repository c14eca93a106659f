// Stand-in for the cloud layer's haze, the lens flare and the fog colour
// until they land: the calls are recorded.
#include "engine/view/game_view.h"

extern "C" {

uint32_t rendererFogColour;

void rendererDrawCloudHaze_(pelSurface* surface, int32_t inCockpit) {
  NoteViewCall(viewNeighbourCalls.events, "haze " + std::to_string(inCockpit));
}

void rendererDrawLensFlare_(pelSurface* surface) { NoteViewCall(viewNeighbourCalls.events, "flare"); }

}  // extern "C"

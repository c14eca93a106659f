// Stand-in for the cloud layer, its haze, the lens flare, the fog colour and
// the kesh link's fog table until they land: the layer chooses no per-tile
// piece, and the haze and flare calls are recorded.
#include "engine/view/game_view.h"
#include "engine/view/renderer.h"

extern "C" {

uint32_t rendererFogColour;
uint8_t* keshFogTable8;
cloudTileFn cloudDrawTile;

void cloudDrawLayer_(pelSurface* surface, pelObject* cameraObject, int32_t time) {
  cloudDrawTile = nullptr;
  NoteViewCall(viewNeighbourCalls.events, "clouds " + std::to_string(time));
}

void rendererDrawCloudHaze_(pelSurface* surface, int32_t inCockpit) {
  NoteViewCall(viewNeighbourCalls.events, "haze " + std::to_string(inCockpit));
}

void rendererDrawLensFlare_(pelSurface* surface) { NoteViewCall(viewNeighbourCalls.events, "flare"); }

}  // extern "C"

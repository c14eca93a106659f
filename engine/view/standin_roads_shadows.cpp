// Stand-in for the roads, their mesh cache and the ground shadows until they
// land: no road and no shadow is drawn.
#include "engine/view/renderer.h"

extern "C" {

RoadMeshCache* rendererRoadCache;

void rendererRoadCacheInit_(RoadMeshCache* cache) {}

void rendererDrawRoadArc_(uint32_t reference, int16_t x, int16_t z, RoadMeshCache* cache) {}

void rendererPlaceShadows_(void) {}

void rendererDrawTileShadows_(pelSurface* surface, int32_t x, int32_t z) {}

void rendererResetShadows_(void) {}

}  // extern "C"

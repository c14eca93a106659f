// Stand-in for the renderer until it lands: the detail settings are stored,
// and the scene, the tint and the g-effect levels are recorded.
#include "engine/view/game_view.h"

extern "C" {

RenderDetail rendererDetail;
int32_t rendererBlackOut;
int32_t rendererRedOut;
int32_t rendererBitsPerPixel = 32;
int32_t rendererNightFlag;
void* rendererPalette;

void SetRenderDetail_(int32_t* setting, int32_t value) {
  *setting = value;
  rendererApplyDetail_();
}

void rendererApplyDetail_(void) {}

void RenderScene_(Camera* camera, int32_t time) { NoteViewCall(viewNeighbourCalls.events, "scene " + std::to_string(time)); }

void rendererApplyGTint_(pelSurface* surface) {
  NoteViewCall(viewNeighbourCalls.events, "tint " + std::to_string(rendererBlackOut) + " " +
                                      std::to_string(rendererRedOut));
}

}  // extern "C"

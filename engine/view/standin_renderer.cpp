// Stand-in for the renderer until it lands: the detail settings are stored,
// and the scene, the tint and the g-effect levels are recorded. Colours are
// 32-bit pixel values, or at 8 bits the nearest of the three greys 0, 128 and
// 255 (entries 10, 11 and 12).
#include "engine/view/game_view.h"

extern "C" {

RenderDetail rendererDetail;
int32_t rendererBlackOut;
int32_t rendererRedOut;
int32_t rendererBitsPerPixel = 32;
int32_t rendererNightFlag;
void* rendererPalette;

uint32_t rendererColourToPixel_(int32_t red, int32_t green, int32_t blue) {
  if (rendererBitsPerPixel != 8) return static_cast<uint32_t>((red << 16) + (green << 8) + blue);
  const int32_t grey = (red + green + blue) / 3;
  return grey < 64 ? 10 : grey < 192 ? 11 : 12;
}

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

// Stand-in for the input handler until it lands: the active view and a chain
// of layers per view, kept here as the view record is not built yet; the menu
// key list; the stored pointer position. No event dispatch.
#include <cstring>
#include <map>

#include "engine/view/overlay_neighbours.h"

namespace {

GameView* g_active;
std::map<GameView*, InputLayer*> g_top;

GameView* ViewOrActive(GameView* view) { return view ? view : g_active; }

}  // namespace

extern "C" {

const KeyBinding MenuKeyBindings[] = {
    {0x01, 0x0D, 27}, {0x02, 0x0D, 28}, {0x01, 0x09, 29}, {0x05, 0x09, 30}, {0x40, 0, 31}, {0xFFFF, 0, 0},
};

int32_t GVInputHandler_MouseX;
int32_t GVInputHandler_MouseY;

GameView* _p_GVInputHandler_ActivateGameView(GameView* view) {
  GameView* previous = g_active;
  g_active = view;
  return previous;
}

GameView* _p_GVInputHandler_GetActiveGameView(void) { return g_active; }

void GVInputHandler_InitLayer_(InputLayer* layer, uint8_t flags, const KeyBinding* keys, const MouseBinding* mouse) {
  if (!layer) return;
  std::memset(layer, 0, sizeof *layer);
  layer->flags = flags;
  layer->keyList = keys;
  layer->mouseList = mouse;
}

void GVInputHandler_PushLayer_(GameView* view, InputLayer* layer) {
  view = ViewOrActive(view);
  if (!view || !layer || layer->newer || layer->older) return;
  InputLayer*& top = g_top[view];
  if (top == layer) return;  // already the only layer
  layer->older = top;
  if (top) top->newer = layer;
  top = layer;
}

void GVInputHandler_PopLayer_(GameView* view, InputLayer* layer) {
  view = ViewOrActive(view);
  if (!view || !layer) return;
  InputLayer*& top = g_top[view];
  for (InputLayer* l = top; l; l = l->older) {
    if (l != layer) continue;
    if (l->newer) l->newer->older = l->older;
    else top = l->older;
    if (l->older) l->older->newer = l->newer;
    l->newer = l->older = nullptr;
    return;
  }
}

void GVInputHandler_SetLayerCursor_(InputLayer* layer, uint32_t wish) {
  if (layer) layer->cursorWish = wish;
}

InputLayer* GVInputHandler_TopLayer_(GameView* view) {
  auto found = g_top.find(view);
  return found == g_top.end() ? nullptr : found->second;
}

}  // extern "C"

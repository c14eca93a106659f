// Stand-in for the input handler until it lands: the layer chain of each
// view and the active view, the in-flight boxes' key list and the stored
// pointer position, without key or mouse dispatch. A direct key call and key
// and mouse events are only recorded.
#include <cstring>

#include "engine/view/game_view.h"

namespace {

// Keeps each view's input layers as a doubly linked chain, newest first, whose head is the view's
// own topLayer. Push and pop take a null view to mean the active one, and do nothing when there is
// none.
GameView* g_activeView;
InputLayer* g_activeTop;

GameView* ViewOrActive(GameView* view) { return view ? view : g_activeView; }

}  // namespace

extern "C" {

const KeyBinding GeneralKeyBindings[] = {{0xFFFF, 0, 0}};
const KeyBinding ViewKeyBindings[] = {{0xFFFF, 0, 0}};
const KeyBinding FlightKeyBindings[] = {{0xFFFF, 0, 0}};
const KeyBinding ReducedFlightKeyBindings[] = {{0xFFFF, 0, 0}};
const MouseBinding GeneralMouseBindings[] = {{0x7FFFFFFF, 0, 0, 0, 0, 0}};
const MouseBinding FlightMouseBindings[] = {{0x7FFFFFFF, 0, 0, 0, 0, 0}};
const KeyBinding MenuKeyBindings[] = {
    {0x01, 0x0D, 27}, {0x02, 0x0D, 28}, {0x01, 0x09, 29}, {0x05, 0x09, 30}, {0x40, 0, 31}, {0xFFFF, 0, 0},
};

int32_t GVInputHandler_MouseX;
int32_t GVInputHandler_MouseY;

// Forgets the active view only; the chains hang off the views themselves and stay linked.
void GVInputHandler_Init_(void) {
  g_activeView = nullptr;
  g_activeTop = nullptr;
}

// Returns the view that was active before, so a caller can put it back; null leaves no view
// active.
GameView* _p_GVInputHandler_ActivateGameView(GameView* view) {
  GameView* previous = g_activeView;
  g_activeView = view;
  g_activeTop = view ? view->topLayer : nullptr;
  return previous;
}

GameView* _p_GVInputHandler_GetActiveGameView(void) { return g_activeView; }

void GVInputHandler_InitLayer_(InputLayer* layer, uint8_t flags, const KeyBinding* keys, const MouseBinding* mouse) {
  if (!layer) return;
  // Clears the links too, which a push requires; on a layer still in a chain, its neighbours would
  // keep pointing at it.
  std::memset(layer, 0, sizeof *layer);
  layer->flags = flags;
  layer->keyList = keys;
  layer->mouseList = mouse;
}

void GVInputHandler_PushLayer_(GameView* view, InputLayer* layer) {
  view = ViewOrActive(view);
  if (!view || !layer || layer->newer || layer->older) return;
  // A sole layer has no links, so the test above misses it; pushing it again would make it its own
  // older neighbour.
  if (view->topLayer == layer) return;  // already the only layer
  layer->older = view->topLayer;
  if (view->topLayer) view->topLayer->newer = layer;
  view->topLayer = layer;
  // Activating the view again refreshes g_activeTop, which would otherwise keep the former top.
  if (view == g_activeView) _p_GVInputHandler_ActivateGameView(view);
}

// Unlinks a layer from any depth: with C, B, A from the newest, popping B joins C to A. A layer
// not in the chain is left untouched.
void GVInputHandler_PopLayer_(GameView* view, InputLayer* layer) {
  view = ViewOrActive(view);
  if (!view || !layer) return;
  for (InputLayer* l = view->topLayer; l; l = l->older) {
    if (l != layer) continue;
    if (l->newer) l->newer->older = l->older;
    else view->topLayer = l->older;
    if (l->older) l->older->newer = l->newer;
    // With both links cleared the layer can be pushed again.
    l->newer = l->older = nullptr;
    if (view == g_activeView) _p_GVInputHandler_ActivateGameView(view);
    return;
  }
}

void GVInputHandler_SetLayerCursor_(InputLayer* layer, uint32_t wish) {
  if (layer) layer->cursorWish = wish;
}

// Unlike push and pop, a null view gives null here, not the active view's top.
InputLayer* GVInputHandler_TopLayer_(GameView* view) { return view ? view->topLayer : nullptr; }

void _GVInputHandler_KeyEvent(UINT message, WPARAM wParam, LPARAM lParam) { ++viewNeighbourCalls.keyEvents; }

void _GVInputHandler_MouseEvent(UINT message, WPARAM wParam, LPARAM lParam) { ++viewNeighbourCalls.mouseEvents; }

int32_t _bGVInputHandler_CallKeyFunction(uint8_t n, KeyEvent* event, GameView* view) {
  viewNeighbourCalls.keyFunction = n;
  viewNeighbourCalls.keyEvent = event;
  // A null view is recorded as the view active at the time of the call.
  viewNeighbourCalls.keyView = ViewOrActive(view);
  return 0;
}

}  // extern "C"

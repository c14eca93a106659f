#include "engine/view/input/input_handler.h"

#include <bitset>
#include <cstring>

#include "engine/view/game_view.h"
#include "engine/view/input/key_functions.h"
#include "engine/view/overlay/overlay_2d.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

constexpr uint32_t kExtendedKey = 1u << 24;
constexpr uint32_t kAltContext = 1u << 29;
constexpr uint32_t kPreviousState = 1u << 30;

gvinput::State g_state{nullptr, nullptr, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0};
// The keys whose press went to the active view and whose release has not.
std::bitset<256> g_held;
bool g_tablesFilled = false;
// Counts the pushes and pops of layers, so that the mouse walk can tell
// when a handler changed the chain under it.
uint32_t g_layerChanges = 0;

GameView* ViewOrActive(GameView* view) { return view ? view : g_state.activeView; }

// The window that owns the mouse: the full-screen window when there is one.
HWND InputWindow(const GameView* view) {
  if (GameView_FullScreenWindow) return GameView_FullScreenWindow;
  return view ? view->window : nullptr;
}

bool Stops(const InputLayer* layer) { return (layer->flags & (INPUT_LAYER_STOP | INPUT_LAYER_SKIP)) == INPUT_LAYER_STOP; }

// The cursor is shown while the layers down to the first stopping one wish it.
// A cursor that appears (a menu opening over the flight) starts where the
// pointer is, not where the last mouse message left it: mouse-look moved the
// pointer without placing the cursor, and the first move would make it jump.
void EvaluateCursorWish(GameView* view) {
  uint32_t wish = 0;
  for (InputLayer* l = view ? view->topLayer : nullptr; l; l = l->older) {
    if (l->flags & INPUT_LAYER_SKIP) continue;
    wish |= l->cursorWish;
    if (Stops(l)) break;
  }
  const bool show = wish == 1;
  if (show && gvcursor::Current().visible != 1) {
    POINT pointer{};
    if (GetCursorPos(&pointer)) {
      GVInputHandler_MouseX = g_state.previousX = pointer.x;
      GVInputHandler_MouseY = g_state.previousY = pointer.y;
      GVCursor_SetPosition_(pointer.x, pointer.y);
    }
  }
  GVCursor_SetVisible_(show ? 1 : 0);
}

// The event flags of the qualifier keys held.
uint16_t HeldQualifiers() {
  return static_cast<uint16_t>((g_state.shift ? uint16_t{KEY_SHIFT} : 0) | (g_state.ctrl ? uint16_t{KEY_CTRL} : 0) |
                               (g_state.alt ? uint16_t{KEY_ALT} : 0));
}

int32_t CallMouseFunction(int8_t n, uint32_t* event, GameView* view) {
  if (n < 1 || n >= GV_MOUSE_FUNCTIONS || !GVInputHandler_MouseFunctions[n]) return 0;
  return GVInputHandler_MouseFunctions[n](event, view);
}

bool Inside(const MouseBinding* b, int32_t x, int32_t y) {
  const RECT r{b->left, b->top, b->right, b->bottom};
  return bGVInputHandler_PointInRect_(x, y, &r) != 0;
}

// Offers a key event to the active view's layers, newest first, until one
// consumes it or a layer stops the walk.
void Deliver(KeyEvent* event, GameView* view) {
  for (InputLayer* l = g_state.topLayer; l; l = l->older) {
    if (!(l->flags & INPUT_LAYER_SKIP)) {
      const uint8_t n = GVInputHandler_FindBinding_(l, event->flags, event->key);
      if (n >= 1 && n < GV_KEY_FUNCTIONS && GVInputHandler_KeyFunctions[n] &&
          GVInputHandler_KeyFunctions[n](event, view))
        return;
    }
    if (Stops(l)) return;
  }
}

// The active view lets go of the input: every key it saw pressed and not
// released is released through its layers now, and the qualifiers are let
// go. A window that loses the focus hears of no release after that (the
// platform reports a key still down at the loss as released, but only once
// the window has gone, when no view is active to take it): without this a
// stick, rudder or throttle key or a fire button held at the switch stayed
// held in the controls until pressed and released again.
void ReleaseHeldKeys(GameView* view) {
  for (size_t key = 0; key < g_held.size(); ++key) {
    if (!g_held[key]) continue;
    g_held[key] = false;
    KeyEvent release{static_cast<uint16_t>(KEY_UP | HeldQualifiers()), static_cast<uint32_t>(key)};
    Deliver(&release, view);
  }
  g_state.shift = g_state.ctrl = g_state.alt = 0;
}

}  // namespace

extern "C" {

GVKeyFunction GVInputHandler_KeyFunctions[GV_KEY_FUNCTIONS];
GVMouseFunction GVInputHandler_MouseFunctions[GV_MOUSE_FUNCTIONS];
int32_t GVInputHandler_MouseX;
int32_t GVInputHandler_MouseY;

void GVInputHandler_Init_(void) {
  g_state = gvinput::State{nullptr, nullptr, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0};
  g_held.reset();
  GVInputHandler_MouseX = GVInputHandler_MouseY = 0;
  if (g_tablesFilled) return;
  std::memset(GVInputHandler_KeyFunctions, 0, sizeof GVInputHandler_KeyFunctions);
  std::memset(GVInputHandler_MouseFunctions, 0, sizeof GVInputHandler_MouseFunctions);
  gvkeys::FillViewKeyFunctions(GVInputHandler_KeyFunctions, GVInputHandler_MouseFunctions);
  gvkeys::FillFlightKeyFunctions(GVInputHandler_KeyFunctions);
  g_tablesFilled = true;
}

GameView* _p_GVInputHandler_ActivateGameView(GameView* view) {
  GVInputHandler_ReleaseMouse_();
  GameView* previous = g_state.activeView;
  if (previous && previous != view) ReleaseHeldKeys(previous);
  g_state.activeView = view;
  g_state.topLayer = view ? view->topLayer : nullptr;
  if (view && view->camera && view->camera->surface) {
    const pelSurface* s = view->camera->surface;
    GVCursor_SetClamp_(0, 0, gvtext::SurfaceWidth(s), gvtext::SurfaceHeight(s));
  }
  return previous;
}

GameView* _p_GVInputHandler_GetActiveGameView(void) { return g_state.activeView; }

void GVInputHandler_InitLayer_(InputLayer* layer, uint8_t flags, const KeyBinding* keys, const MouseBinding* mouse) {
  if (!layer) return;
  std::memset(layer, 0, sizeof *layer);
  layer->flags = flags;
  layer->keyList = keys;
  layer->mouseList = mouse;
}

void GVInputHandler_PushLayer_(GameView* view, InputLayer* layer) {
  view = ViewOrActive(view);
  if (!view) return;
  // A linked layer is refused, so pushing one layer every frame is harmless.
  if (layer && !layer->newer && !layer->older && view->topLayer != layer) {
    layer->older = view->topLayer;
    if (view->topLayer) view->topLayer->newer = layer;
    view->topLayer = layer;
    ++g_layerChanges;
    if (view == g_state.activeView) _p_GVInputHandler_ActivateGameView(view);
  }
  EvaluateCursorWish(view);
}

void GVInputHandler_PopLayer_(GameView* view, InputLayer* layer) {
  view = ViewOrActive(view);
  if (!view || !layer) return;
  for (InputLayer* l = view->topLayer; l; l = l->older) {
    if (l != layer) continue;
    if (l->newer) l->newer->older = l->older;
    else view->topLayer = l->older;
    if (l->older) l->older->newer = l->newer;
    l->newer = l->older = nullptr;
    ++g_layerChanges;
    if (view == g_state.activeView) _p_GVInputHandler_ActivateGameView(view);
    break;
  }
  EvaluateCursorWish(view);
}

void GVInputHandler_SetLayerCursor_(InputLayer* layer, uint32_t wish) {
  if (layer) layer->cursorWish = wish;
}

InputLayer* GVInputHandler_TopLayer_(GameView* view) { return view ? view->topLayer : nullptr; }

uint32_t GVInputHandler_MapNavigationKey_(uint32_t key, LPARAM lParam) {
  if (static_cast<uint32_t>(lParam) & kExtendedKey) return key;
  switch (key) {
    case VK_CLEAR: return VK_NUMPAD0 + 5;
    case VK_PRIOR: return VK_NUMPAD0 + 9;
    case VK_NEXT: return VK_NUMPAD0 + 3;
    case VK_END: return VK_NUMPAD0 + 1;
    case VK_HOME: return VK_NUMPAD0 + 7;
    case VK_LEFT: return VK_NUMPAD0 + 4;
    case VK_UP: return VK_NUMPAD0 + 8;
    case VK_RIGHT: return VK_NUMPAD0 + 6;
    case VK_DOWN: return VK_NUMPAD0 + 2;
    case VK_INSERT: return VK_NUMPAD0;
    default: return key;
  }
}

uint8_t GVInputHandler_FindBinding_(const InputLayer* layer, uint16_t flags, uint32_t key) {
  if (!layer || !layer->keyList) return 0;
  for (const KeyBinding* b = layer->keyList; b->flags != 0xFFFF; ++b) {
    if (b->flags & KEY_WILDCARD) return b->function;
    if (flags & KEY_CHARACTER) {
      // A character binding answers every character, shifted or not, repeated or not.
      const uint16_t ignore = KEY_SHIFT | KEY_REPEAT;
      if ((b->flags & ~ignore) == (flags & ~ignore)) return b->function;
      continue;
    }
    if (b->key != key) continue;
    if ((b->flags & ~KEY_REPEAT) != (flags & ~KEY_REPEAT)) continue;
    // Without the repeat bit a binding answers only the first key-down.
    if ((b->flags & KEY_REPEAT) || !(flags & KEY_REPEAT)) return b->function;
  }
  return 0;
}

void _GVInputHandler_KeyEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  const uint32_t bits = static_cast<uint32_t>(lParam);
  const uint16_t repeat = (bits & kPreviousState) ? uint16_t{KEY_REPEAT} : uint16_t{0};
  KeyEvent event{0, 0};
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_SHIFT) g_state.shift = 1;
      if (wParam == VK_CONTROL) g_state.ctrl = 1;
      if (!(bits & kAltContext)) g_state.alt = 0;
      event.flags = KEY_DOWN | repeat;
      break;
    case WM_KEYUP:
      if (wParam == VK_SHIFT) g_state.shift = 0;
      if (wParam == VK_CONTROL) g_state.ctrl = 0;
      if (!(bits & kAltContext)) g_state.alt = 0;
      event.flags = KEY_UP;
      break;
    case WM_CHAR:
      event.flags = KEY_CHARACTER | repeat;
      event.key = static_cast<uint32_t>(wParam & 0xFF);
      break;
    case WM_SYSKEYDOWN:
      g_state.alt = (bits & kAltContext) ? 1 : 0;
      event.flags = KEY_DOWN | repeat;
      break;
    case WM_SYSKEYUP:
      g_state.alt = 0;
      event.flags = KEY_UP;
      break;
    case WM_SYSCOMMAND:
      if (wParam == SC_KEYMENU) g_state.alt = 0;
      return;
    default: return;
  }
  if (event.flags & (KEY_DOWN | KEY_UP))
    event.key = GVInputHandler_MapNavigationKey_(static_cast<uint32_t>(wParam), lParam);
  // Characters carry the held qualifiers too: a character typed with Ctrl or
  // Alt is not text.
  event.flags |= HeldQualifiers();
  GameView* view = g_state.activeView;
  if (!view) return;
  if (event.key < g_held.size() && (event.flags & (KEY_DOWN | KEY_UP)))
    g_held[event.key] = (event.flags & KEY_DOWN) != 0;
  Deliver(&event, view);
}

void _GVInputHandler_MouseEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  GameView* view = g_state.activeView;
  HWND window = InputWindow(view);
  if (!view || !window) return;
  uint32_t flags;
  switch (message) {
    case WM_MOUSEMOVE: flags = MOUSE_MOVED; break;
    case WM_LBUTTONDOWN: flags = MOUSE_LEFT_HELD | MOUSE_LEFT_DOWN; break;
    case WM_LBUTTONUP: flags = MOUSE_LEFT_UP; break;
    case WM_RBUTTONDOWN: flags = MOUSE_RIGHT_HELD | MOUSE_RIGHT_DOWN; break;
    case WM_RBUTTONUP: flags = MOUSE_RIGHT_UP; break;
    default: return;
  }
  if (message != WM_RBUTTONDOWN && message != WM_RBUTTONUP && (wParam & MK_RBUTTON)) flags |= MOUSE_RIGHT_HELD;
  if (message != WM_LBUTTONDOWN && message != WM_LBUTTONUP && (wParam & MK_LBUTTON)) flags |= MOUSE_LEFT_HELD;

  POINT p{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
  ClientToScreen(window, &p);
  if (g_state.previousX == -1 || g_state.previousY == -1) {
    g_state.previousX = p.x;
    g_state.previousY = p.y;
  } else {
    g_state.previousX = GVInputHandler_MouseX;
    g_state.previousY = GVInputHandler_MouseY;
  }
  GVInputHandler_MouseX = p.x;
  GVInputHandler_MouseY = p.y;
  g_state.dx = p.x - g_state.previousX;
  g_state.dy = p.y - g_state.previousY;
  if (wParam & MK_CONTROL) flags |= MOUSE_CTRL;
  if (wParam & MK_SHIFT) flags |= MOUSE_SHIFT;
  g_state.leftHeld = (flags & MOUSE_LEFT_HELD) ? 1 : 0;
  g_state.rightHeld = (flags & MOUSE_RIGHT_HELD) ? 1 : 0;

  const int32_t x = GVInputHandler_MouseX, y = GVInputHandler_MouseY;
  uint32_t wish = 0;
  bool consumed = false;
  const uint32_t changesBefore = g_layerChanges;
  for (InputLayer* l = g_state.topLayer; l && !consumed; l = l->older) {
    if (l->flags & INPUT_LAYER_SKIP) continue;
    wish |= l->cursorWish;
    if (const MouseBinding* b = l->captured) {
      uint32_t delivered = flags | MOUSE_CAPTURED | (Inside(b, x, y) ? uint32_t{MOUSE_INSIDE} : 0u);
      // The left release ends the capture and still goes to the binding.
      if (flags & MOUSE_LEFT_UP) l->captured = nullptr;
      consumed = CallMouseFunction(b->function, &delivered, view) != 0;
    } else if (l->mouseList) {
      for (const MouseBinding* b = l->mouseList; b->mask != 0x7FFFFFFF && !consumed; ++b) {
        if (b->mask & MOUSE_HIT_TEST) {
          if (!(flags & MOUSE_LEFT_DOWN) || !Inside(b, x, y)) continue;
          l->captured = b;
          uint32_t delivered = flags | MOUSE_CAPTURED | MOUSE_INSIDE;
          consumed = CallMouseFunction(b->function, &delivered, view) != 0;
        } else if (b->mask & flags) {
          uint32_t delivered = flags;
          consumed = CallMouseFunction(b->function, &delivered, view) != 0;
        }
      }
    }
    if (Stops(l)) break;
  }
  // A handler that pushed or popped a layer (a click that closed a menu) has
  // had the cursor follow the chain as it now stands; the wishes gathered on
  // the way down would bring back the cursor of a layer that is gone.
  if (g_layerChanges == changesBefore) GVCursor_SetVisible_(wish == 1 ? 1 : 0);
  GVCursor_SetPosition_(x, y);
}

int32_t _bGVInputHandler_CallKeyFunction(uint8_t n, KeyEvent* event, GameView* view) {
  KeyEvent madeUp{HeldQualifiers(), 0};
  if (!event) event = &madeUp;
  view = ViewOrActive(view);
  if (!view || n < 1 || n >= GV_KEY_FUNCTIONS || !GVInputHandler_KeyFunctions[n]) return 0;
  return GVInputHandler_KeyFunctions[n](event, view);
}

void GVInputHandler_ResetQualifiers_(void) { g_state.shift = g_state.ctrl = g_state.alt = 0; }

void GVInputHandler_CaptureMouse_(void) {
  GameView* view = g_state.activeView;
  if (g_state.captured || !view) return;
  HWND window = InputWindow(view);
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  view->halfClientWidth = (client.right - client.left) >> 1;
  view->halfClientHeight = (client.bottom - client.top) >> 1;
  if (GameView_FullScreenWindow) {
    view->captureCentreX = GetSystemMetrics(SM_CXSCREEN) / 2;
    view->captureCentreY = GetSystemMetrics(SM_CYSCREEN) / 2;
  } else {
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(window, &centre);
    view->captureCentreX = centre.x;
    view->captureCentreY = centre.y;
  }
  while (ShowCursor(FALSE) >= 0) {
  }
  SetCapture(window);
  SetCursorPos(view->captureCentreX, view->captureCentreY);
  g_state.captured = 1;
}

void GVInputHandler_ReleaseMouse_(void) {
  if (!g_state.captured) return;
  if (!GameView_FullScreenWindow)
    while (ShowCursor(TRUE) < 0) {
    }
  ReleaseCapture();
  g_state.captured = 0;
}

void GVInputHandler_RecentreMouse_(void) {
  GameView* view = g_state.activeView;
  if (!view || !g_state.captured) return;
  GVInputHandler_MouseX = g_state.previousX = view->captureCentreX;
  GVInputHandler_MouseY = g_state.previousY = view->captureCentreY;
  g_state.dx = g_state.dy = 0;
  SetCursorPos(view->captureCentreX, view->captureCentreY);
}

int32_t bGVInputHandler_PointInRect_(int32_t x, int32_t y, const RECT* r) {
  return r && r->left <= x && x <= r->right && r->top <= y && y <= r->bottom ? 1 : 0;
}

}  // extern "C"

namespace gvinput {

const State& Current() { return g_state; }

}  // namespace gvinput

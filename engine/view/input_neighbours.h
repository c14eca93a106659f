// The input handler's layers, binding lists and entry points, as the game
// view and its in-flight boxes use them.
//
// Until the input handler lands, the bodies are a small stand-in
// (standin_input.cpp); the declarations move to its own header then.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"
#include "platform/win32_types.h"

extern "C" {

struct GameView;

// Input layers: a chain per view, the newest asked first.
struct KeyEvent {
  uint16_t flags;
  uint32_t key;
};
struct KeyBinding {
  uint16_t flags;  // 0xFFFF ends a list
  uint32_t key;
  uint8_t function;
};
struct MouseBinding {
  uint32_t mask;  // 0x7FFFFFFF ends a list
  int32_t left, top, right, bottom;
  int8_t function;
};
struct InputLayer {
  InputLayer* newer;
  InputLayer* older;
  uint8_t flags;  // 0x02 stop, 0x08 skip
  uint32_t cursorWish;
  const MouseBinding* mouseList;
  const MouseBinding* captured;
  const KeyBinding* keyList;
};

extern const KeyBinding GeneralKeyBindings[];
extern const KeyBinding ViewKeyBindings[];
extern const KeyBinding FlightKeyBindings[];
extern const KeyBinding ReducedFlightKeyBindings[];
extern const MouseBinding GeneralMouseBindings[];
extern const MouseBinding FlightMouseBindings[];
// The key list of every in-flight box: Enter down and up, Tab, Shift+Tab, characters.
extern const KeyBinding MenuKeyBindings[];

void GVInputHandler_Init_(void);
PEL_API GameView* _p_GVInputHandler_ActivateGameView(GameView* view);
PEL_API GameView* _p_GVInputHandler_GetActiveGameView(void);
void GVInputHandler_InitLayer_(InputLayer* layer, uint8_t flags, const KeyBinding* keys, const MouseBinding* mouse);
void GVInputHandler_PushLayer_(GameView* view, InputLayer* layer);
void GVInputHandler_PopLayer_(GameView* view, InputLayer* layer);
void GVInputHandler_SetLayerCursor_(InputLayer* layer, uint32_t wish);
// The newest layer of a view's chain (the view's topLayer).
InputLayer* GVInputHandler_TopLayer_(GameView* view);
PEL_API int32_t _bGVInputHandler_CallKeyFunction(uint8_t n, KeyEvent* event, GameView* view);
PEL_API void _GVInputHandler_KeyEvent(UINT message, WPARAM wParam, LPARAM lParam);
PEL_API void _GVInputHandler_MouseEvent(UINT message, WPARAM wParam, LPARAM lParam);
// The pointer position of the last mouse message, in screen pixels.
extern int32_t GVInputHandler_MouseX;
extern int32_t GVInputHandler_MouseY;

}  // extern "C"

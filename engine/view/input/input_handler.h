// The input handler: the keyboard and mouse messages of the in-flight window
// become calls of small key and mouse functions, offered to the active game
// view's chain of input layers from the newest to the oldest until one
// consumes the event or a layer stops the walk. It also keeps the mouse state
// shared by the handlers and the mouse capture of mouse-look.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"
#include "platform/win32_types.h"

extern "C" {

struct GameView;

// KeyEvent flags.
enum : uint16_t {
  KEY_DOWN = 0x01,
  KEY_UP = 0x02,
  KEY_SHIFT = 0x04,
  KEY_CTRL = 0x08,
  KEY_ALT = 0x10,
  KEY_REPEAT = 0x20,     // the key was already down
  KEY_CHARACTER = 0x40,  // key is a character code
  KEY_WILDCARD = 0x80,   // in bindings only: matches every event
};

struct KeyEvent {
  uint16_t flags;
  uint32_t key;  // virtual-key code after the keypad mapping, or the character
};
struct KeyBinding {
  uint16_t flags;  // 0xFFFF ends a list
  uint32_t key;
  uint8_t function;  // key-function slot 1..135
};
struct MouseBinding {
  uint32_t mask;  // 0x7FFFFFFF ends a list; 0x04: a hit-tested press
  int32_t left, top, right, bottom;  // screen pixels, edges inclusive
  int8_t function;                   // mouse-function slot 1..13
};

// Mouse event flags.
enum : uint32_t {
  MOUSE_CAPTURED = 0x0002,  // delivered to a layer's captured binding
  MOUSE_HIT_TEST = 0x0004,  // in binding masks: a press inside the rectangle captures
  MOUSE_INSIDE = 0x0008,    // the pointer is inside that binding's rectangle
  MOUSE_LEFT_DOWN = 0x0010,
  MOUSE_LEFT_UP = 0x0020,
  MOUSE_RIGHT_DOWN = 0x0040,
  MOUSE_RIGHT_UP = 0x0080,
  MOUSE_MOVED = 0x0100,
  MOUSE_LEFT_HELD = 0x1000,
  MOUSE_RIGHT_HELD = 0x2000,
  MOUSE_SHIFT = 0x4000,
  MOUSE_CTRL = 0x8000,
};

struct InputLayer {
  InputLayer* newer;
  InputLayer* older;
  uint8_t flags;  // 0x02 stop, 0x08 skip
  uint32_t cursorWish;  // 1: the layer wants the overlay cursor shown
  const MouseBinding* mouseList;
  const MouseBinding* captured;
  const KeyBinding* keyList;
};
constexpr uint8_t INPUT_LAYER_STOP = 0x02;
constexpr uint8_t INPUT_LAYER_SKIP = 0x08;

typedef int32_t (*GVKeyFunction)(KeyEvent* event, GameView* view);
typedef int32_t (*GVMouseFunction)(uint32_t* event, GameView* view);
constexpr int GV_KEY_FUNCTIONS = 136;
constexpr int GV_MOUSE_FUNCTIONS = 14;
extern GVKeyFunction GVInputHandler_KeyFunctions[GV_KEY_FUNCTIONS];
extern GVMouseFunction GVInputHandler_MouseFunctions[GV_MOUSE_FUNCTIONS];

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
PEL_API void GVInputHandler_ResetQualifiers_(void);
void GVInputHandler_CaptureMouse_(void);
void GVInputHandler_ReleaseMouse_(void);
void GVInputHandler_RecentreMouse_(void);
int32_t bGVInputHandler_PointInRect_(int32_t x, int32_t y, const RECT* rectangle);
// The numeric keypad's navigation codes (NumLock off, not extended) as the keypad digits.
uint32_t GVInputHandler_MapNavigationKey_(uint32_t key, LPARAM lParam);
// The key-function slot a layer's key list gives for an event, or 0.
uint8_t GVInputHandler_FindBinding_(const InputLayer* layer, uint16_t flags, uint32_t key);
// The pointer position of the last mouse message, in screen pixels.
extern int32_t GVInputHandler_MouseX;
extern int32_t GVInputHandler_MouseY;

}  // extern "C"

namespace gvinput {

// The module state shared by the handlers.
struct State {
  GameView* activeView;
  InputLayer* topLayer;  // of the active view, copied at activation
  int32_t shift, ctrl, alt;
  int32_t leftHeld, rightHeld;
  int32_t previousX, previousY;  // -1: not yet set
  int32_t dx, dy;                // movement of the last mouse message
  int32_t captured;
};
const State& Current();

}  // namespace gvinput

// The services the overlay's text, cursor, notifications and boxes call in
// the modules around them: the renderer's pixel depth and colours, the input
// layers of the active game view, the message table and the notification
// sound.
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_overlay_*.cpp); each declaration moves to its module's own
// header when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"

extern "C" {

struct GameView;

// Renderer: its frame-buffer depth (8 or 32) and the pixel value of a colour
// at that depth.
extern int32_t rendererBitsPerPixel;
uint32_t rendererColourToPixel_(int32_t red, int32_t green, int32_t blue);

// Input layers of a game view, the newest asked first.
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
// The key list of every in-flight box: Enter down and up, Tab, Shift+Tab, characters.
extern const KeyBinding MenuKeyBindings[];
PEL_API GameView* _p_GVInputHandler_ActivateGameView(GameView* view);
PEL_API GameView* _p_GVInputHandler_GetActiveGameView(void);
void GVInputHandler_InitLayer_(InputLayer* layer, uint8_t flags, const KeyBinding* keys, const MouseBinding* mouse);
void GVInputHandler_PushLayer_(GameView* view, InputLayer* layer);
void GVInputHandler_PopLayer_(GameView* view, InputLayer* layer);
void GVInputHandler_SetLayerCursor_(InputLayer* layer, uint32_t wish);
// The newest layer of a view's chain (the view's topLayer).
InputLayer* GVInputHandler_TopLayer_(GameView* view);
// The pointer position of the last mouse message, in screen pixels.
extern int32_t GVInputHandler_MouseX;
extern int32_t GVInputHandler_MouseY;

// Message-table texts: null for an id without text.
PEL_API const char* stGetMessageString_(int32_t id);

}  // extern "C"

// The notification sound: a duplicate of the typing-tick sound class with its
// 3D processing off, panned to the left; silent while there is no sound.
namespace notifysound {

void Create();
void Play();
void Release();

}  // namespace notifysound

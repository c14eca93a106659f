// In-flight boxes: one modal box at a time over the 3D view, a question box
// with one button, a text-entry box (the chat line) or an item menu, each
// taking the keyboard and the mouse through an input layer of its own and
// answering through a callback; and the progress box of a mission restart.
#pragma once

#include <cstdint>

#include "devices/devices.h"
#include "engine/view/overlay/overlay_neighbours.h"
#include "pel/pel_api.h"

extern "C" {

// An item of an item menu: an array owned by the caller, written into by the
// menu.
struct MenuItem {
  int32_t messageId;  // -2: hidden (no row, never selectable); other negative ids have no text
  const char* text;   // from the message table at opening
  uint16_t flags;     // MENUITEM_*
  uint8_t index;      // written at opening, as are the two counts
  uint8_t count;
  uint8_t visibleCount;
  int32_t left, top, right, bottom;  // the item's row, written when drawn
};
constexpr uint16_t MENUITEM_ENABLED = 0x01;
constexpr uint16_t MENUITEM_PRESSED = 0x02;
constexpr uint16_t MENUITEM_LAID_OUT = 0x04;
constexpr uint16_t MENUITEM_HIGHLIGHTED = 0x08;
constexpr int32_t MENUITEM_HIDDEN = -2;

typedef void (*UserNotifyAnswerFn)(int32_t answer, void* context);
typedef void (*UserNotifyTextFn)(char* text);
typedef void (*UserNotifyItemFn)(MenuItem* chosen, void* context);

// The mouse lists of the three boxes; the drawing fills their rectangles.
extern MouseBinding QuestionBoxMouseBindings[];
extern MouseBinding TextEntryMouseBindings[];
extern MouseBinding ItemMenuMouseBindings[];

// Each opener returns 0 (null) while a box is open or for bad arguments.
int32_t UserNotify_OpenQuestionBox_(int32_t textId, int32_t buttonId, UserNotifyAnswerFn callback, void* context);
int32_t UserNotify_OpenTextEntry_(int32_t titleId, int32_t sendId, int32_t cancelId, char* buffer, int32_t size,
                                  UserNotifyTextFn callback);
// Returns the item that starts highlighted (the last enabled one).
MenuItem* p_UserNotify_OpenItemMenu_(MenuItem* items, int32_t count, UserNotifyItemFn callback, void* context);
void UserNotify_CloseMenu_(int32_t answer);
void UserNotify_DrawMenu_(pelSurface* surface, uint32_t milliseconds);

// The box's keys.
void UserNotify_MenuEnterDown_(void);
void UserNotify_MenuEnterUp_(void);
void UserNotify_MenuNextField_(void);
void UserNotify_MenuPreviousField_(void);
void UserNotify_MenuTypeCharacter_(int32_t character);
void UserNotify_MenuSetField_(int32_t n);
void UserNotify_ItemMenuPress_(int32_t x, int32_t y);
void UserNotify_ItemMenuRelease_(int32_t x, int32_t y);

// Mouse functions 4 to 8 of the input handler's table.
int32_t GVMouse_MenuButtonA(uint32_t* event, GameView* view);
int32_t GVMouse_MenuButtonB(uint32_t* event, GameView* view);
int32_t GVMouse_MenuFocusText(uint32_t* event, GameView* view);
int32_t GVMouse_MenuItemPress(uint32_t* event, GameView* view);
int32_t GVMouse_MenuItemRelease(uint32_t* event, GameView* view);

// The game view's progress callback during a mission restart: draws into the
// present device's screen surface and presents it at once.
void UserNotify_DrawRestartProgress_(int32_t percent);

}  // extern "C"

namespace usermenu {

enum State : int32_t { NONE, QUESTION_BOX, TEXT_ENTRY, ITEM_MENU };

// The open box, as the module keeps it.
struct Menu {
  State state;
  InputLayer layer;
  const char* texts[3];  // title or question, first button, second button
  int32_t field, fields;
  int32_t pressedA, pressedB;
  uint32_t blinkTime;
  int32_t blinkPhase;
  void* callback;
  void* context;
  char* buffer;
  int32_t length, size;
  MenuItem* items;
  uint32_t blackPixel, whitePixel;
};
const Menu& Current();
void ResetForTesting();

}  // namespace usermenu

// In-flight boxes: opening and closing, the answer callbacks, the keys and
// the mouse functions.
#include <cstring>

#include "engine/view/overlay/menus_internal.h"
#include "engine/view/overlay/overlay_text.h"

namespace {

using usermenu::Menu;

// Mouse event flags the box functions read.
constexpr uint32_t kCaptured = 0x0002;
constexpr uint32_t kInside = 0x0008;
constexpr uint32_t kLeftReleased = 0x0020;

// The lists are handed over as bare pointers without a length, so each must close with this entry.
constexpr uint32_t kEndOfList = 0x7FFFFFFF;

// The one box record. It starts zeroed, which makes its state NONE, and the openers refuse to work
// unless it is NONE, so one box cannot replace another.
Menu g_menu;

// The item array's length, as recorded in its first item.
int32_t ItemCount(const MenuItem* items) { return items ? items[0].count : 0; }

// An item may be enabled and hidden at once, hence both tests.
bool Selectable(const MenuItem& item) {
  return (item.flags & MENUITEM_ENABLED) && item.messageId != MENUITEM_HIDDEN;
}

// All four edges count as inside: a row from 10 to 20 contains both 10 and 20.
bool Contains(const MenuItem& item, int32_t x, int32_t y) {
  return x >= item.left && x <= item.right && y >= item.top && y <= item.bottom;
}

// Sets the state every opener shares and the menu layer with the box's mouse list.
void Open(usermenu::State state, const MouseBinding* mouse, void* callback, void* context) {
  g_menu.state = state;
  g_menu.field = 0;
  // Closing a box leaves these as they were, for instance set after Enter on Send, so a new box
  // must clear them or its button would start out pressed.
  g_menu.pressedA = g_menu.pressedB = 0;
  g_menu.callback = callback;
  g_menu.context = context;
  // The layer is only prepared here. UserNotify_DrawMenu_ pushes it, so the box takes no input
  // before it is first drawn.
  GVInputHandler_InitLayer_(&g_menu.layer, 0x02, MenuKeyBindings, mouse);
  GVInputHandler_SetLayerCursor_(&g_menu.layer, 1);
}

// Moves the highlight to the next (step 1) or previous (step -1) selectable
// item, wrapping around.
void MoveHighlight(int32_t step) {
  MenuItem* items = g_menu.items;
  const int32_t count = ItemCount(items);
  int32_t current = -1;
  for (int32_t i = 0; i < count && current < 0; ++i)
    if (items[i].flags & MENUITEM_HIGHLIGHTED) current = i;
  // Nothing is highlighted when no item was selectable at opening, and then there is no place to
  // move from.
  if (current < 0) return;
  // Visits every item but the current one, at most once. If no other is selectable, the highlight
  // stays where it is.
  for (int32_t n = 1; n < count; ++n) {
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one. With 5 items, from item 0 with step -1: -1 % 5 is -1, plus 5 is 4, the last item.
    const int32_t i = ((current + step * n) % count + count) % count;
    if (!Selectable(items[i])) continue;
    items[current].flags &= ~MENUITEM_HIGHLIGHTED;
    items[i].flags |= MENUITEM_HIGHLIGHTED;
    return;
  }
}

// Mouse functions 4 and 5: the captured button follows the pointer and
// answers when the left button is released over it.
int32_t Button(const uint32_t* event, int32_t* pressed, int32_t answer) {
  if (g_menu.state == usermenu::NONE || !event) return 0;
  // An event without the capture flag changes nothing but is still reported as handled by the 1
  // below.
  if (*event & kCaptured) {
    *pressed = (*event & kInside) ? 1 : 0;
    if ((*event & kLeftReleased) && (*event & kInside)) UserNotify_CloseMenu_(answer);
  }
  return 1;
}

}  // namespace

namespace usermenu {

const Menu& Current() { return g_menu; }
Menu& Mutable() { return g_menu; }
void ResetForTesting() {
  if (g_menu.state != NONE) GVInputHandler_PopLayer_(nullptr, &g_menu.layer);
  g_menu = Menu{};
}

}  // namespace usermenu

extern "C" {

// The last number is the mouse function to call, and the four zeros before it are the rectangle,
// which DrawQuestionBox fills in.
MouseBinding QuestionBoxMouseBindings[] = {{0x04, 0, 0, 0, 0, 4}, {kEndOfList, 0, 0, 0, 0, 0}};
// The order matters: DrawTextEntry stores the rectangles of Send, Cancel and the text field in
// entries 0, 1 and 2.
MouseBinding TextEntryMouseBindings[] = {
    {0x04, 0, 0, 0, 0, 4}, {0x04, 0, 0, 0, 0, 5}, {0x0010, 0, 0, 0, 0, 6}, {kEndOfList, 0, 0, 0, 0, 0}};
// These rectangles are not filled by the drawing. The item functions test the pointer against the
// rows kept in the items themselves.
MouseBinding ItemMenuMouseBindings[] = {{0x0010, 0, 0, 0, 0, 7}, {0x0020, 0, 0, 0, 0, 8}, {kEndOfList, 0, 0, 0, 0, 0}};

int32_t UserNotify_OpenQuestionBox_(int32_t textId, int32_t buttonId, UserNotifyAnswerFn callback, void* context) {
  if (g_menu.state != usermenu::NONE) return 0;
  g_menu.texts[0] = stGetMessageString_(textId);
  g_menu.texts[1] = stGetMessageString_(buttonId);
  g_menu.texts[2] = nullptr;
  g_menu.fields = 1;
  // The callback's type is dropped here and restored by UserNotify_CloseMenu_ according to the
  // state, so state and callback type must always match.
  Open(usermenu::QUESTION_BOX, QuestionBoxMouseBindings, reinterpret_cast<void*>(callback), context);
  return 1;
}

// The buffer stays the caller's and must live as long as the box is open: typing writes straight
// into it, and the callback receives that same pointer.
int32_t UserNotify_OpenTextEntry_(int32_t titleId, int32_t sendId, int32_t cancelId, char* buffer, int32_t size,
                                  UserNotifyTextFn callback) {
  if (g_menu.state != usermenu::NONE || !buffer || size <= 0) return 0;
  g_menu.texts[0] = stGetMessageString_(titleId);
  g_menu.texts[1] = stGetMessageString_(sendId);
  g_menu.texts[2] = stGetMessageString_(cancelId);
  g_menu.fields = 3;
  Open(usermenu::TEXT_ENTRY, TextEntryMouseBindings, reinterpret_cast<void*>(callback), nullptr);
  // Must follow Open, which sets the field to 0.
  g_menu.field = 2;  // the text field: 0 is Send, 1 Cancel
  g_menu.buffer = buffer;
  g_menu.buffer[0] = 0;
  g_menu.length = 0;
  g_menu.size = size;
  return 1;
}

MenuItem* p_UserNotify_OpenItemMenu_(MenuItem* items, int32_t count, UserNotifyItemFn callback, void* context) {
  // The items keep their count in 8 bits, so a longer menu could not be shown
  // or closed: refused like the other bad arguments.
  if (g_menu.state != usermenu::NONE || !items || count <= 0 || count > 255) return nullptr;
  // Disabled items are counted too, since they still take a row; the drawing sizes the panel by
  // this number.
  int32_t visible = 0;
  for (int32_t i = 0; i < count; ++i)
    if (items[i].messageId != MENUITEM_HIDDEN) ++visible;
  MenuItem* highlighted = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    MenuItem& item = items[i];
    // An item with a negative id keeps the text pointer it came with.
    if (item.messageId >= 0) item.text = stGetMessageString_(item.messageId);
    // Lets the same array be opened again. Old row rectangles in particular must not be hit by the
    // mouse before the new menu has been drawn.
    item.flags &= ~(MENUITEM_PRESSED | MENUITEM_LAID_OUT | MENUITEM_HIGHLIGHTED);
    item.index = static_cast<uint8_t>(i);
    item.count = static_cast<uint8_t>(count);
    item.visibleCount = static_cast<uint8_t>(visible);
    if (Selectable(item)) highlighted = &item;
  }
  if (highlighted) highlighted->flags |= MENUITEM_HIGHLIGHTED;
  g_menu.fields = 0;
  Open(usermenu::ITEM_MENU, ItemMenuMouseBindings, reinterpret_cast<void*>(callback), context);
  g_menu.items = items;
  return highlighted;
}

// The callback runs while the box still counts as open, so an opener called from inside it is
// refused. Only afterwards is the layer popped and the state cleared.
void UserNotify_CloseMenu_(int32_t answer) {
  switch (g_menu.state) {
    case usermenu::NONE:
      return;
    case usermenu::QUESTION_BOX:
      if (g_menu.callback) reinterpret_cast<UserNotifyAnswerFn>(g_menu.callback)(answer, g_menu.context);
      break;
    case usermenu::TEXT_ENTRY:
      // Cancel and Esc arrive here with 0 and close the box without calling back.
      if (answer == 1 && g_menu.callback) reinterpret_cast<UserNotifyTextFn>(g_menu.callback)(g_menu.buffer);
      break;
    case usermenu::ITEM_MENU: {
      MenuItem* items = g_menu.items;
      // Detached before the callback, so that nothing reached from there finds the items through
      // the menu; the local pointer serves the search below.
      g_menu.items = nullptr;
      MenuItem* chosen = nullptr;
      // The answer is not used for an item menu: the pressed flag decides. If no enabled item is
      // pressed, the menu closes without a call.
      for (int32_t i = 0; i < ItemCount(items) && !chosen; ++i)
        if ((items[i].flags & MENUITEM_ENABLED) && (items[i].flags & MENUITEM_PRESSED)) chosen = &items[i];
      if (chosen && g_menu.callback) reinterpret_cast<UserNotifyItemFn>(g_menu.callback)(chosen, g_menu.context);
      break;
    }
  }
  GVInputHandler_PopLayer_(nullptr, &g_menu.layer);
  GVInputHandler_SetLayerCursor_(&g_menu.layer, 0);
  g_menu.state = usermenu::NONE;
}

void UserNotify_MenuEnterDown_(void) {
  switch (g_menu.state) {
    case usermenu::QUESTION_BOX:
      // The key going down only marks the button, which is then drawn sunken; the answer comes
      // with the release.
      g_menu.pressedA = 1;
      break;
    case usermenu::TEXT_ENTRY:
      // Enter in the text field sends the line as Send does: the focus moves
      // on to Send, pressed, and the key's release answers.
      if (g_menu.field == 1) {
        g_menu.pressedB = 1;
      } else {
        g_menu.field = 0;
        g_menu.pressedA = 1;
      }
      break;
    case usermenu::ITEM_MENU:
      for (int32_t i = 0; i < ItemCount(g_menu.items); ++i)
        if (g_menu.items[i].flags & MENUITEM_HIGHLIGHTED) {
          // This is the flag by which both the key's release and UserNotify_CloseMenu_ find the
          // chosen item.
          g_menu.items[i].flags |= MENUITEM_PRESSED;
          break;
        }
      break;
    default:
      break;
  }
}

void UserNotify_MenuEnterUp_(void) {
  switch (g_menu.state) {
    case usermenu::QUESTION_BOX:
      UserNotify_CloseMenu_(1);
      break;
    case usermenu::TEXT_ENTRY:
      // Focus and press must agree. If Enter goes down on Send and the focus moves to Cancel
      // before the release, pressedB is still 0 and nothing is answered.
      if (g_menu.field == 0 && g_menu.pressedA) UserNotify_CloseMenu_(1);
      else if (g_menu.field == 1 && g_menu.pressedB) UserNotify_CloseMenu_(0);
      break;
    case usermenu::ITEM_MENU:
      for (int32_t i = 0; i < ItemCount(g_menu.items); ++i)
        if (g_menu.items[i].flags & MENUITEM_PRESSED) {
          UserNotify_CloseMenu_(1);
          break;
        }
      break;
    default:
      break;
  }
}

void UserNotify_MenuNextField_(void) {
  if (g_menu.state == usermenu::ITEM_MENU) MoveHighlight(1);
  else if (g_menu.state != usermenu::NONE && g_menu.fields > 0) g_menu.field = (g_menu.field + 1) % g_menu.fields;
}

// Adding the number of fields before subtracting keeps the value from going negative: from field 0
// of 3, (0 + 3 - 1) % 3 is 2.
void UserNotify_MenuPreviousField_(void) {
  if (g_menu.state == usermenu::ITEM_MENU) MoveHighlight(-1);
  else if (g_menu.state != usermenu::NONE && g_menu.fields > 0)
    g_menu.field = (g_menu.field + g_menu.fields - 1) % g_menu.fields;
}

void UserNotify_MenuTypeCharacter_(int32_t character) {
  if (g_menu.state != usermenu::TEXT_ENTRY) return;
  // Esc cancels the line from any field, as Cancel does.
  if (character == 0x1B) {
    UserNotify_CloseMenu_(0);
    return;
  }
  // Typing counts only while the text field has the focus; on Send or Cancel the character is
  // dropped.
  if (g_menu.field != 2) return;
  if (character >= 0x20 && character <= 0x7E) {
    // One byte is kept for the terminator, so a size of 4 takes 3 characters and ignores further
    // ones.
    if (g_menu.length + 1 < g_menu.size) g_menu.buffer[g_menu.length++] = static_cast<char>(character);
  } else if (character == 0x08) {
    if (g_menu.length > 0) --g_menu.length;
  }
  // Ends the string at the new length after typing and erasing alike, as the drawing reads the
  // buffer while it is being edited.
  g_menu.buffer[g_menu.length] = 0;
}

// An item menu has 0 fields, so it refuses every n.
void UserNotify_MenuSetField_(int32_t n) {
  if (g_menu.state != usermenu::NONE && n >= 0 && n < g_menu.fields) g_menu.field = n;
}

void UserNotify_ItemMenuPress_(int32_t x, int32_t y) {
  if (g_menu.state != usermenu::ITEM_MENU) return;
  for (int32_t i = 0; i < ItemCount(g_menu.items); ++i) {
    MenuItem& item = g_menu.items[i];
    // Before the first drawing an item has no valid rectangle. Hidden items are never laid out and
    // so can never be pressed.
    if (!(item.flags & MENUITEM_LAID_OUT) || !(item.flags & MENUITEM_ENABLED)) continue;
    if (Contains(item, x, y)) item.flags |= MENUITEM_PRESSED;
    else item.flags &= ~MENUITEM_PRESSED;
  }
}

void UserNotify_ItemMenuRelease_(int32_t x, int32_t y) {
  if (g_menu.state != usermenu::ITEM_MENU) return;
  // Pointer and count are kept locally because closing the menu clears g_menu.items, while the
  // loop at the end still needs them.
  MenuItem* items = g_menu.items;
  const int32_t count = ItemCount(items);
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t f = items[i].flags;
    // The release must fall on the row that was pressed; letting go elsewhere chooses nothing and
    // leaves the menu open.
    if ((f & MENUITEM_LAID_OUT) && (f & MENUITEM_ENABLED) && (f & MENUITEM_PRESSED) && Contains(items[i], x, y)) {
      UserNotify_CloseMenu_(1);
      break;
    }
  }
  // Also runs after the callback has returned, so the caller's array must outlive that call.
  for (int32_t i = 0; i < count; ++i) items[i].flags &= ~MENUITEM_PRESSED;
}

// The answers 1 and 0 are the same ones Enter gives for Send and Cancel.
int32_t GVMouse_MenuButtonA(uint32_t* event, GameView*) { return Button(event, &g_menu.pressedA, 1); }
int32_t GVMouse_MenuButtonB(uint32_t* event, GameView*) { return Button(event, &g_menu.pressedB, 0); }

int32_t GVMouse_MenuFocusText(uint32_t*, GameView*) {
  if (g_menu.state == usermenu::NONE) return 0;
  UserNotify_MenuSetField_(2);
  return 1;
}

int32_t GVMouse_MenuItemPress(uint32_t*, GameView*) {
  if (g_menu.state == usermenu::NONE) return 0;
  UserNotify_ItemMenuPress_(GVInputHandler_MouseX, GVInputHandler_MouseY);
  return 1;
}

int32_t GVMouse_MenuItemRelease(uint32_t*, GameView*) {
  if (g_menu.state == usermenu::NONE) return 0;
  UserNotify_ItemMenuRelease_(GVInputHandler_MouseX, GVInputHandler_MouseY);
  return 1;
}

void UserNotify_DrawMenu_(pelSurface* surface, uint32_t milliseconds) {
  if (g_menu.state == usermenu::NONE || !surface) return;
  // Worked out anew for each drawing, because a colour's pixel value depends on the surface.
  g_menu.blackPixel = gvtext::ColourToPixel(surface, usermenu::kBlack);
  g_menu.whitePixel = gvtext::ColourToPixel(surface, usermenu::kWhite);
  g_menu.blinkTime += milliseconds;
  // The caret's phase flips once more than 500 ms have gathered, and the excess is dropped: with
  // frames of 100 ms it flips on every sixth.
  if (g_menu.blinkTime > 500) {
    g_menu.blinkPhase ^= 1;
    g_menu.blinkTime = 0;
  }
  switch (g_menu.state) {
    case usermenu::QUESTION_BOX: usermenu::DrawQuestionBox(surface); break;
    case usermenu::TEXT_ENTRY: usermenu::DrawTextEntry(surface); break;
    case usermenu::ITEM_MENU: usermenu::DrawItemMenu(surface); break;
    default: break;
  }
  // Pushed every frame (a repeated push is refused), so that a box opened
  // while no view was active takes the input as soon as a view is drawn.
  GVInputHandler_PushLayer_(nullptr, &g_menu.layer);
}

}  // extern "C"

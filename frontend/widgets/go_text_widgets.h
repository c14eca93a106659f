// The text widgets: the one-line edit field, the list box (an edit line with
// a drop-down list), the text list (a drop-down choice whose items may carry
// a sub-list) and the read-only, scrolling text panel; and the item lists
// they are built from.
//
// Edited texts are kept in the markup of the text drawing, where "[[" stands
// for one visible '[': a typed '[' is stored as that pair, and the caret,
// deletion and scrolling treat the pair as one unit.
//
// Item texts are items each terminated by '|', the last one included. In a
// text list's items a part in square brackets is the item's sub-list, itself
// '|'-terminated items (sub-lists do not nest). Each new item is put in
// front, so a list shows its items in the reverse order of the text.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_sliders.h"

// Character classes of edit lines.
constexpr uint32_t GO_CHARS_ALL = 0x40000000;     // every code from 32 up
constexpr uint32_t GO_CHARS_DIGITS = 0x80000000;  // '0' to '9'

// Edit and list flags.
constexpr uint8_t GO_EDIT_DRAGGING = 1;
constexpr uint8_t GO_EDIT_CARET_SHOWN = 2;
constexpr uint8_t GO_LIST_OPEN = 4;

// One item of a list: its own copy of the text, the text's length, its
// sub-list (text lists only), and the neighbours towards the head and the end.
struct GoItem {
  char* text;
  int32_t length;
  GoItem* subList;
  GoItem* newer;
  GoItem* older;
};

struct GoEditField : GoWidget {
  uint32_t characterClass;
  char* text;       // the caller's 256-byte buffer, or an own one
  char* savedText;  // the text when editing began
  int32_t length;
  int32_t caret;
  int32_t anchor;  // the other end of the selection
  int32_t firstVisible;
  int32_t capacity;
  uint8_t editFlags;
  GoFont* font;
};

struct GoListBox : GoWidget {
  uint32_t characterClass;
  char* text;
  char* savedText;  // the text when editing began, or when the items were cleared
  GoItem* items;
  GoSlider* scrollControl;
  RECT textArea, arrowArea, listArea;
  RECT highlightRow;
  int32_t itemCount;
  int32_t hoverIndex;
  int32_t firstRow;  // the scroll control's value
  int32_t rows;
  int32_t length, caret, anchor, firstVisible, capacity;
  uint8_t listFlags;
  GoFont* font;
  const uint32_t* arrowPicture;
};

struct GoTextList : GoWidget {
  char* text;  // the chosen text
  GoItem* items;
  GoSlider* scrollControl;
  RECT textArea, arrowArea, listArea;
  RECT highlightRow;
  int32_t itemCount;
  int32_t hoverIndex;
  int32_t firstRow;
  int32_t rows;
  RECT subListArea;  // all 0 while no sub-list is shown
  int32_t subItemCount;
  int32_t subHoverIndex;
  GoFont* font;
  const uint32_t* arrowPicture;
};

struct GoTextPanel : GoWidget {
  GoSlider* scrollControl;
  char* text;  // own copy, or none
  GoFont* font;
  uint32_t colour;
  int32_t firstLine;  // the scroll control's value
  int32_t visibleLines;
  int32_t totalLines;
};

GoItem* goParseItems(const char* itemText, int32_t* count);
void goFreeItems(GoItem* first);

GoEditField* goCreateEditField(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                               const GoStyle* style, uint32_t characterClass, char* buffer);
int32_t goEditRevert(GoScreen* screen, GoEditField* field);
// Empties the field's text and the text it would revert to. The caller redraws.
int32_t goEditEmpty(GoEditField* field);
int32_t goEditDraw(GoWidget* widget);
int32_t goEditDown(HWND window, GoWidget* widget);
int32_t goEditFirstDown(HWND window, GoWidget* widget);
int32_t goEditUp(HWND window, GoWidget* widget);
int32_t goEditDoubleClick(HWND window, GoWidget* widget);
int32_t goEditMove(HWND window, GoWidget* widget);
int32_t goEditKey(HWND window, GoWidget* widget, int32_t virtualKey);
int32_t goEditChar(HWND window, GoWidget* widget, int32_t character);
int32_t goEditInsert(GoEditField* field, char character);
int32_t goEditTimer(HWND window, GoWidget* widget, uintptr_t timerId);

GoListBox* goCreateListBox(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                           const GoStyle* style, int32_t rows, int32_t arrowWidth, char* buffer, const char* items);
int32_t goSetListBoxItems(GoListBox* listBox, const char* items);
int32_t goListBoxHasItem(GoListBox* listBox);
int32_t goListBoxRevert(GoScreen* screen, GoListBox* listBox);
int32_t goListBoxCommit(GoListBox* listBox);
int32_t goListBoxDraw(GoWidget* widget);
int32_t goListBoxDown(HWND window, GoWidget* widget);
int32_t goListBoxFirstDown(HWND window, GoWidget* widget);
int32_t goListBoxUp(HWND window, GoWidget* widget);
int32_t goListBoxDoubleClick(HWND window, GoWidget* widget);
int32_t goListBoxMove(HWND window, GoWidget* widget);
int32_t goListBoxKey(HWND window, GoWidget* widget, int32_t virtualKey);
int32_t goListBoxChar(HWND window, GoWidget* widget, int32_t character);
int32_t goListBoxInsert(GoListBox* listBox, char character);
int32_t goListBoxTimer(HWND window, GoWidget* widget, uintptr_t timerId);

GoTextList* goCreateTextList(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                             const GoStyle* style, int32_t rows, int32_t arrowWidth, char* buffer, const char* items);
int32_t goSetTextListItems(GoTextList* textList, const char* items);
void goSortTextList(GoTextList* textList);
int32_t goTextListDraw(GoWidget* widget);
int32_t goTextListDown(HWND window, GoWidget* widget);
int32_t goTextListFirstDown(HWND window, GoWidget* widget);
int32_t goTextListMove(HWND window, GoWidget* widget);
// Keys while the list is open (it is then the active widget): Esc closes it
// without a pick, so the key never reaches the screen as its "back".
int32_t goTextListKey(HWND window, GoWidget* widget, int32_t virtualKey);

GoTextPanel* goCreateTextPanel(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                               const GoStyle* style, int32_t scrollWidth, const char* text, uint32_t colour);
int32_t goTextPanelDraw(GoWidget* widget);
int32_t goTextPanelSetText(HWND window, GoWidget* widget, const char* text);
int32_t goTextPanelShow(HWND window, GoWidget* widget);
int32_t goTextPanelHide(HWND window, GoWidget* widget);

// The scroll list: an always-open list of text items, one per row, with one
// selected item whose text it keeps in a buffer. Items are added and removed
// one at a time through the widget's item slots (the lobby's lists of players
// and games); a vertical slider shows at the list's right edge exactly while
// the items do not fit, and the rows narrow by its width meanwhile.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_sliders.h"
#include "frontend/widgets/go_text_widgets.h"

struct GoScrollList : GoWidget {
  char* selectedText;  // the caller's 256-byte buffer, or an own one
  GoItem* items;       // in the order they were added
  GoSlider* scrollControl;
  RECT highlightRow;
  int32_t itemCount;
  int32_t selectedIndex;
  int32_t firstRow;  // the slider's value
  int32_t visibleRows;
  GoFont* font;
};

GoScrollList* goCreateScrollList(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const GoStyle* style, int32_t scrollWidth, char* buffer);
int32_t goScrollListHasItem(GoScrollList* list, const char* text);
int32_t goSetScrollListItems(GoScrollList* list, const char* items);
void goSortScrollList(GoScrollList* list);

int32_t goScrollListDraw(GoWidget* widget);
int32_t goScrollListDown(HWND window, GoWidget* widget);
int32_t goScrollListAdd(GoWidget* widget, const char* text);
int32_t goScrollListRemove(HWND window, GoWidget* widget, const char* text);
int32_t goScrollListClear(HWND window, GoWidget* widget);

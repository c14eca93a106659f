// Item lists of the list widgets: building them from '|'-terminated item
// texts (newest first), finding, counting and sorting them.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_text_widgets.h"

// Items without sub-lists: a '[' is part of the item's text (list boxes and
// scroll lists keep edited names, where "[[" is a visible bracket).
GoItem* goParsePlainItems(const char* itemText, int32_t* count);
// A new node with its own copy of the text, put in front of the list.
GoItem* goPushItem(GoItem** first, const char* text, int32_t length);
// The item at an index counted from the first, or none.
GoItem* goItemAt(GoItem* first, int32_t index);
// The index of the first item with exactly that text, or -1.
int32_t goFindItem(GoItem* first, const char* text);
int32_t goCountItems(const GoItem* first);
// Ascending byte order from the first item, as strcmp compares; the items'
// sub-lists keep their order.
void goSortItems(GoItem* first, int32_t count);

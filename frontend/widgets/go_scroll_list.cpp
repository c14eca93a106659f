// The scroll list: rows, the selection, items added, removed and replaced,
// and the slider that comes and goes with them.
#include "frontend/widgets/go_scroll_list.h"

#include <algorithm>
#include <cstring>

#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_items.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_widget_support.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/messages.h"

namespace {

// An unchecked cast: the handlers below must be called only with widgets made by
// goCreateScrollList, which installs them.
GoScrollList* List(GoWidget* w) { return static_cast<GoScrollList*>(w); }

// Never below 1, because the creation and the press handler divide by it. A cell height of 15
// gives rows of 14 pixels.
int32_t RowHeight(const GoScrollList* l) { return std::max(goCellHeight(l->font) - 1, 1); }

// k counts from the first visible row, not from the first item. It may be negative or past the
// last row, which gives a rectangle outside the list.
RECT Row(const GoScrollList* l, int32_t k) {
  const int32_t top = l->rectangle.top + k * RowHeight(l);
  return {l->rectangle.left, top, l->rectangle.right, top + RowHeight(l)};
}

int32_t ControlWidth(const GoScrollList* l) {
  return l->scrollControl->rectangle.right - l->scrollControl->rectangle.left;
}
// The shown flag also records whether the rows are narrowed, so ShowControl and HideControl must
// change flag and width together.
bool ControlShown(const GoScrollList* l) { return (l->scrollControl->flags & GO_WIDGET_SHOWN) != 0; }

// The slider shows while the items do not fit; the rows narrow by its width
// exactly once.
void ShowControl(GoScrollList* l) {
  if (ControlShown(l)) return;
  l->rectangle.right -= ControlWidth(l);
  goShowWidget(l->scrollControl);
}
// Returns early when the slider is already hidden, since a second widening would push the rows
// past the list's frame.
void HideControl(GoScrollList* l) {
  if (!ControlShown(l)) return;
  l->rectangle.right += ControlWidth(l);
  goHideWidget(l->scrollControl);
}

// SendMessageA runs the window procedure before it returns, so the paint is handled before the
// caller goes on. Calls without a window skip it.
void Repaint(HWND window) {
  if (window) SendMessageA(window, WM_PAINT, 0, 0);
}

// Leaves the selection, the first row and the text buffer alone. goScrollListClear resets those
// itself.
void ReleaseItems(GoScrollList* l) {
  goFreeItems(l->items);
  l->items = nullptr;
  l->itemCount = 0;
}

}  // namespace

GoScrollList* goCreateScrollList(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const GoStyle* style, int32_t scrollWidth, char* buffer) {
  // The rows lie 2 pixels inside the frame on every side, while d keeps the full frame for
  // redrawing.
  const RECT r{x + 2, y + 2, x + width - 2, y + height - 2};
  const RECT d{x, y, x + width, y + height};
  auto* l = static_cast<GoScrollList*>(goNewWidget(screen, GO_SCROLL_LIST, r, d, sizeof(GoScrollList)));
  l->draw = goScrollListDraw;
  l->mouseDown = goScrollListDown;
  l->addItem = goScrollListAdd;
  l->removeItem = goScrollListRemove;
  l->clearItems = goScrollListClear;
  l->font = style ? style->font : nullptr;
  // The list writes into the caller's buffer for as long as it is used, so that buffer must
  // outlive it. Without one the list gets its own.
  l->selectedText = buffer ? buffer : goNewTextBuffer();
  l->selectedText[0] = '\0';
  // A height of 58 with rows of 14 gives (58 - 2) / 14 = 4. The slider made next needs this count
  // for its range, and it writes its value straight into firstRow.
  l->visibleRows = (height - 2) / RowHeight(l);
  l->scrollControl = goCreateSlider(screen, x + width - scrollWidth, y, scrollWidth, height, style,
                                    l->itemCount - l->visibleRows, &l->firstRow);
  // As owner, the list is redrawn whenever the slider moves, and it becomes the active widget
  // again when the slider is released.
  l->scrollControl->owner = l;
  // Not HideControl, which could add a slider's width to rows that still have their full width.
  goHideWidget(l->scrollControl);
  return l;
}

int32_t goScrollListHasItem(GoScrollList* list, const char* text) {
  return list && goFindItem(list->items, text) >= 0 ? 1 : 0;
}

int32_t goScrollListDraw(GoWidget* widget) {
  GoScrollList* l = List(widget);
  goDrawDarkBox(l, l->rectangle);
  // A selection scrolled out of view gives a row outside the box: index 0 with first row 2 lies
  // two rows above it. The test below then draws no highlight.
  l->highlightRow = Row(l, l->selectedIndex - l->firstRow);
  const RECT& h = l->highlightRow;
  const RECT& a = l->rectangle;
  if (h.top >= a.top && h.bottom <= a.bottom && l->itemCount > 0 && l->selectedText) goDrawPlainBackground(l, h);
  for (int32_t k = 0; k < l->visibleRows; ++k) {
    const GoItem* item = goItemAt(l->items, l->firstRow + k);
    if (!item) break;
    const RECT row = Row(l, k);
    goDrawText(item->text, &row, l->font, l->firstRow + k == l->selectedIndex ? GO_WHITE_TEXT : GO_TEXT_ORANGE, 0);
  }
  return 1;
}

int32_t goScrollListDown(HWND window, GoWidget* widget) {
  GoScrollList* l = List(widget);
  // An empty list selects nothing (-1).
  const int32_t row = l->firstRow + (goMouse.y - l->rectangle.top) / RowHeight(l);
  // A press 19 pixels below the top with rows of 14 gives row 1. The upper limit is applied last,
  // so that an empty list ends at min(0, -1) = -1 and not at 0.
  l->selectedIndex = std::min(std::max(row, 0), l->itemCount - 1);
  if (const GoItem* item = goItemAt(l->items, l->selectedIndex)) goCopyToBuffer(l->selectedText, item->text);
  // The value 1 marks a press by the user, sent even when nothing is selected. Adding and removing
  // send 0 without a window.
  goSendCommand(window, l, 1);
  goRedrawAreaAndPresent(l, l->drawing);
  return 1;
}

int32_t goScrollListAdd(GoWidget* widget, const char* text) {
  GoScrollList* l = List(widget);
  // Items are found and removed by their text, so a repeated text is refused before anything
  // changes.
  if (!text || goScrollListHasItem(l, text)) return 0;
  // Items keep the order in which they were added.
  GoItem* last = l->items;
  while (last && last->older) last = last->older;
  GoItem* node = nullptr;
  goPushItem(&node, text, static_cast<int32_t>(std::strlen(text)));
  // goPushItem built the new item as a chain of its own, which is linked behind the last item
  // here. The first item of an empty list also supplies the selected text.
  if (last) {
    last->older = node;
    node->newer = last;
  } else {
    l->items = node;
    goCopyToBuffer(l->selectedText, text);
  }
  ++l->itemCount;
  goSendCommand(nullptr, l, 0);
  // Setting the range also sets the slider's value to 0, and that value is firstRow, so the list
  // jumps back to its top.
  goSetSliderRange(nullptr, l->scrollControl, l->itemCount - l->visibleRows);
  if (l->itemCount > l->visibleRows) ShowControl(l);
  goRedrawArea(l, l->drawing);
  if (ControlShown(l)) goRedrawArea(l->scrollControl, l->scrollControl->drawing);
  goUpdate();
  return 1;
}

int32_t goScrollListRemove(HWND window, GoWidget* widget, const char* text) {
  GoScrollList* l = List(widget);
  if (!text || !l->items) return 0;
  const int32_t i = goFindItem(l->items, text);
  if (i < 0) return 0;
  GoItem* node = goItemAt(l->items, i);
  // Compared before the node is freed, because its text is gone afterwards.
  const bool wasSelected = std::strcmp(node->text, l->selectedText) == 0;
  if (node->newer) node->newer->older = node->older;
  else l->items = node->older;
  if (node->older) node->older->newer = node->newer;
  // goFreeItems releases a whole chain, so the node is cut from the items behind it first.
  node->older = nullptr;
  goFreeItems(node);
  --l->itemCount;
  // With A, B, C and B selected at index 1, removing A moves B to 0 and the index follows.
  // Removing B itself selects A, and removing C changes nothing.
  if (i <= l->selectedIndex && l->selectedIndex > 0) --l->selectedIndex;
  if (!l->items) {
    l->selectedText[0] = '\0';
    l->selectedIndex = l->firstRow = l->itemCount = 0;
  } else {
    l->selectedIndex = std::min(l->selectedIndex, l->itemCount - 1);
    l->firstRow = std::max(std::min(l->firstRow, l->itemCount - l->visibleRows), 0);
    if (wasSelected) {
      const GoItem* now = goItemAt(l->items, l->selectedIndex);
      goCopyToBuffer(l->selectedText, now ? now->text : nullptr);
    }
  }
  goSetSliderRange(nullptr, l->scrollControl, l->itemCount - l->visibleRows);
  if (l->itemCount <= l->visibleRows && ControlShown(l)) {
    // The rows must be wide again before the window is painted, so that the paint covers the strip
    // the slider leaves.
    HideControl(l);
    Repaint(window);
  }
  goSendCommand(nullptr, l, 0);
  goRedrawAreaAndPresent(l, l->drawing);
  return 1;
}

// Unlike adding and removing, this sends no command to the screen.
int32_t goScrollListClear(HWND window, GoWidget* widget) {
  GoScrollList* l = List(widget);
  ReleaseItems(l);
  l->selectedText[0] = '\0';
  l->selectedIndex = l->firstRow = 0;
  HideControl(l);
  Repaint(window);
  return 1;
}

// A null text empties the list and answers 0, the same answer as for a null list.
int32_t goSetScrollListItems(GoScrollList* list, const char* items) {
  if (!list) return 0;
  ReleaseItems(list);
  if (!items) {
    HideControl(list);
    return 0;
  }
  // The last item of the text becomes the first row.
  list->items = goParsePlainItems(items, &list->itemCount);
  list->highlightRow = Row(list, 0);
  list->firstRow = 0;
  goSetSliderRange(nullptr, list->scrollControl, list->itemCount - list->visibleRows);
  // Both calls do nothing when the slider is already in the wanted state, so filling a list twice
  // with too many items narrows the rows once.
  if (list->itemCount > list->visibleRows) ShowControl(list);
  else HideControl(list);
  return 1;
}

void goSortScrollList(GoScrollList* list) {
  if (list) goSortItems(list->items, list->itemCount);
}

// The text list: a drop-down choice that cannot be typed into. An item may
// carry a sub-list, which opens with its top-left corner at the pointer while
// the pointer rests on that item; a pick of an item without a sub-list, or of
// a sub-item, becomes the chosen text and is reported with message 273.
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_drop_list.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace {

GoTextList* List(GoWidget* w) { return static_cast<GoTextList*>(w); }

bool Open(const GoTextList* l) { return (l->flags & GO_WIDGET_PRESSED) != 0; }
bool SubListShown(const GoTextList* l) { return l->subItemCount > 0 || l->subListArea.right > l->subListArea.left; }

// A press on a shown sub-list. The sub-list opens with its top-left corner
// at the pointer, so a press made where it opened lies on that corner: its
// top and left edges count as inside, and the press picks the first
// sub-item instead of falling through to the item, which is no choice.
bool PressOnSubList(const GoTextList* l) {
  const RECT& a = l->subListArea;
  return SubListShown(l) && goMouse.x >= a.left && goMouse.x < a.right && goMouse.y >= a.top && goMouse.y < a.bottom;
}

// The drawing rectangle without a sub-list.
void NormalExtent(GoTextList* l) {
  l->drawing.right = l->arrowArea.right;
  l->drawing.bottom = l->listArea.bottom + 2;
}

void ClearSubList(GoTextList* l) {
  l->subListArea = {};
  l->subItemCount = 0;
  l->subHoverIndex = 0;
}

// The sub-list goes: its area, with its frame, is drawn anew without it.
void DropSubList(GoTextList* l) {
  const RECT former{l->subListArea.left - 2, l->subListArea.top - 2, l->subListArea.right + 2,
                    l->subListArea.bottom + 2};
  ClearSubList(l);
  NormalExtent(l);
  goRedrawArea(l, former);
}

void Close(GoTextList* l) {
  ClearSubList(l);
  l->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
  godrop::HideScrollControl(l, false);
}

// A pick closes the list, tells the screen when the text changed, and paints
// the window anew.
void ClosePicked(HWND window, GoTextList* l, bool picked) {
  Close(l);
  if (picked) goSendCommand(window, l, 0);
  SendMessageA(window, WM_PAINT, 0, 0);
  NormalExtent(l);
  goActiveWidget = nullptr;
}

// A press on the box or elsewhere closes the list and redraws it.
void CloseAndRedraw(GoTextList* l) {
  Close(l);
  goActiveWidget = nullptr;
  goRedrawArea(l, l->drawing);
  if (l->scrollControl) goRedrawArea(l->scrollControl, l->scrollControl->drawing);
  goUpdate();
  NormalExtent(l);
}

}  // namespace

GoTextList* goCreateTextList(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t, const GoStyle* style,
                             int32_t rows, int32_t arrowWidth, char* buffer, const char* items) {
  const RECT none{};
  auto* l = static_cast<GoTextList*>(goNewWidget(screen, GO_TEXT_LIST, none, none, sizeof(GoTextList)));
  l->draw = goTextListDraw;
  l->mouseDown = goTextListDown;
  l->firstChanceMouseDown = goTextListFirstDown;
  l->mouseMove = goTextListMove;
  l->key = goTextListKey;
  l->font = style ? style->font : nullptr;
  l->arrowPicture = style ? style->pictures[GO_STYLE_TEXT_LIST_ARROW] : nullptr;
  l->rows = rows;
  godrop::Layout(l, x, y, width, arrowWidth);

  l->items = goParseItems(items, &l->itemCount);
  l->text = buffer ? buffer : goNewTextBuffer();
  if (buffer) buffer[GO_TEXT_BUFFER - 1] = '\0';  // a text of at most 255 bytes
  const int32_t found = buffer ? goFindItem(l->items, l->text) : -1;
  if (found >= 0) {
    l->hoverIndex = found;
  } else {
    if (l->items) goCopyToBuffer(l->text, l->items->text);
    l->hoverIndex = 0;
  }
  godrop::FitList(l);
  l->highlightRow = godrop::Row(l, 0);
  godrop::CreateScrollControl(l, screen, style, arrowWidth);
  return l;
}

int32_t goSetTextListItems(GoTextList* textList, const char* items) {
  if (!textList) return 0;
  goFreeItems(textList->items);
  textList->items = goParseItems(items, &textList->itemCount);
  godrop::ItemsChanged(textList);
  return 1;
}

void goSortTextList(GoTextList* textList) {
  if (textList) goSortItems(textList->items, textList->itemCount);
}

int32_t goTextListDraw(GoWidget* widget) {
  GoTextList* l = List(widget);
  if (Open(l)) {
    godrop::DrawOpenList(l);
    const GoItem* hovered = goItemAt(l->items, l->hoverIndex);
    if (hovered && hovered->subList && SubListShown(l)) {
      goDrawDarkBox(l, l->subListArea);
      const int32_t rowHeight = godrop::RowHeight(l->font);
      const RECT& a = l->subListArea;
      const RECT highlight{a.left, a.top + l->subHoverIndex * rowHeight, a.right,
                           a.top + (l->subHoverIndex + 1) * rowHeight};
      if (highlight.top >= a.top && highlight.bottom <= a.bottom) goDrawPlainBackground(l, highlight);
      int32_t k = 0;
      for (const GoItem* sub = hovered->subList; sub; sub = sub->older, ++k) {
        const RECT row{a.left, a.top + k * rowHeight, a.right, a.top + (k + 1) * rowHeight};
        goDrawText(sub->text, &row, l->font, k == l->subHoverIndex ? GO_WHITE_TEXT : GO_TEXT_ORANGE, 0);
      }
    }
  }
  goDrawDarkBox(l, l->textArea);
  goDrawText(l->text, &l->textArea, l->font, GO_TEXT_ORANGE, 0);
  godrop::DrawArrow(l);
  return 1;
}

int32_t goTextListDown(HWND, GoWidget* widget) {
  GoTextList* l = List(widget);
  l->flags |= GO_WIDGET_PRESSED;
  goRedrawArea(l, l->drawing);
  godrop::ShowScrollControl(l, true);
  goUpdate();
  return 1;
}

int32_t goTextListMove(HWND, GoWidget* widget) {
  GoTextList* l = List(widget);
  if (!Open(l)) return 1;
  const int32_t rowHeight = godrop::RowHeight(l->font);
  if (goPointerInside(l->subListArea)) {
    l->subHoverIndex = std::clamp((goMouse.y - l->subListArea.top) / rowHeight, 0, l->subItemCount);
    goRedrawAreaAndPresent(l, l->drawing);
    return 1;
  }
  if (!goPointerInside(l->listArea)) return 1;
  const int32_t hover = godrop::HoverAtPointer(l);
  if (hover == l->hoverIndex && SubListShown(l)) return 1;
  l->hoverIndex = hover;
  if (SubListShown(l)) DropSubList(l);
  const GoItem* item = goItemAt(l->items, hover);
  if (item && item->subList) {
    l->subItemCount = goCountItems(item->subList);
    l->subHoverIndex = 0;
    l->subListArea = {goMouse.x, goMouse.y, goMouse.x + (l->listArea.right - l->listArea.left),
                      goMouse.y + l->subItemCount * rowHeight};
    l->drawing.right = std::max(l->drawing.right, l->subListArea.right + 2);
    l->drawing.bottom = std::max(l->drawing.bottom, l->subListArea.bottom + 2);
  }
  goRedrawAreaAndPresent(l, l->drawing);
  return 1;
}

int32_t goTextListFirstDown(HWND window, GoWidget* widget) {
  GoTextList* l = List(widget);
  if (!Open(l)) return 0;
  if (PressOnSubList(l)) {
    const GoItem* hovered = goItemAt(l->items, l->hoverIndex);
    if (const GoItem* sub = hovered ? goItemAt(hovered->subList, l->subHoverIndex) : nullptr)
      goCopyToBuffer(l->text, sub->text);
    ClosePicked(window, l, true);
    return 1;
  }
  if (godrop::ScrollControlShown(l) && goPointerInside(l->scrollControl->rectangle)) {
    if (SubListShown(l)) {
      DropSubList(l);
      goUpdate();
    }
    l->scrollControl->mouseDown(window, l->scrollControl);
    goActiveWidget = l->scrollControl;
    return 1;
  }
  if (goPointerInside(l->listArea)) {
    // An item that carries a sub-list is not a choice: the list closes
    // without a pick.
    const GoItem* item = goItemAt(l->items, l->hoverIndex);
    const bool picked = item && !item->subList;
    if (picked) goCopyToBuffer(l->text, item->text);
    ClosePicked(window, l, picked);
    return 1;
  }
  CloseAndRedraw(l);
  // A second press on the box only closes the list; a press elsewhere goes on
  // to whatever lies under it.
  return goPointerInside(l->rectangle) ? 1 : 0;
}

int32_t goTextListKey(HWND, GoWidget* widget, int32_t virtualKey) {
  GoTextList* l = List(widget);
  if (!Open(l)) return 0;
  // Esc takes back the opening: the list closes as a press beside it closes
  // it, with the chosen text unchanged and nothing told to the screen.
  if (virtualKey == static_cast<int32_t>(VK_ESCAPE)) CloseAndRedraw(l);
  return 1;
}

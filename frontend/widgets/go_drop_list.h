// What the list box and the text list share: the geometry of a box with an
// arrow and a list that opens below it, the rows of the open list, the arrow,
// and the list slider that scrolls the open list. Both records keep these
// fields under the same names.
#pragma once

#include <algorithm>

#include "frontend/widgets/go_items.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/widgets/go_widget_support.h"
#include "frontend/widgets/go_widgets.h"

namespace godrop {

// Rows of the open list are a cell height less one apart.
inline int32_t RowHeight(GoFont* font) { return std::max(goCellHeight(font) - 1, 1); }

template <class L>
int32_t ShownRows(const L* l) {
  return std::max(0, std::min(l->rows, l->itemCount));
}

// The box, its text area, the arrow and the list below them; the drawing
// rectangle reaches 2 pixels below the list, open or not.
template <class L>
void Layout(L* l, int32_t x, int32_t y, int32_t width, int32_t arrowWidth) {
  const int32_t h = goCellHeight(l->font);
  l->rectangle = {x + 2, y + 2, x + width - 2, y + h + 1};
  l->textArea = {x + 2, y + 2, x + width - arrowWidth - 2, y + h + 1};
  l->arrowArea = {x + width - arrowWidth, y, x + width, y + h + 3};
  l->listArea = {x + 2, l->textArea.bottom + 5, l->textArea.right, l->textArea.bottom + 5};
}

// The list's bottom and the drawing rectangle's follow the rows shown.
template <class L>
void FitList(L* l) {
  l->listArea.bottom = l->listArea.top + RowHeight(l->font) * ShownRows(l);
  l->drawing = {l->rectangle.left - 2, l->arrowArea.top, l->arrowArea.right, l->listArea.bottom + 2};
}

template <class L>
RECT Row(const L* l, int32_t k) {
  const int32_t top = l->listArea.top + k * RowHeight(l->font);
  return {l->listArea.left, top, l->listArea.right, top + RowHeight(l->font)};
}

// The list slider at the right of the open list, bound to the first row,
// hidden until the list opens with more items than rows.
template <class L>
void CreateScrollControl(L* l, GoScreen* screen, const GoStyle* style, int32_t arrowWidth) {
  l->scrollControl = goCreateListSlider(screen, l->listArea.right + 2, l->listArea.top - 2, arrowWidth,
                                        RowHeight(l->font) * l->rows + 4, style, l->itemCount - l->rows,
                                        &l->firstRow);
  l->scrollControl->owner = l;
  goHideWidget(l->scrollControl);
}

template <class L>
bool ScrollControlShown(const L* l) {
  return l->scrollControl && (l->scrollControl->flags & GO_WIDGET_SHOWN);
}

template <class L>
void ShowScrollControl(L* l, bool redraw) {
  if (!l->scrollControl || l->rows >= l->itemCount) return;
  goShowWidget(l->scrollControl);
  if (redraw) goRedrawArea(l->scrollControl, l->scrollControl->drawing);
}

template <class L>
void HideScrollControl(L* l, bool redraw) {
  if (!l->scrollControl) return;
  goHideWidget(l->scrollControl);
  if (redraw) goRedrawArea(l->scrollControl, l->scrollControl->drawing);
}

// After the items changed: the list fits them, the control's range is the
// hidden count, and the list shows its first row again.
template <class L>
void ItemsChanged(L* l) {
  FitList(l);
  if (l->rows < l->itemCount) goScrollThumb(nullptr, l->scrollControl, l->itemCount - l->rows);
  l->highlightRow = Row(l, 0);
  l->firstRow = 0;
}

// The hover index under the pointer in the open list, limited to the item
// count.
template <class L>
int32_t HoverAtPointer(const L* l) {
  const int32_t i = l->firstRow + (goMouse.y - l->listArea.top) / RowHeight(l->font);
  return std::clamp(i, 0, l->itemCount);
}

// The open list: frame and darkened background, the hover row on the plain
// background, and the items from the first row, the hover row in white.
template <class L>
void DrawOpenList(L* l) {
  goDrawDarkBox(l, l->listArea);
  l->highlightRow = Row(l, l->hoverIndex - l->firstRow);
  const RECT& h = l->highlightRow;
  const RECT& a = l->listArea;
  if (h.left >= a.left && h.right <= a.right && h.top >= a.top && h.bottom <= a.bottom) goDrawPlainBackground(l, h);
  for (int32_t k = 0; k < l->rows; ++k) {
    const GoItem* item = goItemAt(l->items, l->firstRow + k);
    if (!item) break;
    const RECT row = Row(l, k);
    goDrawText(item->text, &row, l->font, l->firstRow + k == l->hoverIndex ? GO_WHITE_TEXT : GO_TEXT_ORANGE, 0);
  }
}

template <class L>
void DrawArrow(L* l) {
  if (!l->arrowPicture) return;
  const GoBackground* background = l->screen ? l->screen->background : nullptr;
  goDrawPanelStyle(background, &l->arrowArea, GO_PANEL_THIN_RAISED);
  goDrawStylePicture(nullptr, l->arrowPicture, GO_LIST_ARROW_WIDTH, GO_LIST_ARROW_HEIGHT, l->arrowArea.left,
                     l->arrowArea.top, l->arrowArea.right - l->arrowArea.left,
                     l->arrowArea.bottom - l->arrowArea.top);
}

}  // namespace godrop

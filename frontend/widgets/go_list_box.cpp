// The list box: an edit line with an arrow that opens a list of items below
// it. The user types a new text or picks an item; Enter adds a typed text to
// the items. A list slider scrolls the open list when it has more items than
// rows.
#include "frontend/widgets/go_drop_list.h"
#include "frontend/widgets/go_edit_line.h"

namespace {

GoListBox* Box(GoWidget* w) { return static_cast<GoListBox*>(w); }

bool Open(const GoListBox* b) { return (b->listFlags & GO_LIST_OPEN) != 0; }

// Editing ends: the list closes, its control goes, the caret stops and no
// widget holds the input; the screen hears how it ended and the window is
// painted anew.
void EndEdit(HWND window, GoListBox* b, intptr_t q) {
  b->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
  b->listFlags &= static_cast<uint8_t>(~GO_LIST_OPEN);
  godrop::HideScrollControl(b, false);
  KillTimer(window, GO_CARET_TIMER);
  goActiveWidget = nullptr;
  goSendCommand(window, b, q);
  SendMessageA(window, WM_PAINT, 0, 0);
}

}  // namespace

GoListBox* goCreateListBox(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t, const GoStyle* style,
                           int32_t rows, int32_t arrowWidth, char* buffer, const char* items) {
  const RECT none{};
  auto* b = static_cast<GoListBox*>(goNewWidget(screen, GO_LIST_BOX, none, none, sizeof(GoListBox)));
  b->draw = goListBoxDraw;
  b->mouseDown = goListBoxDown;
  b->firstChanceMouseDown = goListBoxFirstDown;
  b->mouseUp = goListBoxUp;
  b->doubleClick = goListBoxDoubleClick;
  b->mouseMove = goListBoxMove;
  b->key = goListBoxKey;
  b->character = goListBoxChar;
  b->timer = goListBoxTimer;
  b->font = style ? style->font : nullptr;
  b->arrowPicture = style ? style->pictures[GO_STYLE_LIST_BOX_ARROW] : nullptr;
  b->characterClass = GO_CHARS_ALL;
  b->capacity = GO_TEXT_BUFFER;
  b->listFlags = GO_EDIT_CARET_SHOWN;
  b->rows = rows;
  godrop::Layout(b, x, y, width, arrowWidth);

  b->items = goParsePlainItems(items, &b->itemCount);
  b->text = buffer ? buffer : goNewTextBuffer();
  goedit::Sync(b);
  const int32_t found = buffer ? goFindItem(b->items, b->text) : -1;
  if (found >= 0) {
    b->hoverIndex = found;
  } else if (b->items) {
    goCopyToBuffer(b->text, b->items->text);
    b->hoverIndex = 0;
  }
  b->savedText = goNewTextBuffer();
  godrop::FitList(b);
  b->highlightRow = godrop::Row(b, 0);
  godrop::CreateScrollControl(b, screen, style, arrowWidth);
  return b;
}

int32_t goSetListBoxItems(GoListBox* listBox, const char* items) {
  if (!listBox) return 0;
  goFreeItems(listBox->items);
  listBox->items = nullptr;
  listBox->itemCount = 0;
  if (!items) {
    // The text goes, kept as the saved text so that a revert brings it back.
    goCopyToBuffer(listBox->savedText, listBox->text);
    listBox->text[0] = '\0';
    goedit::Sync(listBox);
    return 0;
  }
  listBox->items = goParsePlainItems(items, &listBox->itemCount);
  godrop::ItemsChanged(listBox);
  return 1;
}

int32_t goListBoxHasItem(GoListBox* listBox) {
  return listBox && goFindItem(listBox->items, listBox->text) >= 0 ? 1 : 0;
}

int32_t goListBoxRevert(GoScreen*, GoListBox* listBox) {
  if (!listBox) return 0;
  goCopyToBuffer(listBox->text, listBox->savedText);
  goedit::Sync(listBox);
  return 1;
}

int32_t goListBoxCommit(GoListBox* b) {
  if (!b) return 0;
  goedit::Sync(b);
  if (b->length == 0) {
    goCopyToBuffer(b->text, b->savedText);
    goedit::Sync(b);
    return 1;
  }
  if (goFindItem(b->items, b->text) >= 0) return 1;
  goPushItem(&b->items, b->text, b->length);
  ++b->itemCount;
  godrop::ItemsChanged(b);
  return 1;
}

int32_t goListBoxDraw(GoWidget* widget) {
  GoListBox* b = Box(widget);
  goedit::DrawLine(b);
  if (Open(b)) godrop::DrawOpenList(b);
  godrop::DrawArrow(b);
  return 1;
}

int32_t goListBoxDown(HWND window, GoWidget* widget) {
  GoListBox* b = Box(widget);
  goedit::BeginEdit(b);
  if (goPointerInside(b->arrowArea)) {
    b->listFlags |= GO_LIST_OPEN;
    godrop::ShowScrollControl(b, false);
  }
  RECT area = b->drawing;
  if (b->scrollControl) area.right = std::max(area.right, b->scrollControl->drawing.right);
  goRedrawAreaAndPresent(b, area);
  goedit::SaveTextAndStartCaret(window, b);
  return 1;
}

int32_t goListBoxFirstDown(HWND window, GoWidget* widget) {
  GoListBox* b = Box(widget);
  if (!goedit::Editing(b)) return 0;
  if (goPointerInside(b->arrowArea)) {
    b->listFlags ^= GO_LIST_OPEN;
    if (Open(b)) godrop::ShowScrollControl(b, true);
    else godrop::HideScrollControl(b, true);
    goRedrawAreaAndPresent(b, b->drawing);
    return 1;
  }
  if (goPointerInside(b->textArea)) {
    goedit::PressInside(b);
    return 1;
  }
  if (godrop::ScrollControlShown(b) && goPointerInside(b->scrollControl->rectangle)) {
    // The control takes the press and gives the activity back at mouse up.
    b->scrollControl->mouseDown(window, b->scrollControl);
    goActiveWidget = b->scrollControl;
    return 1;
  }
  if (Open(b) && goPointerInside(b->listArea)) {
    // A hover index naming no item picks nothing but still ends the edit.
    if (const GoItem* item = goItemAt(b->items, b->hoverIndex)) goCopyToBuffer(b->text, item->text);
    EndEdit(window, b, 1);
    return 1;
  }
  EndEdit(window, b, 0);
  return 0;
}

int32_t goListBoxUp(HWND, GoWidget* widget) { return goedit::DragEnd(Box(widget)); }

int32_t goListBoxDoubleClick(HWND, GoWidget* widget) { return goedit::SelectAll(Box(widget)); }

int32_t goListBoxMove(HWND, GoWidget* widget) {
  GoListBox* b = Box(widget);
  if (goedit::DragMove(b)) return 1;
  if (Open(b) && goPointerInside(b->listArea)) {
    b->hoverIndex = godrop::HoverAtPointer(b);
    goRedrawAreaAndPresent(b, b->drawing);
  }
  return 1;
}

int32_t goListBoxKey(HWND window, GoWidget* widget, int32_t virtualKey) {
  GoListBox* b = Box(widget);
  if (virtualKey == VK_RETURN) {
    goListBoxCommit(b);
    EndEdit(window, b, 1);
    return 1;
  }
  goedit::EditKey(b, virtualKey);
  return 1;
}

int32_t goListBoxChar(HWND, GoWidget* widget, int32_t character) { return goedit::EditChar(Box(widget), character); }

int32_t goListBoxInsert(GoListBox* listBox, char character) { return goedit::Insert(listBox, character); }

int32_t goListBoxTimer(HWND, GoWidget* widget, uintptr_t timerId) { return goedit::CaretTimer(Box(widget), timerId); }

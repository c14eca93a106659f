// The editing rules the edit field and the list box share: a zero-terminated
// text in a 256-byte buffer edited in place, a caret and a selection, a first
// visible byte for texts wider than the box, and the "[[" pair (one visible
// '[') moved over, deleted and scrolled as one unit. Written once for both
// records, which keep these fields under the same names; the box is the
// field's rectangle or the list box's text area.
#pragma once

#include <algorithm>
#include <cstring>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_fonts.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widget_support.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace goedit {

constexpr int32_t kScrollBytes = 6;  // the jump of the first visible byte

inline uint8_t& Flags(GoEditField* w) { return w->editFlags; }
inline uint8_t& Flags(GoListBox* w) { return w->listFlags; }
inline const RECT& Box(const GoEditField* w) { return w->rectangle; }
inline const RECT& Box(const GoListBox* w) { return w->textArea; }

template <class W>
bool Editing(const W* w) {
  return (w->flags & GO_WIDGET_PRESSED) != 0;
}

template <class W>
int32_t BoxWidth(const W* w) {
  return Box(w).right - Box(w).left;
}

// The text's length, recomputed; the caret, the anchor and the first visible
// byte kept inside it (a caller may change the buffer between two events). A
// buffer without its zero inside 256 bytes is cut there.
template <class W>
void Sync(W* w) {
  const int32_t limit = std::clamp(w->capacity, 1, GO_TEXT_BUFFER);
  const auto n = static_cast<int32_t>(strnlen(w->text, static_cast<size_t>(limit)));
  if (n == limit) w->text[limit - 1] = '\0';
  w->length = std::min(n, limit - 1);
  w->caret = std::clamp(w->caret, 0, w->length);
  w->anchor = std::clamp(w->anchor, 0, w->length);
  w->firstVisible = std::clamp(w->firstVisible, 0, w->length);
}

template <class W>
int32_t WidthFrom(const W* w, int32_t i) {
  return goTextWidth(w->text + i, w->font);
}

// The x offset of byte i from the box's left edge.
template <class W>
int32_t Offset(const W* w, int32_t i) {
  return WidthFrom(w, w->firstVisible) - WidthFrom(w, i);
}

template <class W>
int32_t StepRight(const W* w, int32_t i) {
  if (i >= w->length) return w->length;
  return std::min(w->text[i] == '[' ? i + 2 : i + 1, w->length);
}

template <class W>
int32_t StepLeft(const W* w, int32_t i) {
  if (i <= 0) return 0;
  return std::max(w->text[i - 1] == '[' ? i - 2 : i - 1, 0);
}

template <class W>
void Remove(W* w, int32_t from, int32_t to) {
  std::memmove(w->text + from, w->text + to, static_cast<size_t>(w->length - to) + 1);
  w->length -= to - from;
}

// Removes a non-empty selection, caret and anchor at its start; false when
// nothing was selected.
template <class W>
bool RemoveSelection(W* w) {
  if (w->caret == w->anchor) return false;
  const int32_t s = std::min(w->caret, w->anchor), e = std::max(w->caret, w->anchor);
  Remove(w, s, e);
  w->caret = w->anchor = s;
  return true;
}

// The caret under the pointer, counted from the box's left edge.
template <class W>
void PlaceCaretAtPointer(W* w) {
  w->caret = w->firstVisible;
  while (Offset(w, w->caret) < goMouse.x - Box(w).left && w->caret < w->length) w->caret = StepRight(w, w->caret);
  w->caret = std::clamp(w->caret, 0, w->length);
}

// The whole text selected and its end in view, the first visible byte
// advancing one byte at a time.
template <class W>
void BeginEdit(W* w) {
  Sync(w);
  w->anchor = 0;
  w->firstVisible = 0;
  w->flags |= GO_WIDGET_PRESSED;
  w->caret = w->length;
  while (w->firstVisible < w->length && WidthFrom(w, w->firstVisible) > BoxWidth(w)) ++w->firstVisible;
}

template <class W>
void SaveTextAndStartCaret(HWND window, W* w) {
  goCopyToBuffer(w->savedText, w->text);
  SetTimer(window, GO_CARET_TIMER, GO_CARET_INTERVAL, nullptr);
}

// A press inside the box while editing: the caret goes under the pointer and
// a drag selection starts there.
template <class W>
void PressInside(W* w) {
  Sync(w);
  Flags(w) |= GO_EDIT_DRAGGING;
  PlaceCaretAtPointer(w);
  w->anchor = w->caret;
  goRedrawAreaAndPresent(w, w->drawing);
}

// Keeps the box filled: back while the text from the first visible byte is
// narrower than the box, then on while the caret is beyond the box.
template <class W>
void FillBox(W* w) {
  while (w->firstVisible > 0 && WidthFrom(w, w->firstVisible) < BoxWidth(w))
    w->firstVisible = StepLeft(w, w->firstVisible);
  while (w->firstVisible < w->length && Offset(w, w->caret) > BoxWidth(w))
    w->firstVisible = StepRight(w, w->firstVisible);
}

template <class W>
int32_t DragMove(W* w) {
  if (!(goMouse.buttons & GO_MOUSE_LEFT) || !(Flags(w) & GO_EDIT_DRAGGING)) return 0;
  Sync(w);
  if (goMouse.x > Box(w).right) w->firstVisible += kScrollBytes;
  else if (goMouse.x < Box(w).left) w->firstVisible -= kScrollBytes;
  w->firstVisible = std::min(w->firstVisible, w->length);
  if (w->firstVisible < 0 || WidthFrom(w, 0) <= BoxWidth(w)) w->firstVisible = 0;
  else FillBox(w);
  PlaceCaretAtPointer(w);
  goRedrawAreaAndPresent(w, w->drawing);
  return 1;
}

template <class W>
int32_t DragEnd(W* w) {
  Flags(w) &= static_cast<uint8_t>(~GO_EDIT_DRAGGING);
  goUpdate();
  return 1;
}

template <class W>
int32_t SelectAll(W* w) {
  Sync(w);
  w->firstVisible = 0;
  w->anchor = 0;
  w->caret = w->length;
  while (w->firstVisible < w->length && WidthFrom(w, w->firstVisible) > BoxWidth(w))
    w->firstVisible = StepRight(w, w->firstVisible);
  goRedrawAreaAndPresent(w, w->drawing);
  return 1;
}

// Backspace, Delete, Left and Right; other keys change nothing. Then the
// caret is scrolled into view and the field redrawn.
template <class W>
void EditKey(W* w, int32_t key) {
  Sync(w);
  switch (key) {
    case VK_BACK:
      if (!RemoveSelection(w) && w->caret > 0) {
        const int32_t from = StepLeft(w, w->caret);
        Remove(w, from, w->caret);
        w->caret = w->anchor = from;
      }
      break;
    case VK_DELETE:
      if (!RemoveSelection(w) && w->caret < w->length) {
        Remove(w, w->caret, StepRight(w, w->caret));
        w->anchor = w->caret;
      }
      break;
    case VK_LEFT:
      if (w->caret != w->anchor) w->caret = std::min(w->caret, w->anchor);
      w->caret = StepLeft(w, w->caret);
      w->anchor = w->caret;
      break;
    case VK_RIGHT:
      if (w->caret != w->anchor) w->caret = std::max(w->caret, w->anchor);
      w->caret = StepRight(w, w->caret);
      w->anchor = w->caret;
      break;
    default: break;
  }
  Sync(w);
  if (Offset(w, w->caret) > BoxWidth(w)) {
    while (w->firstVisible < w->caret && Offset(w, w->caret) > BoxWidth(w))
      w->firstVisible = std::min(w->firstVisible + kScrollBytes, w->caret);
  } else if (w->caret < w->firstVisible) {
    while (w->firstVisible > w->caret) w->firstVisible = std::max(w->firstVisible - kScrollBytes, 0);
  }
  if (WidthFrom(w, 0) > BoxWidth(w)) FillBox(w);
  else w->firstVisible = 0;
  goRedrawAreaAndPresent(w, w->drawing);
}

// Inserts one byte at the caret when it fits (the text stays within 255
// bytes); 0 when it does not.
template <class W>
int32_t Insert(W* w, char c) {
  Sync(w);
  const int32_t limit = std::clamp(w->capacity, 1, GO_TEXT_BUFFER) - 1;
  if (w->length + 1 > limit) return 0;
  std::memmove(w->text + w->caret + 1, w->text + w->caret, static_cast<size_t>(w->length - w->caret) + 1);
  w->text[w->caret] = c;
  ++w->caret;
  w->anchor = w->caret;
  ++w->length;
  return 1;
}

// A typed character: kept only when the class takes it; a '[' is stored as
// "[[", and only when both bytes fit. Nothing is redrawn: the caret's blink
// shows it within 100 ms.
template <class W>
int32_t EditChar(W* w, int32_t c) {
  const bool taken = (w->characterClass == GO_CHARS_ALL && c >= 32 && c <= 255) ||
                     (w->characterClass == GO_CHARS_DIGITS && c >= '0' && c <= '9');
  if (!taken) return 1;
  Sync(w);
  RemoveSelection(w);
  Sync(w);
  const int32_t limit = std::clamp(w->capacity, 1, GO_TEXT_BUFFER) - 1;
  const int32_t needed = c == '[' ? 2 : 1;
  if (w->length + needed > limit) return 1;
  Insert(w, static_cast<char>(c));
  if (c == '[') Insert(w, '[');
  return 1;
}

template <class W>
int32_t CaretTimer(W* w, uintptr_t timerId) {
  if (timerId != GO_CARET_TIMER) return 0;
  Flags(w) ^= GO_EDIT_CARET_SHOWN;
  goRedrawAreaAndPresent(w, w->drawing);
  return 1;
}

// The edit line in its box: frame, darkened background, the text from the
// first visible byte; while editing the selection on the plain background in
// white and the caret, a white bar 3 pixels wide. What lies left of the
// first visible byte or right of the box is not drawn.
template <class W>
void DrawLine(W* w) {
  Sync(w);
  const RECT& box = Box(w);
  goDrawDarkBox(w, box);
  if (!Editing(w)) w->firstVisible = 0;
  goDrawText(w->text + w->firstVisible, &box, w->font, GO_TEXT_ORANGE, 0);
  if (!Editing(w)) return;
  const int32_t s = std::max(std::min(w->caret, w->anchor), w->firstVisible);
  const int32_t e = std::max(w->caret, w->anchor);
  if (s < e) {
    RECT r{box.left + Offset(w, s), box.top, std::min<LONG>(box.left + Offset(w, e), box.right), box.bottom};
    if (r.left < r.right) {
      goDrawPlainBackground(w, r);
      char selected[GO_TEXT_BUFFER];
      const int32_t n = std::min(e - s, GO_TEXT_BUFFER - 1);
      std::memcpy(selected, w->text + s, static_cast<size_t>(n));
      selected[n] = '\0';
      goDrawText(selected, &r, w->font, GO_WHITE_TEXT, 0);
    }
  }
  if ((Flags(w) & GO_EDIT_CARET_SHOWN) && w->caret >= w->firstVisible) {
    RECT caret{box.left + Offset(w, w->caret), box.top, box.left + Offset(w, w->caret) + 3, box.bottom};
    if (caret.left <= box.right) goFillRect(&caret, GO_WHITE_TEXT, GO_WHITE_TEXT);
  }
}

}  // namespace goedit

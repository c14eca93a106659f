// Widget creation, labels and push buttons.
#include "frontend/widgets/go_widgets.h"

#include <cstring>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"

namespace {

RECT At(int32_t x, int32_t y, int32_t width, int32_t height) { return {x, y, x + width, y + height}; }

// A copy of the text in the allocator, or none.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  // Only the n characters are copied; the terminator is the extra byte, which goAlloc hands out as
  // zero.
  auto* copy = static_cast<char*>(goAlloc(static_cast<uint32_t>(n) + 1));
  std::memcpy(copy, text, n);
  return copy;
}

// Replaces a widget's own text copy; the old copy goes back to the allocator.
void ReplaceText(char** slot, const char* text) {
  // The old copy is freed before the new one is made, so the text passed in must not point into
  // it. A null text leaves the slot empty.
  if (*slot) goFree(*slot);
  *slot = CopyText(text);
}

bool PointerInside(const RECT& r) {
  return r.left < goMouse.x && goMouse.x < r.right && r.top < goMouse.y && goMouse.y < r.bottom;
}

void RedrawAndPresent(GoWidget* w) {
  goDrawWidget(w->screen, goBackSurface, &w->rectangle);
  goUpdate();
}

}  // namespace

// The size must be that of the full derived record, because the constructors cast the result to
// their own type and rely on its remaining fields being zero. They fill their callback slots after
// this returns, since the slots are cleared here.
GoWidget* goNewWidget(GoScreen* screen, uint8_t type, const RECT& rectangle, const RECT& drawing, uint32_t size) {
  GoWidget* first = screen ? screen->widgets : nullptr;
  auto* w = static_cast<GoWidget*>(goAlloc(size));
  w->type = type;
  w->screen = screen;
  w->rectangle = rectangle;
  w->drawing = drawing;
  goClearWidgetCallbacks(w);
  w->flags = GO_WIDGET_SHOWN;
  // Linking at the head puts the newest widget first in the list. Without a screen the widget
  // stays unlinked, with both neighbours null.
  w->next = first;
  w->previous = nullptr;
  if (first) first->previous = w;
  if (screen) screen->widgets = w;
  return w;
}

GoLabel* goCreateLabel(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, const GoStyle* style,
                       const char* text, uint32_t colour, int32_t alignment) {
  const RECT r = At(x, y, width, height);
  auto* label = static_cast<GoLabel*>(goNewWidget(screen, GO_LABEL, r, r, sizeof(GoLabel)));
  label->draw = goLabelDraw;
  label->setText = goLabelSetText;
  label->text = CopyText(text);
  // The font pointer is taken out of the style and the style itself is not kept, so a caller may
  // pass a temporary one. The font must outlive the label.
  label->font = style ? style->font : nullptr;
  label->colour = colour;
  label->alignment = alignment;
  return label;
}

// Only the field changes; the new colour appears at the next redraw, which is left to the caller.
int32_t goSetLabelColour(GoScreen*, GoLabel* label, uint32_t colour) {
  if (label) label->colour = colour;
  return 1;
}

int32_t goLabelDraw(GoWidget* widget) {
  auto* label = static_cast<GoLabel*>(widget);
  if (label->text) goDrawText(label->text, &label->rectangle, label->font, label->colour, label->alignment);
  return 1;
}

int32_t goLabelSetText(HWND, GoWidget* widget, const char* text) {
  ReplaceText(&static_cast<GoLabel*>(widget)->text, text);
  return 1;
}

GoButton* goCreateButton(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                         const GoStyle* style, const char* text) {
  const RECT r = At(x, y, width, height);
  auto* button = static_cast<GoButton*>(goNewWidget(screen, GO_PUSH_BUTTON, r, r, sizeof(GoButton)));
  button->draw = goButtonDraw;
  button->mouseDown = goButtonDown;
  button->mouseUp = goButtonUp;
  button->mouseMove = goButtonMove;
  button->setText = goButtonSetText;
  button->text = CopyText(text);
  // Without a style these fields stay zero from the allocation, and the button is drawn with the
  // panel styles instead of pictures.
  if (style) {
    button->font = style->font;
    button->normalPicture = style->pictures[GO_STYLE_BUTTON];
    button->pressedPicture = style->pictures[GO_STYLE_BUTTON_PRESSED];
    button->maskPicture = style->pictures[GO_STYLE_BUTTON_MASK];
  }
  return button;
}

// The states are tested in order of precedence: greyed hides pressed, and pressed hides normal. A
// pressed button lacking a pressed picture gets the sunken panel even if it has a normal picture.
int32_t goButtonDraw(GoWidget* widget) {
  auto* b = static_cast<GoButton*>(widget);
  const RECT& r = b->rectangle;
  const GoBackground* background = b->screen ? b->screen->background : nullptr;
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  uint32_t colour = GO_WHITE_TEXT;
  // The caption sits one pixel low, and a pressed one moves a further pixel right and down. For a
  // button at (100, 50) its rectangle starts at (100, 51), then at (101, 52).
  RECT caption{r.left, r.top + 1, r.right, r.bottom + 1};
  if (b->flags & GO_WIDGET_GREYED) {
    goDrawPanelStyle(background, &r, GO_PANEL_RAISED_SHADED);
    colour = GO_GREY_TEXT;
  } else if (b->flags & GO_WIDGET_PRESSED) {
    if (b->pressedPicture)
      goDrawMaskedPicture(goWorkSurface, b->pressedPicture, b->maskPicture, r.left, r.top, width, height);
    else
      goDrawPanelStyle(background, &r, GO_PANEL_SUNKEN);
    colour = GO_GREY_TEXT;
    caption = {r.left + 1, r.top + 2, r.right + 1, r.bottom + 2};
  } else if (b->normalPicture) {
    goDrawMaskedPicture(goWorkSurface, b->normalPicture, b->maskPicture, r.left, r.top, width, height);
  } else {
    goDrawPanelStyle(background, &r, GO_PANEL_RAISED);
  }
  if (b->text) goDrawText(b->text, &caption, b->font, colour, GO_TEXT_CENTRE | GO_TEXT_MIDDLE);
  return 1;
}

int32_t goButtonDown(HWND, GoWidget* widget) {
  // The flag has to be set before the redraw, because goButtonDraw picks the pressed look from it.
  widget->flags |= GO_WIDGET_PRESSED;
  goDrawWidget(widget->screen, goBackSurface, &widget->rectangle);
  goPlaySound(GO_SOUND_SELECT_DOWN);
  goUpdate();
  return 1;
}

// With the left button held, the pressed flag follows the pointer in and out of the rectangle.
// Sound and redraw happen only when the flag changes, so moving about on one side of the edge does
// nothing more.
int32_t goButtonMove(HWND, GoWidget* widget) {
  if (!(goMouse.buttons & GO_MOUSE_LEFT)) return 1;
  const bool inside = PointerInside(widget->rectangle);
  const bool pressed = (widget->flags & GO_WIDGET_PRESSED) != 0;
  if (inside && !pressed) {
    widget->flags |= GO_WIDGET_PRESSED;
    goPlaySound(GO_SOUND_SELECT_DOWN);
    RedrawAndPresent(widget);
  } else if (!inside && pressed) {
    widget->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
    goPlaySound(GO_SOUND_SELECT_UP);
    RedrawAndPresent(widget);
  }
  return 1;
}

// A button dragged off has already lost its pressed flag in goButtonMove, so releasing it there
// sends no command.
int32_t goButtonUp(HWND window, GoWidget* widget) {
  auto* b = static_cast<GoButton*>(widget);
  if (b->flags & GO_WIDGET_PRESSED) {
    b->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
    RedrawAndPresent(b);
    goPlaySound(GO_SOUND_SELECT_UP);
    // The position is tested again because the pointer may have left without a move being handled.
    // The screen's handler runs before notify, and neither may free the button, since its fields
    // are read afterwards.
    if (PointerInside(b->rectangle)) {
      if (b->screen && b->screen->handler) b->screen->handler(window, GO_MSG_COMMAND, reinterpret_cast<intptr_t>(b), 0);
      if (b->notify) b->notify(window, b->notifyArgument, b);
    }
  }
  // The handlers may have made another widget active, so the active widget is cleared only if it
  // is still this button.
  if (goActiveWidget == b) goActiveWidget = nullptr;
  goUpdate();
  return 1;
}

// A null text removes the caption. Nothing is redrawn here, so the caller has to do that for the
// change to show.
int32_t goButtonSetText(HWND, GoWidget* widget, const char* text) {
  ReplaceText(&static_cast<GoButton*>(widget)->text, text);
  return 1;
}

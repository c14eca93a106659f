// The text panel: a read-only, word-wrapped text that scrolls line by line
// with a list slider at its right edge. The slider shows exactly while the
// panel is shown and its text has more lines than fit; while it shows, the
// text is wrapped to the narrower width beside it.
#include <algorithm>
#include <cstring>

#include "frontend/shell/go_memory.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widget_support.h"
#include "frontend/widgets/go_widgets.h"

namespace {

GoTextPanel* Panel(GoWidget* w) { return static_cast<GoTextPanel*>(w); }

int32_t ControlWidth(const GoTextPanel* p) {
  return p->scrollControl ? p->scrollControl->rectangle.right - p->scrollControl->rectangle.left : 0;
}

bool ControlShown(const GoTextPanel* p) { return p->scrollControl && (p->scrollControl->flags & GO_WIDGET_SHOWN); }

// Both rectangles' right edges move left to make room for the control, or
// back.
void Narrow(GoTextPanel* p) {
  p->rectangle.right -= ControlWidth(p);
  p->drawing.right -= ControlWidth(p);
}
void Widen(GoTextPanel* p) {
  p->rectangle.right += ControlWidth(p);
  p->drawing.right += ControlWidth(p);
}

int32_t CountLines(const GoTextPanel* p) {
  return p->text ? goCountTextLines(p->text, p->font, p->rectangle.right - p->rectangle.left) : 0;
}

char* Copy(const char* text) {
  const size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(goAlloc(static_cast<uint32_t>(n) + 1));
  std::memcpy(copy, text, n);
  return copy;
}

// The text has more lines than fit: they are counted again beside the
// control, whose range becomes the hidden lines.
void NarrowForControl(GoTextPanel* p) {
  Narrow(p);
  p->totalLines = CountLines(p);
  goScrollThumb(nullptr, p->scrollControl, p->totalLines - p->visibleLines);
}

}  // namespace

GoTextPanel* goCreateTextPanel(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                               const GoStyle* style, int32_t scrollWidth, const char* text, uint32_t colour) {
  const RECT r{x + 2, y + 2, x + width - 2, y + height - 2};
  const RECT d{x, y, x + width, y + height};
  auto* p = static_cast<GoTextPanel*>(goNewWidget(screen, GO_TEXT_PANEL, r, d, sizeof(GoTextPanel)));
  p->draw = goTextPanelDraw;
  p->setText = goTextPanelSetText;
  p->show = goTextPanelShow;
  p->hide = goTextPanelHide;
  p->font = style ? style->font : nullptr;
  p->colour = colour;
  const int32_t h = goCellHeight(p->font);
  p->visibleLines = h > 0 ? (r.bottom - r.top) / h : 0;
  if (text) p->text = Copy(text);
  p->totalLines = CountLines(p);
  p->scrollControl = goCreateListSlider(screen, x + width - scrollWidth, y, scrollWidth, height, style,
                                        p->totalLines - p->visibleLines, &p->firstLine);
  p->scrollControl->owner = p;
  if (p->totalLines > p->visibleLines) NarrowForControl(p);
  else goHideWidget(p->scrollControl);
  return p;
}

int32_t goTextPanelDraw(GoWidget* widget) {
  GoTextPanel* p = Panel(widget);
  goDrawDarkBox(p, p->rectangle);
  if (!p->text) return 1;
  // Drawing starts at the first line shown, in the bold, italic and colour
  // state the text has there.
  int32_t state = 0;
  uint32_t colour = p->colour;
  const char* start = goFindTextLine(p->text, p->font, p->rectangle.right - p->rectangle.left, p->firstLine + 1,
                                     &state, &colour);
  if (start) goDrawTextEx(start, &p->rectangle, p->font, p->colour, GO_TEXT_WRAP, state, colour);
  return 1;
}

int32_t goTextPanelSetText(HWND, GoWidget* widget, const char* text) {
  GoTextPanel* p = Panel(widget);
  if (p->text) goFree(p->text);
  p->text = nullptr;
  if (ControlShown(p)) {
    Widen(p);
    goHideWidget(p->scrollControl);
  }
  p->firstLine = 0;
  p->totalLines = 0;
  if (!text) return 1;
  p->text = Copy(text);
  p->totalLines = CountLines(p);
  if (p->totalLines <= p->visibleLines) return 1;
  NarrowForControl(p);
  if (p->flags & GO_WIDGET_SHOWN) {
    goShowWidget(p->scrollControl);
  } else {
    // A hidden panel shows its control when it is shown again.
    Widen(p);
  }
  return 1;
}

int32_t goTextPanelShow(HWND, GoWidget* widget) {
  GoTextPanel* p = Panel(widget);
  p->flags |= GO_WIDGET_SHOWN;
  if (p->totalLines > p->visibleLines && p->scrollControl && !ControlShown(p)) {
    Narrow(p);
    goShowWidget(p->scrollControl);
  }
  return 1;
}

int32_t goTextPanelHide(HWND, GoWidget* widget) {
  GoTextPanel* p = Panel(widget);
  p->flags &= static_cast<uint8_t>(~GO_WIDGET_SHOWN);
  if (ControlShown(p)) {
    Widen(p);
    goHideWidget(p->scrollControl);
  }
  return 1;
}

// Screens: creation, changing the current screen, drawing a screen and an
// area of it, the darkening under popups, focus movement, show and hide.
#include "frontend/widgets/go_screens.h"

#include <algorithm>

#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/widgets/go_map.h"
#include "frontend/widgets/go_scroll_list.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"

GoScreen* goScreenList = nullptr;
int32_t goCurrentScreen = 0;
// Set once the picture behind a popup has been darkened. goSetScreen clears it on the way to a
// full-size screen or an unknown id.
int32_t goPopupDimmed = 0;
// Points at a local of goDrawWidget while that draws its panels, so it must be null again before
// that function returns.
const RECT* goRedrawClip = nullptr;
int32_t goScreenBeingEntered = -1;

namespace {

constexpr int32_t kPopupDarkening = 127;
const RECT kDisplay{0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT};

// Size alone decides, not position or id: a 640 x 400 screen is a popup.
bool IsPopup(const GoScreen* s) {
  return s->rectangle.right - s->rectangle.left < GO_DISPLAY_WIDTH ||
         s->rectangle.bottom - s->rectangle.top < GO_DISPLAY_HEIGHT;
}

// Copies an area between surfaces at the same place, kept on the display.
void CopyArea(IDirectDrawSurface* to, IDirectDrawSurface* from, const RECT& area) {
  if (!to || !from) return;
  RECT r = area;
  goClipRect(&r, &kDisplay);
  if (r.left >= r.right || r.top >= r.bottom) return;
  to->Blt(&r, from, &r, DDBLT_WAIT, nullptr);
}

RECT Enlarged(const RECT& r) { return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}; }

void DrawFocusFrame(const GoWidget* w) {
  RECT frame = Enlarged(w->rectangle);
  goFrameRect(&frame, GO_FOCUS_COLOUR, GO_FOCUS_COLOUR);
}

// A popup starts from what the front surface shows, since that is the picture it has to lie over.
void DrawScreenBackground(const GoScreen* s) {
  if (IsPopup(s)) {
    // The display behind a popup is darkened once; a popup shown from a
    // popup lies over the picture already darkened.
    CopyArea(goWorkSurface, goFrontSurface, kDisplay);
    if (!goPopupDimmed) {
      goDarkenSurface(goWorkSurface, &kDisplay, kPopupDarkening);
      goPopupDimmed = 1;
    }
  }
  if (s->background)
    goBlitPicture(goWorkSurface, s->background->plain, nullptr, &s->rectangle, s->rectangle.left, s->rectangle.top,
                  GO_COPY);
}

bool Eligible(const GoWidget* w) {
  return (w->flags & GO_WIDGET_SHOWN) && !(w->flags & GO_WIDGET_GREYED) &&
         (w->type == GO_TAB || w->type == GO_PUSH_BUTTON);
}

}  // namespace

// The panels, widgets and focused fields are not assigned here, yet later walks stop at null, so
// goAlloc must supply zeroed memory.
GoScreen* goCreateScreen(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, GoBackground* background,
                         GoScreenHandler handler) {
  auto* s = static_cast<GoScreen*>(goAlloc(sizeof(GoScreen)));
  s->rectangle = {x, y, x + width, y + height};
  s->id = id;
  s->background = background;
  s->handler = handler;
  s->next = goScreenList;
  goScreenList = s;
  return s;
}

// Appends, so that panels are drawn in creation order and later ones lie on top. Without a screen
// the panel is returned unlinked.
GoPanel* goAddScreenPanel(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style) {
  auto* p = static_cast<GoPanel*>(goAlloc(sizeof(GoPanel)));
  p->rectangle = {x, y, x + width, y + height};
  p->style = style;
  p->visible = 1;
  if (!screen) return p;
  GoPanel** end = &screen->panels;
  while (*end) end = &(*end)->next;
  *end = p;
  return p;
}

// Searches from the newest screen, so of two with the same id the later one is found.
GoScreen* goFindScreen(int32_t id) {
  for (GoScreen* s = goScreenList; s; s = s->next)
    if (s->id == id) return s;
  return nullptr;
}

// Makes a screen current without drawing it. An unknown id becomes current as well, with no
// handler told, and the result is still 1.
int32_t goSetScreen(int32_t id) {
  GoScreen* s = goFindScreen(id);
  if (!s) {
    goPopupDimmed = 0;
    goCurrentScreen = id;
    return 1;
  }
  if (goPopupDimmed && !IsPopup(s)) goPopupDimmed = 0;
  s->focused = nullptr;
  // With focused empty, the search starts at the head of the widget list. The screen is not
  // current yet, so goDrawWidget refuses to draw it unless it is being set again.
  goFocusNext(s, 1);
  // Both values are saved because the handler may call goSetScreen itself. Restoring the outer
  // value keeps nested entries correct.
  const int32_t previous = goCurrentScreen;
  const int32_t outer = goScreenBeingEntered;
  goScreenBeingEntered = id;
  if (s->handler) s->handler(nullptr, GO_MSG_ACTIVATE, previous, 1);
  goScreenBeingEntered = outer;
  // A box the screen showed while it was being entered stands over it and
  // goes back to it, not to the screen that was left.
  if (id != GO_SCREEN_OK_BOX && id != GO_SCREEN_YES_NO_BOX && previous != goCurrentScreen &&
      (goCurrentScreen == GO_SCREEN_OK_BOX || goCurrentScreen == GO_SCREEN_YES_NO_BOX)) {
    GoMessageBoxState& box = goCurrentScreen == GO_SCREEN_OK_BOX ? goOKBoxState : goYesNoBoxState;
    // Going from screen 5 to 7, a box shown by 7's handler with returnScreen 5 is changed to
    // return to 7, and the box stays current.
    if (box.returnScreen == previous) {
      box.returnScreen = id;
      // It is drawn over the entered screen once that is shown.
      goPopupDimmed = 0;
      return 1;
    }
  }
  // This overrides any other screen the handler made current meanwhile.
  goCurrentScreen = id;
  return 1;
}

// Only the handler is told, with q = 0; focus, current screen and darkening stay as they are.
int32_t goReactivateScreen() {
  GoScreen* s = goFindScreen(goCurrentScreen);
  if (s && s->handler) s->handler(nullptr, GO_MSG_ACTIVATE, goCurrentScreen, 0);
  return 1;
}

void goDrawScreen(int32_t id, IDirectDrawSurface* target) {
  GoScreen* s = goFindScreen(id);
  if (!s || !target || !goWorkSurface) return;
  DrawScreenBackground(s);
  for (const GoPanel* p = s->panels; p; p = p->next)
    if (p->visible) goDrawPanelStyle(s->background, &p->rectangle, p->style);
  // The whole display is copied, not just the screen's rectangle, so that the darkened
  // surroundings of a popup reach the target too.
  CopyArea(target, goWorkSurface, kDisplay);
  for (GoWidget* w = s->widgets; w; w = w->next) {
    if (!(w->flags & GO_WIDGET_SHOWN)) continue;
    if (w->draw) w->draw(w);
    if (w == s->focused) {
      DrawFocusFrame(w);
      CopyArea(target, goWorkSurface, Enlarged(w->rectangle));
    } else {
      CopyArea(target, goWorkSurface, w->drawing);
    }
  }
  // Takes the target's picture back, dropping anything widgets drew outside their copied areas, so
  // that the handler draws over exactly what the target shows.
  CopyArea(goWorkSurface, target, s->rectangle);
  if (s->handler) s->handler(nullptr, GO_MSG_AFTER_DRAW, reinterpret_cast<intptr_t>(goWorkSurface), 0);
  CopyArea(target, goWorkSurface, s->rectangle);
}

// Rebuilds an area, not a single widget: background, panels, then every shown widget touching it.
// No rectangle means the whole screen. A screen that is not current gives 0 and draws nothing.
int32_t goDrawWidget(GoScreen* screen, IDirectDrawSurface* target, const RECT* rectangle) {
  if (!screen || screen->id != goCurrentScreen || !goWorkSurface) return 0;
  const RECT area = rectangle ? *rectangle : screen->rectangle;
  if (screen->background)
    goBlitPicture(goWorkSurface, screen->background->plain, nullptr, &area, area.left, area.top, GO_COPY);
  goRedrawClip = &area;
  for (const GoPanel* p = screen->panels; p; p = p->next)
    if (p->visible && goRectsOverlap(&p->rectangle, &area)) goDrawPanelStyle(screen->background, &p->rectangle, p->style);
  goRedrawClip = nullptr;
  // A widget that only partly overlaps still draws in full into the work surface, but only the
  // area is copied to the target.
  for (GoWidget* w = screen->widgets; w; w = w->next) {
    if (!(w->flags & GO_WIDGET_SHOWN) || !goRectsOverlap(&w->drawing, &area)) continue;
    if (w->draw) w->draw(w);
    if (w == screen->focused) DrawFocusFrame(w);
  }
  if (screen->handler)
    screen->handler(nullptr, GO_MSG_AFTER_DRAW, reinterpret_cast<intptr_t>(goWorkSurface),
                    reinterpret_cast<intptr_t>(&area));
  CopyArea(target, goWorkSurface, area);
  return 1;
}

// Draws into the work surface without copying, and does not look at the shown flag.
int32_t goRedrawWidget(intptr_t, GoWidget* widget) {
  if (widget && widget->draw) widget->draw(widget);
  return 1;
}

// Moves the focus to the next eligible widget in list order, wrapping at the end, and redraws both
// the old and the new one.
int32_t goFocusNext(GoScreen* screen, int32_t forward) {
  if (!screen) screen = goFindScreen(goCurrentScreen);
  if (!screen) return 0;
  GoWidget* old = screen->focused;
  if (old) old->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
  GoWidget* last = screen->widgets;
  while (last && last->next) last = last->next;
  // The end where a wrapped search resumes: the head going forward, the last widget going
  // backward.
  GoWidget* farEnd = forward ? screen->widgets : last;
  auto step = [forward](GoWidget* w) { return forward ? w->next : w->previous; };

  GoWidget* start = nullptr;
  if (!old) {
    if (!screen->widgets) return 0;
    start = screen->widgets;
  } else {
    start = step(old);
    if (!start) start = farEnd;
  }
  GoWidget* found = nullptr;
  for (GoWidget* w = start; w && !found; w = step(w))
    if (Eligible(w)) found = w;
  if (!found) {
    // Second pass, from the far end. With widgets A, B, C, focus on B and C greyed, going forward
    // tries C, then A; if A is not eligible either, it reaches B and the focus stays. An old
    // widget at the far end is skipped first, or it would end the search at once.
    GoWidget* w = farEnd;
    if (w && w == old) w = step(w);
    for (; w; w = step(w)) {
      if (w == old || Eligible(w)) {
        found = w;
        break;
      }
    }
    // Nothing else can take the focus: it stays where it is while it can
    // still be held.
    if (!found && old && Eligible(old)) found = old;
  }
  // Must change before the redraws, or the old widget would get its frame again. The enlarged
  // areas take in the pixel around the widget where the frame lies.
  screen->focused = found;
  if (old) {
    const RECT r = Enlarged(old->drawing);
    goDrawWidget(screen, goBackSurface, &r);
  }
  if (found) {
    const RECT r = Enlarged(found->drawing);
    goDrawWidget(screen, goBackSurface, &r);
    goUpdate();
  }
  return 1;
}

// A show slot replaces the default, so it has to set the flag itself. Nothing is redrawn here;
// goHideWidget works the same way.
int32_t goShowWidget(GoWidget* widget) {
  if (!widget) return 0;
  if (widget->show) widget->show(nullptr, widget);
  else widget->flags |= GO_WIDGET_SHOWN;
  return 1;
}

int32_t goHideWidget(GoWidget* widget) {
  if (!widget) return 0;
  if (widget->hide) widget->hide(nullptr, widget);
  else widget->flags &= static_cast<uint8_t>(~GO_WIDGET_SHOWN);
  return 1;
}

// Empties the callback slots only; flags, rectangles and links are left alone.
GoWidget* goClearWidgetCallbacks(GoWidget* w) {
  if (!w) return w;
  w->draw = nullptr;
  w->mouseDown = w->firstChanceMouseDown = w->mouseUp = w->doubleClick = w->mouseMove = nullptr;
  w->key = w->character = nullptr;
  w->timer = nullptr;
  w->addItem = nullptr;
  w->removeItem = nullptr;
  w->clearItems = nullptr;
  w->setText = nullptr;
  w->show = w->hide = nullptr;
  w->notify = nullptr;
  return w;
}

// The result is a text pointer or a number depending on the type, so the caller must know which
// widget it asks. Toggles, radio buttons and sliders need a bound value; a zoom view may have none
// and then gives 0.
intptr_t goGetWidgetText(GoWidget* widget) {
  if (!widget) return 0;
  auto text = [](const char* t) { return reinterpret_cast<intptr_t>(t); };
  switch (widget->type) {
    case GO_LABEL: return text(static_cast<GoLabel*>(widget)->text);
    case GO_EDIT_FIELD: return text(static_cast<GoEditField*>(widget)->text);
    case GO_TEXT_LIST: return text(static_cast<GoTextList*>(widget)->text);
    case GO_LIST_BOX: return text(static_cast<GoListBox*>(widget)->text);
    case GO_TEXT_PANEL: return text(static_cast<GoTextPanel*>(widget)->text);
    case GO_SCROLL_LIST: return text(static_cast<GoScrollList*>(widget)->selectedText);
    case GO_TOGGLE_BUTTON: return *static_cast<GoToggle*>(widget)->value;
    case GO_RADIO_BUTTON: return *static_cast<GoRadio*>(widget)->value;
    case GO_SLIDER: return *static_cast<GoSlider*>(widget)->value;
    case GO_ZOOM_VIEW: {
      const int32_t* value = static_cast<GoZoomView*>(widget)->value;
      return value ? *value : 0;
    }
    default: return 0;
  }
}

// Intersects in place and does not tidy an empty result: {0, 0, 10, 10} with {20, 0, 30, 10}
// becomes {20, 0, 10, 10}. Callers test for left >= right or top >= bottom.
int32_t goClipRect(RECT* a, const RECT* b) {
  if (!a || !b) return 0;
  a->left = std::max(a->left, b->left);
  a->top = std::max(a->top, b->top);
  a->right = std::min(a->right, b->right);
  a->bottom = std::min(a->bottom, b->bottom);
  return 1;
}

// Touching edges count as overlap: spans 0 to 10 and 10 to 20 match although they share no pixel.
int32_t goRectsOverlap(const RECT* a, const RECT* b) {
  if (!a || !b) return 0;
  return a->left <= b->right && b->left <= a->right && a->top <= b->bottom && b->top <= a->bottom ? 1 : 0;
}

// Toggle buttons, radio button groups, pictures and tabs.
#include "frontend/widgets/go_choices.h"

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/widgets/go_widget_support.h"
#include "frontend/widgets/go_widgets.h"

namespace {

// Null for a widget without a screen; the panel drawing is then called with no background.
const GoBackground* Background(const GoWidget* w) { return w->screen ? w->screen->background : nullptr; }

// A caller's integer is used in place and must outlive the widget. An own one is not set here, so
// its starting 0 comes from goAlloc.
int32_t* OwnOr(int32_t* value) { return value ? value : static_cast<int32_t*>(goAlloc(sizeof(int32_t))); }

// The band of option i without the gap below it. With top 100, height 15 and gap 10, option 1
// spans 125 to 140. Drawing and hit testing both use it, which keeps the picture and the clickable
// area together.
RECT BandOf(const GoRadio* r, int32_t i) {
  const int32_t top = r->rectangle.top + i * (r->optionHeight + r->gap);
  return {r->rectangle.left, top, r->rectangle.right, top + r->optionHeight};
}

}  // namespace

GoToggle* goCreateToggleButton(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                               const GoStyle* style, int32_t* value) {
  const RECT r{x, y, x + width, y + height};
  auto* t = static_cast<GoToggle*>(goNewWidget(screen, GO_TOGGLE_BUTTON, r, r, sizeof(GoToggle)));
  t->draw = goToggleDraw;
  t->mouseDown = goToggleDown;
  t->value = OwnOr(value);
  // The pressed flag follows bit 0 of the value at creation; nothing reads it
  // afterwards.
  if (*t->value & 1) t->flags |= GO_WIDGET_PRESSED;
  // Only the pointers are copied, so the pixels must outlive the widget, and later changes to the
  // style do not reach it.
  if (style) {
    t->offPicture = style->pictures[GO_STYLE_CHECKBOX_OFF];
    t->onPicture = style->pictures[GO_STYLE_CHECKBOX_ON];
    t->maskPicture = style->pictures[GO_STYLE_CHECKBOX_MASK];
  }
  return t;
}

// Any nonzero value counts as on, so 5 becomes 0 and then 1. The value is written before the
// command is sent, so the screen's handler already reads the new state.
int32_t goToggleDown(HWND window, GoWidget* widget) {
  auto* t = static_cast<GoToggle*>(widget);
  *t->value = *t->value == 0 ? 1 : 0;
  goRedrawArea(t, t->rectangle);
  goPlaySound(GO_SOUND_TOGGLE);
  goSendCommand(window, t, 1);
  goUpdate();
  return 1;
}

// Greyed is tested first and hides the value: a greyed toggle looks the same on or off. Each state
// falls back to panels when its picture is missing.
int32_t goToggleDraw(GoWidget* widget) {
  auto* t = static_cast<GoToggle*>(widget);
  const RECT& r = t->rectangle;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  const GoBackground* background = Background(t);
  if (t->flags & GO_WIDGET_GREYED) {
    // The mask alone darkens the background; without one the on picture
    // serves as the mask.
    const uint32_t* mask = t->maskPicture ? t->maskPicture : t->onPicture;
    if (mask) goDrawStylePicture(nullptr, mask, GO_CHECKBOX_SIZE, GO_CHECKBOX_SIZE, r.left, r.top, w, h);
    else goDrawPanelStyle(background, &r, GO_PANEL_RAISED_SHADED);
  } else if (*t->value != 0) {
    if (t->onPicture) goDrawStylePicture(t->onPicture, t->maskPicture, GO_CHECKBOX_SIZE, GO_CHECKBOX_SIZE, r.left, r.top, w, h);
    else goDrawPanelStyle(background, &r, GO_PANEL_RAISED);
  } else if (t->offPicture) {
    goDrawStylePicture(t->offPicture, t->maskPicture, GO_CHECKBOX_SIZE, GO_CHECKBOX_SIZE, r.left, r.top, w, h);
  } else {
    // Off without a picture is a sunken panel drawn over the raised one, while on is the raised
    // panel alone.
    goDrawPanelStyle(background, &r, GO_PANEL_RAISED);
    goDrawPanelStyle(background, &r, GO_PANEL_SUNKEN);
  }
  return 1;
}

GoRadio* goCreateRadioButton(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t optionHeight,
                             const GoStyle* style, int32_t gap, int32_t optionCount, int32_t* value) {
  // There is no gap after the last option: three options of 15 with gaps of 10 give 45 + 20 = 65.
  const RECT r{x, y, x + width, y + optionHeight * optionCount + gap * (optionCount - 1)};
  auto* g = static_cast<GoRadio*>(goNewWidget(screen, GO_RADIO_BUTTON, r, r, sizeof(GoRadio)));
  g->draw = goRadioDraw;
  g->mouseDown = goRadioDown;
  g->optionHeight = optionHeight;
  g->gap = gap;
  g->optionCount = optionCount;
  g->value = OwnOr(value);
  if (style) {
    g->offPicture = style->pictures[GO_STYLE_RADIO_OFF];
    g->onPicture = style->pictures[GO_STYLE_RADIO_ON];
    g->maskPicture = style->pictures[GO_STYLE_RADIO_MASK];
  }
  return g;
}

// Only the height of the pointer selects the option. Both comparisons are strict, so a band from
// 125 to 140 takes 126 to 139. Pressing the option already chosen plays the sound and reports
// again.
int32_t goRadioDown(HWND window, GoWidget* widget) {
  auto* g = static_cast<GoRadio*>(widget);
  for (int32_t i = 0; i < g->optionCount; ++i) {
    const RECT band = BandOf(g, i);
    // A press in a gap between options chooses nothing.
    if (!(band.top < goMouse.y && goMouse.y < band.bottom)) continue;
    goPlaySound(GO_SOUND_RADIO);
    *g->value = i;
    // The whole group is redrawn because the option chosen before has to lose its mark as well.
    goRedrawAreaAndPresent(g, g->rectangle);
    // The integer is already written at this point, so a pointer outside the group suppresses the
    // command but not the change.
    if (goPointerInside(g->rectangle)) goSendCommand(window, g, 1);
    break;
  }
  return 1;
}

int32_t goRadioDraw(GoWidget* widget) {
  auto* g = static_cast<GoRadio*>(widget);
  const GoBackground* background = Background(g);
  const int32_t width = g->rectangle.right - g->rectangle.left;
  for (int32_t i = 0; i < g->optionCount; ++i) {
    const RECT band = BandOf(g, i);
    // Includes the gap below the option, so that the panels drawn without pictures form a column
    // without holes.
    const RECT area{band.left, band.top, band.right, band.bottom + g->gap};
    // The index is not checked against the count; a value outside the range simply shows no option
    // as chosen.
    const bool chosen = i == *g->value;
    const uint32_t* picture = chosen ? g->onPicture : g->offPicture;
    if (picture) {
      goDrawStylePicture(picture, g->maskPicture, GO_RADIO_SIZE, GO_RADIO_SIZE, band.left, band.top, width,
                         g->optionHeight);
      continue;
    }
    goDrawPanelStyle(background, &area, GO_PANEL_RAISED);
    if (!chosen) {
      // The inset leaves a 2-pixel raised rim around the sunken middle of an option that is not
      // chosen.
      const RECT inner{area.left + 2, area.top + 2, area.right - 2, area.bottom - 2};
      goDrawPanelStyle(background, &inner, GO_PANEL_SUNKEN);
    }
  }
  return 1;
}

// No mouse handler is set. Without a style the pictures can be supplied later through
// goSetPicture.
GoPicture* goCreatePicture(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                           const GoStyle* style) {
  const RECT r{x, y, x + width, y + height};
  auto* p = static_cast<GoPicture*>(goNewWidget(screen, GO_PICTURE, r, r, sizeof(GoPicture)));
  p->draw = goPictureDraw;
  if (style) {
    p->picture = style->pictures[GO_STYLE_PICTURE];
    p->mask = style->pictures[GO_STYLE_PICTURE_MASK];
  }
  return p;
}

// The pictures are replaced in every case, with null allowed for the mask, but the size changes
// only if both measures are positive: 0 by 30 keeps the old one. The pixels are not copied and
// must stay valid. The drawing rectangle is left alone, and nothing is redrawn here.
int32_t goSetPicture(GoPicture* widget, const uint32_t* picture, const uint32_t* mask, int32_t width,
                     int32_t height) {
  if (!widget) return 0;
  widget->picture = picture;
  widget->mask = mask;
  if (width > 0 && height > 0) {
    widget->rectangle.right = widget->rectangle.left + width;
    widget->rectangle.bottom = widget->rectangle.top + height;
  }
  return 1;
}

int32_t goPictureDraw(GoWidget* widget) {
  auto* p = static_cast<GoPicture*>(widget);
  const RECT& r = p->rectangle;
  // The rectangle is the only size passed on, so it should agree with the picture's own size.
  goDrawMaskedPicture(goWorkSurface, p->picture, p->mask, r.left, r.top, r.right - r.left, r.bottom - r.top);
  return 1;
}

// A plain widget record with a press handler and no draw function set.
GoWidget* goCreateTab(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height) {
  const RECT r{x, y, x + width, y + height};
  GoWidget* t = goNewWidget(screen, GO_TAB, r, r, sizeof(GoWidget));
  t->mouseDown = goTabDown;
  return t;
}

int32_t goTabDown(HWND window, GoWidget* widget) {
  // The screen hears of the press before its sound starts.
  goSendCommand(window, widget, 0);
  goPlaySound(GO_SOUND_TAB);
  return 1;
}

// The shared pieces of the campaign, training and instant-action screens.
#include "frontend/common/go_screen_parts.h"

#include "frontend/common/go_program.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace goparts {

const char* Text(int32_t id) { return goGetString(goDataModule(), id); }

const GoStyle* InFont(const GoStyle* style, GoFont* font) {
  // A fresh copy for each widget that asks, in the interface memory with the
  // fonts and screens: nothing kept here outlives them, and a later start
  // (which loads the fonts anew) gets the fonts it asks for.
  auto* copy = static_cast<GoStyle*>(goAlloc(sizeof(GoStyle)));
  *copy = *style;
  // With no font given the copy keeps the one it took from the style.
  if (font) copy->font = font;
  return copy;
}

void GoTo(int32_t id) {
  goSetScreen(id);
  goScreenTransition(id);
}

// SendMessageA returns only after the window procedure has handled the message, so the painting is
// done before the caller goes on.
void Repaint(HWND window) { SendMessageA(window ? window : goWindow, WM_PAINT, 0, 0); }

GoLabel* Label(GoScreen* screen, int32_t x, int32_t y, int32_t w, int32_t h, const GoStyle* style, int32_t text,
               uint32_t colour, int32_t alignment) {
  return goCreateLabel(screen, x, y, w, h, style, Text(text), colour, alignment);
}

// The text is fetched once, so the width is measured on the very string that is shown, in the font
// that draws it. The style must not be null.
GoLabel* Caption(GoScreen* screen, int32_t x, int32_t y, const GoStyle* style, int32_t text, uint32_t colour) {
  const char* t = Text(text);
  return goCreateLabel(screen, x, y, goTextWidth(t, style->font), 15, style, t, colour, 0);
}

// Buttons made here share one row, from 454 to 476; only the position across and the text differ.
GoButton* Button(GoScreen* screen, int32_t x, const GoStyle* style, int32_t text) {
  return goCreateButton(screen, x, 454, 88, 22, style, Text(text));
}

// Null is accepted so that SelectPage can pass its widgets on without testing each one.
void Show(GoWidget* widget, bool shown) {
  if (!widget) return;
  if (shown)
    goShowWidget(widget);
  else
    goHideWidget(widget);
}

void AddLowTabPanels(GoScreen* screen, TextTabs* t) {
  t->low40 = goAddScreenPanel(screen, 40, 82, 80, 18, GO_PANEL_OPEN_BOTTOM);
  t->low120 = goAddScreenPanel(screen, 120, 82, 80, 18, GO_PANEL_OPEN_BOTTOM);
}

// Call after AddLowTabPanels, since low40 is read here. The tall panels run from 80 to 101 and the
// low ones from 82 to 100, so the chosen tab stands out above and below its neighbour. Hiding
// low40 and tall120 leaves the background tab in front.
void AddTallTabPanels(GoScreen* screen, TextTabs* t) {
  t->tall120 = goAddScreenPanel(screen, 120, 80, 80, 21, GO_PANEL_OPEN_BOTTOM);
  t->tall40 = goAddScreenPanel(screen, 40, 80, 80, 21, GO_PANEL_OPEN_BOTTOM);
  if (t->low40) t->low40->visible = 0;
  t->tall120->visible = 0;
}

// Call after both panel functions: the closing SelectPage also sets the panels' visibility, and
// needs each panel pointer to be valid or null.
void CreateTextTabs(GoScreen* screen, const GoStyle* style, TextTabs* t, int32_t panelHeight) {
  t->objectivesTab = goCreateTab(screen, 120, 82, 80, 16);
  t->backgroundTab = goCreateTab(screen, 40, 82, 80, 16);
  // Each caption exists twice, bright and dim, at the same place across; the dim one starts 2
  // lower and both end at 100. SelectPage shows one of each pair.
  t->backgroundBright = Label(screen, 40, 82, 80, 18, style, 17, kBright, 5);
  t->backgroundDim = Label(screen, 40, 84, 80, 16, style, 17, kDim, 5);
  t->objectivesBright = Label(screen, 120, 82, 80, 18, style, 222, kBright, 5);
  t->objectivesDim = Label(screen, 120, 84, 80, 16, style, 222, kDim, 5);
  const GoStyle* small = InFont(style, goFontSmall);
  // Both text panels fill the same rectangle, so only one may be visible at a time.
  t->description = goCreateTextPanel(screen, 50, 109, 250, panelHeight, small, 12, nullptr, kPanelText);
  t->objectives = goCreateTextPanel(screen, 50, 109, 250, panelHeight, small, 12, nullptr, kPanelText);
  SelectPage(t, true);
}

// The tab widget shown is the one for the page not on view, so a press leads to the other page.
// With background true, that means the objectives tab, the bright background caption, the dim
// objectives caption, tall40 and low120.
void SelectPage(TextTabs* t, bool background) {
  Show(t->backgroundBright, background);
  Show(t->objectivesDim, background);
  Show(t->objectivesTab, background);
  Show(t->backgroundDim, !background);
  Show(t->objectivesBright, !background);
  Show(t->backgroundTab, !background);
  Show(t->description, background);
  Show(t->objectives, !background);
  if (t->low120) t->low120->visible = background;
  if (t->tall40) t->tall40->visible = background;
  if (t->low40) t->low40->visible = !background;
  if (t->tall120) t->tall120->visible = !background;
}

// The null test keeps a missing widget from matching a tab pointer that is itself null. On a match
// the page has already been switched when this returns.
bool PageTab(TextTabs* t, const GoWidget* w) {
  if (w && w == t->backgroundTab) {
    SelectPage(t, true);
    return true;
  }
  if (w && w == t->objectivesTab) {
    SelectPage(t, false);
    return true;
  }
  return false;
}

}  // namespace goparts

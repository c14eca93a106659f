// Pieces the campaign, training and instant-action screens share: the style
// in another font, the title and bottom bars, the Background/Objectives
// pair of tabs with their two text panels, and the colours.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/shell/go_fonts.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"

struct GoSlider;
struct GoZoomView;

namespace goparts {

constexpr uint32_t kBright = 0xFFD0CC82;
constexpr uint32_t kDim = 0xFF9C9960;
constexpr uint32_t kOrange = 0xFFFF8800;
constexpr uint32_t kPanelText = 0xFFFF7F00;

const char* Text(int32_t id);
// A copy of the screen style in another font (the style's own font when
// there is none), in the interface memory.
const GoStyle* InFont(const GoStyle* style, GoFont* font);
void GoTo(int32_t id);
void Repaint(HWND window);
GoLabel* Label(GoScreen* screen, int32_t x, int32_t y, int32_t w, int32_t h, const GoStyle* style, int32_t text,
               uint32_t colour, int32_t alignment);
// A label as wide as its text and 15 high.
GoLabel* Caption(GoScreen* screen, int32_t x, int32_t y, const GoStyle* style, int32_t text, uint32_t colour);
GoButton* Button(GoScreen* screen, int32_t x, const GoStyle* style, int32_t text);
void Show(GoWidget* widget, bool shown);

// The Background and Objectives tabs over the left-hand text panels.
struct TextTabs {
  GoWidget *objectivesTab, *backgroundTab;
  GoLabel *backgroundBright, *backgroundDim, *objectivesBright, *objectivesDim;
  GoTextPanel *description, *objectives;
  GoPanel *low40, *low120, *tall120, *tall40;
};
// The four tab panels, added in the order low 40, low 120, (caller's
// panels), tall 120, tall 40: the caller adds them through these two.
void AddLowTabPanels(GoScreen* screen, TextTabs* tabs);
void AddTallTabPanels(GoScreen* screen, TextTabs* tabs);
void CreateTextTabs(GoScreen* screen, const GoStyle* style, TextTabs* tabs, int32_t panelHeight);
// Shows the background page (true) or the objectives page.
void SelectPage(TextTabs* tabs, bool background);
// 1 when the widget was one of the two tabs (the page changed).
bool PageTab(TextTabs* tabs, const GoWidget* widget);

// The instant-action settings of the right half of the instant-action set-up
// screen and of the host's instant-action screen, bound to the pilot's
// instant-action block.
struct InstantControls {
  GoTextList *area, *time, *weather;
  GoSlider* maxOnMap[6];
  GoSlider* total[6];
  GoZoomView *timeView, *fragsView;
  GoEditField *timeField, *fragsField;
  std::string areaItems;
};
// Their panels, then their widgets (labels, lists, toggles, the start
// position, the enemy forces' sliders and the two limits).
void AddInstantPanels(GoScreen* screen);
void CreateInstantControls(GoScreen* screen, const GoStyle* style, InstantControls* controls);
// A press on a limit's zoom view or field, or on a slider: the rules that
// keep them in range; false when the widget was none of those.
bool InstantControlCommand(HWND window, InstantControls* controls, const GoWidget* widget);

}  // namespace goparts

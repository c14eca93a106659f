// The instant-action set-up screen (49): area, time of day, weather, the
// vulnerability toggles, the start position, the enemy forces in pairs of
// sliders, the time and frag limits, the settings summary, and the Start.
// Every control writes straight into the pilot record.
#include <cstdio>
#include <string>

#include "frontend/widgets/go_widget_support.h"
#include "frontend/flight/go_flight.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/widgets/go_sliders.h"

using namespace goparts;

// The time and frag fields' texts, shared with the host's instant-action
// screen so both show one text.
char goInstantTimeText[256];
char goInstantFragsText[256];

namespace {

constexpr int32_t kWeaponsScreen = 50, kDebriefScreen = 51;

// Holds the screen's widgets between messages and is cleared on each create message. The settings
// themselves live in goPilot.InstantAction, so clearing this loses none of them.
struct Instant {
  GoScreen* screen;
  GoWidget *debriefTab, *weaponsTab;
  GoLabel* debriefLabel;
  GoPanel* debriefPanel;
  TextTabs tabs;
  GoButton *start, *setup, *mainMenu;
  InstantControls controls;
  bool asked;  // the no-weapons question is this screen's
} s;

// The debriefing tab appears once the instant-action record has a flight time. Its panel, label
// and tab have to change together.
void ShowDebriefTab() {
  const bool flown = goPilot.InstantAction.InstantRecord.FlightTime != 0;
  Show(s.debriefTab, flown);
  Show(s.debriefLabel, flown);
  if (s.debriefPanel) s.debriefPanel->visible = flown;
}

// Refills the description after a setting has changed. The objectives are passed as null and stay
// as the activation filled them.
void RefreshSummary(HWND window) {
  goFillInstantSummary(window, &goPilot.InstantAction, s.tabs.description, nullptr);
  if (s.tabs.description) {
    // Through the screen's area redraw: it lands on the back surface that
    // goUpdate presents (the draw slot alone draws only into the work surface).
    GoTextPanel* panel = s.tabs.description;
    goRedrawArea(panel, panel->drawing);
    // The scroll control is a widget with its own drawing, so redrawing the panel doesn't cover
    // it.
    if (panel->scrollControl) goRedrawArea(panel->scrollControl, panel->scrollControl->drawing);
  }
  goUpdate();
}

// Turns a pressed widget into its row by comparing pointers, -1 when it is none of the six.
// InstantControlCommand turns away a null widget first, so an empty slot can't match.
int32_t Row(GoSlider* const sliders[6], const GoWidget* w) {
  for (int32_t r = 0; r < 6; ++r)
    if (sliders[r] == w) return r;
  return -1;
}

}  // namespace

// The two sliders of a row limit each other, and the pressed one leads: it is passed first to
// goLimitSlider and its partner second. Returns the row, or -1 if the widget is in neither column.
// Only the partner is redrawn, and the caller still has to present the result with goUpdate.
int32_t goPairInstantSliders(HWND window, GoSlider* const maxOnMap[6], GoSlider* const total[6],
                             const GoWidget* pressed) {
  if (const int32_t r = Row(maxOnMap, pressed); r >= 0) {
    goLimitSlider(window, maxOnMap[r], total[r], 2);
    goRedrawArea(total[r], total[r]->drawing);
    return r;
  }
  if (const int32_t r = Row(total, pressed); r >= 0) {
    // The last argument depends on the partner's value before the call: 2 when the maximum on the
    // map is 0, otherwise 1. A press on the maximum passes 2 in every case.
    goLimitSlider(window, total[r], maxOnMap[r], *maxOnMap[r]->value == 0 ? 2 : 1);
    goRedrawArea(maxOnMap[r], maxOnMap[r]->drawing);
    return r;
  }
  return -1;
}

namespace goparts {

void AddInstantPanels(GoScreen* screen) {
  // Each row is x, y, width, height and panel style. The larger backing panels come before the
  // small ones that lie on them, such as the three fields at x 396.
  const int32_t panels[][5] = {{327, 77, 275, 334, 8}, {329, 79, 177, 28, 1},   {329, 107, 177, 28, 1},
                               {329, 135, 177, 28, 1}, {396, 82, 107, 22, 8},   {396, 110, 107, 22, 8},
                               {396, 138, 107, 22, 8}, {329, 163, 177, 103, 1}, {506, 79, 94, 84, 1},
                               {506, 163, 94, 103, 1}, {329, 266, 271, 144, 1}, {516, 187, 74, 24, 8},
                               {516, 234, 74, 24, 8}};
  for (const auto& r : panels) goAddScreenPanel(screen, r[0], r[1], r[2], r[3], r[4]);
}

// Most widgets receive the address of a field in the pilot record, so a press changes the setting
// without passing through a screen's handler. c must be freshly cleared, because areaItems is
// appended to.
void CreateInstantControls(GoScreen* screen, const GoStyle* style, InstantControls* c) {
  InstantActionBlock& b = goPilot.InstantAction;
  Caption(screen, 334, 86, style, 14, kBright);
  // Each title is followed by a bar, and a missing title still gets its own empty entry, so an
  // item's position equals the mission's position in the list: Alpha, none, Gamma gives
  // "Alpha||Gamma|". The string is kept in c and not in a local, so its characters outlast this
  // call.
  for (const GoMissionInfo* r = goInstantActionList; r; r = r->Next)
    c->areaItems += std::string(r->Title ? r->Title : "") + "|";
  c->area = goCreateTextList(screen, 398, 84, 103, 16, style, 4, 12, b.Area, c->areaItems.c_str());
  Caption(screen, 334, 114, style, 298, kBright);
  c->time = goCreateTextList(screen, 398, 112, 103, 16, style, 6, 12, b.TimeOfDay, Text(300));
  Caption(screen, 334, 142, style, 321, kBright);
  c->weather = goCreateTextList(screen, 398, 140, 103, 16, style, 4, 12, b.WeatherConditions, Text(323));

  Caption(screen, 335, 170, style, 7, kBright);
  goCreateToggleButton(screen, 335, 193, 14, 14, style, &b.NoHits);
  goCreateToggleButton(screen, 335, 216, 14, 14, style, &b.NoCroundCollision);
  goCreateToggleButton(screen, 335, 239, 14, 14, style, &b.WeaponsAndFuel);
  Caption(screen, 355, 194, style, 208, kOrange);
  Caption(screen, 355, 217, style, 211, kOrange);
  Caption(screen, 355, 240, style, 257, kOrange);

  Caption(screen, 512, 86, style, 289, kBright);
  // One call makes both radio buttons. A height of 15 plus the 13 passed gives 28, the distance
  // between the captions at 114 and 142.
  goCreateRadioButton(screen, 511, 112, 15, 15, style, 13, 2, &b.StartPosition);
  Caption(screen, 532, 114, style, 225, kOrange);
  Caption(screen, 532, 142, style, 155, kOrange);

  Caption(screen, 334, 271, style, 90, kBright);
  Label(screen, 426, 271, 80, 15, style, 180, kOrange, GO_TEXT_CENTRE);
  Label(screen, 514, 271, 80, 15, style, 179, kOrange, GO_TEXT_CENTRE);
  // names, maxima and totals are parallel: position r must mean the same kind of force in all
  // three, since one loop builds a row from them and goPairInstantSliders pairs the sliders by the
  // same index.
  const int32_t names[6] = {165, 122, 10, 293, 120, 274};
  int32_t* maxima[6] = {&b.NumberOfPlanes, &b.NumberOfHelicopters,    &b.NumberOfTransports,
                        &b.NumberOfTanks,  &b.NumberOfGroundVehicles, &b.NumberOfShips};
  int32_t* totals[6] = {&b.TotalPlanes, &b.TotalHelicopters,    &b.TotalTransports,
                        &b.TotalTanks,  &b.TotalGroundVehicles, &b.TotalShips};
  for (int32_t r = 0; r < 6; ++r) {
    // Rows are 20 apart, so the sixth starts at 291 + 100 = 391 and its 12-pixel sliders end at
    // 403, inside the panel that reaches 410.
    Caption(screen, 334, 291 + 20 * r, style, names[r], kOrange);
    c->maxOnMap[r] = goCreateSlider(screen, 426, 291 + 20 * r, 80, 12, style, 16, maxima[r]);
    c->total[r] = goCreateSlider(screen, 514, 291 + 20 * r, 80, 12, style, 16, totals[r]);
  }

  Label(screen, 530, 170, 70, 15, style, 299, kBright, GO_TEXT_WRAP);
  goCreateToggleButton(screen, 512, 169, 14, 14, style, &b.TimeLimit);
  c->timeView = goCreateZoomView(screen, 518, 189, 40, 20, style, 200, &b.Time);
  // The text is written before the field is created on it, so the field opens with the pilot's
  // stored number.
  std::snprintf(goInstantTimeText, sizeof goInstantTimeText, "%d", b.Time);
  c->timeField = goCreateEditField(screen, 559, 190, 28, 18, style, GO_CHARS_DIGITS, goInstantTimeText);
  Label(screen, 532, 217, 68, 15, style, 105, kBright, GO_TEXT_WRAP);
  goCreateToggleButton(screen, 512, 216, 14, 14, style, &b.FragLimit);
  c->fragsView = goCreateZoomView(screen, 518, 236, 40, 20, style, 200, &b.Frags);
  // The same pairing as the time: the view works on b.Frags, the field on the text, and
  // InstantControlCommand keeps the two in step.
  std::snprintf(goInstantFragsText, sizeof goInstantFragsText, "%d", b.Frags);
  c->fragsField = goCreateEditField(screen, 559, 237, 28, 18, style, GO_CHARS_DIGITS, goInstantFragsText);
}

// Handles the controls that have a partner to keep in step: a number's view and field, or the two
// sliders of a row. Returns false for everything else, including the lists and toggles, which need
// no more work after writing their setting.
bool InstantControlCommand(HWND window, InstantControls* c, const GoWidget* w) {
  if (!w) return false;
  if (w == c->timeView) {
    // The widget that was touched decides the direction: a press on the view updates the field,
    // and typing in the field updates the view. Minutes and frags have separate limits, 1 to 60
    // and 1 to 100.
    goSyncNumberFromControl(c->timeView, c->timeField, 1, 60);
  } else if (w == c->timeField) {
    goSyncNumberFromEdit(c->timeField, c->timeView, 1, 60);
  } else if (w == c->fragsView) {
    goSyncNumberFromControl(c->fragsView, c->fragsField, 1, 100);
  } else if (w == c->fragsField) {
    goSyncNumberFromEdit(c->fragsField, c->fragsView, 1, 100);
  } else {
    // Whatever isn't a number is tried as a slider; a row of 0 or more means it was one.
    return goPairInstantSliders(window, c->maxOnMap, c->total, w) >= 0;
  }
  return true;
}

}  // namespace goparts

int32_t goScreenInstantSetup(HWND window, int32_t message, intptr_t p, intptr_t q) {
  InstantActionBlock& b = goPilot.InstantAction;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      // Must come before CreateInstantControls: it empties areaItems, which would otherwise grow
      // by the whole list on each creation, and drops a question still waiting.
      s = Instant{};
      GoScreen* sc = s.screen = goCreateScreen(GO_SCREEN_INSTANT_SETUP, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                               reinterpret_cast<GoBackground*>(p), goScreenInstantSetup);
      goAddScreenPanel(sc, 0, 0, 640, 26, GO_PANEL_RAISED);
      goAddScreenPanel(sc, 0, 450, 640, 30, GO_PANEL_RAISED);
      goAddScreenPanel(sc, 120, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      s.debriefPanel = goAddScreenPanel(sc, 220, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(sc, 20, 59, 600, 360, GO_PANEL_RAISED);
      goAddScreenPanel(sc, 20, 40, 100, 21, GO_PANEL_OPEN_BOTTOM);
      AddLowTabPanels(sc, &s.tabs);
      goAddScreenPanel(sc, 40, 99, 270, 300, GO_PANEL_RAISED);
      goAddScreenPanel(sc, 47, 106, 256, 286, GO_PANEL_SUNKEN_DARK);
      AddTallTabPanels(sc, &s.tabs);
      AddInstantPanels(sc);

      s.debriefTab = goCreateTab(sc, 220, 42, 100, 16);
      s.weaponsTab = goCreateTab(sc, 120, 42, 100, 16);
      Label(sc, 20, 42, 100, 18, style, 117, kBright, 5);
      Label(sc, 120, 44, 100, 16, style, 318, kDim, 5);
      s.debriefLabel = Label(sc, 220, 44, 100, 16, style, 73, kDim, 5);
      CreateTextTabs(sc, style, &s.tabs, 280);
      s.start = Button(sc, 276, InFont(style, goFontLarge), 288);
      s.setup = Button(sc, 117, style, 229);
      s.mainMenu = Button(sc, 10, style, 178);

      CreateInstantControls(sc, style, &s.controls);
      return 0;
    }
    case GO_MSG_ACTIVATE:
      // With q zero the screen isn't opened and the player goes to the main menu.
      if (q == 0) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      }
      if (s.screen) s.screen->focused = s.start;
      // The only place where both texts are filled; commands refresh just the description through
      // RefreshSummary.
      goFillInstantSummary(window, &b, s.tabs.description, s.tabs.objectives);
      // Done on each activation, so the tab appears when the player comes back from a first
      // flight.
      ShowDebriefTab();
      return 0;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      // Scrolling changes no setting. Without these two returns the press would reach
      // RefreshSummary and refill the text while it is being scrolled.
      if (s.tabs.description && w == s.tabs.description->scrollControl) return 0;
      if (s.tabs.objectives && w == s.tabs.objectives->scrollControl) return 0;
      if (w == s.weaponsTab || w == s.debriefTab) {
        goSetScreen(w == s.weaponsTab ? kWeaponsScreen : kDebriefScreen);
        Repaint(window);
        return 0;
      }
      // A text tab repaints and then still passes through the RefreshSummary call at the end, like
      // a changed setting.
      if (PageTab(&s.tabs, w)) {
        Repaint(window);
      } else if (w == s.mainMenu) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      } else if (w == s.setup) {
        goReturnScreen = GO_SCREEN_INSTANT_SETUP;
        GoTo(GO_SCREEN_PC_SETUP);
        return 0;
      } else if (w == s.start) {
        // With no stores loaded the launch waits for the answer. The flag is raised before the box
        // opens, so the reply is known to belong to this screen.
        if (goConfigurationIsEmpty(b.InstantRecord.Armament)) {
          s.asked = true;
          goYesNoBox(window ? window : goWindow, Text(214), Text(213));
          return 0;
        }
        goFlyInstantAction(window ? window : goWindow);
        return 0;
      } else {
        // The result isn't needed: lists and toggles have already written their setting, so the
        // summary is refreshed whether or not a partner had to follow.
        InstantControlCommand(window, &s.controls, w);
      }
      RefreshSummary(window);
      return 0;
    }
    case GO_MSG_ANSWER:
      // A reply that arrives without a question from this screen is ignored. The flag is cleared
      // before acting, so one question starts at most one flight; no leads to the weapons screen.
      if (!s.asked) return 0;
      s.asked = false;
      if (p)
        goFlyInstantAction(window ? window : goWindow);
      else
        GoTo(kWeaponsScreen);
      return 0;
    default: return 0;
  }
}

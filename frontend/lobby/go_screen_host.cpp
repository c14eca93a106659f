// The host's set-up screens: an instant-action game (83), whose settings are
// those of the instant-action set-up plus the pilots and squadrons, and a
// mission game (81), a mission of the multiplayer list with its map and
// route; both with the advertised name and the password, and Connect on to
// the host lobby.
#include <cstdio>
#include <cstdlib>

#include "frontend/widgets/go_widget_support.h"
#include "frontend/lobby/go_join_host.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"

using namespace goparts;

// Both screens build their pilot field on the one pilot text, as both edit the same goPilot count.
// The size matches the 256 bytes that WriteCount may write.
char goPilotCountText[256];
char goSquadronCountText[256];

namespace {

// Reached from the weapons tab, and also when the host answers No to starting without stores.
constexpr int32_t kHostMissionWeapons = 82, kHostInstantWeapons = 84;

// A field passed in must have a text buffer of at least 256 bytes, since the limit is fixed here
// and not taken from the field. A missing field or buffer is skipped, so callers need not test for
// it.
void WriteCount(GoEditField* field, int32_t value) {
  if (!field || !field->text) return;
  std::snprintf(field->text, 256, "%d", value);
  goRedrawArea(field, field->drawing);
  goUpdate();
}

// The advertised name and the password, the same on both screens.
void CreateNameAndPassword(GoScreen* s, const GoStyle* style) {
  Caption(s, 47, 348, style, 5, kBright);
  goCreateEditField(s, 162, 346, 141, 18, style, GO_CHARS_ALL, goPilot.LocalGameName);
  Caption(s, 47, 376, style, 316, kBright);
  // The toggle is given the address of the flag in goPilot, so this file handles no command for
  // it. The password field beside it is created whether the flag is set or not.
  goCreateToggleButton(s, 142, 376, 14, 14, style, &goPilot.UsePassword);
  goCreateEditField(s, 162, 374, 141, 18, style, GO_CHARS_ALL, goPilot.Password);
}

// The pilot count's label, zoom view and field at a row.
void CreatePilotCount(GoScreen* s, const GoStyle* style, int32_t y, GoZoomView** view, GoEditField** field) {
  // The offsets centre the three parts on one row: with y at 286 the view starts at 286, the field
  // at 287 and the caption at 288.
  Caption(s, 47, y + 2, style, 220, kBright);
  *view = goCreateZoomView(s, 243, y, 40, 20, style, 200, &goPilot.NumberOfPlayers);
  // The text is written before the field is created on it, so the field opens with the current
  // count.
  std::snprintf(goPilotCountText, sizeof goPilotCountText, "%d", goPilot.NumberOfPlayers);
  *field = goCreateEditField(s, 284, y + 1, 18, 18, style, GO_CHARS_DIGITS, goPilotCountText);
}

// Connect (with a loadout, or Yes to none) goes on to the screen's lobby.
void Connect(int32_t self, int32_t lobby) {
  // Set before the lobby opens, because a network set-up that fails there shows its box over the
  // screen named here.
  goReturnScreen = self;
  GoTo(lobby);
}

// Widget pointers of screen 83, null until its create message and cleared again by the next one.
// The flag asked is set while a yes/no question from this screen waits for its answer.
struct HostInstant {
  GoScreen* screen;
  GoWidget* weaponsTab;
  TextTabs tabs;
  GoButton *connect, *setup, *mainMenu;
  InstantControls controls;
  GoZoomView *pilotsView, *squadronsView;
  GoEditField *pilotsField, *squadronsField;
  bool asked;
} hi;

void RefreshInstantSummary(HWND window) {
  // The null leaves the objectives as they are: only the description is rebuilt after a change,
  // while activation fills both texts.
  goFillInstantSummary(window, &goPilot.InstantAction, hi.tabs.description, nullptr);
  if (hi.tabs.description) {
    goRedrawArea(hi.tabs.description, hi.tabs.description->drawing);
    // The scroll control is a widget of its own and is redrawn separately, as the new text may
    // need a different scroll position.
    if (GoWidget* control = hi.tabs.description->scrollControl) goRedrawArea(control, control->drawing);
  }
  goUpdate();
}

// The counterpart for screen 81. It has no squadron controls, and it owns a map whose surface must
// be released when the screen is destroyed.
struct HostMission {
  GoScreen* screen;
  GoWidget* weaponsTab;
  TextTabs tabs;
  GoLabel* title;
  GoButton *next, *previous, *connect, *setup, *mainMenu, *resetWaypoints;
  GoZoomView* pilotsView;
  GoEditField* pilotsField;
  GoMap* map;
  bool asked;
} hm;

void ReadMissionWaypoints() {
  GoCampaignMission& r = goPilot.MultiplayerRecord;
  // Without a current mission the record keeps the route it has.
  if (goCurrentMultiplayerMission) goReadWaypoints(goCurrentMultiplayerMission, r.Waypoints, &r.WaypointCount);
}

// The current mission of the multiplayer list: its buttons, its map with the
// record's route and the area's places, its own waypoints, and its texts.
void ShowMission(HWND window) {
  // Runs on each accepted activation and after each step through the list, so the record's
  // waypoints are read from the mission again each time, even on a return from another screen.
  goUpdateMultiplayerMissionButtons(hm.previous, hm.next);
  goSetMapMission(hm.map, goCurrentMultiplayerMission, &goPilot.MultiplayerRecord, goTheatrePlaces, -1);
  ReadMissionWaypoints();
  goShowMissionTexts(hm.screen, goCurrentMultiplayerMission, hm.tabs.description, hm.tabs.objectives, hm.title);
  (void)window;
}

}  // namespace

void goSyncSquadronCountFromControl(GoZoomView* control, GoEditField* field) {
  // The reference lets the same code correct either the control's own value or, when there is no
  // control, the pilot's setting directly.
  int32_t& squadrons = control && control->value ? *control->value : goPilot.NumberOfSquadrons;
  // Keeps the count between 1 and the number of pilots. With 4 pilots, a step from 4 to 5 is put
  // back to 4; the field is not rewritten, as it already reads 4. Only a value within the range
  // goes to the field.
  if (squadrons > goPilot.NumberOfPlayers)
    squadrons = goPilot.NumberOfPlayers;
  else if (squadrons <= 0)
    squadrons = 1;
  else
    WriteCount(field, squadrons);
}

void goSyncSquadronCountFromEdit(GoEditField* field, GoZoomView* control) {
  if (!field || !field->text) return;
  int32_t& squadrons = control && control->value ? *control->value : goPilot.NumberOfSquadrons;
  // An empty field reads as 0 and so becomes 1. The comparison is made on the long value, before
  // the cast, so a very long number is limited to the pilot count instead of being cut to some
  // other int.
  const long typed = std::strtol(field->text, nullptr, 10);
  // With 4 pilots, 9 becomes 4 and 0 becomes 1, and the field is rewritten to match. A number in
  // range is only stored, so the text is left just as the host typed it.
  if (typed > goPilot.NumberOfPlayers || typed < 1) {
    squadrons = typed < 1 ? 1 : goPilot.NumberOfPlayers;
    WriteCount(field, squadrons);
  } else {
    squadrons = static_cast<int32_t>(typed);
  }
}

// Creation must come first, because it fills the pointers that the other messages compare and use.
// Commands carry the widget in p; the answer to a question arrives as a separate message, with p
// nonzero for Yes.
int32_t goScreenHostInstant(HWND window, int32_t message, intptr_t p, intptr_t q) {
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      // Cleared before building, so no pointer or open question from an earlier creation survives.
      hi = HostInstant{};
      GoScreen* s = hi.screen = goCreateScreen(GO_SCREEN_HOST_INSTANT, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                               reinterpret_cast<GoBackground*>(p), goScreenHostInstant);
      goAddScreenPanel(s, 0, 0, 640, 26, GO_PANEL_RAISED);
      goAddScreenPanel(s, 0, 450, 640, 30, GO_PANEL_RAISED);
      goAddScreenPanel(s, 120, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(s, 20, 59, 600, 360, GO_PANEL_RAISED);
      goAddScreenPanel(s, 20, 40, 100, 21, GO_PANEL_OPEN_BOTTOM);
      AddLowTabPanels(s, &hi.tabs);
      goAddScreenPanel(s, 40, 99, 270, 180, GO_PANEL_RAISED);
      goAddScreenPanel(s, 47, 106, 256, 166, GO_PANEL_SUNKEN_DARK);
      AddTallTabPanels(s, &hi.tabs);
      AddInstantPanels(s);
      // Each row holds x, y, width, height and panel kind. The small ones frame controls made
      // later: the panel at 241, 284 of 64 by 24 surrounds the pilot view at 243, 286 and the
      // field that ends at x 302.
      const int32_t panels[][5] = {{40, 279, 270, 120, 8}, {42, 281, 266, 30, 1},  {42, 311, 266, 30, 1},
                                   {42, 341, 266, 28, 1},  {42, 369, 266, 28, 1},  {241, 284, 64, 24, 8},
                                   {241, 314, 64, 24, 8},  {160, 344, 145, 22, 8}, {160, 372, 145, 22, 8}};
      for (const auto& r : panels) goAddScreenPanel(s, r[0], r[1], r[2], r[3], r[4]);

      // Only the weapons page gets a tab widget; the tab of the page already shown is just a
      // bright label.
      hi.weaponsTab = goCreateTab(s, 120, 42, 100, 16);
      Label(s, 20, 42, 100, 18, style, 117, kBright, 5);
      Label(s, 120, 44, 100, 16, style, 318, kDim, 5);
      CreateTextTabs(s, style, &hi.tabs, 160);
      hi.connect = Button(s, 276, style, 62);
      hi.setup = Button(s, 117, style, 229);
      hi.mainMenu = Button(s, 10, style, 178);
      CreateInstantControls(s, style, &hi.controls);

      CreatePilotCount(s, style, 286, &hi.pilotsView, &hi.pilotsField);
      Caption(s, 47, 318, style, 221, kBright);
      hi.squadronsView = goCreateZoomView(s, 243, 316, 40, 20, style, 200, &goPilot.NumberOfSquadrons);
      std::snprintf(goSquadronCountText, sizeof goSquadronCountText, "%d", goPilot.NumberOfSquadrons);
      hi.squadronsField = goCreateEditField(s, 284, 317, 18, 18, style, GO_CHARS_DIGITS, goSquadronCountText);
      CreateNameAndPassword(s, style);
      return 0;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      }
      if (hi.screen) hi.screen->focused = hi.connect;
      // The pilot count is shared with the mission screen, which has no squadron controls, so the
      // two can disagree on entry. With 4 squadrons and 2 pilots the count becomes 2, and the text
      // is rewritten with it.
      if (goPilot.NumberOfSquadrons > goPilot.NumberOfPlayers) {
        goPilot.NumberOfSquadrons = goPilot.NumberOfPlayers;
        std::snprintf(goSquadronCountText, sizeof goSquadronCountText, "%d", goPilot.NumberOfSquadrons);
      }
      goFillInstantSummary(window, &goPilot.InstantAction, hi.tabs.description, hi.tabs.objectives);
      return 0;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (!w) return 0;
      // Scrolling must end here: going on to the refresh at the bottom would refill the very text
      // being scrolled.
      if (hi.tabs.description && w == hi.tabs.description->scrollControl) return 0;
      if (hi.tabs.objectives && w == hi.tabs.objectives->scrollControl) return 0;
      if (w == hi.weaponsTab) {
        goSetScreen(kHostInstantWeapons);
        Repaint(window);
        return 0;
      }
      // A page tab does not return, so it repaints and then also refreshes the summary, as the
      // count and setting controls below do.
      if (PageTab(&hi.tabs, w)) {
        Repaint(window);
      } else if (w == hi.mainMenu) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      } else if (w == hi.setup) {
        goReturnScreen = GO_SCREEN_HOST_INSTANT;
        GoTo(GO_SCREEN_PC_SETUP);
        return 0;
      } else if (w == hi.connect) {
        // A jet with no stores is allowed but has to be confirmed. The flag is set before the box
        // opens, so the answer finds it; the main window takes the box when the command came
        // without one.
        if (goConfigurationIsEmpty(goPilot.MultiplayerRecord.Armament)) {
          hi.asked = true;
          goYesNoBox(window ? window : goWindow, Text(214), Text(213));
        } else {
          Connect(GO_SCREEN_HOST_INSTANT, GO_SCREEN_HOST_LOBBY_INSTANT);
        }
        return 0;
      } else if (w == hi.pilotsView) {
        // The two pilot functions take their arguments in opposite orders: from the control it is
        // view then field, from the edit field then view, and likewise for the squadron pair.
        goSyncPilotCountFromControl(hi.pilotsView, hi.pilotsField, hi.squadronsView, hi.squadronsField);
      } else if (w == hi.pilotsField) {
        goSyncPilotCountFromEdit(hi.pilotsField, hi.pilotsView, hi.squadronsField, hi.squadronsView);
      } else if (w == hi.squadronsView) {
        goSyncSquadronCountFromControl(hi.squadronsView, hi.squadronsField);
      } else if (w == hi.squadronsField) {
        goSyncSquadronCountFromEdit(hi.squadronsField, hi.squadronsView);
      } else {
        // A widget not recognised above is offered to the instant-action controls, so a new widget
        // of this screen needs its own branch before this one.
        InstantControlCommand(window, &hi.controls, w);
      }
      RefreshInstantSummary(window);
      return 0;
    }
    case GO_MSG_ANSWER:
      // An answer to a question this screen did not ask is ignored. Clearing the flag first means
      // one question can start the lobby at most once.
      if (!hi.asked) return 0;
      hi.asked = false;
      if (p)
        Connect(GO_SCREEN_HOST_INSTANT, GO_SCREEN_HOST_LOBBY_INSTANT);
      else
        GoTo(kHostInstantWeapons);
      return 0;
    default: return 0;
  }
}

int32_t goScreenHostMission(HWND window, int32_t message, intptr_t p, intptr_t q) {
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      hm = HostMission{};
      GoScreen* s = hm.screen = goCreateScreen(GO_SCREEN_HOST_MISSION, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                               reinterpret_cast<GoBackground*>(p), goScreenHostMission);
      goAddScreenPanel(s, 0, 0, 640, 26, GO_PANEL_RAISED);
      goAddScreenPanel(s, 0, 450, 640, 30, GO_PANEL_RAISED);
      goAddScreenPanel(s, 120, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(s, 20, 59, 600, 360, GO_PANEL_RAISED);
      goAddScreenPanel(s, 20, 40, 100, 21, GO_PANEL_OPEN_BOTTOM);
      AddLowTabPanels(s, &hm.tabs);
      goAddScreenPanel(s, 40, 99, 270, 210, GO_PANEL_RAISED);
      goAddScreenPanel(s, 47, 106, 256, 196, GO_PANEL_SUNKEN_DARK);
      AddTallTabPanels(s, &hm.tabs);
      const int32_t panels[][5] = {{40, 309, 270, 90, 8},  {42, 311, 266, 30, 1},   {42, 341, 266, 28, 1},
                                   {42, 369, 266, 28, 1},  {241, 314, 64, 24, 8},   {160, 344, 145, 22, 8},
                                   {160, 372, 145, 22, 8}, {327, 77, 275, 24, 8},   {327, 107, 275, 275, 8},
                                   {327, 387, 229, 24, 8}, {558, 387, 44, 24, 8}};
      for (const auto& r : panels) goAddScreenPanel(s, r[0], r[1], r[2], r[3], r[4]);

      hm.weaponsTab = goCreateTab(s, 120, 42, 100, 16);
      Label(s, 20, 42, 100, 18, style, 222, kBright, 5);
      Label(s, 120, 44, 100, 16, style, 318, kDim, 5);
      CreateTextTabs(s, style, &hm.tabs, 190);
      // Created empty; ShowMission writes the mission's title into it at activation.
      hm.title = goCreateLabel(s, 0, 0, 640, 26, InFont(style, goFontLarge), "", kBright, 5);
      hm.next = Button(s, 542, style, 206);
      hm.previous = Button(s, 435, style, 249);
      hm.connect = Button(s, 276, style, 62);
      hm.setup = Button(s, 117, style, 229);
      hm.mainMenu = Button(s, 10, style, 178);

      CreatePilotCount(s, style, 316, &hm.pilotsView, &hm.pilotsField);
      CreateNameAndPassword(s, style);

      const GoStyle* small = InFont(style, goFontSmall);
      // The three buttons have no caption here and are not kept in hm, as they are handed to the
      // map. They are created from right to left but passed as add, move, remove.
      GoButton* remove = goCreateButton(s, 479, 389, 75, 20, small, nullptr);
      GoButton* move = goCreateButton(s, 404, 389, 75, 20, small, nullptr);
      GoButton* add = goCreateButton(s, 329, 389, 75, 20, small, nullptr);
      hm.resetWaypoints = goCreateButton(s, 329, 79, 271, 20, style, Text(258));
      // Has no value to change, unlike the pilot view: it serves only the map it is passed to.
      GoZoomView* zoom = goCreateZoomView(s, 560, 389, 40, 20, style, 8, nullptr);
      hm.map = goCreateMap(s, 330, 110, 269, 269, InFont(style, goFontTiny), GO_MAP_SIDE, GO_MAP_SIDE, zoom, add,
                           move, remove);
      return 0;
    }
    case GO_MSG_DESTROY:
      // The map's surface is released by this screen, and the pointer is cleared so that a second
      // destroy message does not release it twice.
      if (hm.map && hm.map->surface) hm.map->surface->Release();
      if (hm.map) hm.map->surface = nullptr;
      return 0;
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      }
      if (hm.screen) hm.screen->focused = hm.connect;
      ShowMission(window);
      return 0;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (!w) return 0;
      if (w == hm.weaponsTab) {
        goSetScreen(kHostMissionWeapons);
        Repaint(window);
      } else if (PageTab(&hm.tabs, w)) {
        Repaint(window);
      } else if (w == hm.previous || w == hm.next) {
        if (w == hm.previous)
          goPreviousMultiplayerMission();
        else
          goNextMultiplayerMission();
        ShowMission(window);
        Repaint(window);
      } else if (w == hm.resetWaypoints) {
        // Reads the mission's own route over the record's, which drops the changes made to it on
        // the map.
        ReadMissionWaypoints();
        Repaint(window);
      } else if (w == hm.mainMenu) {
        GoTo(GO_SCREEN_MAIN_MENU);
      } else if (w == hm.setup) {
        goReturnScreen = GO_SCREEN_HOST_MISSION;
        GoTo(GO_SCREEN_PC_SETUP);
      } else if (w == hm.connect) {
        if (goConfigurationIsEmpty(goPilot.MultiplayerRecord.Armament)) {
          hm.asked = true;
          goYesNoBox(window ? window : goWindow, Text(214), Text(213));
        } else {
          Connect(GO_SCREEN_HOST_MISSION, GO_SCREEN_HOST_LOBBY_MISSION);
        }
      } else if (w == hm.pilotsView) {
        // The nulls stand for the squadron view and field, which this screen lacks.
        goSyncPilotCountFromControl(hm.pilotsView, hm.pilotsField, nullptr, nullptr);
      } else if (w == hm.pilotsField) {
        goSyncPilotCountFromEdit(hm.pilotsField, hm.pilotsView, nullptr, nullptr);
      }
      return 0;
    }
    case GO_MSG_ANSWER:
      if (!hm.asked) return 0;
      hm.asked = false;
      // Yes goes to the lobby with the empty configuration; No opens the weapons screen so that
      // stores can be chosen.
      if (p)
        Connect(GO_SCREEN_HOST_MISSION, GO_SCREEN_HOST_LOBBY_MISSION);
      else
        GoTo(kHostMissionWeapons);
      return 0;
    default: return 0;
  }
}

// The campaign's briefing (33) and pilot status (36) pages: the current
// mission's texts, map, route, wingmen and cluster-bomb icon; the pilot's
// sums over the campaign; the tab bar and bottom bar both pages share, and
// the "complete" overlays of a finished campaign.
#include <cstring>
#include <string>

#include "frontend/flight/go_flight.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_pictures.h"
#include "engine/player/stores/armament.h"

using namespace goparts;

namespace {

constexpr int32_t kWeapons = 35, kStatus = 36, kDebriefing = 38;
// Armament unit numbers, used to look up the short labels that goShowClusterBombIcon checks
// against the mission's allowed weapons.
constexpr int32_t kStoreCBU72 = 22, kStoreCBU87 = 23;

// Hands out the record itself, not a copy, because the map and the waypoint reset write into it.
// Null without a campaign or with an index out of range, so callers must test it.
GoCampaignMission* CurrentRecord() {
  if (!goPilot.Campaign || goPilot.CampaignIndex < 0 || goPilot.CampaignIndex >= GO_CAMPAIGN_RECORDS) return nullptr;
  return &goPilot.Campaign[goPilot.CampaignIndex];
}

// A nonzero flight time is what opens the debriefing, both for showing its tab and for accepting a
// press on it.
bool Flown() {
  const GoCampaignMission* r = CurrentRecord();
  return r && r->FlightTime != 0;
}

// The "complete" pictures, with a mask that leaves their black out; loaded
// on first use and shared by both pages.
struct Overlay {
  // Entry 0 belongs to campaign state 2 and entry 1 to state 3. A null picture means not loaded
  // yet.
  const uint32_t* picture;
  uint32_t* mask;
} overlays[2];

// Called after the page has been drawn, so the picture lies over the finished widgets. States 0
// and 1, a mission not won, draw nothing.
void DrawOverlay() {
  const int32_t state = goCampaignMissionState();
  if (state < 2) return;
  Overlay& o = overlays[state == 2 ? 0 : 1];
  if (!o.picture) {
    o.picture = goLoadPicture(state == 2 ? "COMPLETE.TGA" : "COMPLETE2.TGA", 640, 480);
    // The entry stays empty after a failed load, so the next draw tries again. If only the mask
    // can't be allocated, the picture is kept and the test before drawing leaves the overlay out.
    if (!o.picture) return;
    o.mask = static_cast<uint32_t*>(goAlloc(640 * 480 * 4));
    if (!o.mask) return;
    // Only the low 24 bits decide, so the top byte of a pixel doesn't matter: 0xFF000000 counts as
    // black and is masked out, 0x00000001 is drawn.
    for (int32_t i = 0; i < 640 * 480; ++i) o.mask[i] = (o.picture[i] & 0xFFFFFF) ? 0xFFFFFFFFu : 0xFF000000u;
  }
  if (o.mask) goDrawMaskedPicture(goWorkSurface, o.picture, o.mask, 0, 0, 640, 480);
}

// Either page's destroy message may call this. Resetting each entry lets the second call find
// nothing to free and lets a later draw load the pictures again.
void FreeOverlays() {
  for (Overlay& o : overlays) {
    if (o.picture) goFree(o.picture);
    if (o.mask) goFree(o.mask);
    o = Overlay{};
  }
}

// What both pages share: the bottom bar and the tabs leading elsewhere.
struct Bar {
  // start, retry and newGame take turns on one place. A page creates no tab for itself, so the
  // briefing leaves briefingTab null and the pilot status page leaves statusTab null.
  GoButton *mainMenu, *setup, *start, *retry, *newGame, *previous, *next;
  GoWidget *briefingTab, *weaponsTab, *statusTab, *debriefTab;
  GoLabel* debriefLabel;
  GoPanel* debriefPanel;
  // The button whose press opened the no-weapons question. While it is null, Answer ignores
  // replies.
  GoWidget* asker;
};

// Start, retry and new game all go to x 276; UpdateButtons then decides which one is seen, so it
// must run before the page is used.
void CreateBar(GoScreen* s, const GoStyle* style, Bar* b) {
  const GoStyle* large = InFont(style, goFontLarge);
  b->mainMenu = Button(s, 10, style, 178);
  b->setup = Button(s, 117, style, 229);
  b->start = Button(s, 276, large, 288);
  b->retry = Button(s, 276, large, 261);
  b->newGame = Button(s, 276, large, 200);
  b->previous = Button(s, 435, style, 249);
  b->next = Button(s, 542, style, 206);
}

// Tab, label and panel form one visible tab and have to change together. The panel is no widget,
// so its flag is set directly.
void ShowDebriefTab(Bar* b) {
  const bool flown = Flown();
  Show(b->debriefTab, flown);
  Show(b->debriefLabel, flown);
  if (b->debriefPanel) b->debriefPanel->visible = flown;
}

// The buttons are updated first because the focus goes to whichever of the three is shown
// afterwards. Only an activation moves the focus; stepping to another mission with previous or
// next leaves it on the button pressed.
void UpdateButtons(GoScreen* s, Bar* b, bool activation) {
  goUpdateCampaignButtons(b->previous, b->next, b->start, b->retry, b->newGame);
  if (!activation || !s) return;
  for (GoWidget* w : {static_cast<GoWidget*>(b->start), static_cast<GoWidget*>(b->retry),
                      static_cast<GoWidget*>(b->newGame)})
    if (w && (w->flags & GO_WIDGET_SHOWN)) {
      s->focused = w;
      break;
    }
}

// The presses both pages answer alike; true when handled.
bool BarCommand(HWND window, int32_t self, Bar* b, const GoWidget* w, bool* refresh) {
  HWND win = window ? window : goWindow;
  if (w == b->weaponsTab) {
    goSetScreen(kWeapons);
    Repaint(window);
  } else if (w == b->statusTab) {
    goSetScreen(kStatus);
    Repaint(window);
  } else if (w == b->briefingTab) {
    goSetScreen(GO_SCREEN_BRIEFING);
    Repaint(window);
  } else if (w == b->debriefTab) {
    if (Flown()) {
      goSetScreen(kDebriefing);
      Repaint(window);
    }
  } else if (w == b->mainMenu) {
    GoTo(GO_SCREEN_MAIN_MENU);
  } else if (w == b->setup) {
    // Set before leaving, so the set-up screen knows which of the two pages to come back to.
    goReturnScreen = self;
    GoTo(GO_SCREEN_PC_SETUP);
  } else if (w == b->start || w == b->retry) {
    const GoCampaignMission* r = CurrentRecord();
    // With no stores loaded the flight waits for a yes in Answer. The asker is noted before the
    // box opens, so the reply is recognised.
    if (r && goConfigurationIsEmpty(r->Armament)) {
      b->asker = const_cast<GoWidget*>(w);
      goYesNoBox(win, Text(214), Text(213));
    } else {
      goFlyCampaignMission(win);
    }
  } else if (w == b->newGame) {
    goReturnScreen = self;
    GoTo(GO_SCREEN_NEW_GAME);
  } else if (w == b->previous || w == b->next) {
    if (w == b->previous)
      goPreviousCampaignMission();
    else
      goNextCampaignMission();
    *refresh = true;
  } else {
    return false;
  }
  return true;
}

// Clears the asker before acting, so one question leads to at most one launch. Yes flies without
// weapons; no leads to the weapons page to load some.
void Answer(HWND window, Bar* b, intptr_t yes) {
  if (!b->asker) return;
  b->asker = nullptr;
  if (yes)
    goFlyCampaignMission(window ? window : goWindow);
  else
    GoTo(kWeapons);
}

// The page's single instance, cleared and refilled on each create message.
struct Briefing {
  GoScreen* screen;
  Bar bar;
  TextTabs tabs;
  GoLabel* title;
  GoButton* resetWaypoints;
  GoMap* map;
  GoPicture* wingmen[9];
  GoPicture* clusterBomb;
  // One picture and mask pair for all nine wingmen, another for the cluster bomb; each is loaded
  // once and handed to the widgets.
  const uint32_t *wingman, *wingmanMask, *megabomb, *megabombMask;
} brief;

// Passes the pilot's own record, so the map's route is the one that gets flown and saved, not a
// copy.
void SetBriefingMap() {
  goSetMapMission(brief.map, goCurrentCampaignMission, CurrentRecord(), goCampaignPlaces, goPilot.CampaignIndex);
}

// Brings everything that depends on the current mission up to date, on activation and after
// previous or next. It draws nothing on request itself; the command path repaints afterwards.
void RefreshBriefing(HWND window, bool activation) {
  ShowDebriefTab(&brief.bar);
  goShowMissionTexts(brief.screen, goCurrentCampaignMission, brief.tabs.description, brief.tabs.objectives,
                     brief.title);
  SetBriefingMap();
  goShowWingmen(brief.wingmen, goCurrentCampaignMission);
  goShowClusterBombIcon(brief.clusterBomb);
  UpdateButtons(brief.screen, &brief.bar, activation);
  (void)window;
}

struct Status {
  GoScreen* screen;
  Bar bar;
  GoLabel* title;
  // One value per row, in the order of the captions array in the create message; goFillPilotStatus
  // fills them by position.
  GoLabel* values[9];
  GoTextPanel* kills;
  GoPicture* clipart;
  const uint32_t* picture;
} status;

void RefreshStatus(HWND window, bool activation) {
  ShowDebriefTab(&status.bar);
  UpdateButtons(status.screen, &status.bar, activation);
  // The page shows only the mission's title, so the two text panels are passed as null and
  // skipped.
  goShowMissionTexts(status.screen, goCurrentCampaignMission, nullptr, nullptr, status.title);
  goFillPilotStatus(window, status.values, status.kills);
}

// The raised panels are the title strip (rows 0 to 25) and the bottom bar (450 to 479) that
// CreateBar's buttons sit on. p is the background carried by the create message.
GoScreen* Frame(int32_t id, intptr_t p, GoScreenHandler handler) {
  GoScreen* s = goCreateScreen(id, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, reinterpret_cast<GoBackground*>(p),
                               handler);
  goAddScreenPanel(s, 0, 0, 640, 26, GO_PANEL_RAISED);
  goAddScreenPanel(s, 0, 450, 640, 30, GO_PANEL_RAISED);
  return s;
}

}  // namespace

// The map keeps pointers into the record and does not copy the route, so the record must stay in
// place while the map uses it. Without a record both pointers become null and there is no route.
void goSetMapMission(GoMap* map, const GoMissionInfo* mission, GoCampaignMission* record, GoMapPlace* const* table,
                     int32_t index) {
  if (!map) return;
  if (record) {
    // The count is cut in the record itself before the map gets its address, so the map can't read
    // past the waypoint array.
    if (record->WaypointCount > GO_MAX_WAYPOINTS) record->WaypointCount = GO_MAX_WAYPOINTS;
    map->routeCount = &record->WaypointCount;
    // Relies on the record's waypoints having the same layout as GoMapWaypoint.
    map->route = reinterpret_cast<GoMapWaypoint*>(record->Waypoints);
  } else {
    map->routeCount = nullptr;
    map->route = nullptr;
  }
  // The map owns one surface. It is released and set to null before the new read, so a mission
  // without a map ends up with none instead of the last one's.
  if (map->surface) map->surface->Release();
  map->surface = nullptr;
  if (const uint32_t* pixels = mission ? goReadMissionMap(mission) : nullptr)
    map->surface = goMakeSurface(pixels, static_cast<int32_t>(GO_MAP_SIDE), static_cast<int32_t>(GO_MAP_SIDE));
  // A campaign index picks its entry directly. An index outside the campaign instead searches the
  // title for one of four names, and with neither a valid index nor a mission the places stay as
  // they were.
  if (index >= 0 && index < GO_CAMPAIGN_RECORDS) {
    map->places = table ? table[index] : nullptr;
  } else if (mission) {
    // The position here is also the position in the table: a title containing string 263 takes
    // table[2]. The first name found wins, and no match leaves the places null.
    static const int32_t names[4] = {193, 99, 263, 177};
    map->places = nullptr;
    for (int32_t i = 0; i < 4; ++i) {
      const char* name = Text(names[i]);
      // The *name test matters because strstr finds an empty string in every title, which would
      // pick that entry at once.
      if (mission->Title && name && *name && std::strstr(mission->Title, name)) {
        map->places = table ? table[i] : nullptr;
        break;
      }
    }
  }
}

// Shows the first NumberOfWingmen pictures and hides the rest: 3 shows pictures 0 to 2, more than
// 9 shows all nine, and no mission shows none.
int32_t goShowWingmen(GoPicture* const pictures[9], const GoMissionInfo* mission) {
  if (!pictures) return 0;
  const int32_t count = mission ? mission->NumberOfWingmen : 0;
  for (int32_t i = 0; i < 9; ++i) Show(pictures[i], i < count);
  return 1;
}

int32_t goShowClusterBombIcon(GoPicture* picture) {
  const char* allowed = goCurrentCampaignMission ? goCurrentCampaignMission->WeaponsAllowed : nullptr;
  const char* a = p_cPlayerArmament_UnitShortLabel_(kStoreCBU72);
  const char* b = p_cPlayerArmament_UnitShortLabel_(kStoreCBU87);
  // One allowed store of the two is enough. A label that can't be found is passed over.
  const bool yes = (a && goStoreAllowed(a, allowed)) || (b && goStoreAllowed(b, allowed));
  Show(picture, yes);
  return yes ? 1 : 0;
}

// p and q change meaning with the message: background and style on create, the widget in p on a
// command, the reply in p on an answer, and q telling on activation whether the page may open.
int32_t goScreenBriefing(HWND window, int32_t message, intptr_t p, intptr_t q) {
  Briefing& b = brief;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      // Drops pointers from an earlier creation before new widgets are stored.
      b = Briefing{};
      GoScreen* s = b.screen = Frame(GO_SCREEN_BRIEFING, p, goScreenBriefing);
      goAddScreenPanel(s, 120, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(s, 220, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      b.bar.debriefPanel = goAddScreenPanel(s, 320, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(s, 20, 59, 600, 360, GO_PANEL_RAISED);
      // This page's own tab is taller than the others: it ends at 40 + 21 = 61, two rows into the
      // main panel that starts at 59, while the others end at 60.
      goAddScreenPanel(s, 20, 40, 100, 21, GO_PANEL_OPEN_BOTTOM);
      AddLowTabPanels(s, &b.tabs);
      goAddScreenPanel(s, 40, 99, 270, 256, GO_PANEL_RAISED);
      goAddScreenPanel(s, 47, 106, 256, 242, GO_PANEL_SUNKEN_DARK);
      AddTallTabPanels(s, &b.tabs);
      goAddScreenPanel(s, 40, 355, 270, 44, GO_PANEL_RAISED_SHADED);
      goAddScreenPanel(s, 327, 77, 275, 24, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(s, 327, 107, 275, 275, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(s, 327, 387, 229, 24, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(s, 558, 387, 44, 24, GO_PANEL_SUNKEN_DARK);
      b.bar.debriefTab = goCreateTab(s, 320, 42, 100, 16);
      b.bar.statusTab = goCreateTab(s, 220, 42, 100, 16);
      b.bar.weaponsTab = goCreateTab(s, 120, 42, 100, 16);
      Label(s, 20, 42, 100, 18, style, 189, kBright, 5);
      Label(s, 120, 44, 100, 16, style, 318, kDim, 5);
      Label(s, 220, 44, 100, 16, style, 290, kDim, 5);
      b.bar.debriefLabel = Label(s, 320, 44, 100, 16, style, 73, kDim, 5);
      CreateBar(s, style, &b.bar);
      CreateTextTabs(s, style, &b.tabs, 236);
      b.title = goCreateLabel(s, 0, 0, 640, 26, InFont(style, goFontLarge), "", kBright, 5);
      const GoStyle* small = InFont(style, goFontSmall);
      GoButton* add = goCreateButton(s, 329, 389, 75, 20, small, nullptr);
      GoButton* move = goCreateButton(s, 404, 389, 75, 20, small, nullptr);
      GoButton* remove = goCreateButton(s, 479, 389, 75, 20, small, nullptr);
      b.resetWaypoints = goCreateButton(s, 329, 79, 271, 20, style, Text(258));
      GoZoomView* zoom = goCreateZoomView(s, 560, 389, 40, 20, style, 8, nullptr);
      // The zoom view and the three waypoint buttons are handed to the map, so they must be
      // created before it. Their presses have no branch in this handler.
      b.map = goCreateMap(s, 330, 110, 269, 269, InFont(style, goFontTiny), GO_MAP_SIDE, GO_MAP_SIDE, zoom, add, move,
                          remove);
      b.wingman = goLoadPicture("WINGMAN.TGA", 27, 36);
      b.wingmanMask = goLoadPicture("WINGMANM.TGA", 27, 36);
      b.megabomb = goLoadPicture("MEGABOMB.TGA", 27, 36);
      b.megabombMask = goLoadPicture("MEGABOMBM.TGA", 27, 36);
      for (int32_t i = 0; i < 9; ++i) {
        // Pictures 27 wide set 28 apart leave one pixel between them; the ninth starts at 43 + 28
        // * 8 = 267.
        b.wingmen[i] = goCreatePicture(s, 43 + 28 * i, 358, 27, 36, style);
        goSetPicture(b.wingmen[i], b.wingman, b.wingmanMask, 27, 36);
      }
      b.clusterBomb = goCreatePicture(s, 277, 358, 27, 36, style);
      goSetPicture(b.clusterBomb, b.megabomb, b.megabombMask, 27, 36);
      return 0;
    }
    case GO_MSG_DESTROY:
      FreeOverlays();
      // The surface is released here because goSetMapMission, which otherwise does so, isn't
      // called again for this map. Setting it to null keeps a repeated destroy from releasing it
      // twice.
      if (b.map && b.map->surface) b.map->surface->Release();
      if (b.map) b.map->surface = nullptr;
      return 0;
    case GO_MSG_ACTIVATE:
      // With q zero the page is not opened and the player goes to the main menu.
      if (q == 0) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      }
      RefreshBriefing(window, true);
      return 0;
    case GO_MSG_AFTER_DRAW: DrawOverlay(); return 0;
    case GO_MSG_ANSWER: Answer(window, &b.bar, p); return 0;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      bool refresh = false;
      if (BarCommand(window, GO_SCREEN_BRIEFING, &b.bar, w, &refresh)) {
        // Tabs, launches and screen changes are finished at this point; only previous and next go
        // on to refill the page and repaint.
        if (!refresh) return 0;
        RefreshBriefing(window, false);
      } else if (w == b.resetWaypoints) {
        // Reads the mission's waypoints over the pilot's edited route. The map already points at
        // this array and count, so the repaint below is enough to show them.
        if (GoCampaignMission* r = CurrentRecord())
          goReadWaypoints(goCurrentCampaignMission, r->Waypoints, &r->WaypointCount);
      } else if (!PageTab(&b.tabs, w)) {
        return 0;
      }
      Repaint(window);
      return 0;
    }
    default: return 0;
  }
}

int32_t goScreenPilotStatus(HWND window, int32_t message, intptr_t p, intptr_t q) {
  Status& st = status;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      st = Status{};
      GoScreen* s = st.screen = Frame(kStatus, p, goScreenPilotStatus);
      goAddScreenPanel(s, 20, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(s, 120, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      st.bar.debriefPanel = goAddScreenPanel(s, 320, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(s, 20, 59, 600, 360, GO_PANEL_RAISED);
      goAddScreenPanel(s, 220, 40, 100, 21, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(s, 40, 99, 270, 300, GO_PANEL_RAISED);
      goAddScreenPanel(s, 47, 106, 256, 286, GO_PANEL_SUNKEN_DARK);
      // Eight bars separate nine rows: the first row's text covers 116 to 130, its bar 136 to 140,
      // and the next row starts at 147.
      for (int32_t i = 0; i < 8; ++i) goAddScreenPanel(s, 50, 136 + 31 * i, 250, 5, GO_PANEL_RAISED);
      goAddScreenPanel(s, 327, 216, 275, 176, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(s, 329, 218, 271, 172, GO_PANEL_RAISED);
      goAddScreenPanel(s, 332, 236, 265, 151, GO_PANEL_SUNKEN_DARK);
      st.bar.debriefTab = goCreateTab(s, 320, 42, 100, 16);
      st.bar.weaponsTab = goCreateTab(s, 120, 42, 100, 16);
      st.bar.briefingTab = goCreateTab(s, 20, 42, 100, 16);
      Label(s, 20, 44, 100, 16, style, 189, kDim, 5);
      Label(s, 120, 44, 100, 16, style, 318, kDim, 5);
      Label(s, 220, 42, 100, 18, style, 290, kBright, 5);
      st.bar.debriefLabel = Label(s, 320, 44, 100, 16, style, 73, kDim, 5);
      CreateBar(s, style, &st.bar);
      st.title = goCreateLabel(s, 0, 0, 640, 26, InFont(style, goFontLarge), "", kBright, 5);
      // The order must match what goFillPilotStatus writes: values[i] stands on the row of
      // captions[i].
      const int32_t captions[9] = {231, 103, 191, 227, 246, 55, 303, 106, 232};
      for (int32_t i = 0; i < 9; ++i) {
        Caption(s, 56, 116 + 31 * i, style, captions[i], kBright);
        // Starts at the same point as its caption. Right alignment keeps the number at the far end
        // of the row.
        st.values[i] = goCreateLabel(s, 56, 116 + 31 * i, 238, 15, style, "", kOrange, GO_TEXT_RIGHT);
      }
      Caption(s, 332, 221, style, 61, kBright);
      st.kills = goCreateTextPanel(s, 335, 239, 259, 145, InFont(style, goFontSmall), 12, nullptr, kPanelText);
      st.picture = goLoadPicture("CLIPART1.TGA", 201, 125);
      st.clipart = goCreatePicture(s, 362, 80, 201, 125, style);
      // The loaded picture goes in the mask's place, with no picture beside it.
      goSetPicture(st.clipart, nullptr, st.picture, 201, 125);
      return 0;
    }
    case GO_MSG_DESTROY:
      FreeOverlays();
      // Set to null after freeing, so a second destroy message frees nothing.
      if (st.picture) goFree(st.picture);
      st.picture = nullptr;
      return 0;
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      }
      RefreshStatus(window, true);
      return 0;
    case GO_MSG_AFTER_DRAW: DrawOverlay(); return 0;
    case GO_MSG_ANSWER: Answer(window, &st.bar, p); return 0;
    case GO_MSG_COMMAND: {
      bool refresh = false;
      // Unlike the briefing, this page has no widgets of its own to answer, so a press matters
      // here only if the bar asks for a refresh.
      if (BarCommand(window, kStatus, &st.bar, reinterpret_cast<GoWidget*>(p), &refresh) && refresh) {
        RefreshStatus(window, false);
        Repaint(window);
      }
      return 0;
    }
    default: return 0;
  }
}

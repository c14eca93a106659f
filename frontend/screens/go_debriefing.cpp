// The debriefings: the campaign's (38), instant action's (51) and the two
// multiplayer ones (92 mission, 93 instant action). Each shows a result
// record: what became of the pilot and the objectives, the money the
// objectives earned, the confirmed kills and the flying time.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/objects/message_table.h"
#include "frontend/flight/go_instant_start.h"
#include "frontend/screens/go_screens_neighbours.h"
#include "frontend/flight/go_flight.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_fonts.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/widgets/go_transition.h"

namespace {

// Builds and runs four debriefing screens from one set of code. The macro at the end gives each
// screen a handler that passes its id to Handle, which makes the widgets on the create message,
// fills them on activation and sends button presses to Command. Each id has its own Debrief slot,
// and the filling goes through Outcome for the pilot's fate and Rest for objectives, kills and
// time. The tick, cross and clip-art pictures are shared between screens, so the screen that loads
// them has to be created first.
constexpr uint32_t kCaption = 0xFFD0CC82;
constexpr uint32_t kLabel = 0xFFFF8800;
constexpr uint32_t kKills = 0xFFFF7F00;
constexpr uint32_t kOtherTab = 0xFF9C9960;
constexpr int32_t kScreenDebriefing = 38, kScreenInstantDebrief = 51, kScreenNetMission = 92, kScreenNetInstant = 93;
constexpr int32_t kScreenWeapons = 35, kScreenStatus = 36, kScreenInstantWeapons = 50;

const char* Text(int32_t id) { return goGetString(goDataModule(), id); }
HWND Window(HWND window) { return window ? window : goWindow; }
void GoTo(int32_t id) {
  goSetScreen(id);
  goScreenTransition(id);
}
void Repaint() {
  if (!goBackSurface) return;
  goDrawScreen(goCurrentScreen, goBackSurface);
  goUpdate();
}
void SetText(HWND window, GoWidget* w, const char* text) {
  // Null text becomes an empty string, so a missing string clears the widget rather than leaving
  // old words.
  if (w && w->setText) w->setText(window, w, text ? text : "");
}

GoCampaignMission* CampaignRecord() {
  const int32_t i = goPilot.CampaignIndex;
  return goPilot.Campaign && i >= 0 && i < GO_CAMPAIGN_RECORDS ? &goPilot.Campaign[i] : nullptr;
}

// The tick and cross pictures, shared by 38 and 92; the picture of 51 and 93.
const uint32_t *tick, *tickMask, *cross, *crossMask, *clipart;

// The handles of one screen. Pointers a screen has no widget for stay null, and Command allows for
// that when it compares the pressed widget.
struct Debrief {
  GoScreen* screen;
  GoDebriefWidgets widgets;
  GoWidget* tabs[3];
  int32_t tabTargets[3];
  GoButton *mainMenu, *setup, *start, *retry, *newGame, *previousMission, *nextMission, *okay;
  GoLabel* title;
};
Debrief debriefs[4];

// An id other than the first three falls to the last slot, which is that of 93.
Debrief& Of(int32_t id) {
  switch (id) {
    case kScreenDebriefing: return debriefs[0];
    case kScreenInstantDebrief: return debriefs[1];
    case kScreenNetMission: return debriefs[2];
    default: return debriefs[3];
  }
}

// Picks one text by rank: killed, then captured, then string 209 when there is no mission, and
// last the mission's own words by the not-completed flag. A mission without the wanted text leaves
// the label as it was.
void Outcome(HWND window, const GoMissionInfo* mission, const GoCampaignMission* record, GoLabel* label,
             const char* success, const char* failure) {
  if (!label || !record) return;
  const uint32_t flags = record->Flags;
  if (flags & GO_MISSION_KILLED) {
    SetText(window, label, Text(169));
  } else if (flags & GO_MISSION_CAPTURED) {
    SetText(window, label, Text(244));
  } else if (!mission) {
    SetText(window, label, Text(209));
  } else if (const char* text = (flags & GO_MISSION_NOT_COMPLETED) ? failure : success) {
    SetText(window, label, text);
  }
}

void Rest(HWND window, const GoMissionInfo* mission, const GoCampaignMission* record, const GoDebriefWidgets* w) {
  if (!record) return;
  // Instant action passes no mission, so its objective rows are skipped while kills and time are
  // still filled.
  if (mission) {
    static const uint32_t kBits[3] = {GO_MISSION_PRIMARY_COMPLETE, GO_MISSION_SECONDARY_COMPLETE,
                                      GO_MISSION_BONUS_COMPLETE};
    static const int32_t kComplete[3] = {251, 267, 25}, kFailed[3] = {252, 268, 26};
    const char* rewards[3] = {mission->PrimaryReward, mission->SecondaryReward, mission->BonusReward};
    for (int32_t i = 0; i < 3; ++i) {
      if (!w->ticks[i] || !w->crosses[i] || !w->status[i] || !w->rewards[i]) continue;
      if (record->Flags & kBits[i]) {
        goShowWidget(w->ticks[i]);
        goHideWidget(w->crosses[i]);
        SetText(window, w->status[i], Text(kComplete[i]));
        const char* reward = rewards[i] ? rewards[i] : "";
        // A reward that starts with a digit is money and gets a dollar sign: "5000" shows as
        // "$5000", "Medal" stays as written.
        const std::string shown =
            std::isdigit(static_cast<unsigned char>(reward[0])) ? std::string("$") + reward : std::string(reward);
        SetText(window, w->rewards[i], shown.c_str());
      } else {
        goHideWidget(w->ticks[i]);
        goShowWidget(w->crosses[i]);
        SetText(window, w->status[i], Text(kFailed[i]));
        // Clears the reward an earlier mission may have left in this row.
        SetText(window, w->rewards[i], "");
      }
    }
  }
  if (w->kills) {
    char text[GO_KILLS_TEXT_LIMIT + 1];
    goKillsText(record, text, sizeof text);
    SetText(window, w->kills, text);
  }
  if (w->flyingTime) {
    char time[32];
    goFormatFlightTime(record->FlightTime, time, sizeof time);
    SetText(window, w->flyingTime, time);
  }
}

}  // namespace

// Takes milliseconds and drops the fraction: 3725000 gives 01:02:05. Hours can grow past two
// digits, up to 1193 for the largest value.
void goFormatFlightTime(uint32_t t, char* out, size_t size) {
  if (!out || !size) return;
  std::snprintf(out, size, "%02u:%02u:%02u", t / 3600000u, t % 3600000u / 60000u, t % 60000u / 1000u);
}

// Leaves an empty string when there is no record, and does nothing without a buffer. The text is
// held to GO_KILLS_TEXT_LIMIT or to the buffer less its terminator, whichever is smaller.
void goKillsText(const GoCampaignMission* record, char* out, size_t size) {
  if (!out || !size) return;
  out[0] = '\0';
  if (!record) return;
  const size_t limit = std::min(size - 1, GO_KILLS_TEXT_LIMIT);
  std::string text;
  for (int32_t n = 0; n < 50; ++n) {
    const uint32_t count = record->Results[n];
    if (count == 0) continue;
    const char* name = stGetTypeDescription_(n);
    std::string line = n == 0 ? std::string(name ? name : "") : std::to_string(count) + " " + (name ? name : "");
    // Type 0 shows no count and takes the plural whatever its number; the others only above one.
    // With a type named "Truck", 3 give "3 Trucks" and 1 gives "1 Truck", and a name already
    // ending in s stays. The empty test guards back() when type 0 has no name.
    if ((n == 0 || count > 1) && (line.empty() || line.back() != 's')) line += 's';
    line += '\n';
    // Whole lines only: a line that does not fit ends the text.
    if (text.size() + line.size() > limit) break;
    text += line;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
}

void goFillDebriefing(HWND window, const GoMissionInfo* mission, const GoCampaignMission* record,
                      const GoDebriefWidgets* widgets) {
  if (!widgets) return;
  Outcome(window, mission, record, widgets->result, mission ? mission->SuccessfulText : nullptr,
          mission ? mission->UnsuccessfulText : nullptr);
  Rest(window, mission, record, widgets);
}

void goFillNetDebriefing(HWND window, const GoMissionInfo* mission, const GoCampaignMission* record,
                         const GoDebriefWidgets* widgets, int32_t squadron) {
  if (!widgets) return;
  const char* success = mission ? mission->SuccessfulText : nullptr;
  const char* failure = mission ? mission->UnsuccessfulText : nullptr;
  // From squadron 2 up the second pair of texts applies, each falling back on its first-pair text
  // by itself when it is null.
  if (mission && squadron > 1) {
    if (mission->SuccessfulText2) success = mission->SuccessfulText2;
    if (mission->UnsuccessfulText2) failure = mission->UnsuccessfulText2;
  }
  Outcome(window, mission, record, widgets->result, success, failure);
  Rest(window, mission, record, widgets);
}

namespace {

GoButton* Button(GoScreen* screen, int32_t x, const GoStyle* style, int32_t text) {
  return goCreateButton(screen, x, 454, 88, 22, style, Text(text));
}

// The screen's own tab is drawn taller and gets no tab widget, so it cannot be pressed. For the
// others the tab and its target share an index, and count moves on only for them. The tabs array
// holds three, which screen 38 fills.
void AddTab(Debrief& d, int32_t& count, const GoStyle* style, int32_t x, int32_t text, int32_t target, bool own) {
  if (own) {
    goAddScreenPanel(d.screen, x, 40, 100, 21, GO_PANEL_RAISED);
    goCreateLabel(d.screen, x, 42, 100, 18, style, Text(text), kCaption, GO_TEXT_CENTRE);
    return;
  }
  goAddScreenPanel(d.screen, x, 42, 100, 16, GO_PANEL_THIN_RAISED);
  goCreateLabel(d.screen, x, 44, 100, 16, style, Text(text), kOtherTab, GO_TEXT_CENTRE);
  d.tabs[count] = goCreateTab(d.screen, x, 42, 100, 16);
  d.tabTargets[count++] = target;
}

void Create(int32_t id, GoScreenHandler handler, GoBackground* background, const GoStyle* style) {
  Debrief& d = Of(id);
  // Forgets the handles of an earlier creation, so that widgets this screen does not make are
  // null.
  d = Debrief{};
  GoStyle large = *style;
  if (goFontLarge) large.font = goFontLarge;
  GoStyle small = *style;
  if (goFontSmall) small.font = goFontSmall;
  const bool mission = id == kScreenDebriefing || id == kScreenNetMission;
  // Loaded for 38 alone though 92 uses them too, so 38 has to be created before 92 for its marks
  // to appear.
  if (id == kScreenDebriefing) {
    tick = goLoadPicture("TICK.TGA", 16, 16);
    tickMask = goLoadPicture("TICKM.TGA", 16, 16);
    cross = goLoadPicture("CROSS.TGA", 16, 16);
    crossMask = goLoadPicture("CROSSM.TGA", 16, 16);
  }
  // Loaded with 51 and used by 93 as well, which asks for the same order.
  if (id == kScreenInstantDebrief) clipart = goLoadPicture("CLIPART2.TGA", 250, 280);

  GoScreen* s = d.screen = goCreateScreen(id, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, background, handler);
  goAddScreenPanel(s, 0, 0, 640, 26, GO_PANEL_RAISED);
  goAddScreenPanel(s, 0, 450, 640, 30, GO_PANEL_RAISED);
  goAddScreenPanel(s, 20, 59, 600, 360, GO_PANEL_RAISED);
  goAddScreenPanel(s, 40, 99, 270, 300, GO_PANEL_RAISED);
  goAddScreenPanel(s, 47, 106, 256, 286, mission ? GO_PANEL_SUNKEN_DARK : GO_PANEL_SUNKEN);
  GoDebriefWidgets& w = d.widgets;
  if (mission) {
    w.result = goCreateLabel(s, 52, 111, 246, 276, &small, Text(212), kLabel, GO_TEXT_WRAP);
    // Three rows for the objectives and a fourth, at y 106 + 75 = 181, for the flying time.
    // Screens without objectives draw just that one.
    for (int32_t i = 0; i < 4; ++i) goAddScreenPanel(s, 337, 106 + 25 * i, 256, 22, GO_PANEL_SUNKEN_DARK);
    for (int32_t i = 0; i < 3; ++i) {
      // Tick and cross lie on the same spot and both start hidden; Rest shows one and hides the
      // other.
      w.ticks[i] = goCreatePicture(s, 340, 109 + 25 * i, 16, 16, style);
      goSetPicture(w.ticks[i], tick, tickMask, 16, 16);
      goHideWidget(w.ticks[i]);
      w.crosses[i] = goCreatePicture(s, 340, 109 + 25 * i, 16, 16, style);
      goSetPicture(w.crosses[i], cross, crossMask, 16, 16);
      goHideWidget(w.crosses[i]);
      w.status[i] = goCreateLabel(s, 359, 110 + 25 * i, 220, 15, style, nullptr, kLabel, 0);
      w.rewards[i] = goCreateLabel(s, 485, 110 + 25 * i, 100, 15, style, nullptr, kLabel, GO_TEXT_RIGHT);
    }
  } else {
    GoPicture* picture = goCreatePicture(s, 50, 109, 250, 280, style);
    goSetPicture(picture, clipart, nullptr, 250, 280);
    goAddScreenPanel(s, 337, 181, 256, 22, GO_PANEL_SUNKEN_DARK);
  }
  goCreateLabel(s, 359, 185, 120, 15, style, Text(104), kLabel, 0);
  w.flyingTime = goCreateLabel(s, 485, 185, 100, 15, style, "00:00:00", kLabel, GO_TEXT_RIGHT);
  goAddScreenPanel(s, 327, 216, 275, 176, GO_PANEL_SUNKEN_DARK);
  goAddScreenPanel(s, 329, 218, 271, 172, GO_PANEL_RAISED);
  goAddScreenPanel(s, 332, 236, 265, 151, GO_PANEL_SUNKEN_DARK);
  goCreateLabel(s, 332, 221, 200, 15, style, Text(61), kCaption, 0);
  w.kills = goCreateTextPanel(s, 335, 239, 259, 145, style, 12, nullptr, kKills);
  if (mission) d.title = goCreateLabel(s, 0, 0, 640, 26, &large, nullptr, kCaption, GO_TEXT_CENTRE);

  int32_t tabs = 0;
  if (id == kScreenDebriefing) {
    AddTab(d, tabs, style, 20, 189, GO_SCREEN_BRIEFING, false);
    AddTab(d, tabs, style, 120, 318, kScreenWeapons, false);
    AddTab(d, tabs, style, 220, 290, kScreenStatus, false);
    AddTab(d, tabs, style, 320, 73, id, true);
    d.mainMenu = Button(s, 10, style, 178);
    d.setup = Button(s, 117, style, 229);
    // Start, retry and new game take the same place, so one at a time is meant to show;
    // goUpdateCampaignButtons is handed the three and ShownOf finds the visible one.
    d.start = Button(s, 276, &large, 288);
    d.retry = Button(s, 276, &large, 261);
    d.newGame = Button(s, 276, &large, 200);
    d.previousMission = Button(s, 435, style, 249);
    d.nextMission = Button(s, 542, style, 206);
  } else if (id == kScreenInstantDebrief) {
    AddTab(d, tabs, style, 20, 117, GO_SCREEN_INSTANT_SETUP, false);
    AddTab(d, tabs, style, 120, 318, kScreenInstantWeapons, false);
    AddTab(d, tabs, style, 220, 73, id, true);
    d.mainMenu = Button(s, 10, style, 178);
    d.setup = Button(s, 117, style, 229);
    d.start = Button(s, 276, &large, 288);
  } else {
    d.okay = Button(s, 10, style, 224);
  }
}

// Returns the first shown widget, or a when none is, so the focus still gets a value.
GoWidget* ShownOf(GoWidget* a, GoWidget* b, GoWidget* c) {
  for (GoWidget* w : {a, b, c})
    if (w && (w->flags & GO_WIDGET_SHOWN)) return w;
  return a;
}

void RefreshCampaign(HWND window, Debrief& d) {
  goUpdateCampaignButtons(d.previousMission, d.nextMission, d.start, d.retry, d.newGame);
  goShowMissionTexts(d.screen, goCurrentCampaignMission, nullptr, nullptr, d.title);
  goFillDebriefing(window, goCurrentCampaignMission, CampaignRecord(), &d.widgets);
}

void Activate(HWND window, int32_t id, Debrief& d) {
  switch (id) {
    case kScreenDebriefing:
      RefreshCampaign(window, d);
      // Read after RefreshCampaign, because that call updates the buttons ShownOf looks at.
      d.screen->focused = ShownOf(d.start, d.retry, d.newGame);
      break;
    case kScreenInstantDebrief:
      goFillDebriefing(window, nullptr, &goPilot.InstantAction.InstantRecord, &d.widgets);
      d.screen->focused = d.start;
      break;
    case kScreenNetMission:
      goShowMissionTexts(d.screen, goCurrentMultiplayerMission, nullptr, nullptr, d.title);
      goFillNetDebriefing(window, goCurrentMultiplayerMission, &goPilot.MultiplayerRecord, &d.widgets,
                          goNetSquadron);
      d.screen->focused = d.okay;
      break;
    default:
      goFillDebriefing(window, nullptr, &goPilot.MultiplayerInstantRecord, &d.widgets);
      d.screen->focused = d.okay;
      break;
  }
}

const uint8_t* Armament(int32_t id) {
  if (id == kScreenDebriefing) {
    const GoCampaignMission* r = CampaignRecord();
    return r ? r->Armament : nullptr;
  }
  return goPilot.InstantAction.InstantRecord.Armament;
}

void Launch(HWND window, int32_t id) {
  if (id == kScreenDebriefing)
    goFlyCampaignMission(Window(window));
  else
    goFlyInstantAction(Window(window));
}

void Command(HWND window, int32_t id, Debrief& d, GoWidget* w) {
  // Without this a null press would match a button the screen does not have, since those pointers
  // are null too.
  if (!w) return;
  for (int32_t i = 0; i < 3; ++i) {
    if (w != d.tabs[i]) continue;
    goSetScreen(d.tabTargets[i]);
    Repaint();
    return;
  }
  if (w == d.okay) {
    GoTo(goReturnScreen);
  } else if (w == d.mainMenu) {
    GoTo(GO_SCREEN_MAIN_MENU);
  } else if (w == d.setup) {
    goReturnScreen = id;
    GoTo(GO_SCREEN_PC_SETUP);
  } else if (w == d.start || w == d.retry) {
    // With no stores chosen a question comes first, and the flight waits for its answer: Handle
    // launches on 1 and otherwise opens the weapons page.
    if (goConfigurationIsEmpty(Armament(id)))
      goYesNoBox(Window(window), Text(214), Text(213));
    else
      Launch(window, id);
  } else if (w == d.newGame) {
    goReturnScreen = kScreenDebriefing;
    GoTo(GO_SCREEN_NEW_GAME);
  } else if (w == d.previousMission) {
    goPreviousCampaignMission();
    RefreshCampaign(window, d);
    Repaint();
  } else if (w == d.nextMission) {
    const int32_t i = goPilot.CampaignIndex;
    // The last record has no successor, so i + 1 below stays within the array.
    if (i >= GO_CAMPAIGN_RECORDS - 1 || !goPilot.Campaign) return;
    // A next mission with flying time shows its debriefing here; one not yet flown opens its
    // briefing. The test is made before goNextCampaignMission moves on.
    const bool flown = goPilot.Campaign[i + 1].FlightTime > 0;
    goNextCampaignMission();
    if (flown) {
      RefreshCampaign(window, d);
    } else {
      goSetScreen(GO_SCREEN_BRIEFING);
    }
    Repaint();
  }
}

// Creation comes first because it makes d.screen; other messages before that return 0. The create
// message carries the background in p and the style in q.
int32_t Handle(int32_t id, GoScreenHandler self, HWND window, int32_t message, intptr_t p, intptr_t q) {
  Debrief& d = Of(id);
  if (message == GO_MSG_CREATE) {
    Create(id, self, reinterpret_cast<GoBackground*>(p), reinterpret_cast<const GoStyle*>(q));
    return 1;
  }
  if (!d.screen) return 0;
  switch (message) {
    case GO_MSG_ACTIVATE:
      // An activation with q at zero fills nothing and leaves the screen, the network debriefings
      // for goReturnScreen and the others for the main menu.
      if (q == 0) {
        GoTo(id == kScreenNetMission || id == kScreenNetInstant ? goReturnScreen : GO_SCREEN_MAIN_MENU);
        return 1;
      }
      Activate(window, id, d);
      return 1;
    case GO_MSG_COMMAND: Command(window, id, d, reinterpret_cast<GoWidget*>(p)); return 1;
    case GO_MSG_ANSWER:
      if (p == 1)
        Launch(window, id);
      else
        GoTo(id == kScreenDebriefing ? kScreenWeapons : kScreenInstantWeapons);
      return 1;
    case GO_MSG_AFTER_DRAW:
      // Only the last page of a finished campaign is marked here.
      if (id == kScreenDebriefing && goCampaignMissionState() == 3)
        goDrawCampaignOverlay(reinterpret_cast<IDirectDrawSurface*>(p), 3);
      return 1;
    case GO_MSG_DESTROY:
      if (id == kScreenInstantDebrief) clipart = nullptr;  // the allocator's block goes with the front end
      return 1;
    default: return 0;
  }
}

}  // namespace

// The handler passes its own name to Handle, so that Create can register the same function with
// the screen it makes. The ids below repeat the numbers of the kScreen constants and have to stay
// equal to them.
#define GO_DEBRIEF_SCREEN(name, id) \
  int32_t name(HWND window, int32_t message, intptr_t p, intptr_t q) { return Handle(id, name, window, message, p, q); }
GO_DEBRIEF_SCREEN(goScreenDebriefing, 38)
GO_DEBRIEF_SCREEN(goScreenInstantDebrief, 51)
GO_DEBRIEF_SCREEN(goScreenNetMissionDebrief, 92)
GO_DEBRIEF_SCREEN(goScreenNetInstantDebrief, 93)
#undef GO_DEBRIEF_SCREEN

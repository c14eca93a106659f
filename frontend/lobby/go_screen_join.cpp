// The join screen (87): the games the network has found, the selected
// game's background and objectives, a new search, and the join itself
// (through the password popup when the game asks for one). And the details
// of a listed game, which the join list and the client's screens show.
#include <cstring>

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
#include "frontend/widgets/go_scroll_list.h"

using namespace goparts;

namespace {

// The screen that the weapons tab opens, and where a "no" to the empty-armament question leads.
constexpr int32_t kJoinWeapons = 88;

// One static instance serves the screen. GO_MSG_CREATE resets and refills it, and the later
// messages compare widgets against its pointers. The game list is not in it: goNetJoinList is a
// global.
struct Join {
  GoScreen* screen;
  GoWidget* weaponsTab;
  GoButton *join, *setup, *mainMenu, *refresh;
  TextTabs tabs;
  GoLabel* title;
  bool asked;  // the no-weapons question is this screen's
} j;

// A missing widget, or one without a setText handler, is passed over, so goFillGameDetails accepts
// null for a panel its caller does not have.
void SetText(HWND window, GoWidget* widget, const char* text) {
  if (widget && widget->setText) widget->setText(window, widget, text);
}

// The last part of a mission file's path.
const char* FileName(const char* path) {
  // Both kinds of slash count: "a\b/c.mis" gives "c.mis". A path without a slash comes back whole,
  // and one ending in a slash gives "". The result points into the argument, so it lives as long
  // as that does.
  if (!path) return "";
  const char* name = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/') name = c + 1;
  return name;
}

const char* SelectedGame() { return goNetJoinList ? goNetJoinList->selectedText : nullptr; }

void ShowDetails(HWND window) {
  goFillGameDetails(window, SelectedGame(), j.tabs.description, j.tabs.objectives, j.title);
}

// Reached from the Join button when weapons are loaded, and from the answer to the no-weapons
// question. A game with a password goes to the password screen, and nothing is joined here.
void JoinSelectedGame(HWND window) {
  HWND win = window ? window : goWindow;
  if (goNetGameNeedsPassword()) {
    GoTo(GO_SCREEN_PASSWORD);
    return;
  }
  if (goJoinListGameCount() < 1) return;
  // The result picks the next screen: 0 shows a message box and stays, 1 leads to the mission
  // lobby and 2 to the instant action lobby.
  switch (goNetJoinGame(win)) {
    case 0: goMessageBox(win, Text(67), Text(66)); break;
    case 1: GoTo(GO_SCREEN_CLIENT_LOBBY_MISSION); break;
    case 2: GoTo(GO_SCREEN_CLIENT_LOBBY_INSTANT); break;
    default: break;
  }
}

// A new search: the games listed so far go, and the list refills as the
// hosts answer again (each would otherwise come back as a second entry
// under its name with a blank appended).
void Refresh(HWND window) {
  if (goNetGames) goNetClearAllEntries(goNetGames);
  if (goNetJoinList) goScrollListClear(window, goNetJoinList);
  _InitNewGameCallBack();
}

}  // namespace

// Returns 1 when a game's details were found and handed to the widgets, and 0 otherwise.
int32_t goFillGameDetails(HWND window, const char* gameName, GoWidget* summary, GoWidget* objectives,
                          GoWidget* title) {
  // The texts are blanked first, so each early return below leaves empty panels and not the
  // previous game's details.
  SetText(window, summary, nullptr);
  SetText(window, objectives, nullptr);
  SetText(window, title, nullptr);
  if (!gameName || !goNetGames) return 0;
  const int32_t id = goNetGetIDFromName(goNetGames, gameName);
  NetGameRecord game{};
  if (!id || !_GetGameFromID(static_cast<uint32_t>(id), &game)) return 0;
  switch (game.gameKind) {
    case 1: {
      // The record's file name may fill its 20 bytes without a terminator.
      const size_t length = strnlen(game.missionFile, sizeof game.missionFile);
      // The game matches a local mission when file name and mission number both agree, as one file
      // can hold several missions. Folders are ignored: a local "x\alps.mis" fits a record holding
      // "alps.mis".
      for (GoMissionInfo* m = goMultiplayerList; m; m = m->Next) {
        const char* file = FileName(m->MISFile);
        // Equal lengths are required because strncmp alone would take a record's "alps" for a
        // local "alps.mis".
        if (std::strlen(file) == length && std::strncmp(file, game.missionFile, length) == 0 &&
            m->MissionNumber == game.missionNumber) {
          goShowMissionTexts(nullptr, m, summary, objectives, title);
          return 1;
        }
      }
      // A mission that is not in the local list has no texts to show; the panels stay blank.
      return 0;
    }
    // Instant action has no description record: its summary is made from the settings in the game
    // record, and the title stays blank.
    case 2: {
      InstantActionBlock block{};
      goNetInstantBlockFromGame(game, &block);
      goFillInstantSummary(window, &block, summary, objectives);
      return 1;
    }
    default: return 0;
  }
}

// The meaning of p and q changes with the message: background and style on create, the widget in p
// on a command, the yes or no in p on an answer.
int32_t goScreenJoinGame(HWND window, int32_t message, intptr_t p, intptr_t q) {
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      j = Join{};
      GoScreen* s = j.screen = goCreateScreen(GO_SCREEN_JOIN_GAME, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                              reinterpret_cast<GoBackground*>(p), goScreenJoinGame);
      goAddScreenPanel(s, 0, 0, 640, 26, GO_PANEL_RAISED);
      goAddScreenPanel(s, 0, 450, 640, 30, GO_PANEL_RAISED);
      goAddScreenPanel(s, 120, 42, 100, 18, GO_PANEL_OPEN_BOTTOM);
      goAddScreenPanel(s, 20, 59, 600, 360, GO_PANEL_RAISED);
      goAddScreenPanel(s, 20, 40, 100, 21, GO_PANEL_OPEN_BOTTOM);
      AddLowTabPanels(s, &j.tabs);
      goAddScreenPanel(s, 40, 99, 270, 300, GO_PANEL_RAISED);
      goAddScreenPanel(s, 47, 106, 256, 286, GO_PANEL_SUNKEN_DARK);
      AddTallTabPanels(s, &j.tabs);
      goAddScreenPanel(s, 327, 77, 275, 24, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(s, 327, 107, 275, 275, GO_PANEL_SUNKEN_DARK);

      j.weaponsTab = goCreateTab(s, 120, 42, 100, 16);
      Label(s, 20, 42, 100, 18, style, 222, kBright, 5);
      Label(s, 120, 44, 100, 16, style, 318, kDim, 5);
      j.join = Button(s, 276, style, 167);
      j.setup = Button(s, 117, style, 229);
      j.mainMenu = Button(s, 10, style, 178);
      j.refresh = goCreateButton(s, 329, 79, 271, 20, style, Text(256));
      // The list sits 3 pixels inside its sunken panel on all sides: 330 - 327 = 3, and 275 - 269
      // = 2 x 3.
      goNetJoinList = goCreateScrollList(s, 330, 110, 269, 269, style, 12, nullptr);
      Label(s, 329, 79, 271, 20, style, 16, kBright, 5);
      CreateTextTabs(s, style, &j.tabs, 280);
      j.title = goCreateLabel(s, 0, 0, 640, 26, InFont(style, goFontLarge), "", kBright, 5);
      return 0;
    }
    case GO_MSG_DESTROY:
      // SelectedGame and Refresh test this pointer, so after the screen is destroyed they find no
      // list.
      goNetJoinList = nullptr;
      return 0;
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        goNetClose(window ? window : goWindow);
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      }
      if (j.screen) j.screen->focused = j.join;
      ShowDetails(window);
      return 0;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      // A null widget must stop here, since it would compare equal to any pointer that is not set,
      // such as goNetJoinList after a destroy.
      if (!w) return 0;
      if (w == j.weaponsTab) {
        goSetScreen(kJoinWeapons);
        Repaint(window);
      } else if (PageTab(&j.tabs, w)) {
        Repaint(window);
      } else if (w == j.mainMenu) {
        goNetClose(window ? window : goWindow);
        GoTo(GO_SCREEN_MAIN_MENU);
      } else if (w == j.setup) {
        goReturnScreen = GO_SCREEN_JOIN_GAME;
        GoTo(GO_SCREEN_PC_SETUP);
      } else if (w == j.refresh) {
        Refresh(window);
      } else if (w == goNetJoinList) {
        // The texts are updated whichever screen is showing; the test below limits the drawing
        // alone.
        ShowDetails(window);
        // Games come and go while another screen shows: only this one's
        // widgets are drawn.
        if (goCurrentScreen == GO_SCREEN_JOIN_GAME) {
          if (j.tabs.description) {
            goRedrawArea(j.tabs.description, j.tabs.description->drawing);
            if (GoWidget* control = j.tabs.description->scrollControl) goRedrawArea(control, control->drawing);
          }
          goRedrawArea(j.title, j.title->drawing);
          goUpdate();
        }
      } else if (w == j.join) {
        if (goConfigurationIsEmpty(goPilot.MultiplayerRecord.Armament)) {
          // Set before the box opens, so the answer is accepted however soon it comes.
          j.asked = true;
          goYesNoBox(window ? window : goWindow, Text(214), Text(213));
        } else {
          JoinSelectedGame(window);
        }
      }
      return 0;
    }
    case GO_MSG_ANSWER:
      // An answer that arrives while this screen has no question open is ignored. Clearing the
      // flag before acting makes one question good for one answer.
      if (!j.asked) return 0;
      j.asked = false;
      // Yes joins with the empty armament; no opens the weapons screen, and Join must be pressed
      // again afterwards.
      if (p)
        JoinSelectedGame(window);
      else
        GoTo(kJoinWeapons);
      return 0;
    default: return 0;
  }
}

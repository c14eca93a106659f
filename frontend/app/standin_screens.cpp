// Stand-in for the screens not built yet: each is a full-size screen with a
// panel and its title and a button back to the main menu; the campaign
// briefing also starts the current campaign mission or opens the new-game
// screen.
#include "frontend/app/go_flight.h"
#include "frontend/app/go_program.h"
#include "frontend/app/go_standins.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_transition.h"
#include "frontend/shell/go_widgets.h"
#include "platform/messages.h"

namespace {

// Selects the main menu first and then runs the transition with the same id, the pair of calls
// NewGame makes for its own screen.
int32_t ToMainMenu(HWND, intptr_t, GoWidget*) {
  goSetScreen(GO_SCREEN_MAIN_MENU);
  goScreenTransition(GO_SCREEN_MAIN_MENU);
  return 1;
}

int32_t FlyCampaign(HWND window, intptr_t, GoWidget*) { return goFlyCampaignMission(window ? window : goWindow); }

// The return screen is recorded before the new-game screen becomes current, so the briefing is
// already set as the way back when the transition runs.
int32_t NewGame(HWND, intptr_t, GoWidget*) {
  goReturnScreen = GO_SCREEN_BRIEFING;
  goSetScreen(GO_SCREEN_NEW_GAME);
  goScreenTransition(GO_SCREEN_NEW_GAME);
  return 1;
}

// Shared body of the screens the macro below defines. On GO_MSG_CREATE, p carries the background
// and q the style, and self goes to goCreateScreen so that the screen is tied to its own wrapper
// rather than to this function. Other messages get 0.
int32_t Screen(int32_t id, const char* title, GoScreenHandler self, HWND window, int32_t message, intptr_t p,
               intptr_t q) {
  if (message == GO_MSG_CREATE) {
    GoScreen* screen = goCreateScreen(id, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                      reinterpret_cast<GoBackground*>(p), self);
    goAddScreenPanel(screen, 40, 30, 560, 60, GO_PANEL_RAISED);
    const auto* style = reinterpret_cast<const GoStyle*>(q);
    goCreateLabel(screen, 40, 30, 560, 60, style, title, GO_WHITE_TEXT, 5);
    // Centred under the title panel: 276 + 88 / 2 = 320, the same middle as 40 + 560 / 2.
    GoButton* next = goCreateButton(screen, 276, 400, 88, 22, style, "Main Menu");
    if (next) next->notify = ToMainMenu;
    if (id == GO_SCREEN_BRIEFING) {
      GoButton* start = goCreateButton(screen, 276, 360, 88, 22, style, "Start");
      if (start) start->notify = FlyCampaign;
      GoButton* fork = goCreateButton(screen, 276, 320, 88, 22, style, "New Game");
      if (fork) fork->notify = NewGame;
    }
    return 1;
  }
  (void)window;
  return 0;
}

}  // namespace

// The defined function passes its own name as self, which lets one body serve several screen ids.
#define GO_STANDIN_SCREEN(name, id, title)                                    \
  int32_t name(HWND window, int32_t message, intptr_t p, intptr_t q) {        \
    return Screen(id, title, name, window, message, p, q);                    \
  }
GO_STANDIN_SCREEN(goScreenDisplaySetup, 65, "Display")
GO_STANDIN_SCREEN(goScreenSoundSetup, 66, "Sound")
GO_STANDIN_SCREEN(goScreenProtocolSetup, 68, "Protocol")

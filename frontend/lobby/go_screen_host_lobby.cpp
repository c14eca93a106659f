// The host's lobby screens: 85 for a mission game, 86 for instant action.
// The host's first click on a squadron list puts it in that squadron and
// creates the game on the network; then pilots arrive in the lists, chat
// passes, and Start begins the game once another pilot is listed.
#include "frontend/flight/go_flight.h"
#include "frontend/lobby/go_lobby.h"
#include "frontend/lobby/go_lobby_parts.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/shell/go_display.h"
#include "platform/messages.h"

using namespace goparts;
using namespace golobby;

namespace {

struct HostLobby {
  Lobby lobby;
  GoButton *start, *disconnect, *kick;
  bool chosen;  // the first squadron click has hosted (or tried to)
};
HostLobby missionLobby, instantLobby;

// The buttons of the screen being built, in the order of the Tab key.
HostLobby* building = nullptr;
void AddButtons(GoScreen* sc, const GoStyle* style) {
  building->start = goCreateButton(sc, 520, 299, 90, 20, style, Text(288));
  building->disconnect = goCreateButton(sc, 520, 339, 90, 20, style, Text(81));
  building->kick = goCreateButton(sc, 520, 379, 90, 20, style, Text(170));
}

void Create(HostLobby& h, int32_t id, GoScreenHandler handler, GoScrollList** lists, GoTextPanel** chat,
            int32_t count, intptr_t p, intptr_t q) {
  h = HostLobby{};
  building = &h;
  const Shape shape{id, handler, count, 3, 52, lists, chat};
  Build(&h.lobby, shape, reinterpret_cast<GoBackground*>(p), reinterpret_cast<const GoStyle*>(q), AddButtons);
  building = nullptr;
}

// Start and Kick Pilot, and the instruction, follow whether another pilot
// has joined the host.
void FollowNames(HostLobby& h) {
  const bool two = ListedNames(&h.lobby) >= 2;
  ShowChoose(&h.lobby, !two);
  Grey(h.start, !two);
  Grey(h.kick, !two);
}

void Leave(HWND window, int32_t setupScreen) {
  goNetLeaveHost(window);
  GoTo(setupScreen);
}

// Entering from outside the PC set-up screens starts a new visit.
void Activate(HostLobby& h, intptr_t previous) {
  if (h.lobby.screen) h.lobby.screen->focused = h.start;
  if (FromPcSetup(previous)) return;
  h.chosen = false;
  ClearChat(&h.lobby, previous);
  ShowChoose(&h.lobby, true);
  Grey(h.start, true);
  Grey(h.kick, true);
}

int32_t Command(HostLobby& h, HWND window, GoWidget* w, intptr_t q, int32_t ownId, int32_t setupScreen,
                int32_t (*host)(HWND, int32_t)) {
  if (w == h.lobby.setup) {
    goReturnScreen = ownId;
    GoTo(GO_SCREEN_PC_SETUP);
  } else if (w == h.start) {
    goSavePilot(&goPilot);
    goNetStartHostedGame(window ? window : goWindow);
  } else if (w == h.disconnect) {
    Leave(window, setupScreen);
  } else if (w == h.kick) {
    goNetKickPlayer(window, goNetSelectedName);
    Repaint(window);
  } else if (const int32_t squadron = SquadronOf(&h.lobby, w)) {
    DeselectOthers(&h.lobby, w);
    if (!h.chosen && q == 1) {
      goNetSquadron = squadron;
      // A failed hosting keeps the choice made: this visit hosts once.
      host(window ? window : goWindow, squadron);
      h.chosen = true;
    }
    FollowNames(h);
    RedrawScreen();
  } else if (w == h.lobby.chatField && q == 1) {
    ChatEnter(window, &h.lobby, h.chosen);
  }
  return 0;
}

}  // namespace

int32_t goScreenHostLobbyMission(HWND window, int32_t message, intptr_t p, intptr_t q) {
  HostLobby& h = missionLobby;
  switch (message) {
    case GO_MSG_CREATE:
      Create(h, GO_SCREEN_HOST_LOBBY_MISSION, goScreenHostLobbyMission, goNetHostMissionLists,
             &goNetHostMissionChat, 2, p, q);
      return 0;
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        Leave(window, GO_SCREEN_HOST_MISSION);
        return 0;
      }
      Activate(h, p);
      return 0;
    case GO_MSG_AFTER_DRAW: {
      const GoMissionInfo* m = goCurrentMultiplayerMission;
      if (!m || !m->Title) return 0;
      static const RECT bar{0, 0, 640, 26};
      goDrawText(m->Title, &bar, goFontLarge, kBright, GO_TEXT_CENTRE | GO_TEXT_MIDDLE);
      return 0;
    }
    case GO_MSG_COMMAND:
      return Command(h, window, reinterpret_cast<GoWidget*>(p), q, GO_SCREEN_HOST_LOBBY_MISSION,
                     GO_SCREEN_HOST_MISSION, goNetHostMission);
    default: return 0;
  }
}

int32_t goScreenHostLobbyInstant(HWND window, int32_t message, intptr_t p, intptr_t q) {
  HostLobby& h = instantLobby;
  switch (message) {
    case GO_MSG_CREATE:
      Create(h, GO_SCREEN_HOST_LOBBY_INSTANT, goScreenHostLobbyInstant, goNetHostInstantLists,
             &goNetHostInstantChat, 6, p, q);
      return 0;
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        Leave(window, GO_SCREEN_HOST_INSTANT);
        return 0;
      }
      Activate(h, p);
      if (!FromPcSetup(p) && !PlaceColumns(&h.lobby, goPilot.NumberOfSquadrons)) SquadronCountBox(window);
      return 0;
    case GO_MSG_COMMAND:
      return Command(h, window, reinterpret_cast<GoWidget*>(p), q, GO_SCREEN_HOST_LOBBY_INSTANT,
                     GO_SCREEN_HOST_INSTANT, goNetHostInstant);
    default: return 0;
  }
}

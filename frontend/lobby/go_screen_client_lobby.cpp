// The joined pilot's lobby screens: 89 for a mission game, 90 for instant
// action. The pilot's first click on a squadron list chooses its squadron
// for this visit and tells every machine of the game; then it chats and
// waits for the host's start, which arrives as a lobby event.
#include "frontend/lobby/go_lobby.h"
#include "frontend/lobby/go_lobby_parts.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/lobby/go_join_host.h"
#include "platform/messages.h"

using namespace goparts;
using namespace golobby;

namespace {

struct ClientLobby {
  Lobby lobby;
  GoButton* leave;
  GoLabel* title;  // screen 89 only
};
ClientLobby missionLobby, instantLobby;

ClientLobby* building = nullptr;
void AddButtons(GoScreen* sc, const GoStyle* style) {
  building->leave = goCreateButton(sc, 520, 299, 90, 20, style, Text(171));
}

void Create(ClientLobby& c, int32_t id, GoScreenHandler handler, GoScrollList** lists, GoTextPanel** chat,
            int32_t count, intptr_t p, intptr_t q) {
  c = ClientLobby{};
  building = &c;
  const Shape shape{id, handler, count, 1, 317, lists, chat};
  const auto* style = reinterpret_cast<const GoStyle*>(q);
  Build(&c.lobby, shape, reinterpret_cast<GoBackground*>(p), style, AddButtons);
  building = nullptr;
}

// Leaving withdraws the application; the join list searches again.
void Leave(HWND window, ClientLobby& c) {
  goNetCancelJoin(window);
  ShowChoose(&c.lobby, true);
  GoTo(GO_SCREEN_JOIN_GAME);
}

void Activate(ClientLobby& c, intptr_t previous) {
  if (c.lobby.screen) c.lobby.screen->focused = c.leave;
  if (FromPcSetup(previous)) return;
  ClearChat(&c.lobby, previous);
  ShowChoose(&c.lobby, true);
}

// The pilot takes the squadron: in its own list at once, then its squadron
// word and the notice of it to every machine of the game.
void Choose(int32_t squadron) {
  goNetSquadron = squadron;
  goNetAddPlayer(goPilot.PlayerName, goNetMyId, squadron);
  _UpdatePlayer(static_cast<uint32_t>(goNetMyId), 0, static_cast<uint32_t>(squadron));
  const char notice[2] = {static_cast<char>(NET_PLAYER_NOTICE), static_cast<char>(goNetMyId & 0xFF)};
  _SendGameChatMsg(notice, 2, static_cast<uint32_t>(goNetGameId), 0xFFFFFFFFu);
}

int32_t Command(ClientLobby& c, HWND window, GoWidget* w, intptr_t q, int32_t ownId) {
  if (w == c.lobby.setup) {
    goReturnScreen = ownId;
    GoTo(GO_SCREEN_PC_SETUP);
  } else if (w == c.leave) {
    Leave(window, c);
  } else if (const int32_t squadron = SquadronOf(&c.lobby, w)) {
    DeselectOthers(&c.lobby, w);
    if (ChooseShown(&c.lobby) && q == 1) {
      Choose(squadron);
      ShowChoose(&c.lobby, false);
    }
    // An added or removed item reports without a window.
    if (window) Repaint(window);
  } else if (w == c.lobby.chatField && q == 1) {
    ChatEnter(window, &c.lobby, !ChooseShown(&c.lobby));
  }
  return 0;
}

}  // namespace

int32_t goScreenClientLobbyMission(HWND window, int32_t message, intptr_t p, intptr_t q) {
  ClientLobby& c = missionLobby;
  switch (message) {
    case GO_MSG_CREATE: {
      Create(c, GO_SCREEN_CLIENT_LOBBY_MISSION, goScreenClientLobbyMission, goNetClientMissionLists,
             &goNetClientMissionChat, 2, p, q);
      const GoStyle* large = InFont(reinterpret_cast<const GoStyle*>(q), goFontLarge);
      c.title = goCreateLabel(c.lobby.screen, 0, 0, 640, 26, large, "", kBright, GO_TEXT_CENTRE | GO_TEXT_MIDDLE);
      return 0;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        Leave(window, c);
        return 0;
      }
      Activate(c, p);
      goFillGameDetails(window, goNetJoinList ? goNetJoinList->selectedText : nullptr, nullptr, nullptr, c.title);
      return 0;
    case GO_MSG_COMMAND:
      return Command(c, window, reinterpret_cast<GoWidget*>(p), q, GO_SCREEN_CLIENT_LOBBY_MISSION);
    default: return 0;
  }
}

int32_t goScreenClientLobbyInstant(HWND window, int32_t message, intptr_t p, intptr_t q) {
  ClientLobby& c = instantLobby;
  switch (message) {
    case GO_MSG_CREATE:
      Create(c, GO_SCREEN_CLIENT_LOBBY_INSTANT, goScreenClientLobbyInstant, goNetClientInstantLists,
             &goNetClientInstantChat, 6, p, q);
      return 0;
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        Leave(window, c);
        return 0;
      }
      Activate(c, p);
      if (!FromPcSetup(p) && !PlaceColumns(&c.lobby, goNetSquadronCount)) SquadronCountBox(window);
      return 0;
    case GO_MSG_COMMAND:
      return Command(c, window, reinterpret_cast<GoWidget*>(p), q, GO_SCREEN_CLIENT_LOBBY_INSTANT);
    default: return 0;
  }
}

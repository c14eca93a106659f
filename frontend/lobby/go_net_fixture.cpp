/*
 * Builds a small front end around a test window so that lobby events can be driven and their
 * visible results read back. SetUp empties the network layer's lists and the lobby's globals,
 * swaps in the texts of another library, creates the screens and routes WM_APP to goNetEvent. A
 * test then lists games or players, posts an event from a second thread, and reads the scroll
 * lists, chat or box through the helpers. TearDown keeps an order: the former text module is put
 * back before the base class closes, and the library is freed after it.
 */
#include "frontend/program/go_startup.h"
#include "frontend/lobby/go_net_fixture.h"

#include <cstring>
#include <mutex>
#include <thread>

#include "engine/loader/loader.h"
#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/dynlib.h"
#include "platform/messages.h"

namespace nettest {

namespace {

// The screens need a procedure; this one handles nothing, so what a test sees comes from the lobby
// code.
int32_t Quiet(HWND, int32_t, intptr_t, intptr_t) { return 0; }

void ResetLobby() {
  goNetGames = nullptr;
  goNetPlayers = nullptr;
  goNetMyId = goNetGameId = goNetSquadron = goNetSquadronCount = 0;
  goNetSelectedName[0] = '\0';
  goNetJoinList = nullptr;
  for (auto* lists : {goNetHostMissionLists, goNetClientMissionLists}) lists[0] = lists[1] = nullptr;
  for (auto* lists : {goNetHostInstantLists, goNetClientInstantLists})
    for (int i = 0; i < 6; ++i) lists[i] = nullptr;
  goNetHostMissionChat = goNetHostInstantChat = goNetClientMissionChat = goNetClientInstantChat = nullptr;
}

}  // namespace

void LobbyTest::SetUp() {
  ShellTest::SetUp();
  ResetLobby();
  ClearPlayerList_();
  _ClearLinkList();
  library_ = LoadLibraryA("datafile_qor.dll");
  ASSERT_NE(library_, nullptr);
  shellTexts_ = goDataFile->module;
  // The box texts are looked up in this module, so the base fixture's own one is kept above for
  // TearDown.
  goDataFile->module = library_;

  GoBackground* background = MakeBackground();
  // The OK box is created by calling its procedure with the create message, so that events which
  // open a box find its labels ready.
  goScreenOKBox(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(background),
                reinterpret_cast<intptr_t>(&style_));
  auto screen = [&](int32_t id) { return goCreateScreen(id, 0, 0, 640, 480, background, Quiet); };
  screen(GO_SCREEN_LOADING);
  screen(GO_SCREEN_HOST_MISSION);
  screen(GO_SCREEN_HOST_INSTANT);
  auto lists = [&](int32_t id, GoScrollList** out, int count) {
    GoScreen* s = screen(id);
    for (int i = 0; i < count; ++i) {
      auto* buffer = static_cast<char*>(goAlloc(256));
      buffer[0] = '\0';
      out[i] = goCreateScrollList(s, 20 + 100 * i, 100, 96, 200, &style_, 12, buffer);
    }
  };
  lists(GO_SCREEN_JOIN_GAME, &goNetJoinList, 1);
  CreateLobbyScreens(background);
  // The front end's window procedure hands lobby events to the lobby.
  const HWND window = window_.handle();
  window_.onMessage = [window](const qortest::SeenMessage& m) {
    if (m.message == WM_APP) goNetEvent(window, m.wParam, m.lParam);
  };
  // Messages left from creating the window and screens are handled now, so they do not mix with a
  // test's first event.
  Pump();
}

void LobbyTest::CreateLobbyScreens(GoBackground* background) {
  auto lists = [&](int32_t id, GoScrollList** out, int count, GoTextPanel** chat) {
    GoScreen* s = goCreateScreen(id, 0, 0, 640, 480, background, Quiet);
    for (int i = 0; i < count; ++i) {
      auto* buffer = static_cast<char*>(goAlloc(256));
      buffer[0] = '\0';
      out[i] = goCreateScrollList(s, 20 + 100 * i, 100, 96, 200, &style_, 12, buffer);
    }
    *chat = goCreateTextPanel(s, 30, 300, 260, 90, &style_, 12, nullptr, 0xFFFF7F00);
  };
  lists(GO_SCREEN_HOST_LOBBY_MISSION, goNetHostMissionLists, 2, &goNetHostMissionChat);
  lists(GO_SCREEN_HOST_LOBBY_INSTANT, goNetHostInstantLists, 6, &goNetHostInstantChat);
  lists(GO_SCREEN_CLIENT_LOBBY_MISSION, goNetClientMissionLists, 2, &goNetClientMissionChat);
  lists(GO_SCREEN_CLIENT_LOBBY_INSTANT, goNetClientInstantLists, 6, &goNetClientInstantChat);
}

std::string LobbyTest::Chat() {
  const GoTextPanel* panel = goNetCurrentLobbyChat();
  return panel && panel->text ? panel->text : "";
}

void LobbyTest::TearDown() {
  // The handler goes first, so a message dispatched during the teardown no longer reaches the
  // lobby.
  window_.onMessage = nullptr;
  ClearPlayerList_();
  _ClearLinkList();
  ResetLobby();
  goReturnScreen = 0;
  if (goDataFile) goDataFile->module = shellTexts_;
  ShellTest::TearDown();
  if (library_) FreeLibrary(library_);
}

void LobbyTest::Post(uint32_t code, intptr_t data) {
  const HWND window = window_.handle();
  // The thread is joined before pumping, so its posting is over when Pump looks at the queue.
  std::thread poster([=] { PostMessageA(window, WM_APP, code, data); });
  poster.join();
  Pump();
}

void LobbyTest::Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

std::vector<std::string> LobbyTest::Items(const GoScrollList* list) {
  std::vector<std::string> out;
  for (const GoItem* i = list ? list->items : nullptr; i; i = i->older) out.emplace_back(i->text);
  return out;
}

std::string LobbyTest::Box() {
  if (goCurrentScreen != GO_SCREEN_OK_BOX) return "";
  const GoLabel* caption = goOKBoxState.caption;
  const GoLabel* text = goOKBoxState.text;
  std::string shown =
      std::string(caption && caption->text ? caption->text : "") + ": " + (text && text->text ? text->text : "");
  // Further lines are joined only while their labels are shown; text in a hidden label is left
  // out.
  for (const GoLabel* more : goOKBoxState.moreText)
    if (more && (more->flags & GO_WIDGET_SHOWN) && more->text) shown += std::string(" ") + more->text;
  return shown;
}

void LobbyTest::ListGame(uint32_t id, const char* name, uint8_t kind, uint8_t accepted, uint8_t limit) {
  NetGameRecord game{};
  game.gameId = id;
  game.state = NET_GAME_OPEN;
  game.accepted = accepted;
  game.gameKind = kind;
  // The record starts zeroed, so a shorter name ends in zeros, while one that fills the field has
  // no terminator, the case CopyPeerText has to cut.
  std::memcpy(game.gameName, name, std::min(std::strlen(name), sizeof game.gameName));
  game.playerLimit = limit;
  // The list is changed under the same lock that a test takes to edit a listed game.
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  AddGameToList_(&game);
}

void LobbyTest::ListPlayer(uint32_t id, const char* name, uint32_t squadron) {
  NetPlayerRecord player{};
  player.playerId = id;
  // Squadron 0 stands for a pilot who has not chosen yet, whom NEWPEERFOUND skips.
  player.squadron = squadron;
  std::memcpy(player.name, name, std::min(std::strlen(name), sizeof player.name));
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  AddPlayerToList_(&player);
}

}  // namespace nettest

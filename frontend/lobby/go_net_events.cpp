// Lobby events at the front end's window: the lists kept in step with the
// network, the lobby's boxes, the drop-out of the local player, the client's
// start of a network flight, and the window procedure of the players'
// synchronisation before it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/net/recording.h"
#include "engine/view/input/input_handler.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "platform/cursor.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "platform/clock.h"

namespace {

const char* String(int32_t id) { return goGetString(goDataModule(), id); }

// A text of a peer copied into a buffer of that size, always terminated.
template <size_t N>
void CopyPeerText(char (&out)[N], const char* text, size_t room) {
  // One byte is kept for the terminator, and the scan stays inside the source field: twenty
  // characters without a terminator come out as nineteen. A room of 0 would wrap the unsigned
  // subtraction.
  const size_t length = strnlen(text, std::min(room, N) - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

void Remove(HWND window, GoScrollList* list, const char* text) {
  if (list && text) goScrollListRemove(window, list, text);
}
template <size_t N>
void RemoveFromAll(HWND window, GoScrollList* (&lists)[N], const char* text) {
  for (GoScrollList* l : lists) Remove(window, l, text);
}
template <size_t N>
void ClearAll(HWND window, GoScrollList* (&lists)[N]) {
  for (GoScrollList* l : lists)
    if (l) goScrollListClear(window, l);
}

void ForgetList(GoNetList** list) {
  if (!*list) return;
  // Clearing keeps the first entry allocated, so it is freed here; the null then makes NewGame
  // create a fresh list.
  goNetClearAllEntries(*list);
  goFree(*list);
  *list = nullptr;
}

void ShowCursorAgain() {
  // ShowCursor returns a counter, and the pointer is visible from 0 upwards.
  while (ShowCursor(TRUE) < 0) {
  }
}

// A pilot who left: out of the squadron lists of one side and the list.
void PlayerGone(HWND window, int32_t id, bool host) {
  const char* name = goNetGetNameFromID(goNetPlayers, id);
  if (!name) return;
  if (host) {
    RemoveFromAll(window, goNetHostMissionLists, name);
    RemoveFromAll(window, goNetHostInstantLists, name);
  } else {
    RemoveFromAll(window, goNetClientMissionLists, name);
    RemoveFromAll(window, goNetClientInstantLists, name);
  }
  // The name belongs to this entry, so the entry goes only after the scroll lists have been
  // searched for it.
  goNetDeleteEntryUsingID(goNetPlayers, id);
}

// The local player is out of the joined game: back to the join list, which
// refills as games are announced.
void DropOut(HWND window, int32_t text, int32_t caption) {
  ForgetList(&goNetPlayers);
  ClearAll(window, goNetClientMissionLists);
  ClearAll(window, goNetClientInstantLists);
  // The box returns to the screen it opens over, so the screen has to change first.
  goSetScreen(GO_SCREEN_JOIN_GAME);
  goMessageBox(window, String(caption), String(text));
  if (goNetJoinList) goScrollListClear(window, goNetJoinList);
  // An old entry left here would make a game that is announced again get a blank appended to its
  // name.
  ForgetList(&goNetGames);
  _TerminatePeerCallBack();
  _InitNewGameCallBack();
}

void NewGame(int32_t id) {
  NetGameRecord game;
  if (!_GetGameFromID(static_cast<uint32_t>(id), &game)) return;
  char name[20];
  CopyPeerText(name, game.gameName, sizeof game.gameName);
  if (!goNetGames)
    goNetGames = goNetCreateList(name, id, 0);
  else
    goNetAddEntry(goNetGames, name, id, 0);
  // The stored name is read back because goNetAddEntry may have lengthened it: a second Duel is
  // shown with a blank behind it, and a later removal looks for that text.
  if (goNetJoinList) goScrollListAdd(goNetJoinList, goNetGetNameFromID(goNetGames, id));
}

// The first byte tells a player notice from a chat line. The block is owned here and freed after
// both branches, so an early return would leak it.
void TextMessage(HWND window, char* block) {
  if (static_cast<uint8_t>(block[0]) == NET_PLAYER_NOTICE) {
    // Reading one byte suits both forms of the notice, since a 32-bit little-endian id starts with
    // its low byte.
    const int32_t id = static_cast<uint8_t>(block[1]);
    NetPlayerRecord player;
    if (_GetPlayerFromID(static_cast<uint32_t>(id), &player)) {
      char name[20];
      CopyPeerText(name, player.name, sizeof player.name);
      // Zero means the pilot could not be entered, as with squadron 0; the network layer's record
      // is left alone.
      if (!goNetAddPlayer(name, id, static_cast<int32_t>(player.squadron)))
        goMessageBox(window, String(203), String(202));
    }
  } else {
    char line[200];
    CopyPeerText(line, block, 200);
    goNetShowChat(window, line);
  }
  std::free(block);
}

void CriticalError(const char* reason) {
  const char* format = String(70);
  char text[512];
  std::snprintf(text, sizeof text, format ? format : "%s", reason ? reason : "");
  goSetScreen(goReturnScreen);
  goMessageBox(nullptr, String(71), text);
}

// A start that cannot go ahead: the cursor back, the join list with a box,
// and the search for games again.
void StartFailed(HWND window) {
  ShowCursorAgain();
  goNetCancelJoin(window);
  goSetScreen(GO_SCREEN_JOIN_GAME);
  goMessageBox(window, String(43), String(42));
}

// Finds the local player's place in the start list, fetches the game's record, and starts a
// mission for kind 1 or instant action for kind 2. Once the pointer is hidden, an exit on failure
// has to show it again and withdraw the join.
void StartGame(HWND window, const StartList* list) {
  if (!list) return;
  goSavePilot(&goPilot);
  _TerminatePeerCallBack();
  goReturnScreen = goCurrentScreen;
  goSetScreen(GO_SCREEN_LOADING);
  goScreenTransition(GO_SCREEN_LOADING);
  while (ShowCursor(FALSE) >= 0) {
  }

  // The count arrives with the event, so it is capped before it bounds the walk over ids.
  const auto players = static_cast<int32_t>(std::min<uint32_t>(list->count, NET_LIST_PLAYERS));
  int32_t number = -1;
  // Slot 0 is never taken as the client's own place. With ids 1, 2, 7, 4, 3 and own id 4 the
  // number becomes 3; a missing id leaves it at -1 and the start fails.
  for (int32_t i = 1; i < players && number < 0; ++i)
    if (list->ids[i] == static_cast<uint32_t>(goNetMyId)) number = i;
  NetGameRecord game;
  if (number < 0 || !_GetGameFromID(static_cast<uint32_t>(goNetGameId), &game) ||
      (game.gameKind != 1 && game.gameKind != 2)) {
    StartFailed(window);
    return;
  }

  if (game.gameKind == 1) {
    char missionFile[20];
    CopyPeerText(missionFile, game.missionFile, sizeof game.missionFile);
    GoMissionInfo* mission = goNetFirstMultiplayerMission();
    // Both the file name after its last backslash and the mission number must match. The current
    // mission moves along with the loop, so it already points at the match on leaving, and goes
    // back to the first one when nothing matches.
    for (; mission; mission = mission->Next) {
      goCurrentMultiplayerMission = mission;
      const char* file = mission->MISFile ? mission->MISFile : "";
      const char* cut = std::strrchr(file, '\\');
      if (std::strcmp(cut ? cut + 1 : file, missionFile) == 0 && mission->MissionNumber == game.missionNumber)
        break;
    }
    if (!mission) {
      goCurrentMultiplayerMission = goNetFirstMultiplayerMission();
      StartFailed(window);
      return;
    }
    goSetFlightLoadout(reinterpret_cast<const ArmamentConfiguration*>(goPilot.MultiplayerRecord.Armament));
    goSetFlightTimeCounter(&goPilot.MultiplayerRecord.FlightTime);
    goPilot.MultiplayerRecord.FlightTime = 0;
    // While the start can still fail, the way back is the join list; it becomes the lobby screen
    // only after success.
    goReturnScreen = GO_SCREEN_JOIN_GAME;
    goChooseDisplayIfNone();
    if (!goStartGame(window, mission, 1, static_cast<uint32_t>(goNetGameId), 0, 0, players, number)) {
      ShowCursorAgain();
      goNetCancelJoin(window);
      return;
    }
    goReturnScreen = GO_SCREEN_CLIENT_LOBBY_MISSION;
    goBeginFlight(window, players, 0, nullptr, nullptr, mission->CDTrack);
  } else {
    InstantActionBlock block;
    goNetInstantBlockFromGame(game, &block);
    goReturnScreen = GO_SCREEN_JOIN_GAME;
    if (!goStartInstantAction(window, players, number, 1, static_cast<uint32_t>(goNetGameId), &block)) {
      ShowCursorAgain();
      goNetCancelJoin(window);
      return;
    }
    goReturnScreen = GO_SCREEN_CLIENT_LOBBY_INSTANT;
  }
  goNetEnterFlight(window, players);
}

}  // namespace

void goNetInstantBlockFromGame(const NetGameRecord& game, InstantActionBlock* block) {
  std::memset(block, 0, sizeof *block);
  // The settings hold three texts of 20 bytes at 0, 20 and 40, sixteen single-byte values at 62 to
  // 77, the time at 78 and the frags at 79.
  const uint8_t* settings = game.instantSettings;
  auto text = [&](char* out, int at) {
    const auto* from = reinterpret_cast<const char*>(settings + at);
    const size_t length = strnlen(from, 19);
    std::memcpy(out, from, length);
    out[length] = '\0';
  };
  text(block->Area, 0);
  text(block->TimeOfDay, 20);
  text(block->WeatherConditions, 40);
  // This order is the byte order of the settings: byte 62 fills the first field and byte 77
  // TotalShips, so moving an entry misplaces values.
  int32_t* fields[16] = {&block->NoCroundCollision,   &block->NoHits,          &block->StartPosition,
                         &block->WeaponsAndFuel,      &block->NumberOfPlanes,  &block->NumberOfHelicopters,
                         &block->NumberOfTransports,  &block->NumberOfTanks,   &block->NumberOfGroundVehicles,
                         &block->NumberOfShips,       &block->TotalPlanes,     &block->TotalHelicopters,
                         &block->TotalTransports,     &block->TotalTanks,      &block->TotalGroundVehicles,
                         &block->TotalShips};
  for (int i = 0; i < 16; ++i) *fields[i] = settings[62 + i];
  block->Time = settings[78];
  // A limit is on when its value is not zero: frags 15 gives FragLimit 1, time 0 gives TimeLimit
  // 0.
  block->TimeLimit = block->Time != 0;
  block->Frags = settings[79];
  block->FragLimit = block->Frags != 0;
  block->MissionFileName = game.missionFile;
  block->MissionNumber = game.missionNumber;
}

void goNetEventName(WPARAM code, LPARAM data) {
  static const char* const kNames[19] = {
      "UNKNOWN",       "NEWGAMEFOUND",     "GAMEGONE",       "NEWPEERFOUND",   "PEERGONE",
      "JOINREQUESTREPLY", "GAMESTARTING",  "NEWAPPLICANT",   "APPLICANTGONE",  "MYASSIGNEDID",
      "TERMINATEGAME", "TXTMSG",           "GAMESTATUSCHANGE", "STARTGAME",    "GAMEINFOCHANGE",
      "NET_CRITICAL_ERROR", "LOSTPLAYER",  "PLAYERKICKED",   "PLAYERLIST"};
  // The event code is the index, so the names must stay in code order; 19 and above are traced as
  // UNKNOWN.
  goTrace(kNames[code < 19 ? code : 0], static_cast<intptr_t>(data));
}

// What data holds depends on the code: a player's or game's id, a malloc block for TXTMSG, a
// StartList for STARTGAME, or a text for NET_CRITICAL_ERROR. Codes without a case are only traced.
int32_t goNetEvent(HWND window, WPARAM code, LPARAM data) {
  goNetEventName(code, data);
  const auto id = static_cast<int32_t>(data);
  switch (code) {
    case NEWGAMEFOUND: NewGame(id); break;
    case GAMEGONE:
      // The scroll list comes first, since the name it is searched for is released with the entry
      // below.
      Remove(window, goNetJoinList, goNetGetNameFromID(goNetGames, id));
      if (goNetGames) goNetDeleteEntryUsingID(goNetGames, id);
      break;
    case NEWPEERFOUND: {
      NetPlayerRecord player;
      if (!_GetPlayerFromID(static_cast<uint32_t>(id), &player)) break;
      // A peer with squadron 0 has not chosen yet and is left out; TextMessage enters it when its
      // notice arrives.
      if (player.squadron < 1 || player.squadron > 6) break;
      char name[20];
      CopyPeerText(name, player.name, sizeof player.name);
      goNetAddPlayer(name, id, static_cast<int32_t>(player.squadron));
      break;
    }
    case PEERGONE:
      if (id == goNetMyId)
        DropOut(window, 166, 110);
      else
        PlayerGone(window, id, false);
      break;
    case NEWAPPLICANT: goNetAdmitApplicant(id); break;
    case APPLICANTGONE: PlayerGone(window, id, true); break;
    case MYASSIGNEDID: goNetMyId = id; break;
    case TERMINATEGAME:
      // The data is ignored in favour of goNetGameId, and the name is looked up before DropOut
      // releases goNetGames.
      Remove(window, goNetJoinList, goNetGetNameFromID(goNetGames, goNetGameId));
      DropOut(window, 109, 110);
      break;
    case TXTMSG:
      if (data) TextMessage(window, reinterpret_cast<char*>(data));
      break;
    case STARTGAME: StartGame(window, reinterpret_cast<const StartList*>(data)); break;
    case NET_CRITICAL_ERROR: CriticalError(reinterpret_cast<const char*>(data)); break;
    case PLAYERKICKED:
      if (id == goNetMyId)
        DropOut(window, 328, 329);
      else
        PlayerGone(window, id, false);
      break;
    default: break;
  }
  return 0;
}

int32_t goNetEnterFlight(HWND window, int32_t players) {
  // The procedure is swapped before the wait, so messages arriving during synchronisation already
  // go to goNetSyncWindowProc. A nonzero result ends through goEndFlight, and the flight's
  // procedure is then not installed.
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goNetSyncWindowProc));
  if (iGameView_SyncMultiplayerGames_(players) != 0) {
    goEndFlight(window);
    return 0;
  }
  goEndTimerStarted = 0;
  // The frame clock is set back by the returned value, as if it had started earlier: tick 5000 and
  // a result of 1200 give 3800.
  goFrameClock = GetTickCount() - static_cast<uint32_t>(_iNetwork_InitialiseLocalPlayer());
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goFlightWindowProc));
  return 1;
}

LRESULT goNetSyncWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP: _GVInputHandler_KeyEvent(message, wParam, lParam); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: _GVInputHandler_MouseEvent(message, wParam, lParam); return 0;
    case MM_MCINOTIFY: goCDNotify(window, wParam, lParam); return 0;
    // Lobby events still count during the wait, so a critical error or a departing peer is handled
    // here too.
    case WM_APP: goNetEvent(window, wParam, lParam); return 0;
    case GO_MSG_IDLE_TICK:
      if (GameView* view = _p_GVInputHandler_GetActiveGameView()) _GAMEVIEWUpdate(view, -1, 1);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// The lobby state and what the lobby screens ask of the network: hosting a
// mission or instant-action game, searching, passwords, joining, withdrawing,
// kicking, closing and leaving, the hosted game's start, chat, and the pilots
// shown in the squadron lists.
#include <algorithm>
#include <cstring>
#include <vector>

#include "frontend/setup/go_pc_setup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "platform/cursor.h"
#include "platform/messages.h"
#include "platform/system.h"

// Both lists are null until their first entry is added, and ForgetList makes them null again.
GoNetList* goNetGames = nullptr;
GoNetList* goNetPlayers = nullptr;
// 1 while hosting, 0 after goNetClose or goNetLeaveHost.
int32_t goNetMyId = 0;
// 0 means no game, which is also what a failed lookup by name gives.
int32_t goNetGameId = 0;
int32_t goNetSquadron = 0;
int32_t goNetSquadronCount = 0;
char goNetSelectedName[256] = {};

GoScrollList* goNetJoinList = nullptr;
// A squadron's list sits at its number less one: squadron 2 is at index 1. The widgets may be
// null, so their users check first.
GoScrollList* goNetHostMissionLists[2] = {};
GoScrollList* goNetHostInstantLists[6] = {};
GoScrollList* goNetClientMissionLists[2] = {};
GoScrollList* goNetClientInstantLists[6] = {};
GoTextPanel* goNetHostMissionChat = nullptr;
GoTextPanel* goNetHostInstantChat = nullptr;
GoTextPanel* goNetClientMissionChat = nullptr;
GoTextPanel* goNetClientInstantChat = nullptr;

namespace {

// The applicants the host accepted, and how many pilots its game takes.
std::vector<int32_t> accepted;
// Counts the host too: a limit of 2 leaves room for one applicant.
int32_t playerLimit = 0;

// Every text this fills is a fixed-size field of a network record (names,
// the mission file, the instant-action settings), which holds at most
// size - 1 characters and a zero: the record's format cuts a longer text.
void CopyCut(char* out, size_t size, const char* text) {
  // A null text counts as empty. The bounded length keeps the read within size - 1 characters, so
  // size must be at least 1.
  const size_t length = text ? strnlen(text, size - 1) : 0;
  if (length) std::memcpy(out, text, length);
  out[length] = '\0';
}

// "MISSIONS\NETDUEL.MIS" gives "NETDUEL.MIS", and a path without a backslash comes back whole. The
// path must not be null.
const char* AfterLastBackslash(const char* path) {
  const char* cut = std::strrchr(path, '\\');
  return cut ? cut + 1 : path;
}

// Takes the text id before the caption id, the reverse of the order goMessageBox wants.
void Box(HWND window, int32_t text, int32_t caption) {
  const HMODULE strings = goDataModule();
  goMessageBox(window, goGetString(strings, caption), goGetString(strings, text));
}

// Clearing leaves the first entry allocated for reuse, so it is freed separately. The null pointer
// then makes goNetAddPlayer create a new list instead of adding to freed memory.
void ForgetList(GoNetList** list) {
  if (!*list) return;
  goNetClearAllEntries(*list);
  goFree(*list);
  *list = nullptr;
}

void Clear(HWND window, GoScrollList* list) {
  if (list) goScrollListClear(window, list);
}
template <size_t N>
void ClearAll(HWND window, GoScrollList* (&lists)[N]) {
  for (GoScrollList* l : lists) Clear(window, l);
}

// Returns 0 when the parameters or the start fail. The set-up functions put up their own error
// boxes, so callers just return.
int32_t OpenNetwork(HWND window) {
  _SetNetCallBackFunction(window, nullptr);
  NetStartRecord start;
  NetHardwareRecord hardware;
  if (!goNetSetupParams(window, &start, &hardware)) return 0;
  return goNetInit(window, start);
}

// A zeroed game record with the host's entry, the password and the game's
// name, kind and limits.
void HostRecord(NetGameRecord* game, int32_t squadron, uint8_t kind) {
  std::memset(game, 0, sizeof *game);
  // The host is the first accepted pilot; goNetJoinGame compares this count with the player limit.
  game->accepted = 1;
  game->host.squadron = static_cast<uint32_t>(squadron);
  CopyCut(game->host.name, sizeof game->host.name, goPilot.PlayerName);
  game->host.status = NET_STATUS_HOST;
  std::memcpy(game->host.armament, goPilot.MultiplayerRecord.Armament, sizeof game->host.armament);
  if (goPilot.UsePassword) {
    game->password = 1;
    std::memcpy(game->passwordField, goPilot.Password, sizeof game->passwordField);
  }
  // Has to be set before the settings are written: goNetWriteMissionSettings carries the kind over
  // its own clearing.
  game->gameKind = kind;
}

// Makes the game and, only if that succeeds, sets up the host's side: own id, game id, a fresh
// count of applicants and the host's entry in the lists.
int32_t CreateHostedGame(HWND window, NetGameRecord* game, int32_t squadron) {
  if (!_CreateNewGame(game)) {
    if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) goNetPasswordKeyBox(window);
    return 0;
  }
  goNetMyId = 1;
  // HostRecord zeroed the record, so the id can be read only after the game has been created.
  goNetGameId = static_cast<int32_t>(game->gameId);
  accepted.clear();
  playerLimit = game->playerLimit;
  // Shows the host in a squadron list only if the lobby screen is already current, so the screen
  // must be set before hosting.
  goNetAddPlayer(game->host.name, 1, squadron);
  // Comes last, since admitting an applicant reads the accepted list and the limit set above.
  _InitApplicantCallBack();
  return 1;
}

// ShowCursor changes a counter and the cursor is hidden only below zero. From a count of 2 this
// takes three calls, returning 1, 0 and -1.
void HideCursorCompletely() {
  while (ShowCursor(FALSE) >= 0) {
  }
}

}  // namespace

// Rewrites bytes 188 to 311 of the record: kind at 188, game name from 189, mission file from 209,
// then mission number, players and skill at 229 to 231. Bytes before 188, with the host's entry,
// stay as they are.
void goNetWriteMissionSettings(NetGameRecord* game, const GoPilot& pilot, const char* missionFile,
                               int32_t missionNumber) {
  auto* bytes = reinterpret_cast<uint8_t*>(game);
  // The kind lies at byte 188, inside the range cleared next, so it is kept aside and put back.
  const uint8_t kind = game->gameKind;
  std::memset(bytes + 188, 0, 312 - 188);
  bytes[188] = kind;
  CopyCut(reinterpret_cast<char*>(bytes + 189), 20, pilot.LocalGameName);
  CopyCut(reinterpret_cast<char*>(bytes + 209), 20, AfterLastBackslash(missionFile ? missionFile : ""));
  // The numbers travel as single bytes, so only values from 0 to 255 arrive unchanged.
  bytes[229] = static_cast<uint8_t>(missionNumber);
  bytes[230] = static_cast<uint8_t>(pilot.NumberOfPlayers);
  bytes[231] = static_cast<uint8_t>(pilot.Skill);
}

void goNetWriteInstantSettings(NetGameRecord* game, const GoPilot& pilot, const char* missionFile,
                               int32_t missionNumber) {
  // Must run first, because it clears the bytes up to 311 that are filled below.
  goNetWriteMissionSettings(game, pilot, missionFile, missionNumber);
  auto* bytes = reinterpret_cast<uint8_t*>(game);
  const InstantActionBlock& ia = pilot.InstantAction;
  // The three texts take 20 bytes apiece, at 232, 252 and 272, and end where the squadron count
  // starts at 292.
  CopyCut(reinterpret_cast<char*>(bytes + 232), 20, ia.Area);
  CopyCut(reinterpret_cast<char*>(bytes + 252), 20, ia.TimeOfDay);
  CopyCut(reinterpret_cast<char*>(bytes + 272), 20, ia.WeatherConditions);
  bytes[292] = static_cast<uint8_t>(pilot.NumberOfSquadrons);
  bytes[293] = static_cast<uint8_t>(pilot.NumberOfAlliances);
  // The order is the record's layout: entry i goes to byte 294 + i, so the ships' total, entry 15,
  // lands at 309, just before the time limit.
  const int32_t settings[16] = {ia.NoCroundCollision,   ia.NoHits,          ia.StartPosition,
                                ia.WeaponsAndFuel,      ia.NumberOfPlanes,  ia.NumberOfHelicopters,
                                ia.NumberOfTransports,  ia.NumberOfTanks,   ia.NumberOfGroundVehicles,
                                ia.NumberOfShips,       ia.TotalPlanes,     ia.TotalHelicopters,
                                ia.TotalTransports,     ia.TotalTanks,      ia.TotalGroundVehicles,
                                ia.TotalShips};
  for (int i = 0; i < 16; ++i) bytes[294 + i] = static_cast<uint8_t>(settings[i]);
  // A limit that is switched off is sent as 0, whatever number the pilot's settings still hold.
  bytes[310] = static_cast<uint8_t>(ia.TimeLimit ? ia.Time : 0);
  bytes[311] = static_cast<uint8_t>(ia.FragLimit ? ia.Frags : 0);
}

int32_t goNetHostMission(HWND window, int32_t squadron) {
  if (!OpenNetwork(window)) return 0;
  const GoMissionInfo* mission = goCurrentMultiplayerMission;
  if (!mission) return 0;
  NetGameRecord game;
  HostRecord(&game, squadron, 1);
  goNetWriteMissionSettings(&game, goPilot, mission->MISFile, mission->MissionNumber);
  return CreateHostedGame(window, &game, squadron);
}

// Finds the area by its title and the day time by its displayed text, then hosts the mission at
// that offset from the area's first. A first mission numbered 10 with the third day time, index 2,
// gives 12.
int32_t goNetHostInstant(HWND window, int32_t squadron) {
  if (!OpenNetwork(window)) return 0;
  const InstantActionBlock& ia = goPilot.InstantAction;
  const GoMissionInfo* area = goNetFirstInstantMission();
  while (area && !(area->Title && std::strcmp(area->Title, ia.Area) == 0)) area = area->Next;
  // The day times in the user's language, in the order of the missions that
  // follow an area's first.
  static constexpr int32_t kDayTimes[6] = {291, 192, 184, 6, 86, 100};
  int32_t dayTime = -1;
  for (int32_t i = 0; i < 6 && dayTime < 0; ++i) {
    // The pilot's settings hold the day time as text, so it is compared with the strings of the
    // same module, and the index of the first match counts.
    const char* text = goGetString(goDataModule(), kDayTimes[i]);
    if (text && std::strcmp(text, ia.TimeOfDay) == 0) dayTime = i;
  }
  if (!area || dayTime < 0) {
    // No game can be made of these settings: the network closes again
    // rather than stay open with nothing hosted.
    _CloseMultiPlayer();
    return 0;
  }
  NetGameRecord game;
  HostRecord(&game, squadron, 2);
  goNetWriteInstantSettings(&game, goPilot, area->MISFile, area->MissionNumber + dayTime);
  return CreateHostedGame(window, &game, squadron);
}

// Accepts the applicant and returns 1, or kicks it and returns 0 when the game is full.
int32_t goNetAdmitApplicant(int32_t id) {
  // Applicants that left or were refused since no longer count.
  std::erase_if(accepted, [](int32_t a) { return _GetApplicantStatus(static_cast<uint32_t>(a)) != 0; });
  // The 1 is the host. With a limit of 2 the first applicant gives 1 + 0 and is accepted, the next
  // gives 1 + 1 and is kicked.
  if (1 + static_cast<int32_t>(accepted.size()) >= playerLimit) {
    _KickPlayer(static_cast<uint32_t>(id));
    return 0;
  }
  _SetApplicantStatus(static_cast<uint32_t>(id), NET_STATUS_ACCEPTED);
  accepted.push_back(id);
  return 1;
}

int32_t goNetStartSearch(HWND window) {
  if (!OpenNetwork(window)) return 0;
  _InitNewGameCallBack();
  return 1;
}

// Also stores the id of the selected game, which goNetCheckPassword relies on, so it has to be
// called before a password is checked. A game that cannot be found answers 0 as well.
int32_t goNetGameNeedsPassword() {
  goNetGameId = goNetGetIDFromName(goNetGames, goNetJoinList ? goNetJoinList->selectedText : nullptr);
  NetGameRecord game{};
  if (!goNetGameId || !_GetGameFromID(static_cast<uint32_t>(goNetGameId), &game)) return 0;
  return game.password == 1;
}

// Only 1 means the password is right. 0 is a wrong or null one, and the two GO_NET codes say that
// no judgement was reached, so compare the result with 1.
int32_t goNetCheckPassword(const char* text) {
  if (!text) return 0;
  // strncpy adds no zero to a text of 32 characters or more; the 33rd byte, zeroed here, ends it.
  char cut[33] = {};
  std::strncpy(cut, text, 32);
  if (_CheckPassword(static_cast<uint32_t>(goNetGameId), cut)) return 1;
  switch (GetLastError()) {
    case ERROR_NOT_ENOUGH_MEMORY: return GO_NET_NO_PASSWORD_KEY;
    case ERROR_TIMEOUT: return GO_NET_NO_VERDICT;
    default: return 0;
  }
}

void goNetPasswordKeyBox(HWND window) { Box(window, 362, 228); }

// Returns the kind of the joined game, 1 for a mission or 2 for instant action, and 0 after a box
// when the game is full or the join fails.
int32_t goNetJoinGame(HWND window) {
  goNetGameId = goNetGetIDFromName(goNetGames, goNetJoinList ? goNetJoinList->selectedText : nullptr);
  NetGameRecord game{};
  _GetGameFromID(static_cast<uint32_t>(goNetGameId), &game);
  // The accepted count includes the host, so a game for 2 is full at 2.
  if ((game.gameKind == 1 || game.gameKind == 2) && game.accepted >= game.playerLimit) {
    Box(window, 301, 302);
    return 0;
  }
  NetPlayerRecord player{};
  CopyCut(player.name, sizeof player.name, goPilot.PlayerName);
  std::memcpy(player.armament, goPilot.MultiplayerRecord.Armament, sizeof player.armament);
  switch (_JoinGame(static_cast<uint32_t>(goNetGameId), &player)) {
    case 0:
      // The instant settings start at byte 232 of the record, so index 60 is byte 292, where
      // goNetWriteInstantSettings puts the number of squadrons.
      if (game.gameKind == 2) goNetSquadronCount = game.instantSettings[292 - 232];
      // The search gives way to the notices of the joined game; goNetCancelJoin switches back the
      // other way.
      _TerminateNewGameCallBack();
      _InitPeerCallBack();
      return game.gameKind;
    case 2: Box(window, 326, 327); return 0;
    default: Box(window, 42, 43); return 0;
  }
}

int32_t goNetCancelJoin(HWND window) {
  _CancelApplicationToGame();
  _TerminatePeerCallBack();
  goNetClearLists(window);
  _InitNewGameCallBack();
  return 1;
}

// The name must be the listed one, with any blanks added to tell equal names apart, as the id is
// looked up by it.
int32_t goNetKickPlayer(HWND window, const char* name) {
  const int32_t id = goNetGetIDFromName(goNetPlayers, name);
  // When the kick fails the pilot stays in the lists, so they still match the game.
  if (!_KickPlayer(static_cast<uint32_t>(id))) return 0;
  for (GoScrollList* l : goNetHostMissionLists)
    if (l) goScrollListRemove(window, l, name);
  for (GoScrollList* l : goNetHostInstantLists)
    if (l) goScrollListRemove(window, l, name);
  goNetDeleteEntryUsingID(goNetPlayers, id);
  return 1;
}

int32_t goNetClearLists(HWND window) {
  ForgetList(&goNetGames);
  ForgetList(&goNetPlayers);
  Clear(window, goNetJoinList);
  ClearAll(window, goNetHostMissionLists);
  ClearAll(window, goNetHostInstantLists);
  ClearAll(window, goNetClientMissionLists);
  ClearAll(window, goNetClientInstantLists);
  return 1;
}

int32_t goNetClose(HWND window) {
  _CloseMultiPlayer();
  goNetClearLists(window);
  goNetGameId = 0;
  goNetMyId = 0;
  return 1;
}

int32_t goNetLeaveHost(HWND window) {
  // Cancelling has to come before closing, while the network is still open to tell the other
  // pilots.
  _CancelGame();
  _CloseMultiPlayer();
  ForgetList(&goNetPlayers);
  ForgetList(&goNetGames);
  Clear(window, goNetJoinList);
  ClearAll(window, goNetHostMissionLists);
  ClearAll(window, goNetHostInstantLists);
  ClearAll(window, goNetClientInstantLists);
  goNetMyId = 0;
  goNetGameId = 0;
  return 1;
}

int32_t goNetStartHostedGame(HWND window) {
  _TerminateApplicantCallBack();
  const StartList* list = _StartGame();
  // Kept because the loading screen replaces the current one below, and the choice between mission
  // and instant action still depends on it.
  const int32_t screen = goCurrentScreen;
  if (!list || (screen != GO_SCREEN_HOST_LOBBY_MISSION && screen != GO_SCREEN_HOST_LOBBY_INSTANT)) {
    goNetLeaveHost(window);
    return 0;
  }
  const auto players = static_cast<int32_t>(std::min<uint32_t>(list->count, NET_LIST_PLAYERS));
  goReturnScreen = screen;
  goSetScreen(GO_SCREEN_LOADING);
  goScreenTransition(GO_SCREEN_LOADING);
  HideCursorCompletely();
  if (screen == GO_SCREEN_HOST_LOBBY_MISSION) {
    goSetFlightLoadout(reinterpret_cast<const ArmamentConfiguration*>(goPilot.MultiplayerRecord.Armament));
    // Points the flight's time counter at the pilot's record, which then starts from zero.
    goSetFlightTimeCounter(&goPilot.MultiplayerRecord.FlightTime);
    goPilot.MultiplayerRecord.FlightTime = 0;
    // While the game is being started the way back is the set-up screen; once it has started, the
    // way back becomes the lobby.
    goReturnScreen = GO_SCREEN_HOST_MISSION;
    const GoMissionInfo* mission = goCurrentMultiplayerMission;
    goChooseDisplayIfNone();
    if (!mission || !goStartGame(window, mission, 1, static_cast<uint32_t>(goNetGameId), 0, 0, players, 0)) {
      goNetLeaveHost(window);
      return 0;
    }
    goReturnScreen = GO_SCREEN_HOST_LOBBY_MISSION;
    goBeginFlight(window, players, 0, nullptr, nullptr, mission->CDTrack);
  } else {
    goReturnScreen = GO_SCREEN_HOST_INSTANT;
    if (!goStartInstantAction(window, players, 0, 1, static_cast<uint32_t>(goNetGameId), &goPilot.InstantAction)) {
      goNetLeaveHost(window);
      return 0;
    }
    goReturnScreen = GO_SCREEN_HOST_LOBBY_INSTANT;
  }
  return goNetEnterFlight(window, players);
}

// Enters the pilot in goNetPlayers, then in the squadron list of the current lobby. Outside a
// lobby it returns 0 but keeps the entry.
int32_t goNetAddPlayer(const char* name, int32_t id, int32_t squadron) {
  if (!goNetPlayers)
    goNetPlayers = goNetCreateList(name, id, squadron);
  else
    goNetAddEntry(goNetPlayers, name, id, squadron);
  GoScrollList** lists = nullptr;
  int32_t count = 0;
  switch (goCurrentScreen) {
    case GO_SCREEN_HOST_LOBBY_MISSION: lists = goNetHostMissionLists, count = 2; break;
    case GO_SCREEN_CLIENT_LOBBY_MISSION: lists = goNetClientMissionLists, count = 2; break;
    case GO_SCREEN_HOST_LOBBY_INSTANT: lists = goNetHostInstantLists, count = 6; break;
    case GO_SCREEN_CLIENT_LOBBY_INSTANT: lists = goNetClientInstantLists, count = 6; break;
    default: return 0;
  }
  // Missions have squadrons 1 and 2, instant action 1 to 6. For another number the entry just made
  // is taken out again.
  if (squadron < 1 || squadron > count) {
    goNetDeleteEntryUsingID(goNetPlayers, id);
    return 0;
  }
  // The name is read back because adding may have lengthened it: a second "Eagle" is shown as
  // "Eagle ", which goNetKickPlayer can then find.
  if (GoScrollList* list = lists[squadron - 1]) goScrollListAdd(list, goNetGetNameFromID(goNetPlayers, id));
  return 1;
}

int32_t goNetSendChat(const char* text) {
  if (!text) return 0;
  // A chat line travels in a 200-byte block: 199 characters and a zero.
  const auto length = static_cast<int32_t>(strnlen(text, 199));
  _SendGameChatMsg(text, length, static_cast<uint32_t>(goNetGameId), 0xFFFFFFFFu);
  return 1;
}

// Returns null outside the four lobby screens, and also when the lobby's panel has not been set.
GoTextPanel* goNetCurrentLobbyChat() {
  switch (goCurrentScreen) {
    case GO_SCREEN_HOST_LOBBY_MISSION: return goNetHostMissionChat;
    case GO_SCREEN_HOST_LOBBY_INSTANT: return goNetHostInstantChat;
    case GO_SCREEN_CLIENT_LOBBY_MISSION: return goNetClientMissionChat;
    case GO_SCREEN_CLIENT_LOBBY_INSTANT: return goNetClientInstantChat;
    default: return nullptr;
  }
}

int32_t goNetShowChat(HWND window, const char* text) {
  GoTextPanel* panel = goNetCurrentLobbyChat();
  if (!panel) return 0;
  goNetAppendChat(window, text, panel);
  // SendMessageA returns only after the window has handled the message, so the line is processed
  // before this function ends.
  SendMessageA(window, WM_PAINT, 0, 0);
  return 1;
}

int32_t goJoinListGameCount() { return goNetJoinList ? goNetJoinList->itemCount : 0; }

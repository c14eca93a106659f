// The front end's side of the multiplayer lobby: the name lists that tie the
// texts of the lobby's scroll lists to game and player ids, the lobby state,
// opening the network, hosting, searching, joining and leaving, the lobby
// events the network posts to the window, and the start of a network flight.
#pragma once

#include <cstdint>

#include "engine/net/network.h"
#include "frontend/common/go_screen_ids.h"
#include "frontend/flight/go_instant_start.h"
#include "frontend/screens/go_launch.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/screens/go_screens_neighbours.h"
#include "frontend/widgets/go_scroll_list.h"
#include "frontend/widgets/go_text_widgets.h"
#include "platform/win32_types.h"

// A name list: the caller holds the first entry, which is the list itself
// and lives as long as the list. Names are the entries' own copies from the
// interface allocator; an emptied list is a first entry without a name.
struct GoNetList {
  char* name;
  int32_t id;
  int32_t value;  // the squadron of a pilot, 0 for a game
  GoNetList* next;
};

GoNetList* goNetCreateList(const char* name, int32_t id, int32_t value);
void goNetAddEntry(GoNetList* list, const char* name, int32_t id, int32_t value);
GoNetList* goNetDoesNameExist(GoNetList* list, const char* name);
const char* goNetGetNameFromID(GoNetList* list, int32_t id);
int32_t goNetGetIDFromName(GoNetList* list, const char* name);
void goNetDeleteEntryUsingID(GoNetList* list, int32_t id);
void goNetClearAllEntries(GoNetList* list);

// The lobby state.
extern GoNetList* goNetGames;
extern GoNetList* goNetPlayers;
extern int32_t goNetMyId;
extern int32_t goNetGameId;
extern int32_t goNetSquadronCount;
extern char goNetSelectedName[256];

// The lobby's list widgets, made by their screens (none until then): the
// join list of screen 87; the squadron lists of the host lobby screens 85
// (squadrons 1 and 2) and 86 (1 to 6) and of the client lobby screens 89 and
// 90, index 0 for squadron 1.
extern GoScrollList* goNetJoinList;
extern GoScrollList* goNetHostMissionLists[2];
extern GoScrollList* goNetHostInstantLists[6];
extern GoScrollList* goNetClientMissionLists[2];
extern GoScrollList* goNetClientInstantLists[6];
// The chat panels of the four lobby screens, made by their screens.
extern GoTextPanel* goNetHostMissionChat;
extern GoTextPanel* goNetHostInstantChat;
extern GoTextPanel* goNetClientMissionChat;
extern GoTextPanel* goNetClientInstantChat;
// The chat panel of the lobby screen shown; null on any other screen.
GoTextPanel* goNetCurrentLobbyChat();

// Opening the network.
int32_t goNetSetupParams(HWND window, NetStartRecord* start, NetHardwareRecord* hardware);
int32_t goNetInit(HWND window, NetStartRecord start);

// Hosting, searching, joining, leaving.
// Hosting: 1, or 0 when no game was made (a box says why when the cause is
// this machine's: its password's key could not be made).
int32_t goNetHostMission(HWND window, int32_t squadron);
int32_t goNetHostInstant(HWND window, int32_t squadron);
// The typed password of the game chosen in the join list: 1 the host takes
// it, 0 it does not (or the game is gone), GO_NET_NO_PASSWORD_KEY when this
// machine could not make its key (too little memory), so that nothing was
// asked, GO_NET_NO_VERDICT when the host's verdict never came.
constexpr int32_t GO_NET_NO_PASSWORD_KEY = -1;
constexpr int32_t GO_NET_NO_VERDICT = -2;
int32_t goNetCheckPassword(const char* text);
// The box that says a password's key could not be made on this machine.
void goNetPasswordKeyBox(HWND window);
int32_t goNetCancelJoin(HWND window);
int32_t goNetKickPlayer(HWND window, const char* name);
int32_t goNetLeaveHost(HWND window);
int32_t goNetStartHostedGame(HWND window);
int32_t goNetAddPlayer(const char* name, int32_t id, int32_t squadron);
int32_t goNetSendChat(const char* text);
int32_t goNetShowChat(HWND window, const char* text);

// The settings block of a game record (bytes 188 on) from the pilot's
// settings: a mission game's, or an instant-action game's for that mission
// file and number.
void goNetWriteMissionSettings(NetGameRecord* game, const GoPilot& pilot, const char* missionFile,
                               int32_t missionNumber);
void goNetWriteInstantSettings(NetGameRecord* game, const GoPilot& pilot, const char* missionFile,
                               int32_t missionNumber);
// The instant-action block a client starts with, from a game record's
// settings block; its mission file name points into the record.
void goNetInstantBlockFromGame(const NetGameRecord& game, InstantActionBlock* block);

// Lobby events (WM_APP at the front end's window).
int32_t goNetEvent(HWND window, WPARAM code, LPARAM data);
void goNetEventName(WPARAM code, LPARAM data);
LRESULT goNetSyncWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The synchronisation and the entry into the flight shared by the host's and
// the clients' starts: 1 when the flight runs.
int32_t goNetEnterFlight(HWND window, int32_t players);

// A chat line added to the end of a lobby screen's chat panel, scrolled into
// view (go_lobby_parts.cpp).
int32_t goNetAppendChat(HWND window, const char* line, GoTextPanel* panel);
// The heads of the multiplayer and instant-action mission description lists.
GoMissionInfo* goNetFirstMultiplayerMission();
GoMissionInfo* goNetFirstInstantMission();
// The host's answer to an applicant: accepted while the game has room for
// another pilot, else kicked, so that the applicant's join ends there.
int32_t goNetAdmitApplicant(int32_t id);

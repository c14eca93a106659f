// The lobby: the games this machine has heard of, the players of its own
// game, its own game and player records, the packet handler that keeps the
// machines' lists in step while they find, join and start a game, its two
// timers, the lobby events and the game password cipher.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "engine/net/network.h"
#include "pel/pel_api.h"
#include "platform/messages.h"

// Lobby message types (byte 0 of a lobby payload).
enum LobbyMessage : uint8_t {
  LOBBY_GAME_STATUS = 1,     // u32 game id, u8 accepted players
  LOBBY_QUERY = 2,           // a fixed text no receiver reads
  LOBBY_ANNOUNCE = 3,        // NetGameRecord
  LOBBY_GAME_GONE = 4,       // u32 game id
  LOBBY_JOIN = 6,            // u32 game id, "Please let me join", the enciphered password field
  LOBBY_JOIN_REPLY = 7,      // u32 game id, u32 assigned player id
  LOBBY_PLAYER = 8,          // u32 game id, NetPlayerRecord
  LOBBY_LEAVE = 9,           // u32 game id, u32 player id
  LOBBY_CHAT = 10,           // u32 game id, text with terminator
  LOBBY_ALL_RECORDS = 11,    // nothing
  LOBBY_STATUS = 12,         // u32 game id, NetPlayerRecord
  LOBBY_START = 13,          // u32 game id, StartList
  LOBBY_RENUMBER = 16,       // u32 game id, u32 old player id, u32 new player number
  LOBBY_GAME_INFO = 17,      // NetGameRecord
  LOBBY_SQUADRON = 22,       // u32 game id, u32 player id, u32 flag, u32 squadron
  LOBBY_PLAYER_LIST = 23,    // u32 game id, u8 count, entries
  LOBBY_KICK = 24,           // u32 game id, u32 player id
  LOBBY_LIST_REQUEST = 25,   // u32 game id, "Kro"
  LOBBY_LIST_REPLY = 26,     // u32 game id, u8 count, 3 unused, entries
  LOBBY_SQUADRON_QUERY = 27, // u32 game id, u32 player id
};

// Wire sizes.
constexpr uint32_t NET_GAME_RECORD_SIZE = 312;
constexpr uint32_t NET_PLAYER_RECORD_SIZE = 128;
constexpr uint32_t NET_LIST_ENTRY_SIZE = 132;
constexpr uint32_t NET_START_LIST_SIZE = 68;
constexpr uint32_t NET_PASSWORD_SIZE = 32;
constexpr uint32_t NET_JOIN_TEXT_SIZE = 18;                        // "Please let me join"
constexpr uint32_t NET_JOIN_SIZE = 5 + NET_JOIN_TEXT_SIZE + NET_PASSWORD_SIZE;  // 55
constexpr uint32_t NET_TEMPORARY_ID = 0xF0000000;                  // the top 4 bits of a temporary id
constexpr uint32_t NET_NO_PLAYER_ID = 1000;                        // ids run from 2 to 999
// In flight the sender field holds 4 bits: at most 15 players fly.
constexpr uint32_t NET_MAX_FLYING = 15;

// Join states.
constexpr int32_t NET_JOIN_WAITING = 0;
constexpr int32_t NET_JOIN_TIMED_OUT = 2;
constexpr int32_t NET_JOIN_ACCEPTED = 4;

constexpr uint32_t NET_JOIN_TIMER_MS = 1000;
constexpr uint32_t NET_ANNOUNCE_TIMER_MS = 4000;

struct NetGameNode {
  NetGameRecord record;
  NetGameNode* next;
};
struct NetPlayerNode {
  NetPlayerRecord record;
  NetPlayerNode* next;
  bool renumbered;  // took its number from a renumbering at the start
};

// An id the host has given an applicant that has not yet sent its record.
struct NetIdReservation {
  uint32_t temporaryId;
  uint32_t playerId;
};
constexpr uint32_t NET_RESERVATIONS = 16;

// The lobby's state. Lists, records and the fields without atomics are under
// the lobby lists lock (netLocks.lobbyLists).
struct NetLobbyState {
  NetGameRecord ownGame;      // the hosted or joined game; all zero when none
  NetPlayerRecord ownPlayer;  // this machine's player
  bool ownRenumbered;         // the own id took its number from a renumbering
  int32_t host;               // this machine hosts ownGame
  NetGameNode* games;         // in order of arrival
  NetPlayerNode* players;     // in order of arrival
  std::atomic<int32_t> joinState;
  std::atomic<int32_t> joinInProgress;
  // A joined client has seen itself in the host's player list since the join.
  bool ownListed;
  std::atomic<UINT_PTR> announceTimer;
  std::atomic<UINT_PTR> joinTimer;
  // The player list asked for with _GetPlayerList.
  int32_t listRequested;
  uint32_t listGameId;
  NetPlayerListEntry* listBuffer;
  StartList startList;
  // The password last checked with _CheckPassword, enciphered, and its game:
  // _JoinGame sends it with its request.
  uint32_t checkedGameId;
  uint8_t checkedPassword[NET_PASSWORD_SIZE];
  NetIdReservation reservations[NET_RESERVATIONS];
  uint32_t nextReservation;
  uint8_t recordFlag;  // _SetRecord's; nothing reads it
};
extern NetLobbyState netLobby;

// Who gets events, and which families are raised.
struct NetEventState {
  std::atomic<HWND> window{nullptr};
  std::atomic<NetCallBack> callback{nullptr};
  std::atomic<uint32_t> notifyMask{0};
  std::atomic<int32_t> lobbyEvents{0};
};
extern NetEventState netEvents;

extern "C" {

// The packet handler while in the lobby.
int32_t LobbyPacketHandler(const uint8_t* header, const uint8_t* payload, uint32_t source);
void JoinTimeoutTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void AnnounceGameTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// Posts the event to the event window: WM_APP, wParam the code's low byte,
// lParam the data.
void DefaultNetCallBack(uint32_t code, intptr_t data);

// Enciphers length bytes of the field in place (callers pass 32).
void EncipherPassword_(uint8_t* field, uint32_t length);

// List operations, under the lobby lock.
uint32_t NewGameID_(void);  // 1000 or more: none free
int32_t AddGameToList_(const NetGameRecord* game);
int32_t DeleteGameFromID_(uint32_t gameId);
uint32_t NewPlayerID_(void);  // NET_NO_PLAYER_ID: none free
int32_t AddPlayerToList_(const NetPlayerRecord* player);
int32_t DeletePlayerFromID_(uint32_t playerId);
void ClearPlayerList_(void);
void SendAllPlayerRecords_(void);
int32_t UpdateGameInfo_(const NetGameRecord* game, int32_t flag);

}  // extern "C"

namespace net {

// Raises a lobby event through the registered callback.
void RaiseEvent(uint32_t code, intptr_t data);
// Raises TXTMSG with a new text block holding the bytes (cut to 199 and
// terminated).
void RaiseText(const char* text, uint32_t length);
// Raises TXTMSG with a player notice for the player.
void RaisePlayerNotice(uint32_t playerId);

// The records on the wire, field by field, little-endian.
void WritePlayerRecord(const NetPlayerRecord& record, uint8_t* out);
NetPlayerRecord ReadPlayerRecord(const uint8_t* in);
void WriteGameRecord(const NetGameRecord& record, uint8_t* out);
NetGameRecord ReadGameRecord(const uint8_t* in);
void WriteStartList(const StartList& list, uint8_t* out);
StartList ReadStartList(const uint8_t* in);

NetGameNode* FindGame(uint32_t gameId);
NetPlayerNode* FindPlayer(uint32_t playerId);
// Gives the id reserved for the applicant's temporary id, or a new one
// (reserved for it until its record arrives); NET_NO_PLAYER_ID when none is
// free.
uint32_t ReserveIdFor(uint32_t temporaryId);
void ReleaseReservation(uint32_t playerId);
void ClearReservations();

// Senders of the lobby's messages.
void SendGameRecord(uint8_t type, const NetGameRecord& record, bool broadcastToo);
void SendPlayerRecord(uint8_t type, uint32_t gameId, const NetPlayerRecord& record);
void SendIds(uint8_t type, std::initializer_list<uint32_t> words);
// The type 23 or 26 list of every listed player (at most 16).
void SendPlayerList(uint8_t type);

// The cipher's fixed material (a setting: QOR_NET_CIPHER_PAD, _KEY, _LCG).
struct CipherMaterial {
  char pad[20];
  char key[64];
  uint32_t keyLength;
  uint32_t multiplier;
  uint32_t increment;
  uint32_t seed;
};
CipherMaterial CipherSetting();

// Back to a machine that has heard of nothing: lists freed, records and
// flags cleared, timers killed.
void ResetLobby();

}  // namespace net

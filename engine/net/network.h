// The multiplayer network as the front end sees it: the records it fills and
// reads, and the exports that find the machine's transports, bring the
// network up and down, and run the lobby.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pel/pel_api.h"
#include "platform/win32_types.h"

// A modem entry of the start record (modem links are not offered: the front
// end marks every entry unused).
struct NetModemEntry {
  uint32_t lineDevice;  // telephony line device number; 0xFFFFFFFF unused
  uint8_t dialOut;      // 1 dial out, anything else wait for a call
  char number[203];     // telephone number
};
static_assert(sizeof(NetModemEntry) == 208);

constexpr uint32_t NET_PEER_TEXTS = 20;
constexpr uint32_t NET_PEER_TEXT_SIZE = 50;

// What _InitMultiPlayer opens, built by the front end.
struct NetStartRecord {
  uint32_t ipxSocket;  // 0: no IPX
  uint32_t udpPort;    // 0: no UDP
  uint32_t baud[4];    // COM1 to COM4; 0 leaves the port closed
  NetModemEntry modems[4];
  // Dotted IPv4 addresses, or host names when a text begins with a letter;
  // an empty text is no address.
  char peers[NET_PEER_TEXTS][NET_PEER_TEXT_SIZE];
};
static_assert(sizeof(NetStartRecord) == 1856);
static_assert(offsetof(NetStartRecord, modems) == 24 && offsetof(NetStartRecord, peers) == 856);

// What _FindHWare finds.
struct NetHardwareRecord {
  uint8_t ipx;  // 0xFF when an IPX datagram socket can be made
  uint8_t udp;  // 0xFF when a UDP datagram socket can be made
  uint8_t padding[2];
  uint32_t baud[4];  // the highest rate each of COM1 to COM4 opens at; 0 none
  NetModemEntry modems[4];  // always zero
};
static_assert(sizeof(NetHardwareRecord) == 852);
static_assert(offsetof(NetHardwareRecord, baud) == 4 && offsetof(NetHardwareRecord, modems) == 20);

// A player of a lobby (in-memory form; on the wire it is the same 128 bytes,
// little-endian, written field by field).
struct NetPlayerRecord {
  uint32_t playerId;  // 1 the host, 2 to 999 given by the host; top 4 bits set: temporary
  uint32_t squadron;  // 0 none yet
  char name[20];      // pilot name, NUL-terminated
  uint8_t status;     // applicant status: 0 accepted, 2 not accepted, 3 the host
  uint8_t expectedSequence;  // next in-flight sequence number expected from the player
  uint8_t unused30;
  uint8_t expectedCycle;  // and its cycle number
  uint8_t ipxNode[6];
  uint8_t ipxNetwork[4];
  uint8_t unused42[2];
  uint32_t ipAddress;  // network byte order
  uint8_t unused48[4];
  uint32_t lastHeard;      // frame time of the player's last in-flight packet (NetPlayerNode::heard)
  uint8_t armament[72];    // the front end's
};
static_assert(sizeof(NetPlayerRecord) == 128);
static_assert(offsetof(NetPlayerRecord, status) == 28 && offsetof(NetPlayerRecord, ipxNode) == 32 &&
              offsetof(NetPlayerRecord, ipAddress) == 44 && offsetof(NetPlayerRecord, lastHeard) == 52 &&
              offsetof(NetPlayerRecord, armament) == 56);

// A game of the lobby (in-memory form of the 312-byte wire record). The
// network reads and writes bytes 0 to 187; the rest is the front end's and
// travels untouched.
struct NetGameRecord {
  uint32_t gameId;
  uint8_t reserved4;       // 0
  uint8_t accepted;        // players accepted, the host included
  uint8_t password;        // 1 a password is required; 0xFF announced in flight
  uint8_t state;           // 3 open
  uint8_t passwordField[32];  // enciphered
  uint8_t hostIpxNode[6];
  uint8_t hostIpxNetwork[4];
  uint16_t ipxSocket;
  uint32_t hostIp;  // network byte order
  uint16_t udpPort;
  uint8_t unused58[2];
  NetPlayerRecord host;  // id 1, status 3
  // The front end's description of the game.
  uint8_t gameKind;  // 1 mission game, 2 instant action
  char gameName[20];
  char missionFile[20];
  uint8_t missionNumber;
  uint8_t playerLimit;
  uint8_t skill;
  uint8_t instantSettings[80];
};
static_assert(sizeof(NetGameRecord) == 312);
static_assert(offsetof(NetGameRecord, passwordField) == 8 && offsetof(NetGameRecord, hostIpxNode) == 40 &&
              offsetof(NetGameRecord, ipxSocket) == 50 && offsetof(NetGameRecord, hostIp) == 52 &&
              offsetof(NetGameRecord, udpPort) == 56 && offsetof(NetGameRecord, host) == 60 &&
              offsetof(NetGameRecord, gameKind) == 188 && offsetof(NetGameRecord, instantSettings) == 232);

// An entry of a player list (types 23 and 26, and the buffer _GetPlayerList
// fills): a player record and 4 unused bytes.
struct NetPlayerListEntry {
  NetPlayerRecord record;
  uint8_t unused[4];
};
static_assert(sizeof(NetPlayerListEntry) == 132);
constexpr uint32_t NET_LIST_PLAYERS = 16;  // the most players a list carries

// The players of a started game by their lobby ids, in the host's order: the
// data of STARTGAME. Player i (from 0) flies as in-flight number i + 1.
struct StartList {
  uint32_t count;
  uint32_t ids[NET_LIST_PLAYERS];
};
static_assert(sizeof(StartList) == 68);

// The data of TXTMSG: allocated with malloc by the network for each event;
// the receiver releases it with free. A chat text is NUL-terminated (at most
// 199 characters); a player notice has byte 0 = 4 and the u32 id of a player
// whose squadron changed in bytes 1 to 4.
struct TextBlock {
  char text[200];
};
static_assert(sizeof(TextBlock) == 200);
constexpr uint8_t NET_PLAYER_NOTICE = 4;

// Lobby events: the code, and one pointer-sized data value.
enum LobbyEvent : uint32_t {
  NEWGAMEFOUND = 1,       // game id (from _GetServers: the listed record's address)
  GAMEGONE = 2,           // game id
  NEWPEERFOUND = 3,       // player id
  PEERGONE = 4,           // player id
  JOINREQUESTREPLY = 5,   // player id
  GAMESTARTING = 6,       // never raised
  NEWAPPLICANT = 7,       // player id (from _GetPlayers: the listed record's address)
  APPLICANTGONE = 8,      // player id
  MYASSIGNEDID = 9,       // own player id
  TERMINATEGAME = 10,     // 0
  TXTMSG = 11,            // TextBlock*
  GAMESTATUSCHANGE = 12,  // game id
  STARTGAME = 13,         // StartList*
  GAMEINFOCHANGE = 14,    // game id
  NET_CRITICAL_ERROR = 15,  // error text
  LOSTPLAYER = 16,        // in-flight player number
  PLAYERKICKED = 17,      // player id
  PLAYERLIST = 18,        // game id
};

// Notification bits: which families of lobby events are raised.
constexpr uint32_t NOTIFY_GAMES = 1;
constexpr uint32_t NOTIFY_PEERS = 2;
constexpr uint32_t NOTIFY_APPLICANTS = 4;

// Called on the thread that raises the event; it must not wait for the front
// end's thread.
using NetCallBack = void (*)(uint32_t code, intptr_t data);

// Applicant status values.
constexpr uint8_t NET_STATUS_ACCEPTED = 0;
constexpr uint8_t NET_STATUS_NOT_ACCEPTED = 2;
constexpr uint8_t NET_STATUS_HOST = 3;
constexpr uint8_t NET_STATUS_QUIET = 0x80;  // _SetApplicantStatus: do not announce the record
constexpr uint8_t NET_GAME_OPEN = 3;

// Codes of _InitMultiPlayer.
constexpr int32_t NET_STARTED = 0;
constexpr int32_t NET_ERROR_IPX_BIND = 1;
constexpr int32_t NET_ERROR_IPX_BROADCAST = 2;
constexpr int32_t NET_ERROR_UDP_BIND = 3;
constexpr int32_t NET_ERROR_UDP_THREAD = 4;
constexpr int32_t NET_ERROR_IPX_THREAD = 5;
constexpr int32_t NET_ERROR_SERIAL_THREAD = 6;
constexpr int32_t NET_ERROR_SERIAL_PORTS = 7;

extern "C" {

// Opens the transports the record names and starts a receive thread for
// each: 0, or one of the codes above (the steps already taken stay taken;
// the caller closes the network).
PEL_API int32_t _InitMultiPlayer(NetStartRecord start);
// 1 when a network was open and is now closed, 0 when none was open.
PEL_API int32_t _CloseMultiPlayer(void);
// Fills the record with the transports this machine has; the first call
// probes, later calls give the first call's answer.
PEL_API void _FindHWare(NetHardwareRecord* found);
// Shows an assertion box with Yes and No; the answer is not used.
PEL_API void vnAssertFailed_(const char* expression, const char* file, int32_t line);

// Events: the window that gets them as WM_APP (code in wParam, data in
// lParam) and, optionally, a callback that gets them instead. Clears every
// notification bit and turns lobby events on.
PEL_API void _SetNetCallBackFunction(HWND window, NetCallBack callback);

// Hosting: 1, or 0 when no game id is free or the key of the game's password
// could not be made (too little memory: the last error is then
// ERROR_NOT_ENOUGH_MEMORY, else ERROR_SUCCESS).
PEL_API int32_t _CreateNewGame(NetGameRecord* game);
PEL_API void _CancelGame(void);
PEL_API StartList* _StartGame(void);
PEL_API int32_t _SetApplicantStatus(uint32_t playerId, uint8_t status);
PEL_API int32_t _KickPlayer(uint32_t playerId);

// Finding and joining: 0 joined, 1 not listed or no answer in time, 2 not open.
PEL_API int32_t _JoinGame(uint32_t gameId, NetPlayerRecord* player);
// 1 when the typed password (a 32-byte buffer, enciphered in place) is the
// listed game's, else 0; a 0 because the password's key could not be made
// here (too little memory) leaves the last error ERROR_NOT_ENOUGH_MEMORY, one
// because the host's verdict never came ERROR_TIMEOUT (any other result
// ERROR_SUCCESS): the password is not known to be wrong.
PEL_API int32_t _CheckPassword(uint32_t gameId, char* password);
PEL_API void _CancelApplicationToGame(void);
// Asks the game's host for its players; the answer fills the buffer (room
// for 16 entries) and raises PLAYERLIST. 1 asked, 0 not listed.
PEL_API int32_t _GetPlayerList(uint32_t gameId, NetPlayerListEntry* buffer);

// Notifications.
PEL_API void _InitNewGameCallBack(void);
PEL_API void _TerminateNewGameCallBack(void);
PEL_API void _InitPeerCallBack(void);
PEL_API void _TerminatePeerCallBack(void);
PEL_API void _InitApplicantCallBack(void);
PEL_API void _TerminateApplicantCallBack(void);

// The lists.
PEL_API int32_t _GetGameFromID(uint32_t gameId, NetGameRecord* out);
PEL_API int32_t _GetPlayerFromID(uint32_t playerId, NetPlayerRecord* out);
PEL_API int32_t _GetApplicantStatus(uint32_t playerId);
PEL_API void _GetPlayers(void);
PEL_API void _GetServers(void);
PEL_API void _ClearLinkList(void);
PEL_API uint32_t _GetCurrentGameID(void);
PEL_API int32_t _UpdatePlayer(uint32_t playerId, uint32_t flag, uint32_t squadron);
PEL_API void _SetRecord(uint8_t flag);

// Chat: 1 sent; 0 refused (no text, length 0, game id -1 or destination 0).
PEL_API int32_t _SendGameChatMsg(const char* text, int32_t length, uint32_t gameId, uint32_t destination);

}  // extern "C"

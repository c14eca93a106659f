// The lobby: the games this machine has heard of, the players of its own
// game, its own game and player records, the packet handler that keeps the
// machines' lists in step while they find, join and start a game, its two
// timers, the lobby events and the game password cipher.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/net/network.h"
#include "engine/net/transport.h"
#include "pel/pel_api.h"
#include "platform/messages.h"

// Lobby message types (byte 0 of a lobby payload).
enum LobbyMessage : uint8_t {
  LOBBY_GAME_STATUS = 1,     // u32 game id, u8 accepted players
  LOBBY_QUERY = 2,           // a fixed text no receiver reads
  LOBBY_ANNOUNCE = 3,        // NetGameRecord (bytes 8 to 39: the host's nonce)
  LOBBY_GAME_GONE = 4,       // u32 game id
  LOBBY_JOIN = 6,            // u32 game id, "Please let me join"[, request nonce, proof]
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
  LOBBY_PASSWORD_CHECK = 28,   // u32 game id, check nonce, proof
  LOBBY_PASSWORD_VERDICT = 29, // u32 game id, check nonce, u8 1 right or 0 wrong
};

// Wire sizes.
constexpr uint32_t NET_GAME_RECORD_SIZE = 312;
constexpr uint32_t NET_PLAYER_RECORD_SIZE = 128;
constexpr uint32_t NET_LIST_ENTRY_SIZE = 132;
constexpr uint32_t NET_START_LIST_SIZE = 68;
constexpr uint32_t NET_PASSWORD_SIZE = 32;
constexpr uint32_t NET_JOIN_TEXT_SIZE = 18;                        // "Please let me join"
// A game with a password is joined by proving its knowledge, never by
// sending it: the host announces 32 random bytes of its own in place of the
// password field (bytes 8 to 39 of the game record); a joiner sends a nonce of
// its own and a keyed hash, under a key made from the password, of both and
// its request. The first 16 of the host's bytes are the salt of the key,
// drawn once for the game; the other 16 are renewed (NET_USED_NONCES).
constexpr uint32_t NET_HOST_NONCE_SIZE = NET_PASSWORD_SIZE;
constexpr uint32_t NET_SALT_SIZE = 16;
constexpr uint32_t NET_NONCE_SIZE = 16;
constexpr uint32_t NET_PROOF_SIZE = 32;
constexpr uint32_t NET_KEY_SIZE = 32;
constexpr uint32_t NET_JOIN_SIZE = 5 + NET_JOIN_TEXT_SIZE;                                  // 23
constexpr uint32_t NET_JOIN_PROVED_SIZE = NET_JOIN_SIZE + NET_NONCE_SIZE + NET_PROOF_SIZE;  // 71
constexpr uint32_t NET_CHECK_SIZE = 5 + NET_NONCE_SIZE + NET_PROOF_SIZE;                    // 53
constexpr uint32_t NET_VERDICT_SIZE = 5 + NET_NONCE_SIZE + 1;                               // 22
// How long an applicant waits for the host's verdict on a password.
constexpr uint32_t NET_CHECK_WAIT_MS = 1000;
// An id given to an applicant whose record never comes is free again after
// this long.
constexpr uint32_t NET_RESERVATION_MS = 30000;
// The request nonces a host remembers before it draws a new nonce of its own.
constexpr uint32_t NET_USED_NONCES = 1024;
// A host answers queries from a network of its own with that network's
// broadcast at most once in this many milliseconds.
constexpr uint32_t NET_QUERY_ANSWER_MS = 250;
// Password attempts (checks, and join requests with a proof) a host judges
// from one machine: a burst of this many, then one every
// NET_ATTEMPT_INTERVAL_MS; the machines it keeps count of.
constexpr uint32_t NET_ATTEMPT_BURST = 4;
constexpr uint32_t NET_ATTEMPT_INTERVAL_MS = 250;
constexpr uint32_t NET_ATTEMPT_MACHINES = 32;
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
// How long an applicant waits for the host's answer (its verdict, its join
// reply): an answer that cannot go sooner is of no use to it.
constexpr uint32_t NET_APPLICANT_WAIT_MS = std::max(NET_JOIN_TIMER_MS, NET_CHECK_WAIT_MS);
// How long an accepted applicant waits for its front end (_InitPeerCallBack)
// before it sends its record.
constexpr uint32_t NET_FRONT_END_WAIT_MS = 5000;
// A place given to an applicant is kept for it this long from when it was
// first given: the time an honest applicant takes to answer with its record
// (its wait for the reply, its front end's, and the record's way back).
constexpr uint32_t NET_PLACE_KEPT_MS = NET_APPLICANT_WAIT_MS + NET_FRONT_END_WAIT_MS + 1000;
// The most answers, and join requests that found the game full, that a host
// keeps waiting for their asker's address (one an origin).
constexpr uint32_t NET_WAITING_ANSWERS = 32;
// The most of them that one machine address holds, whatever its ports: the
// host takes the pilots who share one address (behind one router) for one
// machine, and gives that machine room for a few who ask at once (another
// program beside a pilot's, a few pilots behind the router checking their
// password together). A newer one from there takes the place of the
// address's oldest, so that one program sending from many ports never
// pushes another machine's answer out of the list.
constexpr uint32_t NET_WAITING_PER_MACHINE = 4;
// The system is asked again for the address of a machine that still has not
// answered after this long (the interval at which it asks again itself).
constexpr uint32_t NET_ASK_AGAIN_MS = 1000;

struct NetGameNode {
  NetGameRecord record;
  NetGameNode* next;
  NetOrigin origin;  // where the announcement that listed it came from
};
struct NetPlayerNode {
  NetPlayerRecord record;
  NetPlayerNode* next;
  bool renumbered;  // took its number from a renumbering at the start
  // On the host: where the player's join request came from (the only
  // address its messages are taken from); unknown for the host itself.
  NetOrigin origin;
  // The record's lastHeard holds a time of this machine's clock (the flight
  // has begun or the player was heard in it): a flag beside it, as any
  // reading, 0 among them, is a time.
  bool heard = false;
};

// An id the host has given an applicant that has not yet sent its record:
// only a record from the same origin takes it.
struct NetIdReservation {
  uint32_t temporaryId;
  uint32_t playerId;
  NetOrigin origin;
  uint32_t madeAt;   // tick count of the last request that took it (it lapses from there)
  uint32_t givenAt;  // tick count when the place was given to the machine (not renewed)
  // The machine, on one of the host's networks, has been seen to answer
  // address resolution since (the system held its hardware address): kept
  // when the system's table later loses the entry.
  bool answered;
};

// A host's answer to an applicant (its verdict or join reply, a whole packet)
// that waits for the system to hold the hardware address it goes to, or an
// applicant's join request that waits for a place: both while the applicant
// still waits for its answer.
struct NetWaitingAnswer {
  NetOrigin origin;    // unknown: a free entry
  uint32_t until;      // tick count: past it the applicant waits no more
  bool asked;          // the system has been asked for the address: askedAt holds when
  uint32_t askedAt;    // tick count when the system was last asked for the address
  uint32_t applicant;  // a join request's temporary id (0: an answer)
  uint32_t gameId;     // the join request's game
  bool answered;       // a join request whose machine (or router) has answered address resolution
  uint32_t size;       // the answer's
  uint8_t packet[NET_LOBBY_HEADER_SIZE + NET_VERDICT_SIZE];
};
// Players and reservations together stay within the most a player list
// carries.
constexpr uint32_t NET_RESERVATIONS = NET_LIST_PLAYERS;

// What a host keeps of a machine's password attempts: the attempts it may
// still make now, in milliseconds of waiting (each costs
// NET_ATTEMPT_INTERVAL_MS), as of a tick count.
struct NetAttemptBudget {
  NetOrigin origin;  // one of the machine's origins (compared by machine)
  uint32_t creditMs;
  uint32_t at;
};

// When a host last answered a query with one of its networks' broadcast.
struct NetBroadcastAnswer {
  bool sent;
  uint32_t at;  // tick count
};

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
  // The key made from the password last checked with _CheckPassword, and its
  // game: _JoinGame proves it with its request.
  uint32_t checkedGameId;
  uint8_t checkedKey[NET_KEY_SIZE];
  // The check waiting for the host's verdict: its game, its nonce, and the
  // verdict (-1 none yet).
  uint32_t checkGameId;
  uint8_t checkNonce[NET_NONCE_SIZE];
  std::atomic<int32_t> checkVerdict;
  // On a host of a game with a password: the key made from it, and the
  // request nonces already taken.
  uint8_t hostKey[NET_KEY_SIZE];
  std::vector<std::array<uint8_t, NET_NONCE_SIZE>> usedNonces;
  // On a client: where its host's messages come from (learned with the
  // game's announcement, kept from the join).
  NetOrigin hostOrigin;
  NetIdReservation reservations[NET_RESERVATIONS];
  NetWaitingAnswer waiting[NET_WAITING_ANSWERS];
  NetAttemptBudget attempts[NET_ATTEMPT_MACHINES];
  NetBroadcastAnswer broadcastAnswers[NET_OWN_NETWORKS];  // per own network
  // The IPX broadcast's, which reaches every own network at once.
  NetBroadcastAnswer ipxBroadcastAnswer;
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

// Enciphers length bytes of the field in place.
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
// Reservations come from an accepted join request, name its origin, and lapse
// after NET_RESERVATION_MS; players and reservations together are at most
// NET_LIST_PLAYERS. A machine holds one reservation: its new request takes
// over the one it holds.
uint32_t ReserveIdFor(uint32_t temporaryId, const NetOrigin& origin);
// Marks the places whose machine the system holds the hardware address of
// now as given to a machine that answered address resolution, for good.
void NoteAnsweringPlaces();
// Whether the id is reserved for an applicant at that origin.
bool ReservedFor(uint32_t playerId, const NetOrigin& origin);
void ReleaseReservation(uint32_t playerId);
// Forgets every reservation, and every answer and join request that waits
// (WaitForAddress, WaitForPlace).
void ClearReservations();

// Answers and join requests that wait, on the host, under the lobby lists
// lock (lobby_waiting.cpp). An answer to an applicant (a whole packet, at most
// NetWaitingAnswer::packet's size) that cannot go now (strangers have no room
// in the send buffer, and the system does not hold its next hop's hardware
// address) waits for that address, and goes as soon as the system holds it;
// the system is asked for it at once. A join request that found the game full
// waits for a place (ReserveIdFor, tried again) and is then answered as at
// once. Each waits while its applicant waits for it
// (NET_APPLICANT_WAIT_MS), one an origin (an address and port: a newer one
// from there replaces it, one from another port of the machine waits apart),
// at most NET_WAITING_PER_MACHINE for one machine address (a newcomer from
// there takes the place of that address's oldest) and NET_WAITING_ANSWERS in
// all: a newcomer takes the place of the one that has waited longest (an
// answer goes first if it can; join requests whose machine has answered for
// its address give way last). Only UDP askers wait.
void WaitForAddress(const NetOrigin& origin, const uint8_t* packet, uint32_t size);
void WaitForPlace(uint32_t applicant, uint32_t gameId, const NetOrigin& origin);
// Sends what can go now, places what has found a place, forgets what its
// applicant no longer waits for (everything once this machine hosts no game
// in the lobby); true while anything still waits. A thread of
// its own does this every few milliseconds while anything waits; it starts
// with the first wait and stops with the receive threads (StopAnswerWatch,
// which must be called without the lobby lists lock).
bool ServeWaiting();
void StopAnswerWatch();
// Whether the machine of the origin may make a password attempt now (one
// is then counted); a host judges a few a second from each machine.
bool TakeAttempt(const NetOrigin& origin);
void ClearAttempts();

// The password proof (keyed hash: HMAC-SHA-512/256).
// The key made from a password field (a text of at most 32 characters) with
// the game's salt (the first NET_SALT_SIZE bytes the host announces): a
// password hash that takes about a tenth of a second, so that a proof
// overheard is slow to try passwords against. false when it could not be
// made (no memory): the key is then zero.
bool PasswordKey(const uint8_t* field, const uint8_t salt[NET_SALT_SIZE], uint8_t key[NET_KEY_SIZE]);
// While set, the hash cannot have its memory, as on a machine short of it:
// no key is made.
void FailPasswordKeyMemoryForTesting(bool fail);
// Random bytes from the system's source.
void RandomBytes(uint8_t* out, uint32_t count);
// The proof of a join request or a password check: the keyed hash of the
// message type, the game id, the host's nonce, the request's nonce, and the
// request's own fields (the applicant's temporary id for a join).
void Proof(const uint8_t key[NET_KEY_SIZE], uint8_t type, uint32_t gameId, const uint8_t* hostNonce,
           const uint8_t* nonce, uint32_t temporaryId, uint8_t out[NET_PROOF_SIZE]);
// Compares in constant time.
bool ProofHolds(const uint8_t key[NET_KEY_SIZE], uint8_t type, uint32_t gameId, const uint8_t* hostNonce,
                const uint8_t* nonce, uint32_t temporaryId, const uint8_t* proof);
// Wipes secret bytes.
void Wipe(void* bytes, uint32_t count);

// Whether the id names the own game: its id, or on its host any of the
// machine's addresses when the game is named by the host's address (each
// network knows it by the host's address there). A cleared record names none.
bool NamesOwnGame(uint32_t gameId);

// The own game's players and its host: whether the origin is one of them.
bool InOwnGame(const NetOrigin& origin);
// Whether the origin is the player's, as InOwnGame knows a player.
bool PlayerAt(const NetPlayerNode& player, const NetOrigin& origin);
// Whether datagrams to the origin go as to a player of the own game, whatever
// room strangers have: on a client its host, and a listed player it hears
// from at the player's address (InOwnGame); on the host a listed player it
// has accepted, at the origin of its join request. An applicant the host has
// not accepted, or an id reserved for one, is a stranger's: it is only heard
// to say what anyone may say, from an address anyone may give.
bool PlayerForSends(const NetOrigin& origin);
// Whether the UDP address is one of the own game's (peers kept for players).
bool OwnGameAddress(uint32_t address);
// The peer table of the game in flight: the own game's addresses alone.
void RebuildPeerTable();

// Senders of the lobby's messages.
void SendGameRecord(uint8_t type, const NetGameRecord& record, bool broadcastToo);
// A host's answer to a query from the origin: its game record (type 3), to
// the asker alone (see lobby_messages.cpp).
void AnswerQueryFrom(const NetGameRecord& record, const NetOrigin& origin);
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

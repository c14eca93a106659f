// The lobby's two lists (games heard of, players of the own game), the ids
// they hand out, and the lobby's own state. Every operation here runs under
// the lobby lists lock, which the exports and the packet handler take.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <mutex>
#include <vector>

#include "engine/net/game_messages.h"
#include "engine/net/game_protocol.h"
#include "engine/net/lobby.h"
#include "engine/net/lockstep.h"
#include "engine/net/transport.h"
#include "platform/clock.h"

NetLobbyState netLobby;
NetEventState netEvents;

namespace {

// Removals asked for while the calling thread held the sync lock.
std::mutex g_deferredLock;
std::vector<uint32_t> g_deferred;

}  // namespace

namespace net {

void RemoveDeferredPlayers() {
  std::vector<uint32_t> ids;
  {
    std::lock_guard<std::mutex> lock(g_deferredLock);
    ids.swap(g_deferred);
  }
  for (uint32_t id : ids) DeletePlayerFromID_(id);
}

NetGameNode* FindGame(uint32_t gameId) {
  for (NetGameNode* n = netLobby.games; n; n = n->next)
    if (n->record.gameId == gameId) return n;
  return nullptr;
}

NetPlayerNode* FindPlayer(uint32_t playerId) {
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    if (n->record.playerId == playerId) return n;
  return nullptr;
}

namespace {

bool Reserved(uint32_t playerId) {
  for (const NetIdReservation& r : netLobby.reservations)
    if (r.playerId == playerId) return true;
  return false;
}

}  // namespace

// Reservations that never became listed players lapse.
static void LapseReservations() {
  const uint32_t now = GetTickCount();
  for (NetIdReservation& r : netLobby.reservations)
    if (r.playerId && now - r.madeAt > NET_RESERVATION_MS) r = {};
}

static uint32_t ListedPlayers() {
  uint32_t count = 0;
  for (NetPlayerNode* n = netLobby.players; n; n = n->next) ++count;
  return count;
}

// The listed player (not the host itself) whose join request came from the
// origin's machine.
static NetPlayerNode* ListedFrom(const NetOrigin& origin) {
  if (!NamesMachine(origin)) return nullptr;
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    if (n->origin.known() && SameMachine(n->origin, origin)) return n;
  return nullptr;
}

// Whether the system holds the hardware address of the origin's machine on
// one of the host's networks now.
static bool Answering(const NetOrigin& origin) { return winsock::AddressResolved(MachineAddress(origin)); }

static uint32_t Reserve(uint32_t temporaryId, uint32_t playerId, const NetOrigin& origin) {
  const uint32_t now = GetTickCount();
  for (NetIdReservation& r : netLobby.reservations)
    if (!r.playerId) {
      r = {temporaryId, playerId, origin, now, now, Answering(origin)};
      return playerId;
    }
  return NET_NO_PLAYER_ID;
}

// A machine that answered address resolution once is marked for good: a busy
// table evicts entries, and one lost later says nothing of the machine.
void NoteAnsweringPlaces() {
  for (NetIdReservation& r : netLobby.reservations)
    if (r.playerId && !r.answered && Answering(r.origin)) r.answered = true;
}

// Whether a newcomer may take over a place reserved for an applicant that has
// not sent its record. An applicant on one of the host's networks answers
// address resolution for itself: one whose machine has not answered within
// the applicant's wait for its reply has had no reply and will never answer,
// and any newcomer may take its place; one whose machine has answered keeps
// it (NoteAnsweringPlaces). One behind a router (or on no network) cannot be
// seen to answer: its place is kept for the time an honest applicant needs to
// answer, and only then may a newcomer on the host's networks take it; a
// newcomer from behind a router never takes such a place, so that forged or
// silent routed addresses cannot take it in turn.
static bool MayTakeOver(const NetIdReservation& r, bool newcomerOnOwnNetwork, uint32_t now) {
  if (winsock::AddressOnOwnNetwork(MachineAddress(r.origin)))
    return now - r.givenAt > NET_APPLICANT_WAIT_MS && !r.answered;
  return newcomerOnOwnNetwork && now - r.givenAt > NET_PLACE_KEPT_MS;
}

// A machine holds one place in the game, reserved or listed, so that one
// machine cannot take every id. An applicant that asks again from the same
// origin (its first reply lost) gets the id it was given; a request from a
// machine that holds a place takes that place over: a reservation goes to
// the newer temporary id and origin, and a listed player's id is reserved
// for them, so that the record that follows replaces the listed one (a
// player whose program restarted rejoins in its own place; the time the
// place is kept for it still runs from when it was first given). Players and
// the reservations of new ids together stay within NET_LIST_PLAYERS: a full
// lobby answers no newcomer, except that a newcomer takes over the oldest
// place that may be taken over (MayTakeOver): one forged or silent, whose
// answer is still waiting for it or was lost. Such requests, many a second,
// would otherwise keep every honest applicant out. A newcomer on the host's
// networks must have answered address resolution itself first.
uint32_t ReserveIdFor(uint32_t temporaryId, const NetOrigin& origin) {
  LapseReservations();
  NoteAnsweringPlaces();
  uint32_t live = 0;
  for (NetIdReservation& r : netLobby.reservations) {
    if (!r.playerId) continue;
    if (SameMachine(r.origin, origin)) {
      if (r.temporaryId != temporaryId || !(r.origin == origin))
        r = {temporaryId, r.playerId, origin, GetTickCount(), r.givenAt, r.answered};
      return r.playerId;
    }
    if (!FindPlayer(r.playerId)) ++live;  // a listed player's place takes no room of its own
  }
  if (const NetPlayerNode* listed = ListedFrom(origin)) return Reserve(temporaryId, listed->record.playerId, origin);
  if (ListedPlayers() + live >= NET_LIST_PLAYERS) {
    const uint32_t address = MachineAddress(origin);
    const bool onOwnNetwork = winsock::AddressOnOwnNetwork(address);
    if (onOwnNetwork && !winsock::AddressResolved(address)) return NET_NO_PLAYER_ID;
    const uint32_t now = GetTickCount();
    NetIdReservation* oldest = nullptr;
    for (NetIdReservation& r : netLobby.reservations)
      if (r.playerId && !FindPlayer(r.playerId) && (!oldest || now - r.givenAt > now - oldest->givenAt) &&
          MayTakeOver(r, onOwnNetwork, now))
        oldest = &r;
    if (!oldest) return NET_NO_PLAYER_ID;
    *oldest = {temporaryId, oldest->playerId, origin, now, now, Answering(origin)};
    return oldest->playerId;
  }
  const uint32_t id = NewPlayerID_();
  if (id >= NET_NO_PLAYER_ID) return NET_NO_PLAYER_ID;
  return Reserve(temporaryId, id, origin);
}

bool ReservedFor(uint32_t playerId, const NetOrigin& origin) {
  LapseReservations();
  for (const NetIdReservation& r : netLobby.reservations)
    if (r.playerId && r.playerId == playerId && r.origin == origin) return true;
  return false;
}

void ReleaseReservation(uint32_t playerId) {
  for (NetIdReservation& r : netLobby.reservations)
    if (r.playerId == playerId) r = {};
}

void ClearReservations() {
  for (NetIdReservation& r : netLobby.reservations) r = {};
  for (NetWaitingAnswer& w : netLobby.waiting) w = {};
}

// A token bucket per machine, kept for the last NET_ATTEMPT_MACHINES machines
// that tried; a machine not kept starts with a full burst. The one to make
// room is a machine whose bucket has filled up again (as good as not kept),
// else the one that tried longest ago.
bool TakeAttempt(const NetOrigin& origin) {
  constexpr uint32_t kFull = NET_ATTEMPT_BURST * NET_ATTEMPT_INTERVAL_MS;
  const uint32_t now = GetTickCount();
  auto credit = [&](const NetAttemptBudget& b) {
    return std::min<uint64_t>(kFull, uint64_t{b.creditMs} + (now - b.at));
  };
  NetAttemptBudget* budget = nullptr;
  for (NetAttemptBudget& b : netLobby.attempts)
    if (b.origin.known() && SameMachine(b.origin, origin)) budget = &b;
  if (!budget) {
    auto room = [&](const NetAttemptBudget& b) -> uint64_t {
      if (!b.origin.known()) return UINT64_MAX;
      if (credit(b) == kFull) return UINT64_MAX - 1;
      return now - b.at;
    };
    budget = &netLobby.attempts[0];
    for (NetAttemptBudget& b : netLobby.attempts)
      if (room(b) > room(*budget)) budget = &b;
    *budget = {origin, kFull, now};
  }
  budget->creditMs = static_cast<uint32_t>(credit(*budget));
  budget->at = now;
  if (budget->creditMs < NET_ATTEMPT_INTERVAL_MS) return false;
  budget->creditMs -= NET_ATTEMPT_INTERVAL_MS;
  return true;
}

void ClearAttempts() {
  for (NetAttemptBudget& b : netLobby.attempts) b = {};
}

// On the host each player is known by the origin of its join request; on a
// client (and for the host's own entry) by the address its record gives, at
// the game's port.
bool PlayerAt(const NetPlayerNode& n, const NetOrigin& origin) {
  if (!origin.known()) return false;
  if (n.origin.known()) return n.origin == origin;
  static constexpr uint8_t kNoNode[6] = {};
  if (origin.source == NET_SOURCE_UDP && n.record.ipAddress && UdpGameOrigin(n.record.ipAddress) == origin)
    return true;
  return origin.source == NET_SOURCE_IPX && std::memcmp(n.record.ipxNode, kNoNode, 6) != 0 &&
         IpxGameOrigin(n.record.ipxNode) == origin;
}

bool InOwnGame(const NetOrigin& origin) {
  if (!origin.known()) return false;
  if (!netLobby.host && netLobby.hostOrigin.known() && netLobby.hostOrigin == origin) return true;
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    if (PlayerAt(*n, origin)) return true;
  return false;
}

bool PlayerForSends(const NetOrigin& origin) {
  if (!netLobby.host) return InOwnGame(origin);
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    if (n->origin.known() && n->origin == origin) return (n->record.status & 0x0F) == NET_STATUS_ACCEPTED;
  return false;
}

// The peer table of the game in flight: the host's address (on a client) and
// every listed player's, in list order. Players without one (on a serial
// line) and this machine are left out, so that the walks, which stop at the
// first empty slot, reach every player behind them.
void RebuildPeerTable() {
  for (auto& slot : netTransport.peers) slot = 0;
  FixPeers();
  // A player out of reach is reported once in the flight, even when it was
  // in the lobby.
  ForgetReportedDestinations();
  uint32_t next = 0;
  auto add = [&](uint32_t address) {
    if (!address || IsOwnAddress(address) || next >= NET_PEERS) return;
    for (uint32_t i = 0; i < next; ++i)
      if (netTransport.peers[i].load() == address) return;
    netTransport.peers[next++] = address;
  };
  if (!netLobby.host && netLobby.hostOrigin.source == NET_SOURCE_UDP) add(netLobby.hostOrigin.ip);
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    // The address the player's join came from, or the one its record gives.
    add(n->origin.source == NET_SOURCE_UDP ? n->origin.ip : n->record.ipAddress);
}

bool OwnGameAddress(uint32_t address) {
  if (!netLobby.ownGame.gameId) return false;
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    if (n->origin.source == NET_SOURCE_UDP && n->origin.ip == address) return true;
  return InOwnGame(UdpGameOrigin(address));
}

void ResetLobby() {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  ClearPlayerList_();
  _ClearLinkList();
  if (UINT_PTR t = netLobby.announceTimer.exchange(0)) KillTimer(nullptr, t);
  if (UINT_PTR t = netLobby.joinTimer.exchange(0)) KillTimer(nullptr, t);
  std::memset(&netLobby.ownGame, 0, sizeof netLobby.ownGame);
  std::memset(&netLobby.ownPlayer, 0, sizeof netLobby.ownPlayer);
  netLobby.ownRenumbered = false;
  netLobby.host = 0;
  netTransport.hostedGameId = 0;
  netLobby.joinState = NET_JOIN_WAITING;
  netLobby.joinInProgress = 0;
  netLobby.ownListed = false;
  netLobby.listRequested = 0;
  netLobby.listGameId = 0;
  netLobby.listBuffer = nullptr;
  netLobby.startList = StartList{};
  netLobby.checkedGameId = 0;
  Wipe(netLobby.checkedKey, sizeof netLobby.checkedKey);
  netLobby.checkGameId = 0;
  netLobby.checkVerdict = -1;
  Wipe(netLobby.hostKey, sizeof netLobby.hostKey);
  netLobby.usedNonces.clear();
  netLobby.hostOrigin = NetOrigin{};
  ClearReservations();
  ClearAttempts();
  for (NetBroadcastAnswer& a : netLobby.broadcastAnswers) a = {};
  netLobby.ipxBroadcastAnswer = {};
  netLobby.recordFlag = 0;
  netEvents.notifyMask = 0;
  netEvents.lobbyEvents = 0;
}

}  // namespace net

extern "C" {

// The smallest id from 2 up that no listed game uses.
uint32_t NewGameID_(void) {
  uint32_t id = 2;
  for (NetGameNode* n = netLobby.games; n && id < 1000;) {
    if (n->record.gameId == id) {
      ++id;
      n = netLobby.games;
    } else {
      n = n->next;
    }
  }
  return id;
}

int32_t AddGameToList_(const NetGameRecord* game) {
  if (!game || net::FindGame(game->gameId)) return 0;
  auto* node = new (std::nothrow) NetGameNode{*game, nullptr, {}};
  if (!node) return 0;
  NetGameNode** tail = &netLobby.games;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  return 1;
}

int32_t DeleteGameFromID_(uint32_t gameId) {
  for (NetGameNode** at = &netLobby.games; *at; at = &(*at)->next)
    if ((*at)->record.gameId == gameId) {
      NetGameNode* gone = *at;
      *at = gone->next;
      delete gone;
      return 1;
    }
  return 0;
}

void _ClearLinkList(void) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  while (NetGameNode* n = netLobby.games) {
    netLobby.games = n->next;
    delete n;
  }
}

// The smallest id from 2 up that no listed player uses and no applicant has
// been promised.
uint32_t NewPlayerID_(void) {
  uint32_t id = 2;
  for (NetPlayerNode* n = netLobby.players; id < NET_NO_PLAYER_ID;) {
    if (net::Reserved(id) || (n && n->record.playerId == id)) {
      ++id;
      n = netLobby.players;
    } else if (n) {
      n = n->next;
    } else {
      break;
    }
  }
  return id < NET_NO_PLAYER_ID ? id : NET_NO_PLAYER_ID;
}

int32_t AddPlayerToList_(const NetPlayerRecord* player) {
  if (!player || net::FindPlayer(player->playerId)) return 0;
  auto* node = new (std::nothrow) NetPlayerNode{*player, nullptr, false, {}};
  if (!node) return 0;
  NetPlayerNode** tail = &netLobby.players;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  return 1;
}

// Also called by the in-flight layer when a player is lost, and by the
// player aircraft's kill handler inside a world tick: the scheduler then
// holds the sync lock, and the receive threads take the lobby lock before
// it, so the removal waits until the scheduler's pass has ended (1: it will
// be made). A player removed in flight is kept as departed
// (ReleasePlayerNode).
int32_t DeletePlayerFromID_(uint32_t playerId) {
  if (net::SyncLockHeldHere()) {
    std::lock_guard<std::mutex> lock(g_deferredLock);
    g_deferred.push_back(playerId);
    return 1;
  }
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  for (NetPlayerNode** at = &netLobby.players; *at; at = &(*at)->next)
    if ((*at)->record.playerId == playerId) {
      NetPlayerNode* gone = *at;
      *at = gone->next;
      net::ReleasePlayerNode(gone);
      ResetLostPlayerCursor_();
      return 1;
    }
  return 0;
}

void ClearPlayerList_(void) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  ResetLostPlayerCursor_();
  while (NetPlayerNode* n = netLobby.players) {
    netLobby.players = n->next;
    delete n;
  }
  net::ForgetDepartedPlayers();
}

void SendAllPlayerRecords_(void) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    net::SendPlayerRecord(LOBBY_PLAYER, netLobby.ownGame.gameId, n->record);
}

// Nothing sends type 17 (flag 1) in the game; a received one arrives here
// with flag 0.
int32_t UpdateGameInfo_(const NetGameRecord* game, int32_t flag) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  if (game->gameId == netLobby.ownGame.gameId) netLobby.ownGame = *game;
  if (flag == 1) net::SendGameRecord(LOBBY_GAME_INFO, *game, false);
  NetGameNode* listed = net::FindGame(game->gameId);
  if (!listed) return 0;
  listed->record = *game;
  return 1;
}

}  // extern "C"

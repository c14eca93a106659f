// The lobby's two lists (games heard of, players of the own game), the ids
// they hand out, and the lobby's own state. Every operation here runs under
// the lobby lists lock, which the exports and the packet handler take.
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

// An applicant that asks again (its first reply lost) gets the id it was
// given; the oldest reservation makes room for a new one.
uint32_t ReserveIdFor(uint32_t temporaryId) {
  for (const NetIdReservation& r : netLobby.reservations)
    if (r.playerId && r.temporaryId == temporaryId) return r.playerId;
  const uint32_t id = NewPlayerID_();
  if (id >= NET_NO_PLAYER_ID) return NET_NO_PLAYER_ID;
  netLobby.reservations[netLobby.nextReservation] = {temporaryId, id};
  netLobby.nextReservation = (netLobby.nextReservation + 1) % NET_RESERVATIONS;
  return id;
}

void ReleaseReservation(uint32_t playerId) {
  for (NetIdReservation& r : netLobby.reservations)
    if (r.playerId == playerId) r = {};
}

void ClearReservations() {
  for (NetIdReservation& r : netLobby.reservations) r = {};
  netLobby.nextReservation = 0;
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
  netLobby.joinState = NET_JOIN_WAITING;
  netLobby.joinInProgress = 0;
  netLobby.ownListed = false;
  netLobby.listRequested = 0;
  netLobby.listGameId = 0;
  netLobby.listBuffer = nullptr;
  netLobby.startList = StartList{};
  netLobby.checkedGameId = 0;
  std::memset(netLobby.checkedPassword, 0, sizeof netLobby.checkedPassword);
  ClearReservations();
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
  auto* node = new (std::nothrow) NetGameNode{*game, nullptr};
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
  auto* node = new (std::nothrow) NetPlayerNode{*player, nullptr, false};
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
// be made).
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
      delete gone;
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

// The host's side of the lobby: creating and cancelling a game, admitting
// and kicking applicants, announcing the game, and starting it.
#include <cstring>

#include "engine/net/game_messages.h"
#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"
#include "platform/system.h"

namespace {

void SendAcceptedCount() {
  uint8_t payload[6];
  payload[0] = LOBBY_GAME_STATUS;
  pelPut32(payload + 1, netLobby.ownGame.gameId);
  payload[5] = netLobby.ownGame.accepted;
  SendLobbyMessage_(payload, sizeof payload);
}

void KillAnnouncements() {
  if (UINT_PTR t = netLobby.announceTimer.exchange(0)) KillTimer(nullptr, t);
}

}  // namespace

extern "C" {

int32_t _CreateNewGame(NetGameRecord* game) {
  SetLastError(ERROR_SUCCESS);
  if (!game) return 0;
  // The password stays here as a key; in its place the game carries 32 random
  // bytes for the joiners' proofs (none without a password), whose first 16
  // salt the key. The key takes a tenth of a second: it is made before the
  // lists are locked, so that the receive threads go on meanwhile.
  uint8_t hostNonce[NET_HOST_NONCE_SIZE] = {}, key[NET_KEY_SIZE] = {};
  if (game->password == 1) {
    net::RandomBytes(hostNonce, NET_HOST_NONCE_SIZE);
    // A key that cannot be made (too little memory) is said as such: the
    // caller tells its player the cause.
    if (!net::PasswordKey(game->passwordField, hostNonce, key)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
  }
  NetGameRecord announced;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    ResetLostPlayerCursor_();
    ClearPlayerList_();
    net::ClearReservations();
    // The own address names the game (on each of the machine's networks its
    // address there does); without one, the smallest id no listed game uses.
    uint32_t id = netTransport.ownIp;
    netTransport.hostedGameId = 0;
    if (!id) {
      id = NewGameID_();
      if (id >= NET_NO_PLAYER_ID) {
        net::Wipe(key, NET_KEY_SIZE);
        return 0;
      }
    }
    game->gameId = id;
    game->reserved4 = 0;
    game->state = NET_GAME_OPEN;
    std::memcpy(game->hostIpxNode, netTransport.ownIpxNode, 6);
    std::memcpy(game->hostIpxNetwork, netTransport.ownIpxNetwork, 4);
    game->ipxSocket = netTransport.ipxSocketNumber;
    game->hostIp = netTransport.ownIp;
    game->udpPort = netTransport.udpPort;

    netLobby.ownGame = *game;
    netLobby.ownGame.host.status = NET_STATUS_HOST;
    netLobby.ownGame.host.playerId = 1;
    netLobby.ownPlayer = netLobby.ownGame.host;
    netLobby.ownRenumbered = false;
    netLobby.host = 1;
    if (id == netTransport.ownIp) netTransport.hostedGameId = id;
    netTransport.currentGameId = id;
    netTransport.ownPlayerId = 1;
    AddPlayerToList_(&netLobby.ownGame.host);
    netLobby.usedNonces.clear();
    net::ClearAttempts();
    std::memcpy(netLobby.hostKey, key, NET_KEY_SIZE);
    std::memcpy(netLobby.ownGame.passwordField, hostNonce, NET_PASSWORD_SIZE);
    net::Wipe(key, NET_KEY_SIZE);
    announced = netLobby.ownGame;
  }
  net::SendGameRecord(LOBBY_ANNOUNCE, announced, true);
  NetDelay_(200);
  KillAnnouncements();
  netLobby.announceTimer = SetTimer(nullptr, 0, NET_ANNOUNCE_TIMER_MS, AnnounceGameTimerProc);
  return 1;
}

void _CancelGame(void) {
  uint32_t id;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    if (!netLobby.host) return;
    netLobby.host = 0;
    KillAnnouncements();
    id = netLobby.ownGame.gameId;
    net::Wipe(netLobby.hostKey, NET_KEY_SIZE);
    std::memset(&netLobby.ownGame, 0, sizeof netLobby.ownGame);
  }
  // Every network hears the game gone under the name it knows the game by.
  net::SendIds(LOBBY_GAME_GONE, {id});
  netTransport.hostedGameId = 0;
}

// The accepted count follows applicants into and out of status 0 (it stays
// within a byte).
int32_t _SetApplicantStatus(uint32_t playerId, uint8_t status) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  NetPlayerNode* node = net::FindPlayer(playerId);
  if (!node) return 0;
  const uint8_t wanted = status & 0x0F;
  const uint8_t before = node->record.status & 0x0F;
  if (wanted == before) return 1;
  uint8_t& accepted = netLobby.ownGame.accepted;
  if (before == NET_STATUS_ACCEPTED && accepted > 0) --accepted;
  if (wanted == NET_STATUS_ACCEPTED && accepted < 0xFF) ++accepted;
  SendAcceptedCount();
  node->record.status = wanted;
  // An applicant's datagrams go as a player's from its acceptance on (the
  // status record below among them), a stranger's again once it is not.
  if (netLobby.host && node->origin.source == NET_SOURCE_UDP)
    net::LearnPeer(node->origin.ip, net::PlayerForSends(node->origin), net::OwnGameAddress);
  if (!(status & NET_STATUS_QUIET)) net::SendPlayerRecord(LOBBY_STATUS, netLobby.ownGame.gameId, node->record);
  return 1;
}

int32_t _KickPlayer(uint32_t playerId) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  if (!netLobby.host || playerId == 1 || !net::FindPlayer(playerId)) return 0;
  _SetApplicantStatus(playerId, NET_STATUS_NOT_ACCEPTED);
  DeletePlayerFromID_(playerId);
  net::SendIds(LOBBY_KICK, {netTransport.currentGameId.load(), playerId});
  return 1;
}

int32_t _UpdatePlayer(uint32_t playerId, uint32_t flag, uint32_t squadron) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  NetPlayerNode* node = net::FindPlayer(playerId);
  if (!node) return 0;
  if (flag == 0) {
    node->record.squadron = squadron;
    net::SendIds(LOBBY_SQUADRON, {netTransport.currentGameId.load(), playerId, 0, squadron});
  }
  return 1;
}

// The host numbers the players it keeps from 1 in list order, tells every
// machine, renumbers its own list as the clients renumber theirs (the start
// list keeps the old ids), and switches to the in-flight forms.
StartList* _StartGame(void) {
  KillAnnouncements();
  NetDelay_(2);
  netEvents.lobbyEvents = 0;
  netEvents.notifyMask = 0;
  {
    std::lock_guard<std::mutex> counters(netLocks.counters);
    netTransport.cycle = 0;
  }
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  const uint32_t gameId = netLobby.ownGame.gameId;
  netTransport.currentGameId = gameId;
  StartList list{};
  for (NetPlayerNode** at = &netLobby.players; *at;) {
    NetPlayerNode* node = *at;
    const uint8_t status = node->record.status & 0x0F;
    // The in-flight sender field has 4 bits: at most 15 players fly.
    if ((status == NET_STATUS_ACCEPTED || status == NET_STATUS_HOST) && list.count < NET_MAX_FLYING) {
      const uint32_t old = node->record.playerId;
      const uint32_t number = ++list.count;
      net::SendIds(LOBBY_RENUMBER, {gameId, old, number});
      list.ids[number - 1] = old;
      node->record.expectedSequence = 0;
      node->record.expectedCycle = 0;
      node->record.playerId = number;
      if (old == netLobby.ownPlayer.playerId) {
        netLobby.ownPlayer.playerId = number;
        netTransport.ownPlayerId = number;
      }
      at = &node->next;
    } else {
      *at = node->next;
      delete node;
    }
  }
  ResetLostPlayerCursor_();
  netLobby.startList = list;

  uint8_t payload[5 + NET_START_LIST_SIZE];
  payload[0] = LOBBY_START;
  pelPut32(payload + 1, gameId);
  net::WriteStartList(list, payload + 5);
  for (int i = 0; i < 5; ++i) {
    SendLobbyMessage_(payload, sizeof payload);
    BroadcastLobbyMessage_(payload, sizeof payload);
  }
  net::RebuildPeerTable();
  netTransport.builder = BuildGameHeader_;
  netTransport.headerLength = NET_GAME_HEADER_SIZE;
  netTransport.handler = GamePacketHandler;
  {
    std::lock_guard<std::mutex> counters(netLocks.counters);
    netTransport.sequence = 0;
  }
  return &netLobby.startList;
}

// Every 4000 ms while hosting: the game record (with the host's nonce where
// the password field was) and the player list. Peers silent for a minute
// that are not the game's players give their slots up.
void AnnounceGameTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  if (id != netLobby.announceTimer.load()) return;
  NetGameRecord announced;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    if (!netLobby.host) return;
    announced = netLobby.ownGame;
    net::ForgetSilentPeers(net::OwnGameAddress);
  }
  net::SendGameRecord(LOBBY_ANNOUNCE, announced, true);
  net::SendPlayerList(LOBBY_PLAYER_LIST);
}

}  // extern "C"

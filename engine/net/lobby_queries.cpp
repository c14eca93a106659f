// What the front end reads of the lobby, and the chat sender.
#include <algorithm>
#include <cstring>

#include "engine/net/game_messages.h"
#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"

extern "C" {

int32_t _GetGameFromID(uint32_t gameId, NetGameRecord* out) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  NetGameNode* game = net::FindGame(gameId);
  if (!game) return 0;
  if (out) *out = game->record;
  return 1;
}

int32_t _GetPlayerFromID(uint32_t playerId, NetPlayerRecord* out) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  NetPlayerNode* player = net::FindPlayer(playerId);
  if (!player) return 0;
  if (out) *out = player->record;
  return 1;
}

int32_t _GetApplicantStatus(uint32_t playerId) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  NetPlayerNode* player = net::FindPlayer(playerId);
  return player ? player->record.status : -1;
}

// The addresses handed out stay valid while their entries are listed.
void _GetPlayers(void) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    net::RaiseEvent(NEWAPPLICANT, reinterpret_cast<intptr_t>(&n->record));
}

void _GetServers(void) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  for (NetGameNode* n = netLobby.games; n; n = n->next)
    net::RaiseEvent(NEWGAMEFOUND, reinterpret_cast<intptr_t>(&n->record));
}

uint32_t _GetCurrentGameID(void) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  return netLobby.ownGame.gameId;
}

void _SetRecord(uint8_t flag) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  netLobby.recordFlag = flag;
}

// Type 10 in the long form, with the own id as sender, to one player or
// (destination -1) to all.
int32_t _SendGameChatMsg(const char* text, int32_t length, uint32_t gameId, uint32_t destination) {
  NetDelay_(5);
  if (!text || length <= 0 || gameId == 0xFFFFFFFF || destination == 0) return 0;
  const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(length), NET_PAYLOAD_MAX - 6);
  uint8_t payload[NET_PAYLOAD_MAX];
  payload[0] = LOBBY_CHAT;
  pelPut32(payload + 1, gameId);
  std::memcpy(payload + 5, text, n);
  payload[5 + n] = 0;
  SendLobbyFormToAll_(payload, n + 6, static_cast<int32_t>(destination));
  return 1;
}

}  // extern "C"

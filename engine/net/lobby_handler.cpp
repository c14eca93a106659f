// The lobby's packet handler: every lobby packet a receive thread accepts
// while the machines are in the lobby. It works on its own copy of the
// packet under the lobby lists lock, checks each payload against its type's
// length before reading it, keeps the lists and records in step, raises
// events, and relays the copy to the other transports with one hop less.
#include <cstring>

#include "engine/net/game_messages.h"
#include "engine/net/lobby_handler_types.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"

namespace {

using lobby::After;
using lobby::Message;

// The shortest payload of each type the handler reads.
uint32_t MinimumLength(uint8_t type) {
  switch (type) {
    case LOBBY_GAME_STATUS: return 6;
    case LOBBY_ANNOUNCE:
    case LOBBY_GAME_INFO: return 1 + NET_GAME_RECORD_SIZE;
    case LOBBY_GAME_GONE: return 5;
    case LOBBY_JOIN: return 5 + NET_JOIN_TEXT_SIZE;
    case LOBBY_JOIN_REPLY:
    case LOBBY_LEAVE:
    case LOBBY_KICK:
    case LOBBY_SQUADRON_QUERY:
    case LOBBY_LIST_REPLY: return 9;
    case LOBBY_PLAYER:
    case LOBBY_STATUS: return 5 + NET_PLAYER_RECORD_SIZE;
    case LOBBY_CHAT:
    case LOBBY_PLAYER_LIST: return 6;
    case LOBBY_START: return 5 + NET_START_LIST_SIZE;
    case LOBBY_RENUMBER: return 13;
    case LOBBY_SQUADRON: return 17;
    case LOBBY_LIST_REQUEST: return 8;
    default: return 1;
  }
}

After GameStatus(const Message& m) {
  if (NetGameNode* game = net::FindGame(m.Word(1))) {
    game->record.accepted = m.payload[5];
    if (netEvents.notifyMask & NOTIFY_GAMES) net::RaiseEvent(GAMESTATUSCHANGE, game->record.gameId);
  }
  return After::Relay;
}

After Query() {
  if (netLobby.host) net::SendGameRecord(LOBBY_ANNOUNCE, netLobby.ownGame, false);
  return After::Relay;
}

After Announce(const Message& m) {
  const NetGameRecord game = net::ReadGameRecord(m.payload + 1);
  if (AddGameToList_(&game) && game.password != 0xFF && m.header[24] == 0 &&
      (netEvents.notifyMask & NOTIFY_GAMES) && netEvents.lobbyEvents)
    net::RaiseEvent(NEWGAMEFOUND, game.gameId);
  return After::Relay;
}

After GameGone(const Message& m) {
  const uint32_t id = m.Word(1);
  if (lobby::HostOwnGame(id)) return After::Relay;  // only a host sends it
  DeleteGameFromID_(id);
  if (netEvents.lobbyEvents) {
    if (netEvents.notifyMask & NOTIFY_GAMES) net::RaiseEvent(GAMEGONE, id);
    if (netEvents.notifyMask && lobby::OwnGame(id)) {
      net::RaiseEvent(TERMINATEGAME, 0);
      ClearPlayerList_();
    }
  }
  return After::Relay;
}

// A host gives an applicant an id, addressed to the temporary id the request
// came from; a game with a password admits only a request that carries its
// password field.
After Join(const Message& m) {
  const uint32_t id = m.Word(1);
  if (!netLobby.host || !lobby::OwnGame(id)) return After::Relay;
  if (netLobby.ownGame.password == 1) {
    if (m.length < NET_JOIN_SIZE) return After::Relay;
    if (std::memcmp(m.payload + 5 + NET_JOIN_TEXT_SIZE, netLobby.ownGame.passwordField, NET_PASSWORD_SIZE) != 0)
      return After::Relay;
  }
  const uint32_t applicant = pelGet32(m.header + 16);
  const uint32_t assigned = net::ReserveIdFor(applicant);
  if (assigned >= NET_NO_PLAYER_ID) return After::Relay;
  uint8_t reply[9];
  reply[0] = LOBBY_JOIN_REPLY;
  pelPut32(reply + 1, id);
  pelPut32(reply + 5, assigned);
  SendLobbyMessageToPlayer_(reply, sizeof reply, static_cast<int32_t>(applicant));
  return After::Relay;
}

After AllRecords() {
  if (netLobby.host) SendAllPlayerRecords_();
  return After::Relay;
}

After GameInfo(const Message& m) {
  const NetGameRecord game = net::ReadGameRecord(m.payload + 1);
  if (lobby::HostOwnGame(game.gameId)) return After::Relay;  // only a host sends it
  UpdateGameInfo_(&game, 0);
  net::RaiseEvent(GAMEINFOCHANGE, game.gameId);
  return After::Relay;
}

After Dispatch(const Message& m, std::unique_lock<std::recursive_mutex>& lock) {
  switch (m.payload[0]) {
    case LOBBY_GAME_STATUS: return GameStatus(m);
    case LOBBY_QUERY: return Query();
    case LOBBY_ANNOUNCE: return Announce(m);
    case LOBBY_GAME_GONE: return GameGone(m);
    case LOBBY_JOIN: return Join(m);
    case LOBBY_JOIN_REPLY: return lobby::JoinReply(m, lock);
    case LOBBY_PLAYER: return lobby::PlayerRecord(m);
    case LOBBY_LEAVE: return lobby::Leave(m);
    case LOBBY_CHAT: return lobby::Chat(m);
    case LOBBY_ALL_RECORDS: return AllRecords();
    case LOBBY_STATUS: return lobby::Status(m);
    case LOBBY_START: return lobby::Start(m);
    case LOBBY_RENUMBER: return lobby::Renumber(m);
    case LOBBY_GAME_INFO: return GameInfo(m);
    case LOBBY_SQUADRON: return lobby::Squadron(m);
    case LOBBY_PLAYER_LIST: return lobby::Reconcile(m, lock);
    case LOBBY_KICK: return lobby::Kick(m);
    case LOBBY_LIST_REQUEST: return lobby::ListRequest(m);
    case LOBBY_LIST_REPLY: return lobby::ListReply(m);
    case LOBBY_SQUADRON_QUERY: return lobby::SquadronQuery(m);
    default: return After::Relay;  // not a lobby type ("Stop It" among them)
  }
}

}  // namespace

namespace lobby {

bool OwnGame(uint32_t gameId) { return gameId && gameId == netLobby.ownGame.gameId; }
bool CurrentGame(uint32_t gameId) { return gameId && gameId == netTransport.currentGameId.load(); }
bool HostOwnGame(uint32_t gameId) { return netLobby.host && OwnGame(gameId); }

}  // namespace lobby

extern "C" {

int32_t LobbyPacketHandler(const uint8_t* header, const uint8_t* payload, uint32_t source) {
  if (!header || !payload || header[1] != NET_LONG_HEADER_MARK) return 0;
  const uint32_t length = pelGet32(header + 4);
  if (length > NET_PAYLOAD_MAX) return 0;
  uint8_t copy[NET_PACKET_MAX];
  std::memcpy(copy, header, NET_LOBBY_HEADER_SIZE);
  std::memcpy(copy + NET_LOBBY_HEADER_SIZE, payload, length);
  const Message m{copy, copy + NET_LOBBY_HEADER_SIZE, length};

  std::unique_lock<std::recursive_mutex> lock(netLocks.lobbyLists);
  After after = After::Relay;
  if (length) {
    if (length < MinimumLength(m.payload[0])) return 0;  // too short to read: dropped
    after = Dispatch(m, lock);
  }
  // One hop less; a packet that arrives with its last hop (or none) goes no
  // further.
  if (after == After::Relay && copy[8] > 1) {
    --copy[8];
    RelayPacket_(copy, source);
  }
  return after == After::Drop ? 0 : 1;
}

}  // extern "C"
